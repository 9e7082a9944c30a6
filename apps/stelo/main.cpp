// stelo: the chart control in a command-line host (a container in run mode).
//
//   stelo render [--type bar|pie|NUMBER] [--data FILE.csv|-] [--column K:VALUE[:COLOUR[:LABEL]]]...
//                [--no-legend] [--size WxH|WxHpx] [--load STORE.json] [--save STORE.json]
//                -o OUT.(bmp|png|svg|pdf)
//   stelo --help | help [render]     stelo render --help     stelo --version
//
// A run-time error ends the command with "stelo: error N: DESCRIPTION" on
// stderr and status 1, and no output file; a bad option or data value gives a
// message and status 2.

#include <iostream>
#include <string>
#include <vector>

#include "apps/common/program.h"
#include "apps/stelo/render.h"

int main(int argc, char** argv) {
  return cli::guardedMain("stelo", std::cout, std::cerr, [&] {
    std::vector<std::string> args(argv + 1, argv + argc);
    return stelo_cli::run(args, std::cin, std::cout, std::cerr);
  });
}
