// Graph_It and the layout, checked on the drawing calls.

#include <gtest/gtest.h>

#include <cmath>

#include "recording_surface.h"

namespace {

using chart_test::Call;
using chart_test::RecordedChart;
using chart_test::RecordingSurface;

// Pi is cut to nine decimals on purpose of matching: with full pi, 360 degrees would move by about
// 8e-10 radians, far outside the 1e-12 tolerance used for the wedge limits.
constexpr double kDegree = 3.141592654 / 180;

// Checks one black line in twips. The end points are compared in drawing order, so the same line
// drawn the other way round fails.
void expectLine(const Call& c, double x1, double y1, double x2, double y2, const std::string& what) {
  EXPECT_EQ(c.op, "line") << what;
  EXPECT_DOUBLE_EQ(c.a, x1) << what;
  EXPECT_DOUBLE_EQ(c.b, y1) << what;
  EXPECT_DOUBLE_EQ(c.c, x2) << what;
  EXPECT_DOUBLE_EQ(c.d, y2) << what;
  EXPECT_EQ(c.colour, 0u) << what;
  EXPECT_EQ(c.mode, host::ScaleMode::Twips) << what;
}

// The cases sit on halves to tell rounding rules apart: 632.5 must give 632, where rounding up
// gives 633, and (135 - 1080) / 10 = -94.5 must give -94, where rounding away from zero gives -95.
// The other expected values follow from the height: 3885 - 1080 = 2805, 2805 / 5 = 561, and 2805 /
// 100 = 28.05 becomes 28.
TEST(ChartGeometry, RoundsEachStepHalfToEven) {
  struct Case {
    double W, H;
    int n;
    int C, P, G, U;
    const char* source;
  } cases[] = {
      {4875, 3885, 10, 380, 2805, 561, 28, "design-size graph box: 3795 / 10 = 379.5 -> 380"},
      {4875, 3885, 6, 632, 2805, 561, 28, "3795 / 6 = 632.5 -> 632"},
      {7290, 3990, 1, 6210, 2910, 582, 29, "whole control, one column"},
      {135, 3990, 10, -94, 2910, 582, 29, "graph box of a 2400-twip control"},
  };
  for (const auto& c : cases) {
    const chart::BarGeometry g = chart::barGeometry(c.W, c.H, c.n);
    EXPECT_EQ(g.C, c.C) << c.source;
    EXPECT_EQ(g.P, c.P) << c.source;
    EXPECT_EQ(g.G, c.G) << c.source;
    EXPECT_EQ(g.U, c.U) << c.source;
  }
}

TEST(ChartBars, AxesTicksGridAndFirstBarAtTheDesignSize) {
  // The legend takes 2265 twips of the control's width, so that much is added to get the wanted
  // graph box.
  RecordedChart t(4875 + 2265, 3885);  // graph box 4875 x 3885
  t.control.Columns(10);
  t.feed(1, 5, 0x0000FF, u"one");
  // Lays out the boxes and draws, so columns and values have to be set before it.
  t.control.onResize();
  ASSERT_EQ(t.graph.pixelWidth() * 15, 4875);

  const auto lines = t.graph.of("line");
  // Two axes, one tick more than the ten columns, and six grid lines, recorded in that order; the
  // indexes below depend on it.
  ASSERT_EQ(lines.size(), 2u + 11u + 6u);
  expectLine(lines[0], 540, 540, 540, 3345, "y axis");
  expectLine(lines[1], 540, 3345, 4335, 3345, "x axis");
  for (int i = 0; i <= 10; ++i) {
    // The rounded step adds up: the last tick is at 380 * 10 + 540 = 4340, 5 twips past the end of
    // the x axis at 4335.
    const double x = 380 * i + 540;
    expectLine(lines[2 + i], x, 3345, x, 3445, "tick " + std::to_string(i));
  }
  for (int i = 0; i <= 5; ++i) {
    const double y = 561 * i + 540;
    expectLine(lines[13 + i], 4335, y, 440, y, "grid " + std::to_string(i));
  }
  const auto boxes = t.graph.of("box");
  // The other nine columns are still zero and draw no bar.
  ASSERT_EQ(boxes.size(), 1u);
  // A tenth of the column is left free on each side: 540 + 38 = 578 and 540 + 380 - 38 = 882.
  EXPECT_DOUBLE_EQ(boxes[0].a, 578);
  EXPECT_DOUBLE_EQ(boxes[0].c, 882);
  EXPECT_DOUBLE_EQ(boxes[0].b, 3335);     // 10 twips above the x axis
  // 100 * 28 = 2800 is less than the 2805 between the axis ends, so the tallest bar stops 5 twips
  // below the top grid line.
  EXPECT_DOUBLE_EQ(boxes[0].d, 3345 - 2800);  // the largest value reaches 100 U
  EXPECT_EQ(boxes[0].colour, 0x0000FFu);
}

TEST(ChartBars, ScaleTextsAndBarHeights) {
  RecordedChart t(4875 + 2265, 3885);
  t.control.Columns(3);
  t.feed(1, 10, 1);
  t.feed(2, 20, 2);
  t.feed(3, 42, 3);
  t.control.onResize();

  const auto prints = t.graph.of("print");
  ASSERT_EQ(prints.size(), 6u);
  // 42 / 5 = 8.4 gives a whole step of 8, so the top label is 40 although the tallest bar stands
  // for 42.
  const char* labels[] = {"0", "8", "16", "24", "32", "40"};  // bottom to top
  const double half = RecordingSurface::kTextHeightTwips / 2;  // "xx" in the control's font
  for (int i = 0; i <= 5; ++i) {
    EXPECT_EQ(prints[i].text, labels[i]);
    EXPECT_DOUBLE_EQ(prints[i].a, 20);
    // Subtracting half the text height centres each label on its grid line. Printing starts at the
    // bottom: i = 0 belongs to the line at 5 * 561 + 540 = 3345.
    EXPECT_DOUBLE_EQ(prints[i].b, (5 - i) * 561 + 540 - half);
    EXPECT_EQ(prints[i].font, "Arial 8.00");
  }
  const auto boxes = t.graph.of("box");
  ASSERT_EQ(boxes.size(), 3u);
  const double C = 1265;  // near(3795 / 3)
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(boxes[i].a, C * i + 540 + C / 10) << i;
    EXPECT_DOUBLE_EQ(boxes[i].c, C * i + 540 + C - C / 10) << i;
    EXPECT_EQ(boxes[i].colour, static_cast<host::Colour>(i + 1));
  }
  // Bar heights are not rounded: 10 / 42 * 2800 is about 666.67, which puts the top near 2678.33.
  EXPECT_DOUBLE_EQ(boxes[0].d, 3345 - 10.0 / 42 * 100 * 28);
  EXPECT_DOUBLE_EQ(boxes[2].d, 545);
}

