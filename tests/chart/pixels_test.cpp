// The chart drawn on cairo surfaces, read back pixel by pixel: bar edges at
// the twip positions, the x axis, wedges at their angles, legend squares and
// empty boxes. The pictures are kept as PNGs beside the test for a look.

#include <gtest/gtest.h>

#include <cmath>

#include "chart/stelo.h"
#include "host/cairo/cairo_surface.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;  // as read: 0x00RRGGBB
constexpr chart::i32 kRedC = 0x0000FF, kGreenC = 0x00FF00, kBlueC = 0xFF0000;  // as set: 0x00BBGGRR

struct CairoChart {
  CairoChart(int wTwips, int hTwips) : self(wTwips / 15, hTwips / 15), graph(1, 1), legend(1, 1) {}
  host::CairoSurface self, graph, legend;
  host::RunModeContainer container;
  chart::Stelo control{self, graph, legend, container};
  void feed(int k, chart::i32 v, chart::i32 colour) {
    control.CurrentColumn(static_cast<chart::i16>(k));
    control.Value(v);
    control.BarColour(colour);
    control.LegendLabel(u"column " + std::u16string(1, static_cast<char16_t>(u'0' + k)));
  }
};

TEST(ChartPixels, BarEdgesAndAxisLieAtTheirTwipPositions) {
  CairoChart t(4875 + 2265, 3885);
  t.control.Columns(10);
  t.feed(1, 42, kRedC);
  t.control.onResize();
  const host::Picture p = t.graph.image();
  p.writePNG("chart_bar_first_column.png");

  // The bar spans 578..882 twips (pixels 39..59) and 545..3335 twips (36..222).
  EXPECT_EQ(p.pixel(38, 100), kWhite);
  EXPECT_EQ(p.pixel(39, 100), kRed);
  EXPECT_EQ(p.pixel(59, 100), kRed);
  EXPECT_EQ(p.pixel(60, 100), kWhite);
  EXPECT_EQ(p.pixel(48, 36), kRed);
  EXPECT_EQ(p.pixel(48, 35), kWhite);
  EXPECT_EQ(p.pixel(48, 222), kRed);
  // x axis at 3345 twips = pixel row 223, y axis at 540 = column 36.
  EXPECT_EQ(p.pixel(48, 223), kBlack);
  EXPECT_EQ(p.pixel(200, 223), kBlack);
  EXPECT_EQ(p.pixel(36, 150), kBlack);
  // Ticks reach 3445 twips below the axis: the third at 1300 twips, pixel 87.
  EXPECT_EQ(p.pixel(87, 228), kBlack);
  EXPECT_EQ(p.pixel(88, 228), kWhite);
}

TEST(ChartPixels, PieWedgesSitAtTheirAngles) {
  CairoChart t(7290, 3990);
  t.control.ChartType(chart::Pie_Chart);
  t.control.Columns(3);
  t.feed(1, 1, kRedC);
  t.feed(2, 1, kGreenC);
  t.feed(3, 2, kBlueC);
  t.control.onResize();
  const host::Picture p = t.graph.image();
  p.writePNG("chart_pie.png");
  t.legend.image().writePNG("chart_pie_legend.png");

  // Centre of the 335 x 266 pixel box; radius 0.5 of the half width.
  const double cx = 335 / 2.0, cy = 266 / 2.0, r = 335 / 4.0;
  auto at = [&](double degrees, double radius) {
    const double a = degrees * M_PI / 180;
    return p.pixel(static_cast<int>(std::floor(cx + radius * std::cos(a))),
                   static_cast<int>(std::floor(cy - radius * std::sin(a))));
  };
  struct Sample {
    double degrees;
    std::uint32_t colour;
  } samples[] = {{5, kRed}, {46, kRed}, {87, kRed}, {95, kGreen}, {136, kGreen}, {177, kGreen},
                 {185, kBlue}, {270, kBlue}, {355, kBlue}};
  for (const auto& s : samples) EXPECT_EQ(at(s.degrees, r / 2), s.colour) << s.degrees << " degrees";
  EXPECT_EQ(at(46, r + 5), kWhite);  // outside the circle

  // Legend squares: rows of R = 3990 / 3 twips, squares R / 2 wide from x 100.
  const host::Picture legend = t.legend.image();
  EXPECT_EQ(legend.pixel(20, 20), kRed);
  EXPECT_EQ(legend.pixel(20, 1330 / 15 + 20), kGreen);
  EXPECT_EQ(legend.pixel(20, 2 * 1330 / 15 + 20), kBlue);
  EXPECT_EQ(legend.pixel(5, 20), kWhite);  // left of x 100
}

// A narrow wedge's outline meets itself at the centre at a sharp angle: a
// mitred join there would stick out several pixels past the centre, over
// the wedges on the other side.
TEST(ChartPixels, NarrowWedgeOutlineStaysAtTheCentre) {
  for (int others : {29, 23, 17, 11}) {  // a last wedge of 12, 15, 20 and 30 degrees
    CairoChart t(7290, 3990);
    t.control.ChartType(chart::Pie_Chart);
    t.control.Columns(2);
    t.feed(1, others, kBlueC);
    t.feed(2, 1, kRedC);
    t.control.onResize();
    const host::Picture p = t.graph.image();
    // The red wedge ends at 360 degrees, pointing right from the centre
    // (167.5, 133); nothing of it may show left of the centre.
    int spike = 0;
    for (int y = 133 - 4; y <= 133 + 4; ++y)
      for (int x = 167 - 8; x <= 167 - 2; ++x)
        if ((p.pixel(x, y) >> 16 & 0xFF) > 0x40) ++spike;
    EXPECT_EQ(spike, 0) << "a wedge of " << 360 / (others + 1) << " degrees";
  }
}

TEST(ChartPixels, OtherChartTypeLeavesBothBoxesWhite) {
  CairoChart t(7290, 3990);
  t.control.Columns(2);
  t.feed(1, 3, kRedC);
  t.control.onResize();  // a bar chart first, so the clearing shows
  t.control.ChartType(2);
  t.control.Graph_It();
  for (const host::Picture& p : {t.graph.image(), t.legend.image()})
    for (std::uint32_t px : p.pixels()) ASSERT_EQ(px, kWhite);
}

}  // namespace
