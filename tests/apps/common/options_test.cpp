// What both command lines share: the option parser's order and messages, and
// the WxH and #RRGGBB values.

#include <gtest/gtest.h>

#include <functional>
#include <ios>
#include <new>
#include <sstream>

#include "apps/common/options.h"
#include "apps/common/program.h"

namespace {

using Seen = std::vector<std::pair<std::string, std::string>>;

// Runs the parser over a fixed table of four options and records each callback as an (option,
// value) pair, dropping the numeric code. The table's third field says whether the option takes a
// value. The first argument is the command word: the parser neither reports it nor rejects it.
Seen parse(const std::vector<std::string>& args) {
  Seen seen;
  cli::parseOptions(args, {{"type", 256, true}, {"no-legend", 257, false}, {"output", 'o', true}, {"offset", 258, true}},
                    [&](int, const std::string& option, const std::string& value) { seen.emplace_back(option, value); });
  return seen;
}

// Gives the text of the UsageError that parse raises, or an empty string when the arguments parse.
// Each expected message below is non-empty, so a bad command line that is accepted fails its
// comparison.
std::string usageErrorOf(const std::vector<std::string>& args) {
  try {
    parse(args);
  } catch (const cli::UsageError& e) {
    return e.what();
  }
  return {};
}

TEST(CliOptions, OptionsComeInTheOrderGivenWithTheirFullNames) {
  // An abbreviated long option comes back under its full name (--ty as --type), but a short option
  // with its value attached comes back as typed: -ob.png gives the option "-ob.png" with the value
  // "b.png".
  EXPECT_EQ(parse({"render", "--ty=bar", "-o", "a.png", "--no-legend", "--type", "pie", "-ob.png"}),
            (Seen{{"--type", "bar"}, {"-o", "a.png"}, {"--no-legend", ""}, {"--type", "pie"}, {"-ob.png", "b.png"}}));
  // Help wins over the unknown option because it comes first.
  EXPECT_THROW(parse({"render", "--no-legend", "--help", "--bogus"}), cli::HelpRequested);
}

TEST(CliOptions, BadCommandLinesSayWhat) {
  // "--o" is ambiguous because both output and offset start with it. "--no-leg=1" is reported as
  // typed, not under its full name.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"render", "-x"}, "unknown option \"-x\""},
      {{"render", "--bogus=1"}, "unknown option \"--bogus\""},
      {{"render", "--o", "x"}, "ambiguous option \"--o\""},
      {{"render", "--no-leg=1"}, "--no-leg takes no value"},
      {{"render", "--help=1"}, "--help takes no value"},
      {{"render", "--type"}, "--type needs a value"},
      {{"render", "-o"}, "-o needs a value"},
      {{"render", "-o", "a.png", "extra"}, "unexpected argument \"extra\""},
  };
  for (const auto& c : cases) EXPECT_EQ(usageErrorOf(c.args), c.message) << c.args.back();
}

TEST(CliValues, WxHAndWebColours) {
  using WxH = std::optional<std::pair<long long, long long>>;
  EXPECT_EQ(cli::parseWxH("10x20"), (WxH{{10, 20}}));
  EXPECT_EQ(cli::parseWxH("3X-4"), (WxH{{3, -4}}));  // the caller checks the range
  for (const char* bad : {"", "10", "x1", "1x", "1x2x3", "+1x1", " 1x1", "1x1 ", "axb"})
    EXPECT_EQ(cli::parseWxH(bad), std::nullopt) << bad;

  EXPECT_EQ(cli::webColour("#FF0000"), 0x0000FF);  // red: the colour value holds blue high
  // Red 0x12 ends in the low byte and blue 0x56 in the high one.
  EXPECT_EQ(cli::webColour("#123456"), 0x563412);
  EXPECT_EQ(cli::webColour("#abcDEF"), 0xEFCDAB);
  for (const char* bad : {"", "#", "#12345", "#1234567", "123456", "#12345g", "# 12345"})
    EXPECT_EQ(cli::webColour(bad), std::nullopt) << bad;
}

TEST(CliReports, MessagesAndStatuses) {
  // One stream collects all three reports, so the final comparison checks their order as well as
  // their text.
  std::ostringstream err;
  EXPECT_EQ(cli::reportUsage(err, "stelo", "no command", "usage: stelo\n"), 2);
  EXPECT_EQ(cli::reportError(err, "stelo", common::RuntimeError(53)), 1);
  EXPECT_EQ(cli::reportOutOfMemory(err, "stelo"), 1);
  EXPECT_EQ(err.str(),
            "stelo: no command\nusage: stelo\n"
            "stelo: error 53: File not found\n"
            "stelo: error 7: Out of memory\n");
}

// Whatever escapes a program's body is a run-time error and status 1, never
// an abort; an echoed field is short and printable.
TEST(CliReports, EscapingExceptionsAreRunTimeErrors) {
  struct Case {
    std::function<int()> body;
    int status;
    const char* message;
  } cases[] = {
      {[] { return 0; }, 0, ""},
      {[] { return 2; }, 2, ""},
      {[]() -> int { throw common::RuntimeError(75, "Path/File access error: d"); }, 1,
       "stelo: error 75: Path/File access error: d\n"},
      {[]() -> int { throw std::bad_alloc(); }, 1, "stelo: error 7: Out of memory\n"},
      {[]() -> int { throw std::ios_base::failure("basic_filebuf::underflow error reading the file"); }, 1,
       "stelo: error 51: Internal error: basic_filebuf::underflow error reading the file: iostream error\n"},
      {[]() -> int { throw 42; }, 1, "stelo: error 51: Internal error\n"},
  };
  for (const Case& c : cases) {
    // Fresh streams for each case, so the whole error output is compared, including that it stays
    // empty when the body returns normally.
    std::ostringstream out, err;
    EXPECT_EQ(cli::guardedMain("stelo", out, err, c.body), c.status);
    EXPECT_EQ(err.str(), c.message);
  }
  std::ostringstream lost, err;
  // The output stream has already failed, so the body's status 0 must become 1.
  lost.setstate(std::ios::badbit);
  EXPECT_EQ(cli::guardedMain("stelo", lost, err, [] { return 0; }), 1);
  // rfind from position 0 is a prefix test; what follows the prefix is left open.
  EXPECT_EQ(err.str().rfind("stelo: error 57: Device I/O error: writing standard output", 0), 0u) << err.str();

  // The explicit length keeps the embedded NUL, which would otherwise end the string after "a".
  EXPECT_EQ(cli::echo(std::string("a\0b\x1b", 4)), "a\\x00b\\x1b");
  EXPECT_EQ(cli::echo(std::string(5000, '9')), std::string(80, '9') + "...");
  std::string accents;
  // Each accented letter is two bytes. The cut after 160 bytes shows that the limit counts 80
  // characters, not bytes, and splits none.
  for (int i = 0; i < 81; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(cli::echo(accents), accents.substr(0, 160) + "...");
  // Exactly 80 characters fit, so no dots are added.
  EXPECT_EQ(cli::echo(accents.substr(0, 160)), accents.substr(0, 160));
}

}  // namespace