// A zero column gets no legend row, yet its slot stays empty instead of being closed up. With R =
// 3885 / 3 = 1295, "third" is printed at y = 2590, not 1295. Both chart types must give the same
// legend.
TEST(ChartLegend, RowsOfNonZeroColumnsOnly) {
  for (int type : {chart::Bar_Chart, chart::Pie_Chart}) {
    RecordedChart t(4875 + 2265, 3885);
    t.control.ChartType(type);
    t.control.Columns(3);
    t.feed(1, 5, 0x11, u"first");
    t.feed(2, 0, 0x22, u"empty");
    t.feed(3, 7, 0x33, u"third");
    t.control.onResize();

    const double R = 3885.0 / 3;
    const auto squares = t.legend.of("box");
    const auto texts = t.legend.of("print");
    ASSERT_EQ(squares.size(), 2u) << type;
    ASSERT_EQ(texts.size(), 2u) << type;
    const int rows[] = {0, 2};
    const char* labels[] = {"first", "third"};
    for (int j = 0; j < 2; ++j) {
      const double y = rows[j] * R;
      EXPECT_DOUBLE_EQ(squares[j].a, 100);
      EXPECT_DOUBLE_EQ(squares[j].b, y);
      EXPECT_DOUBLE_EQ(squares[j].c, 100 + R / 2);
      EXPECT_DOUBLE_EQ(squares[j].d, y + R / 2);
      EXPECT_EQ(squares[j].mode, host::ScaleMode::Twips);
      EXPECT_DOUBLE_EQ(texts[j].a, R + 200);
      EXPECT_DOUBLE_EQ(texts[j].b, y);
      EXPECT_EQ(texts[j].text, labels[j]);
      EXPECT_EQ(texts[j].font, "Arial 8.00");
    }
    EXPECT_EQ(squares[1].colour, 0x33u);
    // No bar or wedge for the empty column either.
    EXPECT_EQ(t.graph.of(type == chart::Bar_Chart ? "box" : "sector").size(), 2u) << type;
  }
}

