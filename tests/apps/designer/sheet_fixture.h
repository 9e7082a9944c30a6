#pragma once
// The label sheet both label tests export and print: a barcode at (12, 10) px
// on a 70 x 37 mm label of an A4 3 x 8 sheet, its text from the data file's
// "sku" column. Its first bar starts barleftMargin (10 px) and bartopMargin
// (10 px) further in.

#include <cstdio>
#include <string>

namespace sheet_fixture {

constexpr double kLeftPx = 12 + 10, kTopPx = 10 + 10;

inline const char* const kSheetDesign = R"({
  "form": {"unit": "mm", "width": 70, "height": 37, "sheet": "A4-3x8", "page": "A4", "pageWidth": 210,
           "pageHeight": 297, "columns": 3, "rows": 8, "marginLeft": 0, "marginTop": 0.5, "pitchX": 70, "pitchY": 37},
  "controls": {
    "LinovarX1": {"class": "LinovarX", "properties": {"barCode": "{sku}", "barType": 13, "Xsize": 1,
                  "barHeight": 60, "Left": 12, "Top": 10, "Width": 230, "Height": 110}}
  }
})";

// The text of data row `row` (1-based).
inline std::string sku(int row) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "ITEM-%04d", row);
  return buf;
}

}  // namespace sheet_fixture
