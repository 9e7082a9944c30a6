#pragma once
// The designer's headless export: a design's labels to PDF, PNG or SVG,
// merged with a data file, without a window or a display.
//
//   designer --export FORM.json -o OUT.pdf|png|svg [--data ROWS.csv]
//            [--sheet NAME] [--dpi N] [--strict]
//
// Exit status 0; 1 for a run-time error (no file is left) or labels that
// failed (the others are written, the failed ones left blank; with --strict
// nothing is written); 2 for a bad command line.

#include <ostream>
#include <string>
#include <vector>

namespace designer {

// True when the command line asks for the export (it holds --export) or
// for the help (--help, -h), which the export prints.
bool wantsExport(const std::vector<std::string>& args);
// Runs it: `args` without the program's name.
int runExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace designer
