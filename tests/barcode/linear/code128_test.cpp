// Code 128 in one fixed set: the symbol characters drawn and the modulo-103
// check character (ISO/IEC 15417), read back from the picture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "barcode/core/tables.h"
#include "tests/barcode/linear/fixture.h"

namespace {

using namespace lineartest;

constexpr const char* kStart[] = {"211412", "211214", "211232"};  // START A, B, C
constexpr const char* kStop = "2331112";

// The runs of START, the given symbol values and STOP; the values come from
// the standard's examples and include the check character where one is drawn.
Runs code128Runs(int set, const std::vector<int>& values) {
  Expected e(1, 2);
  e.add("bwbwbw", kStart[set]);
  for (int v : values) {
    const std::u16string& widths = barcode::code128Table().at(v);
    e.add("bwbwbw", std::string(widths.begin(), widths.end()));
  }
  e.add("bwbwbwb", kStop);
  return e.runs();
}

struct Case {
  const char* name;
  int set;  // barCode128Set
  std::u16string text;
  bool check;
  std::vector<int> values;  // drawn after START, check character last
  int skipped;
};

class Code128Symbols : public ::testing::TestWithParam<Case> {};

TEST_P(Code128Symbols, DrawsTheValues) {
  const Case& c = GetParam();
  const Drawn d = draw([&](barcode::LinovarX& x) {
    x.barType(barcode::CODE128);
    x.barCode128Set(c.set);
    x.barcode(c.text);
    x.barcheckCharacter(c.check);
  });
  ASSERT_FALSE(d.error);
  const int startSet = c.set == 1 || c.set == 2 ? c.set : 0;
  EXPECT_EQ(show(runsOf(d)), show(code128Runs(startSet, c.values)));
  EXPECT_EQ(d.state.skippedCharacters, c.skipped);
  EXPECT_EQ(d.state.displayText, c.text);  // the pipeline shows barcode as it is
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Code128Symbols,
    ::testing::Values(
        Case{"B_A", 1, u"A", true, {33, 34}, 0},            // (104 + 33) mod 103
        Case{"B_AB", 1, u"AB", true, {33, 34, 102}, 0},     // (104 + 33 + 68) mod 103
        Case{"B_VerticalBarDropped", 1, u"A|B", true, {33, 34, 102}, 1},
        Case{"B_ControlDropped", 1, u"A\tB", true, {33, 34, 102}, 1},
        Case{"C_Pairs", 2, u"1234", true, {12, 34, 82}, 0},  // (105 + 12 + 68) mod 103
        Case{"C_OddDigitEndsInSetB", 2, u"123", true, {12, 100, 19, 65}, 0},
        Case{"C_BadPairDropped", 2, u"12a456", true, {12, 56, (105 + 12 + 112) % 103}, 2},
        Case{"C_OddNonDigitDropped", 2, u"12a", true, {12, (105 + 12) % 103}, 1},
        Case{"A_Tab", 0, u"\t", true, {73, (103 + 73) % 103}, 0},
        Case{"A_QuoteBackslash", 0, u"\"\\", true, {2, 60, (103 + 2 + 120) % 103}, 0},
        Case{"A_LowercaseDropped", 0, u"AaB", true, {33, 34, (103 + 33 + 68) % 103}, 1},
        Case{"A_Nul", 0, std::u16string(1, u'\0'), true, {64, (103 + 64) % 103}, 0},
        Case{"Set3IsSetA", 3, u"\t", true, {73, (103 + 73) % 103}, 0},
        Case{"EmptyA", 0, u"", true, {0}, 0},
        Case{"EmptyB", 1, u"", true, {1}, 0},
        Case{"EmptyC", 2, u"", true, {2}, 0},
        // The check character is mandatory in Code 128: drawn with the
        // property off too.
        Case{"CheckOffStillDrawsIt", 1, u"AB", false, {33, 34, 102}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Code128, LongTextsKeepTheExactCheckCharacter) {
  // 400 tildes in set B: the weighted sum is far beyond 16 bits, the check
  // character is still (104 + 94 x (1 + ... + 400)) mod 103.
  const std::u16string text(400, u'~');
  const Drawn d = draw(
      [&](barcode::LinovarX& x) {
        x.barType(barcode::CODE128);
        x.barcode(text);
      },
      4800);
  ASSERT_FALSE(d.error);
  std::vector<int> values(400, 94);
  values.push_back(static_cast<int>((104 + 94LL * (400 * 401 / 2)) % 103));
  EXPECT_EQ(runsOf(d), code128Runs(1, values));
}

}  // namespace
