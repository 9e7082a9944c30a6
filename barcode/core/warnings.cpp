/*
 * Turns a control's state into message texts and paints nothing itself. The paint methods count up
 * skippedCharacters as they drop input, so paintWarnings has to run after a paint to mean
 * anything. The check of property values needs only a State, so it can run before one.
 */
#include "barcode/core/warnings.h"

#include <sstream>

#include "barcode/core/dispatch.h"
#include "barcode/upcean/upcean.h"
#include "common/text.h"

namespace barcode {

std::vector<std::string> paintWarnings(const LinovarX& control) {
  std::vector<std::string> out;
  const State& s = control.state();
  // Too short a number draws nothing and every character counts as left
  // out; upceanWarnings names the length, which says more.
  const bool lengthNamed = (s.barType == EAN13 && s.barcode.size() < 13) || (s.barType == EAN8 && s.barcode.size() < 8);
  if (s.skippedCharacters > 0 && !lengthNamed) {
    const std::u16string_view type = barTypeName(s.barType);
    out.push_back(std::to_string(s.skippedCharacters) + " character" + (s.skippedCharacters == 1 ? "" : "s") +
                  " of \"" + common::toUtf8(s.barcode) + "\" cannot be encoded in " +
                  (type.empty() ? std::string("this symbology") : common::toUtf8(type)) + " and " +
                  (s.skippedCharacters == 1 ? "was" : "were") + " left out");
  }
  // The EAN/UPC messages come last, after the one about dropped characters.
  for (std::string& w : upceanWarnings(control)) out.push_back(std::move(w));
  return out;
}

std::vector<std::string> svgWarnings(const LinovarX& control) {
  std::vector<std::string> out;
  const State& s = control.state();
  const common::FontRef font = control.barFont();
  // A null font gives an empty name, which the scan below passes over without a warning.
  const std::u16string fontName = font ? common::toUtf16(font->name) : std::u16string();
  const std::pair<const char*, const std::u16string*> texts[] = {
      {"the text", &s.barcode}, {"the add-on text", &s.supplementText}, {"the font name", &fontName}};
  for (const auto& [what, text] : texts) {
    std::size_t count = 0, first = 0;
    char16_t code = 0;
    // Both code points are single UTF-16 units and never half of a surrogate pair, so comparing
    // unit by unit is exact.
    for (std::size_t i = 0; i < text->size(); ++i)
      if ((*text)[i] == 0xFFFE || (*text)[i] == 0xFFFF) {
        // Only the first hit is kept: "A", U+FFFF, "B", U+FFFE reports U+FFFF at character 2 and 1
        // more such.
        if (count++ == 0) first = i, code = (*text)[i];
      }
    if (count == 0) continue;
    out.push_back(std::string("SVG: ") + what + " \"" + common::toUtf8(*text) + "\" holds " +
                  (code == 0xFFFE ? "U+FFFE" : "U+FFFF") + " at character " + std::to_string(first + 1) +
                  (count > 1 ? " (and " + std::to_string(count - 1) + " more such)" : std::string()) +
                  ", which XML 1.0 does not allow; the document shows U+FFFD there");
  }
  return out;
}

// The checks are independent, so one state can yield several entries.
std::vector<UnusableValue> unusableValues(const State& s) {
  std::vector<UnusableValue> out;
  const auto types = static_cast<std::int32_t>(findMember("barType")->enums.size());
  if (s.barType < 0 || s.barType >= types)
    out.push_back({"barType", std::to_string(s.barType),
                   " is outside the enumeration (0 to " + std::to_string(types - 1) + "): it draws no symbol"});
  if (s.Xsize < 1) out.push_back({"Xsize", std::to_string(s.Xsize), " is below 1: the bars would have no width"});
  // Zero passes here and for Hsize, unlike Xsize.
  if (s.barHeight < 0) out.push_back({"barHeight", std::to_string(s.barHeight), " is negative"});
  if (s.Hsize < 0) {
    // A stream writes a fractional value short, -0.5 where std::to_string would give -0.500000.
    std::ostringstream text;
    text << s.Hsize;
    out.push_back({"Hsize", text.str(), " is negative"});
  }
  return out;
}

}  // namespace barcode
