/*
 * Turns a command line into calls of a handler, converts the values that several options share,
 * and prints failures in one form. parseOptions builds getopt_long's two tables from the specs and
 * throws on help or a bad command line, so printing is left to the caller. The report functions
 * write to the stream they are given and return the exit status, which a command can return
 * directly. getopt_long keeps its state in globals, so two threads must not parse at the same
 * time.
 */
#include "apps/common/options.h"

#include <getopt.h>

#include <charconv>
#include <cstring>

namespace cli {

namespace {
// Both -h and --help yield this key, so one test in the loop serves the two.
constexpr int kHelp = 'h';
}

void parseOptions(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs,
                  const std::function<void(int, const std::string&, const std::string&)>& handle) {
  // getopt_long works on a mutable argv; a copy keeps `args` untouched.
  std::vector<std::string> copy(args.begin(), args.end());
  // getopt_long starts at index 1, so an empty list gets a name at index 0 and parses as a command
  // without arguments.
  if (copy.empty()) copy.emplace_back("command");
  // The pointers lead into the strings of `copy`, which must not grow or be changed while parsing
  // runs.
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
    // Keys from 256 up get no letter. A letter shared by two long names is added once; {"output",
    // 'o', true} turns "+:h" into "+:ho:".
    if (s.key < 256 && !std::strchr(shortOptions.c_str() + 3, s.key)) {
      shortOptions += static_cast<char>(s.key);
      if (s.hasValue) shortOptions += ':';
    }
  }
  longOptions.push_back({"help", no_argument, nullptr, kHelp});
  // getopt_long finds the end of the table by this entry of zeros.
  longOptions.push_back({nullptr, 0, nullptr, 0});

  // The parser keeps its position in globals: optind = 0 restarts it fully
  // (GNU), so every call, in process or not, begins afresh.
  optind = 0;
  // Silences getopt's own messages; the exceptions below carry the text instead.
  opterr = 0;
  for (;;) {
    // The argument about to be read, noted before the call moves optind on. At the restart optind
    // is 0, which stands for argument 1.
    const int previous = optind == 0 ? 1 : optind;
    int index = -1;
    const int c = ::getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), &index);
    if (c == -1) break;
    // The option as the user wrote it, without any "=value".
    std::string written = previous < argc ? copy[previous] : std::string();
    // "--type=5" becomes "--type"; a short option keeps its text, as '=' would belong to its
    // value.
    if (const auto eq = written.find('='); written.rfind("--", 0) == 0 && eq != std::string::npos)
      written.resize(eq);
    if (c == '?') {
      // For an unknown short option the letter is named, not the argument, which may hold several:
      // "-xq" can fail at q alone.
      if (optopt != 0 && optopt < 256 && written.rfind("--", 0) != 0)
        throw UsageError(std::string("unknown option \"-") + static_cast<char>(optopt) + "\"");
      // A long option that takes no value but was given one sets optopt to
      // its key.
      for (const auto& s : specs)
        if (optopt == s.key && !s.hasValue) throw UsageError(written + " takes no value");
      if (optopt == kHelp) throw UsageError(written + " takes no value");
      // What is left is a long name that fits no entry or several. Counting the entries that begin
      // with the text tells which: "--s" with "size" and "style" in the table gives 2, so it is
      // ambiguous.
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
    // Options before the help option have been handled by now; those after it are not looked at.
    if (c == kHelp) throw HelpRequested{};
    // Replaces an abbreviation by the full name, "--ty" by "--type". For a short option `index`
    // stays -1.
    if (index >= 0) written = std::string("--") + longOptions[static_cast<std::size_t>(index)].name;
    handle(c, written, optarg ? std::string(optarg) : std::string());
  }
  if (optind < argc) throw UsageError("unexpected argument \"" + copy[static_cast<std::size_t>(optind)] + "\"");
}

// Splits at the first x and requires each side to be used up by the number. "3x4x5" fails because
// "4x5" leaves "x5" unread, "x5" because its left side is empty, and a number too large for long
// long by its error code. A minus sign passes: "-5x3" gives -5 and 3.
std::optional<std::pair<long long, long long>> parseWxH(std::string_view text) {
  const auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  auto number = [](std::string_view s, long long& v) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
  };
  long long w = 0, h = 0;
  // At most one 'x' can pass, since the second part starts after the first one found.
  if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) return std::nullopt;
  return std::pair{w, h};
}

std::optional<std::int32_t> webColour(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::uint32_t rgb = 0;
  for (const char c : text.substr(1)) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return std::nullopt;
    // Six digits fill 24 bits, so nothing is shifted out and the result is not negative. "#FF8000"
    // gives 0xFF8000 here and 0x0080FF after the swap.
    rgb = rgb * 16 + static_cast<std::uint32_t>(d);
  }
  // 0x00RRGGBB as written; the colour value has blue in the high byte.
  return static_cast<std::int32_t>((rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF));
}

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Where char is signed, bytes from 0x80 up would compare as negative; unsigned they pass
    // unchanged, which keeps UTF-8 text whole.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7F) {
      out += ch;
      continue;
    }
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: {
        constexpr char kHex[] = "0123456789abcdef";
        out += "\\x";
        // The high four bits, then the low four: byte 0x1B is written as \x1b.
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
      }
    }
  }
  return out;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx) and stops at the 81st, so the
// cut falls between characters. A field of exactly 80 characters runs to its end and gets no
// "...".
std::string echo(std::string_view field) {
  constexpr std::size_t kMost = 80;
  std::size_t characters = 0, i = 0;
  for (; i < field.size(); ++i)
    if ((static_cast<unsigned char>(field[i]) & 0xC0) != 0x80 && characters++ == kMost) break;
  return i < field.size() ? printable(field.substr(0, i)) + "..." : printable(field);
}

int reportUsage(std::ostream& err, std::string_view program, std::string_view message, std::string_view usage) {
  // The message is escaped as it may quote input; `usage` goes out as it is, since its line ends
  // are wanted.
  err << program << ": " << printable(message) << "\n" << usage;
  return kExitUsage;
}

int reportError(std::ostream& err, std::string_view program, const common::RuntimeError& e) {
  err << program << ": error " << e.number() << ": " << printable(e.description()) << "\n";
  return kExitFailed;
}

// Writes fixed text without going through printable, which would have to allocate a string.
int reportOutOfMemory(std::ostream& err, std::string_view program) {
  err << program << ": error 7: Out of memory\n";
  return kExitFailed;
}

}  // namespace cli
