#pragma once
// The command-line host's logic, separate from main() so tests can drive it.

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace linovarx_cli {

// Runs one command line (without the program name); returns the exit status.
// `in` is what "--text -" and "-i -" read (standard input by default).
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace linovarx_cli
