// EAN-13 and UPC-A (ISO/IEC 15420): left guard, left half, centre guard,
// right half, right guard, 3 + 6 * 7 + 5 + 6 * 7 + 3 = 95 modules. The guard
// positions are recorded for the split human-readable text.

#include <string>

#include "barcode/core/linovarx.h"
#include "barcode/core/tables.h"
#include "barcode/upcean/patterns.h"
#include "barcode/upcean/rows.h"
#include "common/int16.h"

namespace barcode {

using namespace upcean;

// Seven modules per character of `barcode` and the three guards; the check
// digit the encoder may add is not counted.
i16 ean13Length(const LengthTerms& t) { return common::to16((kDigitModules * t.n + kGuardModules) * t.X); }

// The leading digit, which has no bars of its own, left of the symbol; six
// digits under each half.
bool ean13Text(TextPen& pen, const State& s) {
  const std::u16string& t = s.displayText;
  if (!s.barguardBars || t.size() < 13) return false;
  const std::int64_t bottom = pen.bottomRow();
  pen.at(static_cast<std::int64_t>(s.barleftMargin) - pen.charWidth() - 2, bottom, textPiece(t, 1, 1));
  pen.centred(s.barleftGuardBar, s.barcenterGuardStart, bottom, textPiece(t, 2, 7));
  pen.centred(s.barcenterGuardEnd, s.barrightGuardStart, bottom, textPiece(t, 8, 13));
  return true;
}

// As EAN-13, with the check digit counted when the control adds it.
i16 upcaLength(const LengthTerms& t) { return common::to16((kDigitModules * (t.n + t.c) + kGuardModules) * t.X); }

// The number system digit left of the symbol, five digits under each half,
// the check digit (and whatever follows it) right of the symbol.
bool upcaText(TextPen& pen, const State& s) {
  const std::u16string& t = s.displayText;
  if (!s.barguardBars || t.size() < 12) return false;
  const std::int64_t bottom = pen.bottomRow();
  pen.at(static_cast<std::int64_t>(s.barleftMargin) - pen.charWidth(), bottom, textPiece(t, 1, 1));
  pen.centred(s.barleftGuardBar, s.barcenterGuardStart, bottom, textPiece(t, 2, 6));
  pen.centred(s.barcenterGuardEnd, s.barrightGuardStart, bottom, textPiece(t, 7, 11));
  pen.at(common::add16(s.barsymbolEnd, 3), bottom, textPiece(t, 12, 13));
  return true;
}

void LinovarX::paintEAN13() {
  appendCheckDigit(*this, 12);
  const std::u16string& code = s_.barcode;
  if (code.size() <= 12) {  // too short: nothing is drawn
    s_.skippedCharacters += static_cast<i32>(code.size());
    return;
  }

  paintGuard(*this, kNormalGuardColours, kNormalGuardWidths);
  s_.barleftGuardBar = s_.currentX;
  // The leading digit has no bars of its own: it selects the number sets of
  // characters 3 to 7. The second character is always set A.
  const std::u16string& parity = ean13ParityTable().at(digitValue(code[0]));
  paintDigit(*this, eanSetATable(), kLeftColours, code, 1);
  for (std::size_t k = 2; k < 7; ++k)
    paintDigit(*this, parity[k - 2] == u'B' ? eanSetBTable() : eanSetATable(), kLeftColours, code, k);
  s_.barcenterGuardStart = s_.currentX;
  paintGuard(*this, kCentreGuardColours, kCentreGuardWidths);
  s_.barcenterGuardEnd = s_.currentX;
  for (std::size_t k = 7; k < 13; ++k) paintDigit(*this, eanSetCTable(), kRightColours, code, k);
  s_.barrightGuardStart = s_.currentX;
  paintGuard(*this, kNormalGuardColours, kNormalGuardWidths);
  s_.barsymbolEnd = s_.currentX;
  s_.skippedCharacters += static_cast<i32>(code.size() - 13);  // beyond the thirteenth

  paintSelectedAddOn(*this, myMid(code, 2, 2), myMid(code, 2, 5));
}

// Every character is drawn, six in set A, then the centre guard, the rest in
// set C: twelve characters give the standard symbol, other lengths a shorter
// or longer one.
void LinovarX::paintUPCA() {
  appendCheckDigit(*this, 11);
  const std::u16string& code = s_.barcode;

  paintGuard(*this, kNormalGuardColours, kNormalGuardWidths);
  s_.barleftGuardBar = s_.currentX;
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (i < 6) {
      paintDigit(*this, eanSetATable(), kLeftColours, code, i);
    } else {
      paintDigit(*this, eanSetCTable(), kRightColours, code, i);
    }
    if (i == 5) {
      s_.barcenterGuardStart = s_.currentX;
      paintGuard(*this, kCentreGuardColours, kCentreGuardWidths);
      s_.barcenterGuardEnd = s_.currentX;
    }
  }
  s_.barrightGuardStart = s_.currentX;
  paintGuard(*this, kNormalGuardColours, kNormalGuardWidths);
  s_.barsymbolEnd = s_.currentX;

  // Without barsupplement the add-on takes its digits where the EAN symbols
  // take theirs, from the third character on, so the add-on switches act
  // alike in all four symbols.
  paintSelectedAddOn(*this, myMid(code, 2, 2), myMid(code, 2, 5));
}

}  // namespace barcode
