// Code 93 and Code 93 Extended: the C and K check characters of the
// standard's examples, the shown text, and the symbol's width.

#include <gtest/gtest.h>

#include <string>

#include "tests/barcode/linear/fixture.h"

namespace {

using namespace lineartest;

struct CheckCase {
  barcode::tbarType type;
  std::u16string text;
  std::u16string shown;  // barcode + C + K (a shift character shows as "_")
  int symbols;           // symbol characters between start and stop, C and K included
};

class Code93Checks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Code93Checks, ShownTextAndWidth) {
  const CheckCase& c = GetParam();
  const Drawn d = draw([&](barcode::LinovarX& x) {
    x.barType(c.type);
    x.barcode(c.text);
  });
  ASSERT_FALSE(d.error);
  EXPECT_EQ(d.state.displayText, c.shown);
  // 9 modules per character, start included, and the 10-module stop.
  EXPECT_EQ(d.state.currentX - d.state.barleftMargin, 9 * (c.symbols + 1) + 10);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Code93Checks,
    ::testing::Values(CheckCase{barcode::CODE93, u"TEST93", u"TEST93+6", 8},  // C 41, K 6
                      CheckCase{barcode::CODE93, u"CODE93", u"CODE93PV", 8},  // C 25, K 31
                      CheckCase{barcode::CODE93, u"4Z", u"4Z_V", 4},          // C 43 is the shift ($)
                      CheckCase{barcode::CODE93, u"", u"00", 2},
                      CheckCase{barcode::CODE93EXT, u"a", u"a8P", 4},              // (+) A
                      CheckCase{barcode::CODE93EXT, u"Code93", u"Code93A_", 11}));  // K 45 is (/)

TEST(Code93, DroppedCharactersTakeNoPlace) {
  // A lowercase letter is no Code 93 character; a character above 127 has no
  // full-ASCII form. Both leave the symbol and its check characters as if
  // they were absent, and are counted.
  const auto runsFor = [](barcode::tbarType type, std::u16string text) {
    return draw([&](barcode::LinovarX& x) {
      x.barType(type);
      x.barcode(text);
    });
  };
  const Drawn plain = runsFor(barcode::CODE93, u"AC");
  const Drawn withLower = runsFor(barcode::CODE93, u"AbC");
  EXPECT_EQ(runsOf(withLower), runsOf(plain));
  EXPECT_EQ(withLower.state.skippedCharacters, 1);
  EXPECT_EQ(withLower.state.displayText, u"AbC" + plain.state.displayText.substr(2));

  const Drawn ext = runsFor(barcode::CODE93EXT, u"A\u00e9C");
  EXPECT_EQ(runsOf(ext), runsOf(runsFor(barcode::CODE93EXT, u"AC")));
  EXPECT_EQ(ext.state.skippedCharacters, 1);
}

TEST(Code93, CheckOffStillDrawsBothCheckCharactersButDoesNotShowThem) {
  // C and K are mandatory in Code 93; the property only decides the text.
  const auto drawn = [](bool check) {
    return draw([&](barcode::LinovarX& x) {
      x.barType(barcode::CODE93);
      x.barcode(u"TEST93");
      x.barcheckCharacter(check);
    });
  };
  const Drawn off = drawn(false);
  EXPECT_EQ(off.state.currentX - off.state.barleftMargin, 9 * (6 + 2 + 1) + 10);
  EXPECT_EQ(runsOf(off), runsOf(drawn(true)));
  EXPECT_EQ(off.state.displayText, u"TEST93");  // the pipeline shows barcode
}

}  // namespace
