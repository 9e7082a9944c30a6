#pragma once
// How a design file keeps a control beyond the control's own keys: its place
// on the form ("Left", "Top", "Width", "Height", pixels) and, under
// "designer." keys, what a user sets that the control does not keep (the
// barcode's add-on digits and standAlone flag, the chart's per-column data
// "designer.Column3.Value" ...). The designer window and the headless export
// read designs through these, so both draw the same controls.

#include <string>
#include <vector>

#include "barcode/core/linovarx.h"
#include "chart/stelo.h"
#include "host/json_store.h"

namespace form {

inline constexpr const char* kBarcodeClass = "LinovarX";
inline constexpr const char* kChartClass = "Stelo";

// A control's place on the form, in design pixels.
struct Place {
  int left = 0, top = 0, width = 1, height = 1;
};
// The stored place over `place`; sides clamped to 1..4000, a value that does
// not convert skipped.
Place readPlace(host::JsonStore& store, Place place);

// The control's keys, then the designer's own. A designer key whose value
// does not convert is skipped, and named in `refused` when given.
void readBarcode(barcode::LinovarX& control, host::JsonStore& store, std::vector<std::string>* refused = nullptr);
void writeBarcodeOwn(barcode::LinovarX& control, host::JsonStore& store);
// The columns first, through the setters, as a host feeds them; then the
// control's own keys put Columns, CurrentColumn and the last values back.
void readChart(chart::Stelo& control, host::JsonStore& store, std::vector<std::string>* refused = nullptr);
void writeChartOwn(const chart::Stelo& control, host::JsonStore& store);

// The size a newly placed control has, in pixels.
Place defaultPlace(const std::string& controlClass);

}  // namespace form
