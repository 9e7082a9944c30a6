// The two-of-five family: runs against the published digit patterns, the
// 3-1 weighted check digit, and the shown text of each member.

#include <gtest/gtest.h>

#include <string>

#include "tests/barcode/linear/fixture.h"

namespace {

using namespace lineartest;

// The two-of-five digit patterns from the standard's rule: five elements
// weighted 1, 2, 4, 7 and 0, the two wide ones add up to the digit (0 is
// 4 + 7).
std::string digitWidths(char digit) {
  static const int kWeights[] = {1, 2, 4, 7, 0};
  const int d = digit == '0' ? 11 : digit - '0';
  for (int a = 0; a < 5; ++a)
    for (int b = a + 1; b < 5; ++b)
      if (kWeights[a] + kWeights[b] == d) {  // every sum occurs once
        std::string w(5, 'n');
        w[static_cast<std::size_t>(a)] = w[static_cast<std::size_t>(b)] = 'w';
        return w;
      }
  return {};
}

TEST(TwoOfFive, DigitRuleGivesTheTable) {
  // Sanity of the expectation itself: "1" wnnnw, "7" nnnww, "0" nnwwn.
  EXPECT_EQ(digitWidths('1'), "wnnnw");
  EXPECT_EQ(digitWidths('7'), "nnnww");
  EXPECT_EQ(digitWidths('0'), "nnwwn");
}

// Interleaved: start nnnn, pairs with the first digit in the bars and the
// second in the spaces, stop wnn.
Runs interleaved(const std::string& digits, int narrow, int wide) {
  Expected e(narrow, wide);
  e.add("bwbw", "nnnn");
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
    const std::string bars = digitWidths(digits[i]), spaces = digitWidths(digits[i + 1]);
    for (std::size_t k = 0; k < 5; ++k) e.add("bw", std::string{bars[k], spaces[k]});
  }
  e.add("bwb", "wnn");
  return e.runs();
}

struct InterleavedCase {
  std::u16string text;
  bool check;
  std::u16string shown;  // leading zero and check digit included
  int skipped;
};

class Interleaved : public ::testing::TestWithParam<InterleavedCase> {};

TEST_P(Interleaved, PairsAndShownText) {
  const InterleavedCase& c = GetParam();
  const Drawn d = draw([&](barcode::LinovarX& x) {
    x.barType(barcode::INTERLEAVED25);
    x.barcode(c.text);
    x.barcheckCharacter(c.check);
  });
  ASSERT_FALSE(d.error);
  EXPECT_EQ(d.state.displayText, c.shown);
  std::string digits;
  for (char16_t ch : c.shown)
    if (ch >= u'0' && ch <= u'9') digits += static_cast<char>(ch);
  EXPECT_EQ(show(runsOf(d)), show(interleaved(digits, 1, 2)));
  EXPECT_EQ(d.state.skippedCharacters, c.skipped);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Interleaved,
    ::testing::Values(InterleavedCase{u"1234567", true, u"12345670", 0},   // 3 x 16 + 12 = 60
                      InterleavedCase{u"1234567", false, u"01234567", 0},
                      InterleavedCase{u"123456", true, u"01234565", 0},    // 3 x 12 + 9 = 45
                      InterleavedCase{u"", false, u"", 0},                 // start and stop only
                      InterleavedCase{u"", true, u"00", 0},
                      // A non-digit is skipped: four digits, so a leading zero and
                      // the check digit of 01234 (3 x 6 + 4 = 22, check 8).
                      InterleavedCase{u"12-34", true, u"012-348", 1}));

TEST(Interleaved, WideElementsFollowNsize) {
  const Drawn d = draw([](barcode::LinovarX& x) {
    x.barType(barcode::INTERLEAVED25);
    x.barcode(u"1234567");
    x.Xsize(2);
    x.Nsize(3);
  });
  EXPECT_EQ(runsOf(d), interleaved("12345670", 2, 6));
}

// Industrial: every digit element is a bar followed by a wide space.
Runs industrial(const std::string& digits) {
  Expected e(1, 2);
  e.add("bwbwbw", "wwwwnw");
  for (char ch : digits)
    for (char w : digitWidths(ch)) e.add("bw", std::string{w, 'w'});
  e.add("bwbwb", "wwnww");
  return e.runs();
}

struct IndustrialCase {
  std::u16string text;
  bool check;
  std::string drawn;  // digits in the symbol, check digit included
};

class Industrial : public ::testing::TestWithParam<IndustrialCase> {};

TEST_P(Industrial, DrawsDigitsAndHidesTheCheckDigit) {
  const IndustrialCase& c = GetParam();
  const Drawn d = draw([&](barcode::LinovarX& x) {
    x.barType(barcode::IND25);
    x.barcode(c.text);
    x.barcheckCharacter(c.check);
  });
  ASSERT_FALSE(d.error);
  EXPECT_EQ(show(runsOf(d)), show(industrial(c.drawn)));
  EXPECT_EQ(d.state.displayText, c.text);
}

INSTANTIATE_TEST_SUITE_P(Examples, Industrial,
                         ::testing::Values(IndustrialCase{u"123", true, "1236"},  // 3 x 4 + 2 = 14
                                           IndustrialCase{u"1A2", true, "123"},   // check of 12
                                           IndustrialCase{u"123", false, "123"}));

TEST(Industrial, DigitWidth) {
  // Three narrow bars, two wide bars and five wide spaces.
  const Drawn d = draw([](barcode::LinovarX& x) {
    x.barType(barcode::IND25);
    x.barcode(u"5");
    x.barcheckCharacter(false);
    x.Xsize(2);
    x.Nsize(3);
  });
  const int start = 4 * 6 + 2 + 6, stop = 4 * 6 + 2;
  EXPECT_EQ(d.state.currentX - d.state.barleftMargin, start + (3 * 2 + 7 * 6) + stop);
}

TEST(Matrix, SameSymbolWhateverTheCheckSays) {
  const auto drawMatrix = [](bool check) {
    return draw([&](barcode::LinovarX& x) {
      x.barType(barcode::MAT25);
      x.barcode(u"12x3");
      x.barcheckCharacter(check);
    });
  };
  Expected e(1, 2);
  e.add("bwbwbw", "wnnnnn");
  for (char ch : std::string("123")) e.add("bwbwbw", digitWidths(ch) + "n");
  e.add("bwbwbw", "wnnnnn");
  const Drawn on = drawMatrix(true), off = drawMatrix(false);
  EXPECT_EQ(show(runsOf(on)), show(e.runs()));
  EXPECT_EQ(runsOf(off), runsOf(on));
  EXPECT_EQ(on.state.displayText, u"12x3");
  EXPECT_EQ(on.state.skippedCharacters, 1);
  // Each digit: three bars and three spaces, two of them wide.
  EXPECT_EQ(on.state.currentX - on.state.barleftMargin, 2 * (6 + 1) + 3 * (4 * 1 + 2 * 2));
}

}  // namespace