// Values 1, 1 and 2 take 90, 90 and 180 degrees, and the first wedge starts at 1 degree. The
// running ends are 91, 181 and 361; the last is held at 360, so the final wedge is one degree
// short of its share.
TEST(ChartPie, WedgesFollowOneAnotherFromOneDegreeToTheLimit) {
  RecordedChart t;
  t.control.ChartType(chart::Pie_Chart);
  t.control.Columns(3);
  t.feed(1, 1, 0xA);
  t.feed(2, 1, 0xB);
  t.feed(3, 2, 0xC);
  t.control.onResize();

  const auto scales = t.graph.of("userScale");
  ASSERT_EQ(scales.size(), 1u);
  // The scale runs from -1 to 1 across and from 1 down to -1, which puts 0, 0 in the middle of the
  // box. The sector coordinates below are in these units, not twips.
  EXPECT_EQ(std::vector<double>({scales[0].a, scales[0].b, scales[0].c, scales[0].d}),
            std::vector<double>({-1, 1, 1, -1}));
  const auto sectors = t.graph.of("sector");
  ASSERT_EQ(sectors.size(), 3u);
  const double bounds[][2] = {{-1, -91}, {-91, -181}, {-181, -360}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(sectors[i].start, bounds[i][0] * kDegree, 1e-12) << i;
    EXPECT_NEAR(sectors[i].end, bounds[i][1] * kDegree, 1e-12) << i;
    EXPECT_EQ(sectors[i].a, 0);
    EXPECT_EQ(sectors[i].b, 0);
    EXPECT_EQ(sectors[i].c, 0.5);
    EXPECT_EQ(sectors[i].colour, static_cast<host::Colour>(0xA + i));
    EXPECT_EQ(sectors[i].fill, sectors[i].colour);
    EXPECT_TRUE(sectors[i].solid);
    EXPECT_EQ(sectors[i].mode, host::ScaleMode::User);
  }
}

// A pie leaves the graph box in its own user scale. This checks that a later bar chart goes back
// to twips and repeats the coordinates of a chart that was never a pie.
TEST(ChartBars, BackFromAPieDrawsTheSameBarChartInTwips) {
  RecordedChart fresh, switched;
  for (RecordedChart* t : {&fresh, &switched}) {
    t->control.Columns(2);
    t->feed(1, 3, 0xF);
    t->feed(2, 4, 0xE);
  }
  fresh.control.onResize();
  switched.control.ChartType(chart::Pie_Chart);
  switched.control.onResize();
  switched.control.ChartType(chart::Bar_Chart);
  // Drops the calls recorded so far, pie included, so that what remains comes from the single
  // Graph_It call below. That call relies on the box sizes set by the earlier onResize.
  switched.graph.calls.clear();
  switched.control.Graph_It();

  ASSERT_EQ(switched.graph.calls.size(), fresh.graph.calls.size());
  for (std::size_t i = 1; i < fresh.graph.calls.size(); ++i) {  // after the clear
    const Call &a = fresh.graph.calls[i], &b = switched.graph.calls[i];
    EXPECT_EQ(b.op, a.op) << i;
    EXPECT_EQ(b.mode, host::ScaleMode::Twips) << i;
    EXPECT_EQ(std::vector<double>({b.a, b.b, b.c, b.d}), std::vector<double>({a.a, a.b, a.c, a.d})) << i;
  }
}

// Type 2 is neither bar nor pie. The old picture must still be wiped from both boxes, and the
// value 5 must leave no other mark.
TEST(ChartGraphIt, OtherChartTypesLeaveBothBoxesCleared) {
  RecordedChart t;
  t.control.ChartType(2);
  t.feed(1, 5);
  t.control.onResize();
  ASSERT_EQ(t.graph.calls.size(), 1u);
  EXPECT_EQ(t.graph.calls[0].op, "clear");
  ASSERT_EQ(t.legend.calls.size(), 1u);
  EXPECT_EQ(t.legend.calls[0].op, "clear");
}

