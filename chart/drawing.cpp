// Layout of the two boxes, and Graph_It: the bar chart with axes, ticks, grid,
// value scale and bars, the pie chart, and the legend rows.

#include <algorithm>
#include <cmath>
#include <memory>

#include "chart/stelo.h"
#include "common/twips.h"
#include "common/variant.h"

namespace chart {

using common::round32;

namespace {

constexpr host::Colour kBlack = 0;

// Checked 32-bit sum of a multiple: a * i + b.
i32 at(i32 a, int i, i32 b) { return common::to32(static_cast<std::int64_t>(a) * i + b); }
host::Colour colourOf(i32 c) { return static_cast<host::Colour>(c); }

}  // namespace

BarGeometry barGeometry(double W, double H, int n) {
  BarGeometry g{};
  g.W = W;
  g.H = H;
  // Each step rounds to the nearest integer, halves to even, as it is stored.
  g.C = round32(round32(W - 2 * kChartMargin) / static_cast<double>(n));
  g.P = round32(H - 2 * kChartMargin);
  g.G = round32(g.P / 5.0);
  g.U = round32(g.P / 100.0);
  return g;
}

LegendRowGeometry legendRowGeometry(double R) {
  // The square is half a row high and the label starts R + 200 twips from the
  // left; past kLegendTextMaxX the label stays there and the square shrinks
  // to leave a 100-twip gap before it.
  const double textX = std::min(R + kLegendTextGap, static_cast<double>(kLegendTextMaxX));
  const double side = std::min(R / 2, textX - kLegendTextGap);
  return {side, textX};
}

std::array<std::u16string, 6> scaleLabels(i32 M) {
  std::array<std::u16string, 6> labels{};
  if (M <= 0) {  // nothing to scale: only the 0 line
    labels[0] = common::formatNumber(0);
    return labels;
  }
  // 0 at the bottom line, 5 * floor(M / 5) at the top one. Below 5 that step
  // would be 0 on every line: the lines then read M / 5 apart, with the
  // decimals that takes.
  const double step = std::floor(M / 5.0);
  for (int i = 0; i <= 5; ++i)
    labels[static_cast<std::size_t>(i)] = common::formatNumber(step >= 1 ? step * i : M * i / 5.0);
  return labels;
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
    graph_.resize(common::twipsToPixels(width() - kLegendWidth), heightPx);
    legend_.move(graph_.pixelWidth(), 0);
    legend_.resize(common::twipsToPixels(kLegendWidth), heightPx);
    legend_.setVisible(true);
  } else {
    legend_.setVisible(false);
    graph_.move(0, 0);
    graph_.resize(self_.pixelWidth(), heightPx);
  }
}

void Stelo::onResize() {
  if (width() < kMinControlWidth) self_.resize(common::twipsToPixels(kMinControlWidth), self_.pixelHeight());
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
    const double x = at(g.C, i, kChartMargin);
    graph_.line(x, axisY, x, axisY + kTickLength, kBlack);
  }
  for (int i = 0; i <= 5; ++i) {  // grid, from the top line down to the x axis
    const double y = at(g.G, i, kChartMargin);
    graph_.line(W - kChartMargin, y, kChartMargin - kTickLength, y, kBlack);
  }

  i32 M = -32768;
  for (int k = 0; k < n; ++k) M = std::max(M, s_.columnValues[static_cast<std::size_t>(k)]);

  // Scale texts, each centred on its line by the height of "xx" in the
  // control's own font.
  const double h = self_.textHeight(u"xx");
  const common::FontRef font = arial8();
  const auto labels = scaleLabels(M);
  for (int i = 0; i <= 5; ++i) {
    const std::u16string& label = labels[static_cast<std::size_t>(i)];
    if (label.empty()) continue;
    graph_.setCurrentX(kScaleTextX);
    graph_.setCurrentY(at(g.G, 5 - i, kChartMargin) - h / 2);
    graph_.setFont(font);
    graph_.print(label);
  }

  // A negative value would stand below the x axis, over the ticks: it gets no
  // bar, but keeps its legend row. With a scale maximum of 0 or below there
  // is nothing to draw a bar against: the axes, grid, the 0 line's text and
  // the legend stay.
  for (int k = 1; k <= n; ++k) {
    const std::size_t idx = static_cast<std::size_t>(k - 1);
    const i32 v = s_.columnValues[idx];
    if (v == 0) continue;  // no bar and an empty legend row
    if (v > 0) {
      const double left = at(g.C, k - 1, kChartMargin);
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
  // Negative values take no part in a pie: a wedge of negative size would
  // sweep backwards over the others. They keep their legend rows.
  float S = 0;  // held in single precision, as the sum is stored
  for (int k = 0; k < n; ++k) {
    const i32 v = s_.columnValues[static_cast<std::size_t>(k)];
    if (v > 0) S = static_cast<float>(static_cast<double>(S) + v);
  }

  graph_.setUserScale(-1, 1, 1, -1);
  double A = -1;  // running angle in degrees; negative draws the radii
  for (int k = 1; k <= n; ++k) {
    const std::size_t idx = static_cast<std::size_t>(k - 1);
    const i32 v = s_.columnValues[idx];
    if (v == 0) continue;
    if (v > 0) {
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
  const LegendRowGeometry row = legendRowGeometry(R);
  legend_.filledBox(kLegendSquareX, y, kLegendSquareX + row.side, y + row.side, colourOf(s_.columnColours[idx]));
  legend_.setCurrentX(row.textX);
  legend_.setCurrentY(y);
  legend_.setFont(arial8());
  legend_.print(s_.columnLabels[idx]);
}

}  // namespace chart
