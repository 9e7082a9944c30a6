// Warnings hosts print after painting an EAN/UPC symbol.

#include <algorithm>
#include <algorithm>
#include <string>
#include <vector>

#include "barcode/core/linovarx.h"
#include "barcode/core/symbology.h"
#include "barcode/upcean/upcean.h"
#include "common/error.h"
#include "common/text.h"

namespace barcode {

namespace {

void upceSystem(const LinovarX& control, std::vector<std::string>& out) {
  const State& s = control.state();
  if (s.barType != UPCE || s.barcode.size() < 12) return;  // no UPC-E symbol drawn
  int system = 0;
  try {
    system = control.barUPCESytem() == 1 ? 1 : 0;
  } catch (const common::RuntimeError&) {
    return;  // an unreadable barUPCESytem fails the paint itself
  }
  const char16_t first = s.barcode[0];
  if (first == u'0' + system) return;
  const std::string code = common::toUtf8(s.barcode.substr(0, 12));
  const std::string given = common::toUtf8(s.barcode.substr(0, 1));
  const std::string used = std::to_string(system);
  if (first == u'0' || first == u'1')
    out.push_back("UPC-E: barcode " + code + " has number system " + given + " but barUPCESytem is " + used +
                  "; the symbol encodes number system " + used + " and does not scan as " + code +
                  " (set barUPCESytem=" + given + ")");
  else
    out.push_back("UPC-E: barcode " + code + " starts with \"" + given +
                  "\", but UPC-E has only the number systems 0 and 1; the symbol encodes number system " + used +
                  " (barUPCESytem) and does not scan as " + code);
}

// EAN-13, UPC-A and EAN-8 are drawn from whatever `barcode` holds: a check
// digit that is not the one the data gives, or a length the symbology does
// not take, makes a symbol no reader accepts (or none at all).
void checkDigitAndLength(const LinovarX& control, std::vector<std::string>& out) {
  const State& s = control.state();
  struct Kind {
    i32 type;
    const char* name;
    std::size_t data;  // digits before the check digit
  };
  static constexpr Kind kKinds[] = {{EAN13, "EAN-13", 12}, {UPCA, "UPC-A", 11}, {EAN8, "EAN-8", 7}};
  const Kind* kind = nullptr;
  for (const Kind& k : kKinds)
    if (k.type == s.barType) kind = &k;
  if (!kind) return;
  const std::u16string& code = s.barcode;  // after a paint: completed when the control adds the check digit
  const std::string name = kind->name, text = common::toUtf8(code);
  if (code.size() == kind->data) {
    out.push_back(name + " needs a check digit after its " + std::to_string(kind->data) + " digits; \"" + text +
                  "\" has none and barcheckCharacter is off, so " +
                  (s.barType == UPCA ? "the symbol is one digit short" : "nothing is drawn"));
    return;
  }
  if (code.size() != kind->data + 1) {
    // Count what the symbology counts: digits. A text with other characters
    // says how many of its characters are digits.
    const auto digits = static_cast<std::size_t>(
        std::count_if(code.begin(), code.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }));
    const std::string has = digits == code.size() ? std::to_string(digits)
                                                  : std::to_string(code.size()) + " characters, " +
                                                        std::to_string(digits) + " of them digits";
    out.push_back(name + " takes " + std::to_string(kind->data) + " digits, or " + std::to_string(kind->data + 1) +
                  " with the check digit; \"" + text + "\" has " + has);
    return;
  }
  for (char16_t c : code)
    if (c < u'0' || c > u'9') return;  // the paint failed with error 9 on it
  const std::u16string expected = control.UPCEANCheck(code.substr(0, kind->data));
  if (expected != code.substr(kind->data))
    out.push_back("check digit should be " + common::toUtf8(expected) + ", not " + common::toUtf8(code.substr(kind->data)));
}

// UPC-E is drawn from the full UPC-A number; its check digit (position 12)
// picks the number sets of the six digits, so a wrong one makes a symbol
// that reads as another number or not at all.
void upceCheckDigit(const LinovarX& control, std::vector<std::string>& out) {
  const State& s = control.state();
  if (s.barType != UPCE || s.barcode.size() < 12) return;
  for (std::size_t i = 0; i < 12; ++i)
    if (s.barcode[i] < u'0' || s.barcode[i] > u'9') return;  // the paint failed with error 9 on it
  const std::u16string expected = control.UPCEANCheck(s.barcode.substr(0, 11));
  if (expected != s.barcode.substr(11, 1))
    out.push_back("check digit should be " + common::toUtf8(expected) + ", not " +
                  common::toUtf8(s.barcode.substr(11, 1)));
}

// An add-on drawn further than 12 modules from the main symbol (GS1 allows
// 7 to 12): readers were seen to miss it or to read it wrongly.
void addOnGap(const LinovarX& control, std::vector<std::string>& out) {
  const State& s = control.state();
  const Symbology* row = symbology(s.barType);
  if (!row || !row->addOn || (!s.barUPCEANSupplement2 && !s.barUPCEANSupplement5)) return;
  const std::size_t length = s.barUPCEANSupplement2 ? 2 : 5;
  if (s.supplementText.size() != length || s.narrowWidth < 1) return;  // no add-on drawn
  const int gap = std::max<int>(s.barsupSeparation, 7 * s.narrowWidth);
  if (gap <= 12 * s.narrowWidth) return;
  out.push_back("the add-on is drawn " + std::to_string(gap / s.narrowWidth) +
                (gap % s.narrowWidth ? " and a part" : "") + " modules after the symbol (barsupSeparation " +
                std::to_string(s.barsupSeparation) + "); beyond 12 modules readers may miss the add-on");
}

void addOnLength(const LinovarX& control, std::vector<std::string>& out) {
  const State& s = control.state();
  const Symbology* row = symbology(s.barType);
  if (!row || !row->addOn || (!s.barUPCEANSupplement2 && !s.barUPCEANSupplement5)) return;
  const std::size_t length = s.barUPCEANSupplement2 ? 2 : 5;
  // supplementText is empty when the main symbol drew nothing and the add-on
  // was never asked for.
  if (s.supplementText.empty() || s.supplementText.size() == length) return;
  out.push_back("the " + std::to_string(length) + "-digit add-on needs " + std::to_string(length) +
                " characters, \"" + common::toUtf8(s.supplementText) + "\" has " +
                std::to_string(s.supplementText.size()) + "; no add-on was drawn");
}

}  // namespace

std::vector<std::string> upceanWarnings(const LinovarX& control) {
  std::vector<std::string> out;
  checkDigitAndLength(control, out);
  upceSystem(control, out);
  upceCheckDigit(control, out);
  addOnLength(control, out);
  addOnGap(control, out);
  return out;
}

}  // namespace barcode