// With no value above zero there is no maximum to divide by. Axes, ticks and grid are still drawn,
// and the five upper labels are left out.
TEST(ChartGraphIt, NothingToScaleLabelsOnlyTheZeroLine) {
  struct Case {
    const char* what;
    std::vector<chart::i32> values;
  } cases[] = {
      {"all zero, as a new chart", {0, 0, 0}},
      {"0 and -3", {0, -3}},
      {"all negative", {-4, -9}},
  };
  for (const auto& c : cases) {
    RecordedChart t;
    t.control.Columns(static_cast<chart::i16>(c.values.size()));
    for (std::size_t k = 0; k < c.values.size(); ++k) t.feed(static_cast<int>(k) + 1, c.values[k], 0x5, u"row");
    ASSERT_NO_THROW(t.control.onResize()) << c.what;
    EXPECT_TRUE(t.graph.of("box").empty()) << c.what;
    // Two axes, a tick for each column plus one, and six grid lines: 12 lines for three values.
    EXPECT_EQ(t.graph.of("line").size(), 2u + c.values.size() + 1 + 6u) << c.what;
    const auto prints = t.graph.of("print");
    ASSERT_EQ(prints.size(), 1u) << c.what;
    EXPECT_EQ(prints[0].text, "0") << c.what;
    // 582 comes from the default height: (3990 - 1080) / 5.
    EXPECT_DOUBLE_EQ(prints[0].b, 5 * 582 + 540 - RecordingSurface::kTextHeightTwips / 2) << c.what;  // bottom line
  }
}

