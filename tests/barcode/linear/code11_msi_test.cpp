// Code 11 and MSI: check characters of the standards' examples, runs built
// from the published patterns, and a cross-check with zint.

#include <gtest/gtest.h>

#include <string>

#include "common/text.h"
#include "tests/barcode/linear/fixture.h"
#include "tests/barcode/linear/zint.h"

namespace {

using namespace lineartest;

// Code 11 (USD-8) character patterns (bar, space, bar, space, bar), "-" last.
std::string code11Widths(char c) {
  static const char* kPatterns[] = {"nnnnw", "wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn",
                                    "nwwnn", "nnnww", "wnnwn", "wnnnn", "nnwnn"};
  return kPatterns[c == '-' ? 10 : c - '0'];
}

// Start, each character and its narrow space, stop.
Runs code11Runs(const std::string& chars) {
  Expected e(1, 2);
  e.add("bwbwbw", "nnwwnn");
  for (char c : chars) e.add("bwbwbw", code11Widths(c) + "n");
  e.add("bwbwb", "nnwwn");
  return e.runs();
}

struct Code11Case {
  std::u16string text;
  bool check;
  std::u16string shown;
};

class Code11 : public ::testing::TestWithParam<Code11Case> {};

TEST_P(Code11, ChecksAndRuns) {
  const Code11Case& c = GetParam();
  const Drawn d = draw([&](barcode::LinovarX& x) {
    x.barType(barcode::CODE11);
    x.barcode(c.text);
    x.barcheckCharacter(c.check);
  });
  ASSERT_FALSE(d.error);
  EXPECT_EQ(d.state.displayText, c.shown);
  std::string drawn;  // what the symbol holds: the shown text less any dropped characters
  for (char16_t ch : c.shown)
    if ((ch >= u'0' && ch <= u'9') || ch == u'-') drawn += static_cast<char>(ch);
  EXPECT_EQ(show(runsOf(d)), show(code11Runs(drawn)));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Code11,
    ::testing::Values(Code11Case{u"123-45", true, u"123-455"},  // C 5; K (2) only past ten characters
                      Code11Case{u"12345678901", true, u"123456789014-"},  // C 4, K 10
                      Code11Case{u"1234567890", true, u"12345678901"},     // ten characters: C only
                      Code11Case{u"12a3", true, u"12a3-"},                 // "a" takes no part: C of 123 is 10
                      Code11Case{u"123-45", false, u"123-45"}));

TEST(Code11, MatchesZint) {
  // zint draws C for --vers=1 and C and K by default, narrow 1 and wide 2.
  for (const auto& [text, vers] : {std::pair<std::string, int>{"123-45", 1}, {"12345678901", 0}}) {
    const auto rows = zintRows("CODE11", text, vers);
    if (!rows) GTEST_SKIP() << "zint is not installed";
    ASSERT_EQ(rows->size(), 1u);
    const Drawn d = draw([&, &text = text](barcode::LinovarX& x) {
      x.barType(barcode::CODE11);
      x.barcode(common::toUtf16(text));
    });
    EXPECT_EQ(show(runsOf(d)), show(rows->front())) << text;
  }
}

// MSI digit patterns from the rule of the symbology: four bits, most
// significant first, 1 = wide bar and narrow space, 0 = narrow bar and wide
// space.
std::string msiWidths(char digit) {
  std::string w;
  for (int bit = 3; bit >= 0; --bit) w += ((digit - '0') >> bit) & 1 ? "wn" : "nw";
  return w;
}

Runs msiRuns(const std::string& digits) {
  Expected e(1, 2);
  e.add("bw", "wn");
  for (char c : digits) e.add("bwbwbwbw", msiWidths(c));
  e.add("bwb", "nwn");
  return e.runs();
}

// 40 digits: N has 20 digits and 2 x N no longer fits in 64 bits. The check
// digit by the Luhn rule (the same sum, taken digit by digit) is 2.
const std::u16string kForty = u"1234567890123456789012345678901234567890";

struct MsiCase {
  std::u16string text;
  bool check;
  std::u16string shown;
};

class Msi : public ::testing::TestWithParam<MsiCase> {};

TEST_P(Msi, CheckDigitAndRuns) {
  const MsiCase& c = GetParam();
  const Drawn d = draw(
      [&](barcode::LinovarX& x) {
        x.barType(barcode::MSI);
        x.barcode(c.text);
        x.barcheckCharacter(c.check);
      },
      4000);
  ASSERT_FALSE(d.error);
  EXPECT_EQ(d.state.displayText, c.shown);
  std::string drawn;
  for (char16_t ch : c.shown)
    if (ch >= u'0' && ch <= u'9') drawn += static_cast<char>(ch);
  EXPECT_EQ(show(runsOf(d)), show(msiRuns(drawn)));
}

INSTANTIATE_TEST_SUITE_P(Examples, Msi,
                         ::testing::Values(MsiCase{u"1234567", true, u"12345674"},  // N 1357, s 26
                                           MsiCase{u"5", true, u"59"},              // 2 x 5 = 10, s 1
                                           MsiCase{u"", true, u"0"},
                                           MsiCase{kForty, true, kForty + u"2"},
                                           MsiCase{u"12-34", true, u"12-344"},  // "-" takes no part
                                           MsiCase{u"1234567", false, u"1234567"}));

TEST(Msi, MatchesZint) {
  // zint's --vers=1 is the modulo-10 check digit, narrow 1 and wide 2.
  for (const std::string text : {"1234567", "1234567890123456789012345678901234567890"}) {
    const auto rows = zintRows("MSI_PLESSEY", text, 1);
    if (!rows) GTEST_SKIP() << "zint is not installed";
    ASSERT_EQ(rows->size(), 1u);
    const Drawn d = draw(
        [&](barcode::LinovarX& x) {
          x.barType(barcode::MSI);
          x.barcode(common::toUtf16(text));
        },
        4000);
    EXPECT_EQ(show(runsOf(d)), show(rows->front())) << text;
  }
}

}  // namespace
