/*
 * Holds the label's size and sheet layout, and turns them into pixels, page positions and stored
 * keys. Lengths stay in the form's own unit; mm() and fromMm() convert them wherever they meet the
 * presets, the limits or the page. A sheet named "roll" takes another path throughout: its page is
 * the label, its one cell is at the corner, and its layout is neither checked nor stored. Reading
 * settles the unit first, since the limits and defaults of the other lengths depend on it.
 */
#include "form/label_form.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>

#include "common/text.h"
#include "common/variant.h"

namespace form {

namespace {

using common::Variant;

// Lengths closer than this (mm) count as equal when checking the fit, so a
// sheet made of exact fractions of its page is not refused for a rounding.
constexpr double kFitTolerance = 0.01;
constexpr double kMaxLengthMm = 2000;  // a page or label side, at most 2 m
// Despite the name, count() applies this limit to the rows as well as the columns.
constexpr int kMaxLabelsAcross = 100;

// At 96 dpi, 190.5 mm is 190.5 / 25.4 * 96 = 720 pixels. A length that rounds to 0 still gives 1.
int toPixels(double mm) {
  return std::max(1, static_cast<int>(std::lround(mm / kMmPerInch * kDesignDpi)));
}

}  // namespace

std::string_view unitName(Unit unit) { return unit == Unit::Inch ? "in" : "mm"; }

// The match is exact, so "MM" or "inch" gives nothing.
std::optional<Unit> unitNamed(std::string_view name) {
  if (name == "mm") return Unit::Millimetre;
  if (name == "in") return Unit::Inch;
  return std::nullopt;
}

const std::vector<PageSize>& pageSizes() {
  static const std::vector<PageSize> sizes{{"A4", 210, 297}, {"Letter", 215.9, 279.4}};
  return sizes;
}

// Generic layouts of the common sheets (the labels' makers publish the same
// sizes and pitches for their own codes).
const std::vector<Preset>& presets() {
  // Built once and never changed, so the pointers presetNamed returns stay valid. The values
  // follow the order of Preset's fields: the label size comes before the margins and pitches.
  static const std::vector<Preset> list{
      {"A4-3x8", "A4, 3 x 8 labels of 70 x 37 mm", "A4", 210, 297, 3, 8, 70, 37, 0, 0.5, 70, 37},
      {"A4-2x7", "A4, 2 x 7 labels of 99.1 x 38.1 mm", "A4", 210, 297, 2, 7, 99.1, 38.1, 4.65, 15.15, 101.6, 38.1},
      {"Letter-3x10", "Letter, 3 x 10 labels of 66.7 x 25.4 mm", "Letter", 215.9, 279.4, 3, 10, 66.7, 25.4, 4.7625,
       12.7, 69.85, 25.4},
      {"roll", "a roll: one label a page, the page being the label", "custom", 0, 0, 1, 1, 0, 0, 0, 0, 0, 0},
  };
  return list;
}

const Preset* presetNamed(std::string_view name) {
  for (const auto& p : presets())
    if (name == p.name) return &p;
  return nullptr;
}

int LabelForm::widthPx() const { return toPixels(mm(width)); }
int LabelForm::heightPx() const { return toPixels(mm(height)); }

// A roll's own pageWidth and pageHeight stay 0, so callers need these methods for the page size
// rather than the sheet's fields.
double LabelForm::pageWidthMm() const { return sheet.roll() ? mm(width) : mm(sheet.pageWidth); }
double LabelForm::pageHeightMm() const { return sheet.roll() ? mm(height) : mm(sheet.pageHeight); }

Cell LabelForm::cell(int index) const {
  if (sheet.roll()) return {0, 0};
  // On three columns, index 4 is column 1, row 1; with "A4-3x8" that is 70 mm across and 0.5 + 37
  // = 37.5 mm down. The max keeps a column count of 0 from dividing by zero.
  const int column = index % std::max(1, sheet.columns), row = index / std::max(1, sheet.columns);
  return {mm(sheet.marginLeft + column * sheet.pitchX), mm(sheet.marginTop + row * sheet.pitchY)};
}

void LabelForm::applyPreset(const Preset& p, bool labelSize) {
  // Starts from a fresh Sheet so that nothing of the previous layout survives; for a roll only the
  // name is set and the page stays empty.
  Sheet s;
  s.name = p.name;
  if (std::string_view(p.name) != "roll") {
    s.page = p.page;
    s.pageWidth = fromMm(p.pageWidth);
    s.pageHeight = fromMm(p.pageHeight);
    s.columns = p.columns;
    s.rows = p.rows;
    s.marginLeft = fromMm(p.marginLeft);
    s.marginTop = fromMm(p.marginTop);
    s.pitchX = fromMm(p.pitchX);
    s.pitchY = fromMm(p.pitchY);
    if (labelSize) {
      width = fromMm(p.labelWidth);
      height = fromMm(p.labelHeight);
    }
  }
  sheet = s;
}

void LabelForm::setUnit(Unit u) {
  // Without this return a form already in the unit would be scaled a second time.
  if (u == unit) return;
  // From millimetres to inches, 190.5 becomes 7.5. The column and row counts are not lengths and
  // stay out of the loop.
  const double k = u == Unit::Inch ? 1 / kMmPerInch : kMmPerInch;
  for (double* v : {&width, &height, &sheet.pageWidth, &sheet.pageHeight, &sheet.marginLeft, &sheet.marginTop,
                    &sheet.pitchX, &sheet.pitchY})
    *v *= k;
  unit = u;
}

std::string lengthText(double length, Unit unit) {
  char buf[64];
  // Three decimals are printed each time, so stripping zeros stops at the point at the latest:
  // "100.000" becomes "100." and then "100", not "1".
  std::snprintf(buf, sizeof buf, "%.3f", length);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s + " " + std::string(unitName(unit));
}

std::optional<std::string> LabelForm::fitProblem() const {
  auto len = [&](double v) { return lengthText(v, unit); };
  if (sheet.roll()) return std::nullopt;
  const auto& s = sheet;
  if (s.marginLeft < 0 || s.marginTop < 0) return "the sheet's margins are negative";
  // The pitch matters only with a second column or row. The comparison is in mm so that
  // kFitTolerance means the same for a form in inches.
  if (s.columns > 1 && mm(s.pitchX) + kFitTolerance < mm(width))
    return "the labels overlap: they are " + len(width) + " wide at a horizontal pitch of " + len(s.pitchX);
  if (s.rows > 1 && mm(s.pitchY) + kFitTolerance < mm(height))
    return "the labels overlap: they are " + len(height) + " high at a vertical pitch of " + len(s.pitchY);
  // The far edge of the last label: one pitch for each label before it, then its own width. For
  // "A4-3x8" that is 0 + 2 * 70 + 70 = 210 mm, just the page's width.
  const double across = s.marginLeft + (s.columns - 1) * s.pitchX + width;
  const double down = s.marginTop + (s.rows - 1) * s.pitchY + height;
  if (mm(across) > mm(s.pageWidth) + kFitTolerance)
    return "the labels do not fit the page: " + std::to_string(s.columns) + " across need " + len(across) +
           ", the page is " + len(s.pageWidth) + " wide";
  if (mm(down) > mm(s.pageHeight) + kFitTolerance)
    return "the labels do not fit the page: " + std::to_string(s.rows) + " down need " + len(down) +
           ", the page is " + len(s.pageHeight) + " high";
  return std::nullopt;
}

LabelForm LabelForm::read(host::JsonStore& store, std::vector<std::string>* problems) {
  LabelForm f;
  auto problem = [&](const std::string& key, const std::string& what) {
    if (problems) problems->push_back("form: \"" + key + "\" " + what + "; the default is kept");
  };
  auto text = [&](const char* key) -> std::optional<std::string> {
    if (!store.contains(key)) return std::nullopt;
    try {
      const Variant v = store.read(key, Variant());
      if (v.kind() == Variant::Kind::Text) return common::toUtf8(v.toText());
    } catch (const std::exception&) {
    }
    problem(key, "is not a text");
    return std::nullopt;
  };
  // `into` changes only once the value has passed, so a refused or absent key leaves what the
  // caller put there. Whole numbers count as lengths too.
  auto number = [&](const char* key, double& into, double least, double most) {
    if (!store.contains(key)) return;
    try {
      const Variant v = store.read(key, Variant());
      if (v.kind() == Variant::Kind::I32 || v.kind() == Variant::Kind::I16 || v.kind() == Variant::Kind::F64) {
        const double d = v.toF64();
        // Written as a test for being inside the range, so NaN, which fails every comparison, is
        // refused.
        if (d >= least && d <= most) {
          into = d;
          return;
        }
      }
    } catch (const std::exception&) {
    }
    problem(key, "is not a length from " + lengthText(least, f.unit) + " to " + lengthText(most, f.unit));
  };
  auto count = [&](const char* key, int& into) {
    double d = into;
    number(key, d, 1, kMaxLabelsAcross);
    into = static_cast<int>(d);
    if (d != into) problem(key, "is not a whole number");
  };

  // Comes before all lengths: the limits, the default size and the messages below use f.unit.
  if (auto u = text("unit")) {
    if (auto named = unitNamed(*u))
      f.unit = *named;
    else
      problem("unit", "is neither \"mm\" nor \"in\"");
  }
  // For a file in inches, the upper limit is 2000 / 25.4, about 78.74.
  const double most = f.fromMm(kMaxLengthMm), least = f.fromMm(0.1);
  if (f.unit == Unit::Inch) {  // the default size in the file's unit
    f.width /= kMmPerInch;
    f.height /= kMmPerInch;
  }
  number("width", f.width, least, most);
  number("height", f.height, least, most);
  // The sheet's name is not looked up among the presets; the layout comes from the keys alone.
  if (auto name = text("sheet"); name && *name != "roll") {
    Sheet& s = f.sheet;
    s.name = *name;
    if (auto page = text("page")) s.page = *page;
    // A known page name fills in the size first, so pageWidth and pageHeight in the file can still
    // override it.
    for (const auto& p : pageSizes())
      if (s.page == p.name) s.pageWidth = f.fromMm(p.width), s.pageHeight = f.fromMm(p.height);
    number("pageWidth", s.pageWidth, least, most);
    number("pageHeight", s.pageHeight, least, most);
    count("columns", s.columns);
    count("rows", s.rows);
    number("marginLeft", s.marginLeft, 0, most);
    number("marginTop", s.marginTop, 0, most);
    // Without pitch keys the labels touch, one label size apart. This needs the width and height
    // already read.
    s.pitchX = f.width, s.pitchY = f.height;
    number("pitchX", s.pitchX, least, most);
    number("pitchY", s.pitchY, least, most);
    // Both sides are still 0 when the page name is unknown and no size was given; the whole sheet
    // then goes back to a roll.
    if (s.pageWidth <= 0 || s.pageHeight <= 0) {
      problem("page", "names no page size and no pageWidth and pageHeight are given");
      f.sheet = Sheet();
    }
  }
  return f;
}

void LabelForm::write(host::JsonStore& store) const {
  // The comparison includes the unit, so a form in inches is written even when its label has the
  // default size.
  if (isDefault()) return;
  store.write("unit", Variant(common::toUtf16(unitName(unit))));
  store.write("width", Variant(width));
  store.write("height", Variant(height));
  store.write("sheet", Variant(common::toUtf16(sheet.name)));
  if (sheet.roll()) return;
  store.write("page", Variant(common::toUtf16(sheet.page)));
  store.write("pageWidth", Variant(sheet.pageWidth));
  store.write("pageHeight", Variant(sheet.pageHeight));
  store.write("columns", Variant(static_cast<std::int32_t>(sheet.columns)));
  store.write("rows", Variant(static_cast<std::int32_t>(sheet.rows)));
  store.write("marginLeft", Variant(sheet.marginLeft));
  store.write("marginTop", Variant(sheet.marginTop));
  store.write("pitchX", Variant(sheet.pitchX));
  store.write("pitchY", Variant(sheet.pitchY));
}

}  // namespace form
