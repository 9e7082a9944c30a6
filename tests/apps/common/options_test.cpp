// What both command lines share: the option parser's order and messages, and
// the WxH and #RRGGBB values.

#include <gtest/gtest.h>

#include <sstream>

#include "apps/common/options.h"

namespace {

using Seen = std::vector<std::pair<std::string, std::string>>;

Seen parse(const std::vector<std::string>& args) {
  Seen seen;
  cli::parseOptions(args, {{"type", 256, true}, {"no-legend", 257, false}, {"output", 'o', true}, {"offset", 258, true}},
                    [&](int, const std::string& option, const std::string& value) { seen.emplace_back(option, value); });
  return seen;
}

std::string usageErrorOf(const std::vector<std::string>& args) {
  try {
    parse(args);
  } catch (const cli::UsageError& e) {
    return e.what();
  }
  return {};
}

TEST(CliOptions, OptionsComeInTheOrderGivenWithTheirFullNames) {
  EXPECT_EQ(parse({"render", "--ty=bar", "-o", "a.png", "--no-legend", "--type", "pie", "-ob.png"}),
            (Seen{{"--type", "bar"}, {"-o", "a.png"}, {"--no-legend", ""}, {"--type", "pie"}, {"-ob.png", "b.png"}}));
  EXPECT_THROW(parse({"render", "--no-legend", "--help", "--bogus"}), cli::HelpRequested);
}

TEST(CliOptions, BadCommandLinesSayWhat) {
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
  EXPECT_EQ(cli::webColour("#123456"), 0x563412);
  EXPECT_EQ(cli::webColour("#abcDEF"), 0xEFCDAB);
  for (const char* bad : {"", "#", "#12345", "#1234567", "123456", "#12345g", "# 12345"})
    EXPECT_EQ(cli::webColour(bad), std::nullopt) << bad;
}

TEST(CliReports, MessagesAndStatuses) {
  std::ostringstream err;
  EXPECT_EQ(cli::reportUsage(err, "stelo", "no command", "usage: stelo\n"), 2);
  EXPECT_EQ(cli::reportError(err, "stelo", common::RuntimeError(53)), 1);
  EXPECT_EQ(cli::reportOutOfMemory(err, "stelo"), 1);
  EXPECT_EQ(err.str(),
            "stelo: no command\nusage: stelo\n"
            "stelo: error 53: File not found\n"
            "stelo: error 7: Out of memory\n");
}

}  // namespace
