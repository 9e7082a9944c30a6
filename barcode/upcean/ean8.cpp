// EAN-8 (ISO/IEC 15420): left guard, four digits in set A, centre guard, four
// in set C, right guard, 3 + 4 * 7 + 5 + 4 * 7 + 3 = 67 modules. No leading
// digit is encoded by parity, so the whole left half is set A.

#include <string>

#include "barcode/core/linovarx.h"
#include "barcode/core/tables.h"
#include "barcode/upcean/patterns.h"
#include "barcode/upcean/rows.h"
#include "common/int16.h"

namespace barcode {

using namespace upcean;

// Seven modules per character of `barcode` and the three guards, as EAN-13.
i16 ean8Length(const LengthTerms& t) { return common::to16((kDigitModules * t.n + kGuardModules) * t.X); }

// Four digits under each half.
bool ean8Text(TextPen& pen, const State& s) {
  const std::u16string& t = s.displayText;
  if (!s.barguardBars || t.size() < 8) return false;
  const std::int64_t bottom = pen.bottomRow();
  pen.centred(s.barleftGuardBar, s.barcenterGuardStart, bottom, textPiece(t, 1, 4));
  pen.centred(s.barcenterGuardEnd, s.barrightGuardStart, bottom, textPiece(t, 5, 8));
  return true;
}

void LinovarX::paintEAN8() {
  appendCheckDigit(*this, 7);
  const std::u16string& code = s_.barcode;
  if (code.size() <= 7) {  // too short: nothing is drawn
    s_.skippedCharacters += static_cast<i32>(code.size());
    return;
  }

  paintGuard(*this, kNormalGuardColours, kNormalGuardWidths);
  s_.barleftGuardBar = s_.currentX;
  for (std::size_t k = 0; k < 4; ++k) paintDigit(*this, eanSetATable(), kLeftColours, code, k);
  s_.barcenterGuardStart = s_.currentX;
  paintGuard(*this, kCentreGuardColours, kCentreGuardWidths);
  s_.barcenterGuardEnd = s_.currentX;
  for (std::size_t k = 4; k < 8; ++k) paintDigit(*this, eanSetCTable(), kRightColours, code, k);
  s_.barrightGuardStart = s_.currentX;
  paintGuard(*this, kNormalGuardColours, kNormalGuardWidths);
  s_.barsymbolEnd = s_.currentX;
  s_.skippedCharacters += static_cast<i32>(code.size() - 8);  // beyond the eighth

  paintSelectedAddOn(*this, myMid(code, 2, 2), myMid(code, 2, 5));
}

}  // namespace barcode
