#include "apps/linovarx/options.h"

#include <getopt.h>

#include <cstring>

#include "apps/linovarx/cli.h"

namespace linovarx_cli {

namespace {
constexpr int kHelp = 'h';
}

void parseOptions(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs,
                  const std::function<void(int, const std::string&, const std::string&)>& handle) {
  // getopt_long works on a mutable argv; a copy keeps `args` untouched.
  std::vector<std::string> copy(args.begin(), args.end());
  if (copy.empty()) copy.emplace_back("linovarx");
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copy.size());

  // "+": stop at the first argument that is no option instead of moving it
  // to the end, so options apply strictly in the order given. ":": a missing
  // value is reported as ':' rather than '?'.
  std::string shortOptions = "+:h";
  std::vector<option> longOptions;
  for (const auto& s : specs) {
    longOptions.push_back({s.name, s.hasValue ? required_argument : no_argument, nullptr, s.key});
    if (s.key < 256 && !std::strchr(shortOptions.c_str() + 3, s.key)) {
      shortOptions += static_cast<char>(s.key);
      if (s.hasValue) shortOptions += ':';
    }
  }
  longOptions.push_back({"help", no_argument, nullptr, kHelp});
  longOptions.push_back({nullptr, 0, nullptr, 0});

  // The parser keeps its position in globals: optind = 0 restarts it fully
  // (GNU), so every call, in process or not, begins afresh.
  optind = 0;
  opterr = 0;
  for (;;) {
    const int previous = optind == 0 ? 1 : optind;
    int index = -1;
    const int c = ::getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), &index);
    if (c == -1) break;
    // The option as the user wrote it, without any "=value".
    std::string written = previous < argc ? copy[previous] : std::string();
    if (const auto eq = written.find('='); written.rfind("--", 0) == 0 && eq != std::string::npos)
      written.resize(eq);
    if (c == '?') {
      if (optopt != 0 && optopt < 256 && written.rfind("--", 0) != 0)
        throw UsageError(std::string("unknown option \"-") + static_cast<char>(optopt) + "\"");
      // A long option that takes no value but was given one sets optopt to
      // its key.
      for (const auto& s : specs)
        if (optopt == s.key && !s.hasValue) throw UsageError(written + " takes no value");
      if (optopt == kHelp) throw UsageError(written + " takes no value");
      int matches = 0;
      if (written.size() > 2)
        for (const auto& o : longOptions)
          if (o.name && std::strncmp(o.name, written.c_str() + 2, written.size() - 2) == 0) ++matches;
      throw UsageError((matches > 1 ? "ambiguous option \"" : "unknown option \"") + written + "\"");
    }
    if (c == ':') {
      if (written.rfind("--", 0) != 0 && optopt > 0 && optopt < 256)
        throw UsageError(std::string("-") + static_cast<char>(optopt) + " needs a value");
      throw UsageError(written + " needs a value");
    }
    if (c == kHelp) throw HelpRequested{};
    if (index >= 0) written = std::string("--") + longOptions[static_cast<std::size_t>(index)].name;
    handle(c, written, optarg ? std::string(optarg) : std::string());
  }
  if (optind < argc) throw UsageError("unexpected argument \"" + copy[static_cast<std::size_t>(optind)] + "\"");
}

}  // namespace linovarx_cli
