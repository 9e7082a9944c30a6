#pragma once
// The form as a label on paper: its physical size and the sheet of labels it
// is printed on. Kept in a design file beside the controls, under "form"
// (host::DesignFile::form()), as flat keys whose lengths are in the form's
// unit:
//
//   "unit"        "mm" or "in"
//   "width", "height"                       the label (the form), > 0
//   "sheet"       "roll", "A4-3x8", "A4-2x7", "Letter-3x10" or "custom"
//   "page"        "A4", "Letter" or "custom"    (not for "roll")
//   "pageWidth", "pageHeight"                   the page
//   "columns", "rows"                           labels across and down, 1..100
//   "marginLeft", "marginTop"                   the first label's top left corner
//   "pitchX", "pitchY"                          from one label to the next
//
// A roll is one label per page, the page being the label, as thermal label
// printers take it. A design without "form" is today's single label of
// 720 x 480 pixels (190.5 x 127 mm) on a roll; a form that keeps those
// defaults writes no "form" at all, so such designs save as they always did.
//
// The controls keep their pixel geometry at the design resolution, 96 dpi
// (the controls' own, 15 twips a pixel), so a pixel is 25.4 / 96 mm.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/json_store.h"

namespace form {

constexpr double kDesignDpi = 96.0;
constexpr double kMmPerInch = 25.4;

enum class Unit { Millimetre, Inch };

// "mm" or "in".
std::string_view unitName(Unit unit);
std::optional<Unit> unitNamed(std::string_view name);

// A sheet of labels. Lengths in the form's unit.
struct Sheet {
  std::string name = "roll";  // a preset's name, or "custom"
  std::string page = "custom";
  double pageWidth = 0, pageHeight = 0;
  int columns = 1, rows = 1;
  double marginLeft = 0, marginTop = 0;
  double pitchX = 0, pitchY = 0;
  bool roll() const { return name == "roll"; }
  bool operator==(const Sheet&) const = default;
};

// A built-in sheet: its layout and the label size it is made for, in mm.
struct Preset {
  const char* name;
  const char* description;
  const char* page;
  double pageWidth, pageHeight;
  int columns, rows;
  double labelWidth, labelHeight;
  double marginLeft, marginTop, pitchX, pitchY;
};
// "A4-3x8", "A4-2x7", "Letter-3x10" and "roll" (whose page is the label).
const std::vector<Preset>& presets();
const Preset* presetNamed(std::string_view name);

// A page size by name ("A4", "Letter"), in mm.
struct PageSize {
  const char* name;
  double width, height;
};
const std::vector<PageSize>& pageSizes();

// A label cell on a page, in mm from the page's top left corner.
struct Cell {
  double x, y;
};

struct LabelForm {
  Unit unit = Unit::Millimetre;
  double width = 190.5, height = 127.0;  // 720 x 480 pixels
  Sheet sheet;

  bool operator==(const LabelForm&) const = default;
  bool isDefault() const { return *this == LabelForm(); }

  // A length of the form's unit in mm, and back.
  double mm(double length) const { return unit == Unit::Inch ? length * kMmPerInch : length; }
  double fromMm(double mm) const { return unit == Unit::Inch ? mm / kMmPerInch : mm; }

  // The form's size in design pixels (96 dpi), at least 1.
  int widthPx() const;
  int heightPx() const;

  // The page in mm: the label itself on a roll.
  double pageWidthMm() const;
  double pageHeightMm() const;
  int labelsPerPage() const { return sheet.columns * sheet.rows; }
  // Label `index` (0-based, left to right, then top to bottom) of a page.
  Cell cell(int index) const;

  // Makes the sheet the preset's layout, in this form's unit; the label
  // size becomes the preset's when `labelSize` (a roll keeps the size).
  void applyPreset(const Preset& preset, bool labelSize);
  // Changes the unit, converting every length.
  void setUnit(Unit u);

  // Why the labels do not fit the page (a sentence), or nothing.
  std::optional<std::string> fitProblem() const;

  // The settings from a design's "form" store; a key whose value is of no
  // use keeps its default and is named in `problems`.
  static LabelForm read(host::JsonStore& store, std::vector<std::string>* problems = nullptr);
  // Writes every key when the form differs from the default, none when not.
  void write(host::JsonStore& store) const;
};

// A length for people: "70 mm", "2.625 in" (at most 3 decimals).
std::string lengthText(double length, Unit unit);

}  // namespace form
