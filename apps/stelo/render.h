#pragma once
// The chart's command-line host, separate from main() so tests can drive it.

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "apps/common/options.h"

namespace stelo_cli {

// Every option of render; the manual page lists each one.
std::vector<cli::OptionSpec> renderOptions();

// Runs one command line (without the program name); returns the exit status:
// 0 done, 1 a run-time error, 2 a usage error. `in` is read for "--data -".
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace stelo_cli
