// The control's settings in the container's property store: seven keys, read
// and written in this order. The per-column data is working data and is not
// kept. Reading never fails as a whole: a value that does not convert leaves
// its property as it was, and so does a stored null.

#include <algorithm>
#include <cmath>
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

namespace {

// The stored value of `key`; a stored null (an empty value) does not convert
// to any property, like any other value of the wrong type.
Variant stored(host::PropertyStore& store, std::string_view key, const Variant& def) {
  Variant v = store.read(key, def);
  if (v.isEmpty()) common::raise(common::kTypeMismatch);
  return v;
}

// A colour is 32 bits: a store may hold it signed (-1) or unsigned
// (4294967295), and both are the same colour.
i32 storedColour(const Variant& v) {
  if (v.kind() == Variant::Kind::F64 || v.kind() == Variant::Kind::Text) {
    const double d = v.toF64();
    if (d >= 2147483648.0 && d <= 4294967295.0 && d == std::floor(d))
      return static_cast<i32>(static_cast<std::uint32_t>(d));
  }
  return v.toI32();
}

}  // namespace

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
    const i32 v = stored(store, "Columns", Variant(i16{10})).toI32();
    s_.Columns = static_cast<i16>(std::clamp<i32>(v, 1, kMaxColumns));
  });
  step([&] {
    const i32 v = stored(store, "CurrentColumn", Variant(i16{1})).toI32();
    s_.CurrentColumn = static_cast<i16>(std::clamp<i32>(v, 1, s_.Columns));
  });
  // A CurrentColumn that did not convert keeps its earlier value, which may
  // lie above a smaller Columns just read.
  s_.CurrentColumn = std::min(s_.CurrentColumn, s_.Columns);
  step([&] { s_.ShowLegend = stored(store, "ShowLegend", Variant(true)).toBool(); });
  step([&] { s_.lastValue = stored(store, "Value", Variant(i32{1})).toI32(); });
  step([&] { s_.lastLegendLabel = stored(store, "LegendLabel", Variant(std::u16string())).toText(); });
  step([&] { s_.lastBarColour = storedColour(stored(store, "BarColour", Variant(i32{0}))); });
  step([&] { s_.ChartType = stored(store, "ChartType", Variant(i32{0})).toI32(); });
}

}  // namespace chart
