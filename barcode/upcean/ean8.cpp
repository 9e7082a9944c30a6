// EAN-8 (ISO/IEC 15420): left guard, four digits in set A, centre guard, four
// in set C, right guard, 3 + 4 * 7 + 5 + 4 * 7 + 3 = 67 modules. No leading
// digit is encoded by parity, so the whole left half is set A.

#include <string>

#include "barcode/core/linovarx.h"
#include "barcode/core/tables.h"
#include "barcode/upcean/patterns.h"

namespace barcode {

using namespace upcean;

void LinovarX::paintEAN8() {
  appendCheckDigit(*this, 7);
  const std::u16string code = s_.barcode;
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
