// Code 128 in one fixed set: the symbol characters drawn and the modulo-103
// check character (ISO/IEC 15417), read back from the picture.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tests/barcode/linear/fixture.h"

namespace {

using namespace lineartest;

// Code 128 symbol character widths, ISO/IEC 15417 Table 1: bar, space, bar,
// space, bar, space in modules, by symbol character value 0..102; written
// here so that a wrong pattern in the control's own table fails the test.
constexpr std::string_view kPatterns[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312",  // 0..7
    "132212", "221213", "221312", "231212", "112232", "122132", "122231", "113222",  // 8..15
    "123122", "123221", "223211", "221132", "221231", "213212", "223112", "312131",  // 16..23
    "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321",  // 24..31
    "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",  // 32..39
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121",  // 40..47
    "313121", "211331", "231131", "213113", "213311", "213131", "311123", "311321",  // 48..55
    "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224",  // 56..63
    "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",  // 64..71
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",  // 72..79
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",  // 80..87
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113",  // 88..95
    "114311", "411113", "411311", "113141", "114131", "311141", "411131",            // 96..102
};
static_assert(std::size(kPatterns) == 103);

// Every symbol character is 11 modules wide and its bars take an even number
// of them (the parity rule of ISO/IEC 15417), which catches a mistyped row.
constexpr bool wellFormed(std::string_view widths) {
  int modules = 0, barModules = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    modules += widths[i] - '0';
    if (i % 2 == 0) barModules += widths[i] - '0';
  }
  return widths.size() == 6 && modules == 11 && barModules % 2 == 0;
}
constexpr bool allWellFormed() {
  for (std::string_view p : kPatterns)
    if (!wellFormed(p)) return false;
  return true;
}
static_assert(allWellFormed());

constexpr const char* kStart[] = {"211412", "211214", "211232"};  // START A, B, C (values 103..105)
constexpr const char* kStop = "2331112";

// The runs of START, the given symbol values and STOP; the values come from
// the standard's examples and include the check character where one is drawn.
Runs code128Runs(int set, const std::vector<int>& values) {
  Expected e(1, 2);
  e.add("bwbwbw", kStart[set]);
  for (int v : values) e.add("bwbwbw", std::string(kPatterns[v]));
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
