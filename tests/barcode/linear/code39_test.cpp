// Code 39 and Code 39 Extended as drawn: the element runs of one pixel row
// compared with the ISO/IEC 16388 character patterns.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "barcode/core/linovarx.h"
#include "common/error.h"
#include "host/cairo/cairo_surface.h"
#include "host/container.h"

namespace {

// ISO/IEC 16388 patterns of the characters these tests use: bar, space, ...
// bar; "n" narrow, "w" wide.
const std::map<char16_t, std::string> kPatterns = {
    {u'*', "nwnnwnwnn"}, {u'0', "nnnwwnwnn"}, {u'1', "wnnwnnnnw"}, {u'2', "nnwwnnnnw"}, {u'8', "wnnwnnwnn"},
    {u'A', "wnnnnwnnw"}, {u'B', "nnwnnwnnw"}, {u'L', "nnwnnnnww"}, {u'-', "nwnnnnwnw"}, {u'+', "nwnnnwnwn"},
    {u'%', "nnnwnwnwn"}, {u'W', "wwwnnnnnn"}, {u'C', "wnwnnwnnn"}, {u'O', "wnnnwnnwn"}, {u'D', "nnnnwwnnw"},
    {u'E', "wnnnwwnnn"}, {u'3', "wnwwnnnnn"}, {u'9', "nnwwnnwnn"}, {u'M', "wnwnnnnwn"},
    {u'U', "wwnnnnnnw"},
};

struct Element {
  bool bar;
  int width;
  friend bool operator==(const Element&, const Element&) = default;
};

std::ostream& operator<<(std::ostream& os, const Element& r) { return os << (r.bar ? "B" : "s") << r.width; }

// The runs the symbol should have: each symbol character's nine elements,
// then the gap (a space) after every character but the stop.
std::vector<Element> expectedRuns(const std::u16string& symbols, int narrow, int wide, int gap) {
  std::vector<Element> runs;
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    const std::string& p = kPatterns.at(symbols[i]);
    for (std::size_t k = 0; k < p.size(); ++k) runs.push_back({k % 2 == 0, p[k] == 'w' ? wide : narrow});
    if (i + 1 < symbols.size()) runs.push_back({false, gap});
  }
  return runs;
}

class Code39Test : public testing::Test {
 protected:
  Code39Test() : surface(900, 60), control(surface, container) {
    control.barHeight(20);
    control.bardrawText(false);
  }

  // Paints and returns the runs of row y = 20 from barleftMargin to barsymbolEnd.
  std::vector<Element> paint(barcode::i32 type, const std::u16string& text, bool check) {
    control.barType(type);
    control.barcode(text);
    control.barcheckCharacter(check);
    control.paintBarcode();
    const host::Picture p = surface.image();
    std::vector<Element> runs;
    for (int x = control.barleftMargin(); x < control.state().barsymbolEnd; ++x) {
      const bool bar = p.pixel(x, 20) == 0;
      if (!runs.empty() && runs.back().bar == bar)
        ++runs.back().width;
      else
        runs.push_back({bar, 1});
    }
    return runs;
  }

  host::CairoSurface surface;
  host::RunModeContainer container;
  barcode::LinovarX control;
};

TEST_F(Code39Test, SymbolsFromStartToStop) {
  struct Case {
    barcode::i32 type;
    std::u16string text;
    bool check;
    std::u16string symbols;      // what is drawn, start and stop included
    std::u16string displayText;  // what the encoder hands back ("" = none)
  };
  const Case cases[] = {
      {barcode::BAR39, u"", false, u"**", u""},
      {barcode::BAR39, u"", true, u"*0*", u"0"},
      {barcode::BAR39, u"CODE39", true, u"*CODE39W*", u"CODE39W"},  // 12+24+13+14+3+9 = 75, 75 mod 43 = 32
      {barcode::BAR39, u"CODE39", false, u"*CODE39*", u""},
      {barcode::BAR39, u"code", true, u"*0*", u"code0"},        // lowercase is not Code 39: dropped
      {barcode::BAR39, u"A*B", true, u"*A*BL*", u"A*BL"},       // inner "*" drawn, 43 mod 43 adds nothing
      {barcode::BAR39, u"A\u00E9B", false, u"*AB*", u""},
      {barcode::BAR39EXT, u"a", true, u"*+A8*", u"a8"},         // (41 + 10) mod 43 = 8
      {barcode::BAR39EXT, u"AB-12", false, u"*AB-12*", u""},
      {barcode::BAR39EXT, u"A\u00E9B", true, u"*ABL*", u"A\u00E9BL"},  // above 127: skipped, still shown
      {barcode::BAR39EXT, std::u16string(1, u'\0'), false, u"*%U*", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(paint(c.type, c.text, c.check), expectedRuns(c.symbols, 1, 2, 1))
        << "barType " << c.type << " text " << testing::PrintToString(c.text);
    // The pipeline shows barcode when the encoder leaves displayText empty.
    EXPECT_EQ(control.state().displayText, c.displayText.empty() ? c.text : c.displayText);
  }
}

TEST_F(Code39Test, ExtendedDrawsTheSameAsCode39ForItsCharacters) {
  const auto plain = paint(barcode::BAR39, u"AB-12 .", true);
  EXPECT_EQ(paint(barcode::BAR39EXT, u"AB-12 .", true), plain);
  EXPECT_NE(paint(barcode::BAR39EXT, u"ab-12 .", true), plain);
}

TEST_F(Code39Test, SkippedCharactersAreCounted) {
  paint(barcode::BAR39, u"aBc\u00E9", true);
  EXPECT_EQ(control.state().skippedCharacters, 3);
  paint(barcode::BAR39EXT, u"aBc\u00E9", true);
  EXPECT_EQ(control.state().skippedCharacters, 1);
  paint(barcode::BAR39, u"ABC", true);
  EXPECT_EQ(control.state().skippedCharacters, 0);
}

TEST_F(Code39Test, WidthIsCharactersTimesPatternPlusGaps) {
  struct Case {
    int X, N, I;
    int gap;
  };
  // k symbol characters between start and stop: (k + 2)(6 narrow + 3 wide) + (k + 1) gap.
  for (const Case c : {Case{1, 2, 1, 1}, Case{2, 3, 2, 4}, Case{3, 2, 0, 1}, Case{0, 2, 5, 1}, Case{2, 2, 1, 2}}) {
    control.Xsize(static_cast<barcode::i16>(c.X));
    control.Nsize(static_cast<barcode::i16>(c.N));
    control.Isize(static_cast<barcode::i16>(c.I));
    const auto runs = paint(barcode::BAR39, u"AB1", true);  // k = 4 with the check character
    const int narrow = c.X, wide = c.X * c.N;
    EXPECT_EQ(control.state().barsymbolEnd - control.barleftMargin(), 6 * (6 * narrow + 3 * wide) + 5 * c.gap)
        << c.X << "," << c.N << "," << c.I;
    if (c.X > 0) {
      EXPECT_EQ(runs, expectedRuns(u"*AB1M*", narrow, wide, c.gap)) << c.X << "," << c.N << "," << c.I;
    }
  }
}

TEST_F(Code39Test, GapOverflowRaisesSix) {
  control.Isize(200);
  control.Xsize(200);
  control.barType(barcode::BAR39);
  try {
    control.paintBarcode();
    FAIL() << "no error";
  } catch (const common::RuntimeError& e) {
    EXPECT_EQ(e.number(), common::kOverflow);  // 200 x 200 does not fit 16 bits
  }
}

}  // namespace
