// Initial state, the property setters with their clamping and change notices,
// and the About method.

#include <algorithm>

#include "chart/stelo.h"
#include "common/twips.h"

namespace chart {

Stelo::Stelo(host::DrawingSurface& self, host::DrawingSurface& picGraph, host::DrawingSurface& picLegend,
             host::Container& container)
    : self_(self), graph_(picGraph), legend_(picLegend), container_(container) {
  // The modes are set before the boxes are placed, though move and resize take pixels: 45 twips
  // become 3 pixels.
  self_.setScaleMode(host::ScaleMode::Twips);
  for (host::DrawingSurface* box : {&graph_, &legend_}) {
    box->setScaleMode(host::ScaleMode::Twips);
    box->setPersistentImage(true);
  }
  // The places the boxes have at design size; the first resize replaces them.
  graph_.move(common::twipsToPixels(45), common::twipsToPixels(45));
  // The graph box ends at 45 + 4875 = 4920 twips, so 30 twips (2 pixels) stay free before the
  // legend box at 4950.
  graph_.resize(common::twipsToPixels(4875), common::twipsToPixels(3885));
  legend_.move(common::twipsToPixels(4950), common::twipsToPixels(45));
  legend_.resize(common::twipsToPixels(kLegendWidth), common::twipsToPixels(3885));
}

double Stelo::width() const { return self_.pixelWidth() * host::kTwipsPerPixel; }
double Stelo::height() const { return self_.pixelHeight() * host::kTwipsPerPixel; }

void Stelo::Columns(i16 v) {
  // Zero and negative counts become 1, and 300 becomes 255. Data in columns above a smaller count
  // is not erased.
  s_.Columns = std::clamp<i16>(v, 1, kMaxColumns);
  container_.propertyChanged("Columns");
  // Runs after the new count is stored, because this setter limits itself by s_.Columns.
  CurrentColumn(1);
  container_.propertyChanged("CurrentColumn");
}

void Stelo::ChartType(i32 v) {
  s_.ChartType = v;
  container_.propertyChanged("ChartType");
}

void Stelo::CurrentColumn(i16 v) {
  v = std::clamp<i16>(v, 1, kMaxColumns);
  // The second limit is the current count: with 10 columns, 300 becomes 255 and then 10.
  s_.CurrentColumn = std::min(v, s_.Columns);
  container_.propertyChanged("CurrentColumn");
}

void Stelo::ShowLegend(bool v) {
  s_.ShowLegend = v;
  layout();
  container_.propertyChanged("ShowLegend");
  Graph_It();
}

void Stelo::Value(i32 v) {
  // index() comes first because it may raise; neither lastValue nor the column has changed by
  // then.
  const std::size_t i = index();
  s_.lastValue = v;
  s_.columnValues[i] = v;
  container_.propertyChanged("Value");
}

void Stelo::BarColour(i32 v) {
  const std::size_t i = index();
  s_.lastBarColour = v;
  s_.columnColours[i] = v;
}

void Stelo::LegendLabel(std::u16string v) {
  const std::size_t i = index();
  // Copied here and moved only in the next statement; the other way round, this would store a
  // moved-from string.
  s_.lastLegendLabel = v;
  s_.columnLabels[i] = std::move(v);
}

void Stelo::About() { container_.aboutBox("Stelo"); }

// Writes the state directly, past the setters, so no notices are sent and nothing is drawn.
void Stelo::initProperties() {
  s_.Columns = 10;
  s_.CurrentColumn = 1;
  s_.ShowLegend = true;
  s_.lastValue = 1;
  s_.columnValues.fill(0);
  s_.columnColours.fill(0);
  for (auto& label : s_.columnLabels) label.clear();
}

}  // namespace chart
