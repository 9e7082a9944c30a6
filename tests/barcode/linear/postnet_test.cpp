// POSTNET: tall and short bars from the digit weights 7, 4, 2, 1, 0, the
// check digit, and the failure at a character that is no digit.

#include <gtest/gtest.h>

#include <string>

#include "tests/barcode/linear/fixture.h"
#include "tests/barcode/linear/zint.h"

namespace {

using namespace lineartest;

// A digit's five bars from the POSTNET weights 7, 4, 2, 1, 0: the two tall
// bars add up to the digit (0 is 7 + 4). '1' tall, '0' short.
std::string digitBars(char digit) {
  static const int kWeights[] = {7, 4, 2, 1, 0};
  const int d = digit == '0' ? 11 : digit - '0';
  for (int a = 0; a < 5; ++a)
    for (int b = a + 1; b < 5; ++b)
      if (kWeights[a] + kWeights[b] == d) {
        std::string bars(5, '0');
        bars[static_cast<std::size_t>(a)] = bars[static_cast<std::size_t>(b)] = '1';
        return bars;
      }
  return {};
}

// Frame bar, the digits, frame bar.
std::string symbolBars(const std::string& digits) {
  std::string bars = "1";
  for (char c : digits) bars += digitBars(c);
  return bars + "1";
}

struct Bars {
  std::string kinds;  // '1' tall, '0' short, '?' any other height
  int pitch = 0;      // distance from one bar's left edge to the next
  int width = 0;      // of the first bar
};

// Reads the bars along the baseline and classifies them by their tops.
Bars readBars(const Drawn& d, int tall, int shortBar) {
  const int top = d.state.bartopMargin, base = top + tall - 1;
  Bars out;
  int firstX = -1, prevX = -1;
  for (int x = d.state.barleftMargin; x < d.picture.width(); ++x) {
    if (!dark(d.picture.pixel(x, base)) || (x > 0 && dark(d.picture.pixel(x - 1, base)))) continue;
    int y = base;
    while (y > 0 && dark(d.picture.pixel(x, y - 1))) --y;
    out.kinds += y == top ? '1' : y == base - shortBar + 1 ? '0' : '?';
    if (firstX < 0) {
      firstX = x;
      while (dark(d.picture.pixel(x + out.width, base))) ++out.width;
    } else if (out.pitch == 0) {
      out.pitch = x - prevX;
    }
    prevX = x;
  }
  return out;
}

struct Case {
  std::u16string text;
  bool check;
  std::string digits;  // drawn, check digit included
};

class Postnet : public ::testing::TestWithParam<Case> {};

TEST_P(Postnet, BarsAndCheckDigit) {
  const Case& c = GetParam();
  const Drawn d = draw([&](barcode::LinovarX& x) {
    x.barType(barcode::POSTNET);
    x.barcode(c.text);
    x.barcheckCharacter(c.check);
  });
  ASSERT_FALSE(d.error);
  const Bars bars = readBars(d, 20, 10);
  EXPECT_EQ(bars.kinds, symbolBars(c.digits));
  EXPECT_EQ(d.state.barcode, c.text);  // the check digit is drawn, never stored
  EXPECT_EQ(d.state.displayText, c.text);
}

INSTANTIATE_TEST_SUITE_P(Examples, Postnet,
                         ::testing::Values(Case{u"12345", true, "123455"},  // 32 bars, digit sum 15
                                           Case{u"12345", false, "12345"},  // 27 bars
                                           Case{u"", true, "0"},
                                           Case{u"", false, ""}));

TEST(Postnet, BarWidthPitchAndHeights) {
  // Bars are Xsize wide, one every Xsize x (1 + Nsize); a short bar taller
  // than the tall one reaches above the top margin.
  const Drawn d = draw([](barcode::LinovarX& x) {
    x.barType(barcode::POSTNET);
    x.barcode(u"1");
    x.barcheckCharacter(false);
    x.Xsize(2);
    x.Nsize(3);
    x.bartopMargin(30);
    x.barpostnetHeightTallBar(20);
    x.barpostnetHeightShortBar(25);
  });
  ASSERT_FALSE(d.error);
  const Bars bars = readBars(d, 20, 25);
  EXPECT_EQ(bars.kinds, "1000111");
  EXPECT_EQ(bars.width, 2);
  EXPECT_EQ(bars.pitch, 8);
  EXPECT_EQ(d.state.currentX - d.state.barleftMargin, 7 * 8);
}

TEST(Postnet, NonDigitFailsWithWhatCameBeforeLeftStanding) {
  const Drawn d = draw([](barcode::LinovarX& x) {
    x.barType(barcode::POSTNET);
    x.barcode(u"12-45");
  });
  EXPECT_EQ(d.error, 9);
  EXPECT_EQ(readBars(d, 20, 10).kinds, "1" + digitBars('1') + digitBars('2'));
}

TEST(Postnet, OtherPatternCharactersLeaveAnEmptyBarPosition) {
  host::CairoSurface surface(200, 80);
  host::RunModeContainer container;
  barcode::LinovarX control(surface, container);
  barcode::State& s = control.state();
  s.narrowWidth = 1;
  s.wideWidth = 2;
  s.currentX = 10;
  control.paintPostNetChar(u"1x0", 10);
  EXPECT_EQ(s.currentX, 19);
  // Along the baseline (y = 10 + 20 - 1): the tall bar, an empty position, the short bar.
  EXPECT_EQ(show(runsOfRow(surface.image(), 29, 10)), "b1 w5 b1 ");
  // A position without a bar computes no bar coordinates, so it cannot overflow them.
  s.currentX = 0;
  EXPECT_NO_THROW(control.paintPostNetChar(u"x", 32760));
  EXPECT_EQ(s.currentX, 3);
}

TEST(Postnet, MatchesZint) {
  // zint dumps two rows: the tops of the tall bars, then every bar; one
  // module per bar and per space.
  const auto rows = zintRows("POSTNET", "12345");
  if (!rows) GTEST_SKIP() << "zint is not installed";
  ASSERT_EQ(rows->size(), 2u);
  const auto drawAt = [](int y) {
    const Drawn d = draw([](barcode::LinovarX& x) {
      x.barType(barcode::POSTNET);
      x.barcode(u"12345");
      x.Nsize(1);
    });
    return runsOfRow(d.picture, d.state.bartopMargin + y, d.state.barleftMargin);
  };
  EXPECT_EQ(show(drawAt(0)), show((*rows)[0]));   // tall bars only
  EXPECT_EQ(show(drawAt(19)), show((*rows)[1]));  // every bar
}

}  // namespace
