/*
 * Moves a control's place and its "designer." settings between a JsonStore and the live control.
 * Each optional key goes through readOwn, which leaves the target as it was when the key is absent
 * or its value raises an error. The read functions pair with the write functions by key name, and
 * the writers leave out zero, empty and false values.
 */
#include "form/design_keys.h"

#include <algorithm>
#include <exception>

#include "common/error.h"
#include "common/twips.h"
#include "common/variant.h"

namespace form {

namespace {

using common::Variant;

// Reads a key of the designer's own, or nothing when it is absent or holds a
// value of no use.
template <class Fn>
void readOwn(host::JsonStore& store, const std::string& key, std::vector<std::string>* refused, Fn&& use) {
  // An absent key is no fault, so nothing is added to `refused` for it.
  if (!store.contains(key)) return;
  try {
    // Both the read and the callback run inside the try, so an error from a conversion or from a
    // control's setter costs this one key and reading goes on.
    use(store.read(key, Variant()));
  } catch (const common::RuntimeError& e) {
    // Skipped, as the controls skip a value that does not convert.
    if (refused) refused->push_back(key + ": error " + std::to_string(e.number()) + ": " + e.description());
  } catch (const std::exception&) {
    if (refused) refused->push_back(key + ": refused");
  }
}

}  // namespace

Place readPlace(host::JsonStore& store, Place g) {
  // A position is not clamped, so a negative one stays; only the sides below are held to a range,
  // where 0 becomes 1 and 9000 becomes 4000.
  readOwn(store, "Left", nullptr, [&](const Variant& v) { g.left = v.toI32(); });
  readOwn(store, "Top", nullptr, [&](const Variant& v) { g.top = v.toI32(); });
  readOwn(store, "Width", nullptr, [&](const Variant& v) { g.width = std::clamp(v.toI32(), 1, 4000); });
  readOwn(store, "Height", nullptr, [&](const Variant& v) { g.height = std::clamp(v.toI32(), 1, 4000); });
  return g;
}

Place defaultPlace(const std::string& controlClass) {
  if (controlClass == kChartClass)
    return {0, 0, common::twipsToPixels(chart::kDesignWidth), common::twipsToPixels(chart::kDesignHeight)};
  return {0, 0, 260, 120};
}

void readBarcode(barcode::LinovarX& c, host::JsonStore& store, std::vector<std::string>* refused) {
  c.readProperties(store);
  readOwn(store, "designer.barsupplement", refused, [&](const Variant& v) { c.barsupplement(v.toText()); });
  readOwn(store, "designer.standAlone", refused, [&](const Variant& v) { c.standAlone(v.toBool()); });
}

void writeBarcodeOwn(barcode::LinovarX& c, host::JsonStore& store) {
  if (!c.barsupplement().empty()) store.write("designer.barsupplement", Variant(c.barsupplement()));
  if (c.standAlone()) store.write("designer.standAlone", Variant(true));
}

void readChart(chart::Stelo& c, host::JsonStore& store, std::vector<std::string>* refused) {
  bool any = false;
  for (int k = 1; k <= chart::kMaxColumns; ++k) {
    const std::string base = "designer.Column" + std::to_string(k) + ".";
    const std::string keys[] = {base + "Value", base + "BarColour", base + "LegendLabel"};
    if (!store.contains(keys[0]) && !store.contains(keys[1]) && !store.contains(keys[2])) continue;
    // Opens all columns once, before the first CurrentColumn, and only when the store holds column
    // data; otherwise the chart sees no setter call here.
    if (!any) c.Columns(chart::kMaxColumns);
    any = true;
    // Value, BarColour and LegendLabel act on the current column, so it must be selected first.
    c.CurrentColumn(static_cast<chart::i16>(k));
    readOwn(store, keys[0], refused, [&](const Variant& v) { c.Value(v.toI32()); });
    readOwn(store, keys[1], refused, [&](const Variant& v) { c.BarColour(v.toI32()); });
    readOwn(store, keys[2], refused, [&](const Variant& v) { c.LegendLabel(v.toText()); });
  }
  c.readProperties(store);
}

void writeChartOwn(const chart::Stelo& c, host::JsonStore& store) {
  const auto& s = c.state();
  for (int k = 1; k <= chart::kMaxColumns; ++k) {
    // Keys count from 1 and the state's arrays from 0: "designer.Column3.Value" is
    // columnValues[2].
    const auto i = static_cast<std::size_t>(k - 1);
    const std::string base = "designer.Column" + std::to_string(k) + ".";
    if (s.columnValues[i] != 0) store.write(base + "Value", Variant(s.columnValues[i]));
    if (s.columnColours[i] != 0) store.write(base + "BarColour", Variant(s.columnColours[i]));
    if (!s.columnLabels[i].empty()) store.write(base + "LegendLabel", Variant(s.columnLabels[i]));
  }
}

}  // namespace form
