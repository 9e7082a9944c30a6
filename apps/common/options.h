#pragma once
// What the two command lines (linovarx, stelo) share: option parsing on
// getopt_long, the values several options take, and how a command reports a
// bad command line or a run-time error.
//
// Options are handed over in the order given, long options take "--opt VALUE"
// and "--opt=VALUE", and unambiguous abbreviations of long options are
// accepted.

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error.h"

namespace cli {

// A bad command line: the command prints the message, then its usage, and
// exits with status 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Thrown by parseOptions for -h/--help: the caller prints the command's help.
struct HelpRequested {};

// One option a command takes. `key` is the short option's character (e.g.
// 'o' for -o) or a value from 256 up for a long option alone.
struct OptionSpec {
  const char* name;  // the long name without "--"
  int key;
  bool hasValue;
};

// Parses args[1..] (args[0] is the command) and calls `handle(key, option,
// value)` for each option in order; `option` is the option as written
// ("--type", "-o"), for messages. -h/--help is always known and raises
// HelpRequested. An unknown option, a missing value, a value given to an
// option without one, or an argument that is no option is a UsageError.
void parseOptions(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs,
                  const std::function<void(int key, const std::string& option, const std::string& value)>& handle);

// "WxH" (or "WXH"): the two whole numbers, as written; nullopt for anything
// else. The caller checks their range.
std::optional<std::pair<long long, long long>> parseWxH(std::string_view text);

// "#RRGGBB", as web pages write a colour, as the colour value 0x00BBGGRR;
// nullopt for anything but '#' and six hexadecimal digits.
std::optional<std::int32_t> webColour(std::string_view text);

// Exit statuses.
constexpr int kExitFailed = 1;  // a run-time error, or an input that failed
constexpr int kExitUsage = 2;   // a bad command line

// `text` as one line of a terminal: control characters (which a message may
// quote from the input) written as escapes, \t \n \r and \xHH, so a tab,
// a line end or a terminal's escape sequence in the input shows as what it
// is. The reporting functions below print their messages through it; only
// what is printed changes, never what is encoded or stored.
std::string printable(std::string_view text);

// A field of the input as a message quotes it: its first 80 characters
// (then "...") through printable, so a NUL byte, a terminal's escape
// sequence or a field of thousands of digits shows as a short line.
std::string echo(std::string_view field);

// "PROGRAM: MESSAGE", then `usage` (which may be empty); returns kExitUsage.
int reportUsage(std::ostream& err, std::string_view program, std::string_view message, std::string_view usage);
// "PROGRAM: error N: DESCRIPTION"; returns kExitFailed.
int reportError(std::ostream& err, std::string_view program, const common::RuntimeError& e);
// "PROGRAM: error 7: Out of memory"; returns kExitFailed.
int reportOutOfMemory(std::ostream& err, std::string_view program);

}  // namespace cli
