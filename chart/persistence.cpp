// The control's settings in the container's property store: seven keys, read
// and written in this order. The per-column data is working data and is not
// kept. Reading never fails as a whole: a value that does not convert leaves
// its property as it was.

#include <algorithm>
#include <exception>

#include "chart/stelo.h"
#include "common/variant.h"

namespace chart {

using common::Variant;

void Stelo::writeProperties(host::PropertyStore& store) const {
  store.write("Columns", Variant(s_.Columns), Variant(i16{10}));
  store.write("CurrentColumn", Variant(s_.CurrentColumn), Variant(i16{1}));
  store.write("ShowLegend", Variant(s_.ShowLegend), Variant(true));
  store.write("Value", Variant(s_.lastValue), Variant(i32{1}));
  store.write("LegendLabel", Variant(s_.lastLegendLabel), Variant(std::u16string()));
  store.write("BarColour", Variant(s_.lastBarColour), Variant(i32{0}));
  store.write("ChartType", Variant(s_.ChartType), Variant(i32{0}));
}

void Stelo::readProperties(host::PropertyStore& store) {
  auto step = [](auto&& fn) {
    try {
      fn();
    } catch (const std::exception&) {
      // Keep the property as it was.
    }
  };
  // Columns and CurrentColumn are read as 32-bit numbers and clamped as their
  // setters clamp, so a stored 0 or 1000 cannot put a column index outside
  // the arrays. No notices, no layout, no drawing: the next resize or
  // Graph_It does that.
  step([&] {
    const i32 v = store.read("Columns", Variant(i16{10})).toI32();
    s_.Columns = static_cast<i16>(std::clamp<i32>(v, 1, kMaxColumns));
  });
  step([&] {
    const i32 v = store.read("CurrentColumn", Variant(i16{1})).toI32();
    s_.CurrentColumn = static_cast<i16>(std::clamp<i32>(v, 1, s_.Columns));
  });
  // A CurrentColumn that did not convert keeps its earlier value, which may
  // lie above a smaller Columns just read.
  s_.CurrentColumn = std::min(s_.CurrentColumn, s_.Columns);
  step([&] { s_.ShowLegend = store.read("ShowLegend", Variant(true)).toBool(); });
  step([&] { s_.lastValue = store.read("Value", Variant(i32{1})).toI32(); });
  step([&] { s_.lastLegendLabel = store.read("LegendLabel", Variant(std::u16string())).toText(); });
  step([&] { s_.lastBarColour = store.read("BarColour", Variant(i32{0})).toI32(); });
  step([&] { s_.ChartType = store.read("ChartType", Variant(i32{0})).toI32(); });
}

}  // namespace chart