// Below 5 a whole step would be zero or repeat labels, so the step is a fraction: 4 / 5 = 0.8.
// From 5 up the cases have whole steps: 2147483647 / 5 gives 429496729, and five of those make
// 2147483645, still within 32 bits. A maximum of zero or less leaves all but the first label
// empty.
TEST(ChartBars, ScaleLabelsAreDistinct) {
  struct Case {
    chart::i32 M;
    std::vector<std::string> labels;  // bottom to top
  } cases[] = {
      {1, {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
      {3, {"0", "0.6", "1.2", "1.8", "2.4", "3"}},
      {4, {"0", "0.8", "1.6", "2.4", "3.2", "4"}},
      {5, {"0", "1", "2", "3", "4", "5"}},
      {42, {"0", "8", "16", "24", "32", "40"}},
      {2147483647, {"0", "429496729", "858993458", "1288490187", "1717986916", "2147483645"}},
      {0, {"0", "", "", "", "", ""}},
      {-7, {"0", "", "", "", "", ""}},
  };
  for (const auto& c : cases) {
    const auto labels = chart::scaleLabels(c.M);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(common::toUtf8(labels[i]), c.labels[i]) << c.M << " line " << i;
  }
}

// Unlike a zero, a negative value keeps its legend row. It must not count in the pie's total
// either: 5 of 8 is 225 degrees, from 1 to 226, whereas 5 of 6 would be 300.
TEST(ChartNegativeValues, NoBarNoWedgeButALegendRow) {
  for (int type : {chart::Bar_Chart, chart::Pie_Chart}) {
    RecordedChart t;
    t.control.ChartType(type);
    t.control.Columns(3);
    t.feed(1, 5, 0x1, u"five");
    t.feed(2, -2, 0x2, u"minus two");
    t.feed(3, 3, 0x3, u"three");
    t.control.onResize();
    const auto texts = t.legend.of("print");
    ASSERT_EQ(texts.size(), 3u) << type;
    EXPECT_EQ(texts[1].text, "minus two") << type;
    EXPECT_EQ(t.legend.of("box")[1].colour, 0x2u) << type;
    if (type == chart::Bar_Chart) {
      const auto bars = t.graph.of("box");
      ASSERT_EQ(bars.size(), 2u);
      EXPECT_EQ(bars[0].colour, 0x1u);
      EXPECT_EQ(bars[1].colour, 0x3u);
      // y grows downwards, so a bar above the axis has its top edge d smaller than its base b.
      for (const auto& b : bars) EXPECT_LT(b.d, b.b) << "every bar stands above the axis";
    } else {
      // 5 and 3 share the pie: 1 to 226 and 226 to 360 degrees.
      const auto wedges = t.graph.of("sector");
      ASSERT_EQ(wedges.size(), 2u);
      EXPECT_NEAR(wedges[0].start, -1 * kDegree, 1e-12);
      EXPECT_NEAR(wedges[0].end, -226 * kDegree, 1e-9);
      EXPECT_NEAR(wedges[1].start, -226 * kDegree, 1e-9);
      EXPECT_NEAR(wedges[1].end, -360 * kDegree, 1e-12);
      EXPECT_EQ(wedges[1].colour, 0x3u);
    }
  }
  {  // pie: 5 and -5 leave nothing negative in the sum: 5 is the whole pie
    // A plain sum of 5 and -5 would be zero and leave nothing to divide by. Counting 5 alone gives
    // a full turn from 1 degree, cut at 360.
    RecordedChart t;
    t.control.ChartType(chart::Pie_Chart);
    t.control.Columns(2);
    t.feed(1, 5, 0x1, u"plus");
    t.feed(2, -5, 0x2, u"minus");
    ASSERT_NO_THROW(t.control.onResize());
    const auto wedges = t.graph.of("sector");
    ASSERT_EQ(wedges.size(), 1u);
    EXPECT_NEAR(wedges[0].end, -360 * kDegree, 1e-12);
    EXPECT_EQ(t.legend.of("print").size(), 2u);
  }
}

// Charts far larger than 16-bit twips: a 4K screen is 57,600 twips wide.
TEST(ChartLarge, BarsAndLegendAtScreenSizes) {
  struct Case {
    int widthPx, heightPx, n;
  } cases[] = {{2560, 1440, 10}, {3840, 2160, 10}, {10000, 10000, 255}, {10000, 100, 3}};
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.widthPx) + "x" + std::to_string(c.heightPx);
    RecordedChart t(c.widthPx * 15, c.heightPx * 15);
    t.control.Columns(static_cast<chart::i16>(c.n));
    // Column k holds the value k, so the last bar is the tallest and the checks on bars.back()
    // apply to the maximum.
    for (int k = 1; k <= c.n; ++k) t.feed(k, k, 0x10 + k, u"label");
    ASSERT_NO_THROW(t.control.onResize()) << what;
    // 151 pixels is the legend's 2265 twips at 15 twips a pixel.
    const double W = (c.widthPx - 151) * 15.0, H = c.heightPx * 15.0;
    const chart::BarGeometry g = chart::barGeometry(W, H, c.n);
    // Rounds twice, and halves go to even in the default rounding mode. For 2560 pixels, W is
    // 36135, and 35055 / 10 = 3505.5 gives 3506.
    EXPECT_EQ(g.C, std::nearbyint(std::nearbyint(W - 1080) / c.n)) << what;
    EXPECT_EQ(g.P, H - 1080) << what;
    const auto bars = t.graph.of("box");
    ASSERT_EQ(bars.size(), static_cast<std::size_t>(c.n)) << what;
    // The last (largest) bar reaches 100 height units above the axis.
    EXPECT_DOUBLE_EQ(bars.back().d, H - 540 - 100.0 * g.U) << what;
    // Dividing by 10.0 keeps the fraction of the side margin: a column of 3506 has a margin of
    // 350.6, which integer division would cut to 350.
    EXPECT_DOUBLE_EQ(bars.back().c, g.C * (c.n - 1) + 540 + g.C - g.C / 10.0) << what;
    EXPECT_EQ(t.legend.of("print").size(), static_cast<std::size_t>(c.n)) << what;
  }
}

