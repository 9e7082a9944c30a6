#pragma once
// The top of a command-line program (linovarx, stelo): no exception ever
// ends one with an abort, and output lost on a full disk or a closed file is
// reported, not taken as success.

#include <functional>
#include <ostream>
#include <string_view>

namespace cli {

// Runs `body` and returns its exit status, after flushing `out` (standard
// output). What escapes `body` is reported as a run-time error
// ("PROGRAM: error N: ...", status 1): its own number for a
// common::RuntimeError, 7 for std::bad_alloc, 51 (Internal error) with its
// text for any other exception. When `out` cannot be written, the output is
// lost: "PROGRAM: error 61: Disk full: writing standard output" (57 for
// other causes), status 1.
int guardedMain(std::string_view program, std::ostream& out, std::ostream& err, const std::function<int()>& body);

}  // namespace cli
