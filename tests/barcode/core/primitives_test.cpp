#include <string>

#include "tests/barcode/core/fixture.h"

namespace {

using barcode_test::ControlTest;
using barcode_test::errorOf;

// Bars black, spaces green, the cleared surface white: each shows in a row
// as 'b', 's' or '.'.
constexpr barcode::i32 kSpaceColour = 0x0000FF00;  // 0x00BBGGRR green

class PrimitivesTest : public ControlTest {
 protected:
  PrimitivesTest() {
    st().barForeColor = 0;
    st().barBackColor = kSpaceColour;
    st().barDrawHeight = 50;
    st().narrowWidth = 1;
    st().wideWidth = 2;
    st().barTop = 10;
  }

  // Pixels x0..x1 of row y.
  std::string row(int y, int x0, int x1) {
    const host::Picture p = surface.image();
    std::string out;
    for (int x = x0; x <= x1; ++x) {
      const std::uint32_t px = p.pixel(x, y);
      out += px == 0x000000 ? 'b' : px == 0x00FF00 ? 's' : px == 0xFFFFFF ? '.' : '?';
    }
    return out;
  }
};

TEST_F(PrimitivesTest, AddBarPaintsTheElementAndAStripAfterABar) {
  struct Case {
    int w;
    bool black;
    int x;
    const char* columns;  // from x - 1 on
    int advance;
  };
  const Case cases[] = {
      {3, true, 20, ".bbbssss.", 3},  // bar, then a 4-unit strip in the space colour
      {2, false, 23, ".ss.", 2},      // a space
      {0, true, 30, ".ssss.", 0},     // an empty bar still paints the strip
  };
  for (const auto& c : cases) {
    surface.clear();
    st().currentX = static_cast<barcode::i16>(c.x);
    control.addBar(static_cast<barcode::i16>(c.w), c.black, 10);
    const int n = static_cast<int>(std::string(c.columns).size());
    EXPECT_EQ(row(10, c.x - 1, c.x - 2 + n), c.columns) << "w=" << c.w;
    EXPECT_EQ(row(59, c.x - 1, c.x - 2 + n), c.columns) << "bottom row, w=" << c.w;
    EXPECT_EQ(row(9, c.x - 1, c.x - 2 + n), std::string(n, '.')) << "above, w=" << c.w;
    EXPECT_EQ(row(60, c.x - 1, c.x - 2 + n), std::string(n, '.')) << "below, w=" << c.w;
    EXPECT_EQ(st().currentX, c.x + c.advance);
  }
}

TEST_F(PrimitivesTest, PaintCharReadsBothPatterns) {
  struct Case {
    const char16_t* colours;
    const char16_t* widths;
    int narrow, wide;
    const char* columns;  // from x = 20 on, followed by one untouched column
    int advance;
  };
  const Case cases[] = {
      {u"bwb", u"nwn", 1, 2, "bssbssss", 4},
      {u"bwb", u"n", 1, 2, "bssss", 1},                   // width pattern ends first
      {u"BWB", u"nnn", 1, 2, "sss", 3},                   // capitals are no bars
      {u"bwbw", u"1234", 2, 4, "bbssssbbbbbbssssssss", 20},  // module multiples
      {u"bbb", u"nXw", 1, 3, "bbbbssss", 4},              // an unknown width paints nothing
      {u"b", u"nwww", 1, 2, "bssss", 1},                  // surplus widths are ignored
  };
  for (const auto& c : cases) {
    surface.clear();
    st().currentX = 20;
    st().narrowWidth = static_cast<barcode::i16>(c.narrow);
    st().wideWidth = static_cast<barcode::i16>(c.wide);
    control.paintChar(c.colours, c.widths);
    const int n = static_cast<int>(std::string(c.columns).size());
    EXPECT_EQ(row(10, 20, 20 + n), std::string(c.columns) + ".") << testing::PrintToString(std::u16string(c.colours));
    EXPECT_EQ(row(9, 20, 20 + n), std::string(n + 1, '.'));  // tops at barTop
    EXPECT_EQ(st().currentX, 20 + c.advance);
  }
}

TEST_F(PrimitivesTest, PaintChar2TakesItsOwnTop) {
  st().currentX = 20;
  control.paintChar2(u"b", u"n", 30);
  EXPECT_EQ(row(29, 20, 20), ".");
  EXPECT_EQ(row(30, 20, 20), "b");
  EXPECT_EQ(row(79, 20, 20), "b");
  EXPECT_EQ(row(80, 20, 20), ".");
}

TEST_F(PrimitivesTest, GuardBarsAreLongerAndAlwaysStartAtBarTop) {
  st().barextraHeight = 10;
  st().currentX = 20;
  control.paintGuardChar(u"bwb", u"nnn", 99);  // the top argument is not used
  control.paintChar(u"bwb", u"nnn");
  EXPECT_EQ(st().guardExtra, 0);
  EXPECT_EQ(row(9, 20, 25), "......");
  EXPECT_EQ(row(10, 20, 25), "bsbbsb");
  EXPECT_EQ(row(59, 20, 25), "bsbbsb");
  // Guards (and the strip after their last bar) reach barDrawHeight + barextraHeight.
  EXPECT_EQ(row(60, 20, 27), "bsbssss.");
  EXPECT_EQ(row(69, 20, 27), "bsbssss.");
  EXPECT_EQ(row(70, 20, 25), "......");
}

TEST_F(PrimitivesTest, OverflowRaisesSixAndKeepsCurrentX) {
  st().currentX = 32760;
  EXPECT_EQ(errorOf([&] { control.addBar(5, true, 10); }), common::kOverflow);  // strip ends at 32768
  EXPECT_EQ(st().currentX, 32760);
  EXPECT_EQ(errorOf([&] { control.addBar(4, true, 10); }), 0);  // strip ends at 32767
  EXPECT_EQ(st().currentX, 32764);

  st().currentX = 0;
  EXPECT_EQ(errorOf([&] { control.addBar(1, false, 32760); }), common::kOverflow);  // bottom y
  st().narrowWidth = 10000;
  EXPECT_EQ(errorOf([&] { control.paintChar(u"b", u"4"); }), common::kOverflow);  // 4 x narrow
  EXPECT_EQ(st().currentX, 0);

  // The elements before the failing one are painted and counted.
  surface.clear();
  st().currentX = 20;
  st().narrowWidth = 1;
  st().wideWidth = 32750;
  EXPECT_EQ(errorOf([&] { control.paintChar(u"bwb", u"nnw"); }), common::kOverflow);  // the wide bar's end
  EXPECT_EQ(row(10, 19, 25), ".bssss.");
  EXPECT_EQ(st().currentX, 22);

  // A failing guard leaves the extra height in place.
  st().barextraHeight = 7;
  st().currentX = 32767;
  EXPECT_EQ(errorOf([&] { control.paintGuardChar(u"b", u"1", 0); }), common::kOverflow);
  EXPECT_EQ(st().guardExtra, 7);
}

}  // namespace
