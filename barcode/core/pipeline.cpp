// paintBarcode: clear, size, run the one encoder of barType, print the text.
// What differs per symbology (encoder, length rule, text layout) comes from
// its row in the symbology table.

#include <cmath>

#include "barcode/core/linovarx.h"
#include "barcode/core/symbology.h"
#include "common/int16.h"

namespace barcode {

using common::add16;
using common::i32;
using common::round16;
using common::round32;
using common::sub16;

std::u16string textPiece(const std::u16string& s, std::size_t from, std::size_t to) {
  if (from > s.size()) return {};
  return s.substr(from - 1, std::min(to, s.size()) - from + 1);
}

void TextPen::at(std::int64_t x, std::int64_t y, const std::u16string& text) {
  surface_.setCurrentX(static_cast<double>(x));
  surface_.setCurrentY(static_cast<double>(y));
  surface_.print(text);
}

void TextPen::centred(i16 a, i16 b, std::int64_t y, const std::u16string& text) {
  const i16 span = sub16(b, a);
  std::int64_t offset = round32((span - static_cast<double>(text.size()) * charWidth_) / 2.0);
  if (offset < 0) offset = 0;
  at(a + offset, y, text);
}

std::int64_t TextPen::bottomRow() const { return add16(add16(s_.barDrawHeight, s_.bartopMargin), 4); }

Encoder encoderFor(i32 barType) {
  const Symbology* row = symbology(barType);
  return row ? row->encode : nullptr;
}

std::u16string_view barTypeName(i32 barType) {
  const Symbology* row = symbology(barType);
  return row ? row->name : std::u16string_view();
}

bool isTwoDimensional(i32 barType) {
  const Symbology* row = symbology(barType);
  return row && row->twoDimensional;
}

void LinovarX::calculateSizes() {
  s_.narrowWidth = s_.Xsize;
  const Symbology* row = symbology(s_.barType);
  // A 2-D symbol is sized by its encoder, from its module matrix: Nsize,
  // barHeight and Hsize do not apply (nor can they overflow there).
  if (row && row->twoDimensional) return;
  s_.wideWidth = common::mul16(s_.Xsize, s_.Nsize);
  // An unknown symbology keeps the Lsize it has.
  if (row) {
    const LengthTerms terms{static_cast<std::int64_t>(s_.barcode.size()), s_.barcheckCharacter ? 1 : 0,
                            s_.Xsize, s_.Nsize, s_.Isize, s_};
    s_.Lsize = row->length(terms);
  }
  s_.barDrawHeight = s_.barHeight != 0 ? s_.barHeight : round16(s_.Lsize * s_.Hsize);
}

void LinovarX::paintBarcode() {
  surface_.clear();
  s_.displayText.clear();
  s_.supplementText.clear();
  calculateSizes();
  s_.currentX = s_.barleftMargin;
  s_.barTop = s_.bartopMargin;
  s_.barsymbolEnd = 0;
  s_.skippedCharacters = 0;
  if (const Encoder encode = encoderFor(s_.barType)) (this->*encode)();
  if (s_.barsymbolEnd == 0) s_.barsymbolEnd = s_.currentX;
  if (s_.displayText.empty()) s_.displayText = s_.barcode;
  printText();
}

void LinovarX::printText() {
  if (!s_.bardrawText) return;

  surface_.setTextTransparent(true);
  surface_.setTextColour(static_cast<host::Colour>(s_.barFontColor));
  const i32 textHeight = round32(surface_.textHeight(u"X"));
  i32 charWidth = 0;
  try {
    charWidth = round32(surface_.textWidth(u"X"));
  } catch (const common::RuntimeError&) {
    charWidth = 0;  // a failed measurement falls back to the text height
  }
  if (charWidth == 0) charWidth = textHeight;
  TextPen pen(surface_, s_, textHeight, charWidth);

  const Symbology* row = symbology(s_.barType);
  if (row && row->addOn && (s_.barUPCEANSupplement2 || s_.barUPCEANSupplement5))
    pen.centred(s_.barsupStart, s_.barsupEnd, sub16(add16(s_.bartopMargin, s_.barsuplementTopMargin), 2),
                s_.supplementText);

  if (row && row->layout && row->layout(pen, s_)) return;
  // The generic layout: centred under the symbol, or at y = 4 whatever the
  // top margin.
  pen.centred(s_.barleftMargin, s_.barsymbolEnd, s_.bartextOnTop ? 4 : pen.bottomRow(), s_.displayText);
}

}  // namespace barcode
