#pragma once
// Command-line option parsing for the sub-commands, on getopt_long: options
// are handed over in the order given, long options take "--opt VALUE" and
// "--opt=VALUE", and unambiguous abbreviations of long options are accepted.

#include <functional>
#include <string>
#include <vector>

namespace linovarx_cli {

// One option a command takes. `key` is the short option's character (e.g.
// 'o' for -o) or a value from 256 up for a long option alone.
struct OptionSpec {
  const char* name;  // the long name without "--"
  int key;
  bool hasValue;
};

// Keys of the long options that render and batch share.
enum SharedKey : int {
  kOptType = 256,
  kOptText,
  kOptSet,
  kOptLoad,
  kOptSize,
  kOptState,
  kOptSave,
  kOptFormat,
  kOptStrict,
  kFirstCommandKey = 512,  // a command's own long options start here
};

// Thrown by parseOptions for -h/--help: the caller prints the command's help.
struct HelpRequested {};

// Parses args[1..] (args[0] is the command) and calls `handle(key, option,
// value)` for each option in order; `option` is the option as written
// ("--type", "-o"), for messages. -h/--help is always known and raises
// HelpRequested. An unknown option, a missing value, a value given to an
// option without one, or an argument that is no option is a UsageError.
void parseOptions(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs,
                  const std::function<void(int key, const std::string& option, const std::string& value)>& handle);

}  // namespace linovarx_cli
