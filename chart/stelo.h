#pragma once
// Stelo: a chart control of up to 255 columns, drawn as bars with axes, grid
// and a value scale, or as a pie, with a legend of colour squares and labels.
// The host feeds the data one column at a time (CurrentColumn, then Value,
// BarColour and LegendLabel) and calls Graph_It to draw.
//
// The control draws on two child boxes, picGraph and picLegend, which keep
// their drawing in a persistent image; a paint request therefore does nothing.
// All sizes and coordinates are twips (15 twips = 1 pixel), except the pie,
// which gives picGraph a user coordinate system of its own.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/font.h"
#include "common/int16.h"
#include "common/text.h"
#include "host/container.h"
#include "host/surface.h"
#include "chart/export.h"

namespace chart {

using common::i16;
using common::i32;

enum eChartType : i32 { Bar_Chart = 0, Pie_Chart = 1 };

// Column numbers seen by the host run from 1; the arrays from 0.
constexpr int kMaxColumns = 255;
constexpr int kColumnSlots = 256;

// Layout constants, in twips.
constexpr int kLegendWidth = 2265;
constexpr int kMinControlWidth = 2400;
constexpr int kChartMargin = 540;
constexpr int kTickLength = 100;
constexpr int kScaleTextX = 20;
constexpr int kLegendSquareX = 100;
constexpr int kLegendTextGap = 200;
// The legend label never starts further right than this, so that at least a
// third of the legend box is left for it: with few rows the rows are tall,
// and a label at R + 200 would start at or past the box's right edge.
constexpr int kLegendTextMaxX = kLegendWidth - kLegendWidth / 3;
// Size of a control placed at design time, and its boxes' places until the
// first resize lays them out.
constexpr int kDesignWidth = 7290;
constexpr int kDesignHeight = 3990;

struct STELO_API State {
  i16 Columns = 10;
  i16 CurrentColumn = 1;
  bool ShowLegend = true;
  i32 ChartType = Bar_Chart;
  std::array<i32, kColumnSlots> columnValues{};
  std::array<i32, kColumnSlots> columnColours{};
  std::array<std::u16string, kColumnSlots> columnLabels{};
  // The last value, colour and label given to the per-column setters: what
  // the property store keeps under "Value", "BarColour" and "LegendLabel".
  i32 lastValue = 1;
  i32 lastBarColour = 0;
  std::u16string lastLegendLabel;
};

// The bar chart's geometry for a graph box of W x H twips and n columns,
// computed once and used by the drawing (and by tests). The values are 32-bit:
// a box of 2,200 pixels is already more than 32,767 twips, and hosts allow
// boxes of many thousand pixels.
struct STELO_API BarGeometry {
  i32 C;  // column width
  i32 P;  // plot height
  i32 G;  // grid step
  i32 U;  // height unit: a hundredth of the plot height
  double W, H;
  double axisY() const { return H - kChartMargin; }
};
STELO_API BarGeometry barGeometry(double W, double H, int n);

// Where a legend row of height R draws: the square from (kLegendSquareX, y)
// to (kLegendSquareX + side, y + side), the label from x = textX.
struct STELO_API LegendRowGeometry {
  double side;
  double textX;
};
STELO_API LegendRowGeometry legendRowGeometry(double R);

// The texts of the bar chart's six scale lines, bottom to top, for a scale
// maximum M; an empty text leaves its line unlabelled.
STELO_API std::array<std::u16string, 6> scaleLabels(i32 M);

// The library's own version, shown by the about box.
struct STELO_API Version {
  int major, minor, revision;
};
STELO_API Version version();

class STELO_API Stelo {
 public:
  // `self` is the control's own surface: its size is the control's outer size
  // and its font measures the scale text. `picGraph` and `picLegend` are the
  // two child boxes. All four must outlive the control. The boxes are set to
  // twips with a persistent image and placed as at design size.
  Stelo(host::DrawingSurface& self, host::DrawingSurface& picGraph, host::DrawingSurface& picLegend,
        host::Container& container);

  host::DrawingSurface& self() { return self_; }
  host::DrawingSurface& picGraph() { return graph_; }
  host::DrawingSurface& picLegend() { return legend_; }
  State& state() { return s_; }
  const State& state() const { return s_; }

  // ---- properties in interface order
  i16 Columns() const { return s_.Columns; }
  // Clamps to 1..255; notices "Columns", then "CurrentColumn" twice (the
  // CurrentColumn setter's own, and one more).
  void Columns(i16 v);
  i32 ChartType() const { return s_.ChartType; }
  void ChartType(i32 v);  // any number; only 0 and 1 draw
  i16 CurrentColumn() const { return s_.CurrentColumn; }
  void CurrentColumn(i16 v);  // clamps to 1..Columns
  bool ShowLegend() const { return s_.ShowLegend; }
  void ShowLegend(bool v);  // lays the boxes out, notices, then draws
  i32 Value() const { return s_.columnValues[index()]; }
  void Value(i32 v);
  i32 BarColour() const { return s_.columnColours[index()]; }
  void BarColour(i32 v);  // no change notice
  const std::u16string& LegendLabel() const { return s_.columnLabels[index()]; }
  void LegendLabel(std::u16string v);  // no change notice
  // The same from UTF-8 (invalid sequences become U+FFFD); the getter gives
  // UTF-16: common::toUtf8(control.LegendLabel()) for UTF-8.
  void LegendLabel(std::string_view utf8) { LegendLabel(common::toUtf16(utf8)); }

  // ---- methods
  // Clears both boxes and draws the chart kind of ChartType with its legend.
  void Graph_It();
  // Does no work.
  void Refresh() {}
  // Asks the container for the about box. A host without a GUI (the command
  // line, tests) has none, and then nothing happens.
  void About();

  // ---- container events
  // A new instance placed at design time.
  void initProperties();
  // Reads the seven keys, each with its default. Columns and CurrentColumn
  // are clamped as the setters clamp, so no column index leaves the arrays;
  // a value that does not convert leaves its property as it was.
  void readProperties(host::PropertyStore& store);
  void writeProperties(host::PropertyStore& store) const;
  // The control's size changed: at least 2400 twips wide, boxes laid out,
  // chart drawn.
  void onResize();
  // The boxes keep their images: nothing to paint.
  void onPaint() {}

  // Outer size of the control in twips.
  double width() const;
  double height() const;

 private:
  // Array index of CurrentColumn; raises 9 if the state was set out of range
  // behind the setters' back.
  std::size_t index() const {
    if (s_.CurrentColumn < 1 || s_.CurrentColumn > kColumnSlots) common::raise(common::kSubscriptOutOfRange);
    return static_cast<std::size_t>(s_.CurrentColumn - 1);
  }
  void layout();
  void drawBars();
  void drawPie();
  void drawLegendRow(int k);
  common::FontRef arial8() const;

  host::DrawingSurface& self_;
  host::DrawingSurface& graph_;
  host::DrawingSurface& legend_;
  host::Container& container_;
  State s_;
};

}  // namespace chart
