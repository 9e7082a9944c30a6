// Layout of the two boxes, and Graph_It: the bar chart with axes, ticks, grid,
// value scale and bars, the pie chart, and the legend rows.

#include <algorithm>
#include <cmath>
#include <memory>

#include "chart/stelo.h"
#include "common/variant.h"

namespace chart {

using common::add16;
using common::mul16;
using common::round16;

namespace {

constexpr host::Colour kBlack = 0;

int toPixels(double twips) { return static_cast<int>(common::round32(twips / host::kTwipsPerPixel)); }
host::Colour colourOf(i32 c) { return static_cast<host::Colour>(c); }

}  // namespace

BarGeometry barGeometry(double W, double H, int n) {
  BarGeometry g{};
  g.W = W;
  g.H = H;
  // Each step rounds to the nearest integer, halves to even, as it is stored.
  g.C = round16(round16(W - 2 * kChartMargin) / static_cast<double>(n));
  g.P = round16(H - 2 * kChartMargin);
  g.G = round16(g.P / 5.0);
  g.U = round16(g.P / 100.0);
  return g;
}

common::FontRef Stelo::arial8() const {
  auto f = std::make_shared<common::Font>();
  f->name = "Arial";
  f->size = 8;
  return f;
}

void Stelo::layout() {
  const int heightPx = self_.pixelHeight();
  if (s_.ShowLegend) {
    graph_.move(0, 0);
    graph_.resize(toPixels(width() - kLegendWidth), heightPx);
    legend_.move(graph_.pixelWidth(), 0);
    legend_.resize(toPixels(kLegendWidth), heightPx);
    legend_.setVisible(true);
  } else {
    legend_.setVisible(false);
    graph_.move(0, 0);
    graph_.resize(self_.pixelWidth(), heightPx);
  }
}

void Stelo::onResize() {
  if (width() < kMinControlWidth) self_.resize(toPixels(kMinControlWidth), self_.pixelHeight());
  layout();
  Graph_It();
}

void Stelo::Graph_It() {
  graph_.clear();
  legend_.clear();
  if (s_.ChartType == Bar_Chart)
    drawBars();
  else if (s_.ChartType == Pie_Chart)
    drawPie();
}

void Stelo::drawBars() {
  // Always in twips from the box's top left, whatever a pie left behind.
  graph_.setScaleMode(host::ScaleMode::Twips);
  const int n = s_.Columns;
  const BarGeometry g = barGeometry(graph_.pixelWidth() * host::kTwipsPerPixel,
                                    graph_.pixelHeight() * host::kTwipsPerPixel, n);
  const double W = g.W, axisY = g.axisY();

  graph_.line(kChartMargin, kChartMargin, kChartMargin, axisY, kBlack);  // y axis
  graph_.line(kChartMargin, axisY, W - kChartMargin, axisY, kBlack);     // x axis
  for (int i = 0; i <= n; ++i) {  // a tick at every column boundary
    const double x = add16(mul16(g.C, i), kChartMargin);
    graph_.line(x, axisY, x, axisY + kTickLength, kBlack);
  }
  for (int i = 0; i <= 5; ++i) {  // grid, from the top line down to the x axis
    const double y = add16(mul16(g.G, i), kChartMargin);
    graph_.line(W - kChartMargin, y, kChartMargin - kTickLength, y, kBlack);
  }

  i32 M = -32768;
  for (int k = 0; k < n; ++k) M = std::max(M, s_.columnValues[static_cast<std::size_t>(k)]);

  // Scale: 0 at the bottom line, 5 * floor(M / 5) at the top one, each number
  // centred on its line by the height of "xx" in the control's own font.
  const double h = self_.textHeight(u"xx");
  const double step = std::floor(M / 5.0);
  const common::FontRef font = arial8();
  for (int i = 0; i <= 5; ++i) {
    graph_.setCurrentX(kScaleTextX);
    graph_.setCurrentY(add16(mul16(5 - i, g.G), kChartMargin) - h / 2);
    graph_.setFont(font);
    graph_.print(common::formatNumber(step * i));
  }

  // With a scale maximum of 0 or below there is no sound bar height: the
  // axes, grid and scale stay, the bars are left out, the legend is drawn.
  const bool bars = M > 0;
  for (int k = 1; k <= n; ++k) {
    const std::size_t idx = static_cast<std::size_t>(k - 1);
    const i32 v = s_.columnValues[idx];
    if (v == 0) continue;  // no bar and an empty legend row
    if (bars) {
      const double left = add16(mul16(g.C, k - 1), kChartMargin);
      const double tenth = g.C / 10.0;
      const double top = axisY - (static_cast<double>(v) / M) * 100 * g.U;
      // The bar leaves a tenth of the column free on each side and stands
      // 10 twips above the x axis.
      graph_.filledBox(left + tenth, axisY - 10, left + g.C - tenth, top, colourOf(s_.columnColours[idx]));
    }
    drawLegendRow(k);
  }
}

void Stelo::drawPie() {
  constexpr double D = 3.141592654 / 180;  // degrees to radians
  const int n = s_.Columns;
  float S = 0;  // held in single precision, as the sum is stored
  for (int k = 0; k < n; ++k)
    S = static_cast<float>(static_cast<double>(S) + s_.columnValues[static_cast<std::size_t>(k)]);

  graph_.setUserScale(-1, 1, 1, -1);
  // A sum of 0 leaves no sound wedge size: no wedges, the legend is drawn.
  const bool wedges = S != 0;
  double A = -1;  // running angle in degrees; negative draws the radii
  for (int k = 1; k <= n; ++k) {
    const std::size_t idx = static_cast<std::size_t>(k - 1);
    const i32 v = s_.columnValues[idx];
    if (v == 0) continue;
    if (wedges) {
      const double start = A;
      double end = start - 3.6 * (v / static_cast<double>(S) * 100);
      end = std::max(end, -360.0);
      A = end;
      const host::Colour c = colourOf(s_.columnColours[idx]);
      graph_.setFillColour(c);
      graph_.setFillSolid(true);
      graph_.circleSector(0, 0, 0.5, c, start * D, end * D);
    }
    drawLegendRow(k);
  }
}

void Stelo::drawLegendRow(int k) {
  const double L = legend_.pixelHeight() * host::kTwipsPerPixel;
  const double R = L / s_.Columns;
  const double y = (k - 1) * R;
  const std::size_t idx = static_cast<std::size_t>(k - 1);
  legend_.filledBox(kLegendSquareX, y, kLegendSquareX + R / 2, y + R / 2, colourOf(s_.columnColours[idx]));
  legend_.setCurrentX(R + kLegendTextGap);
  legend_.setCurrentY(y);
  legend_.setFont(arial8());
  legend_.print(s_.columnLabels[idx]);
}

}  // namespace chart
