// linovarx: the barcode control in a command-line host (a container in run
// mode). Commands:
//
//   linovarx render [--load STORE.json] [--type T] [--text TEXT] [--set P=V]...
//                   [--size WxH] [--state] [--save STORE.json] -o FILE
//   linovarx batch  [--load STORE.json] [--type T] [--set P=V]... [--size WxH]
//                   -i FILE|- -o PATTERN
//   linovarx gallery -o DIR
//   linovarx --help | --version | help [COMMAND]
//
// A run-time error ends the command with "linovarx: error N: DESCRIPTION" on
// stderr and status 1; a bad option or value gives a usage message and status
// 2.

#include <iostream>
#include <string>
#include <vector>

#include "apps/common/program.h"
#include "apps/linovarx/render.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return cli::guardedMain("linovarx", std::cout, std::cerr, [&] {
    std::vector<std::string> args(argv + 1, argv + argc);
    return linovarx_cli::run(args, std::cout, std::cerr);
  });
}