// The label starts right of its square and inside the 2265-twip legend box,
// with room for text; where the row layout already leaves that room, the
// square is R/2 and the label starts at R + 200.
TEST(ChartLegend, LabelsStartInsideTheBoxRightOfTheirSquares) {
  struct Case {
    int n, heightTwips;
    // True when R + 200 is at most 2265 - 755 = 1510, so when R is at most 1310. Three rows in
    // 3885 give 1295 and fit; two rows give 1942.5 and do not.
    bool asLaidOut;  // R + 200 leaves the label a third of the box
  } cases[] = {{1, 3885, false}, {2, 3885, false}, {3, 3885, true}, {10, 3885, true},
               {10, 32400, false}, {40, 32400, true}, {255, 150000, true}};
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.n) + " rows in " + std::to_string(c.heightTwips);
    RecordedChart t(4875 + 2265, c.heightTwips);
    t.control.Columns(static_cast<chart::i16>(c.n));
    for (int k = 1; k <= c.n; ++k) t.feed(k, 1, 0x7, u"label");
    t.control.onResize();
    const double R = static_cast<double>(c.heightTwips) / c.n;
    const auto squares = t.legend.of("box");
    const auto texts = t.legend.of("print");
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(c.n)) << what;
    for (std::size_t j = 0; j < texts.size(); ++j) {
      // Taken from the recorded box, since in tall rows the square may be smaller than R / 2. The
      // limits below hold for every case, the exact layout just for those marked asLaidOut.
      const double side = squares[j].c - squares[j].a;
      EXPECT_DOUBLE_EQ(squares[j].a, 100) << what;
      EXPECT_NEAR(squares[j].d - squares[j].b, side, 1e-6) << what << ": a square";
      EXPECT_LE(side, R / 2 + 1e-6) << what << ": inside its row";
      EXPECT_DOUBLE_EQ(squares[j].b, j * R) << what;
      EXPECT_DOUBLE_EQ(texts[j].b, j * R) << what;
      EXPECT_GE(texts[j].a, squares[j].c + 100) << what << ": right of the square";
      EXPECT_LE(texts[j].a, 2265 - 2265 / 3) << what << ": a third of the box left for the label";
      if (c.asLaidOut) {
        EXPECT_NEAR(side, R / 2, 1e-6) << what;
        EXPECT_DOUBLE_EQ(texts[j].a, R + 200) << what;
      }
    }
  }
}

TEST(ChartLayout, BoxesWithAndWithoutLegendAndTheMinimumWidth) {
  struct Case {
    int width;  // twips
    bool legend;
    // Expected pixels at 15 twips each. The legend starts where the graph ends; -1 fills the place
    // where there is no legend and is not compared.
    int controlPx, graphPx, legendLeftPx;
  } cases[] = {
      {7290, true, 486, 335, 335},   // 7290 - 2265 = 5025 twips of graph
      {7290, false, 486, 486, -1},   // the chart takes the whole control
      {1005, true, 160, 9, 9},       // widened to 2400: 135 twips of graph
      {1005, false, 160, 160, -1},
  };
  for (const auto& c : cases) {
    RecordedChart t(c.width, 3990);
    // Written straight into the state because the ShowLegend setter does a layout of its own,
    // without the minimum width. Here onResize has to do the whole job.
    t.control.state().ShowLegend = c.legend;
    t.control.onResize();
    const std::string what = std::to_string(c.width) + (c.legend ? " with legend" : " without legend");
    EXPECT_EQ(t.self.pixelWidth(), c.controlPx) << what;
    EXPECT_EQ(t.self.pixelHeight(), 266) << what;
    EXPECT_EQ(t.graph.left(), 0) << what;
    EXPECT_EQ(t.graph.top(), 0) << what;
    EXPECT_EQ(t.graph.pixelWidth(), c.graphPx) << what;
    EXPECT_EQ(t.graph.pixelHeight(), 266) << what;
    EXPECT_EQ(t.legend.visible(), c.legend) << what;
    if (c.legend) {
      EXPECT_EQ(t.legend.left(), c.legendLeftPx) << what;
      EXPECT_EQ(t.legend.top(), 0) << what;
      EXPECT_EQ(t.legend.pixelWidth(), 151) << what;
      EXPECT_EQ(t.legend.pixelHeight(), 266) << what;
    }
  }
}

// 1500 twips is 100 pixels, below the 2400-twip minimum that onResize enforces. The setter lays
// out the boxes at the present width, so the control stays at 100 pixels instead of growing to
// 160.
TEST(ChartLayout, ShowLegendSetterSkipsTheMinimumWidth) {
  RecordedChart t(1500, 3990);
  t.control.ShowLegend(false);
  EXPECT_EQ(t.self.pixelWidth(), 100);
  EXPECT_EQ(t.graph.pixelWidth(), 100);
}

}  // namespace
