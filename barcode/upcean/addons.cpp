// The 2- and 5-digit add-on symbols (ISO/IEC 15420 add-on symbols; GS1
// General Specifications): drawn barsupSeparation units (at least 7 modules)
// after the main symbol, start pattern, digits in sets A and B separated by
// delineators. Every element goes through paintGuardChar, so add-on bars are
// as tall as the main symbol's guard bars.

#include <string>

#include "barcode/core/linovarx.h"
#include "barcode/core/tables.h"
#include "barcode/upcean/patterns.h"
#include "common/int16.h"
#include "common/text.h"

namespace barcode {

using namespace upcean;

namespace {

// The steps both add-ons begin with. Returns whether `chars` (replaced by
// barsupplement when that is set) has the add-on's length; a text of another
// length still becomes the add-on's printed text but draws nothing (hosts can
// warn, upceanWarnings).
bool beginAddOn(LinovarX& c, std::u16string& chars, std::size_t length) {
  State& s = c.state();
  if (!s.barsupplement.empty()) chars = s.barsupplement;
  s.barsuplementTopMargin = common::mul16(common::sub16(1, s.barsupHeight), s.barDrawHeight);
  if (s.supplementText.empty()) s.supplementText = chars;
  return chars.size() == length;
}

// The gap between the main symbol and the add-on: barsupSeparation, but at
// least the 7 modules the GS1 General Specifications require (7 to 12). A
// narrower gap makes readers take the add-on for part of the main symbol, and
// neither is read.
i16 addOnGap(const State& s) {
  const i16 minimum = common::mul16(7, s.narrowWidth);
  return s.barsupSeparation > minimum ? s.barsupSeparation : minimum;
}

const PatternTable& setFor(char16_t parityLetter) { return parityLetter == u'E' ? eanSetBTable() : eanSetATable(); }

void paintAddOnDigit(LinovarX& c, char16_t parityLetter, const std::u16string& chars, std::size_t index) {
  // Add-on digits are painted as guard elements, not through paintChar.
  const PatternTable& table = setFor(parityLetter);
  const i16 pair = table.findKey(chars[index], kDigitCount);
  if (pair < 0) notADigit(chars, index, " of the add-on \"" + common::toUtf8(chars) + "\"");
  c.paintGuardChar(std::u16string(kLeftColours), table.pattern(pair), c.state().barTop);
}

}  // namespace

void LinovarX::paintSup2(std::u16string& chars) {
  if (!beginAddOn(*this, chars, 2)) return;
  s_.currentX = common::add16(s_.currentX, addOnGap(s_));
  s_.barsupStart = s_.currentX;
  // Parity by the value modulo 4 (its two lowest bits): the value is read from
  // the leading digits, so "1A" counts 1 before drawing stops at the letter.
  int value = 0;
  for (char16_t ch : chars) {
    if (ch < u'0' || ch > u'9') break;
    value = value * 10 + (ch - u'0');
  }
  static constexpr std::u16string_view kParity[] = {u"OO", u"OE", u"EO", u"EE"};
  const std::u16string_view parity = kParity[value & 3];
  paintGuard(*this, kAddOnStartColours, kAddOnStartWidths);
  paintAddOnDigit(*this, parity[0], chars, 0);
  paintGuard(*this, kDelineatorColours, kDelineatorWidths);
  paintAddOnDigit(*this, parity[1], chars, 1);
  s_.barsupEnd = s_.currentX;
}

void LinovarX::paintSup5(std::u16string& chars) {
  if (!beginAddOn(*this, chars, 5)) return;
  // Check value: weights 3 on the first, third and fifth digits, 9 on the
  // second and fourth; a non-digit counts 0.
  int odd = 0, even = 0;
  for (std::size_t i = 0; i < 5; ++i) (i % 2 == 0 ? odd : even) += digitValue(chars[i]);
  const int check = (3 * odd + 9 * even) % 10;
  const std::u16string& parity = sup5ParityTable().at(check);
  s_.currentX = common::add16(s_.currentX, addOnGap(s_));
  s_.barsupStart = s_.currentX;
  paintGuard(*this, kAddOnStartColours, kAddOnStartWidths);
  for (std::size_t k = 0; k < 5; ++k) {
    paintAddOnDigit(*this, parity[k], chars, k);
    if (k < 4) paintGuard(*this, kDelineatorColours, kDelineatorWidths);
  }
  s_.barsupEnd = s_.currentX;
}

}  // namespace barcode
