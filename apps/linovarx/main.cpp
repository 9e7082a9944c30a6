// linovarx: the barcode control in a command-line host (a container in run
// mode). Options apply in the order given.
//
//   linovarx render [--type NAME|NUMBER] [--text TEXT] [--set PROPERTY=VALUE]...
//                   [--size WxH] [--state] -o FILE
//
// A run-time error ends the command with "linovarx: error N: DESCRIPTION" on
// stderr and status 1, and no output file; a bad option or value gives a usage
// message and status 2.

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "apps/linovarx/render.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return linovarx_cli::run(args, std::cout, std::cerr);
}
