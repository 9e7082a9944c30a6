// paintBarcode: clear, size, run the one encoder of barType, print the text.

#include <array>
#include <cmath>

#include "barcode/core/linovarx.h"
#include "common/int16.h"

namespace barcode {

using common::add16;
using common::i32;
using common::round16;
using common::round32;
using common::sub16;
using common::to16;

namespace {

// Symbol characters the full-ASCII scheme uses for a character code 0..127:
// one for space, hyphen, full stop, digits and capitals, two for the rest,
// none above 127.
int fullAsciiLength(char16_t c) {
  if (c > 127) return 0;
  if (c == u' ' || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')) return 1;
  return 2;
}

std::int64_t fullAsciiCount(const std::u16string& s) {
  std::int64_t m = 0;
  for (char16_t c : s) m += fullAsciiLength(c);
  return m;
}

// Characters from..to (1-based, inclusive) of s; as many as exist.
std::u16string piece(const std::u16string& s, std::size_t from, std::size_t to) {
  if (from > s.size()) return {};
  return s.substr(from - 1, std::min(to, s.size()) - from + 1);
}

}  // namespace

Encoder encoderFor(i32 barType) {
  static constexpr std::array<Encoder, 16> kEncoders = {
      &LinovarX::paintBAR39,    &LinovarX::paintBAR39Ext, &LinovarX::paintInterleaved25, &LinovarX::paintCODE11,
      &LinovarX::paintCODABAR,  &LinovarX::paintMSI,      &LinovarX::paintUPCA,          &LinovarX::paintIND25,
      &LinovarX::paintMAT25,    &LinovarX::paintBAR93,    &LinovarX::paintEAN13,         &LinovarX::paintEAN8,
      &LinovarX::paintUPCE,     &LinovarX::paintCode128,  &LinovarX::paintBAR93Ext,      &LinovarX::paintPOSTNET,
  };
  if (barType < 0 || barType >= static_cast<i32>(kEncoders.size())) return nullptr;
  return kEncoders[static_cast<std::size_t>(barType)];
}

std::u16string_view barTypeName(i32 barType) {
  static constexpr std::array<std::u16string_view, 16> kNames = {
      u"BAR39", u"BAR39EXT", u"INTERLEAVED25", u"CODE11", u"CODABAR", u"MSI",  u"UPCA",      u"IND25",
      u"MAT25", u"CODE93",   u"EAN13",         u"EAN8",   u"UPCE",    u"CODE128", u"CODE93EXT", u"POSTNET",
  };
  if (barType < 0 || barType >= static_cast<i32>(kNames.size())) return {};
  return kNames[static_cast<std::size_t>(barType)];
}

void LinovarX::calculateSizes() {
  s_.narrowWidth = s_.Xsize;
  s_.wideWidth = common::mul16(s_.Xsize, s_.Nsize);
  const std::int64_t n = static_cast<std::int64_t>(s_.barcode.size());
  const std::int64_t c = s_.barcheckCharacter ? 1 : 0;
  const std::int64_t X = s_.Xsize, N = s_.Nsize, I = s_.Isize;
  switch (s_.barType) {
    case BAR39: s_.Lsize = to16((3 * N + 6) * (n + c + 2) * X + (n + c + 1) * I * X); break;
    case BAR39EXT: {
      const std::int64_t m = c + fullAsciiCount(s_.barcode);
      s_.Lsize = to16((3 * N + 6) * (m + 2) * X + (m + 1) * I * X);
      break;
    }
    case INTERLEAVED25: {
      std::int64_t k = n + c;
      if (k % 2 != 0) ++k;
      s_.Lsize = round16(static_cast<double>(k) / 2.0 * static_cast<double>((2 * N + 3) * X) + 7.0 * X);
      break;
    }
    case CODE11: {
      const std::int64_t d = (n > 10 || s_.barcheckCharacter) ? 1 : 0;
      s_.Lsize = to16((2 * N + 3) * (n + d + 3) * X);
      break;
    }
    case CODABAR: s_.Lsize = to16((3 * N + 4) * (n + c + 2) * X); break;
    case MSI: s_.Lsize = to16((4 * N + 4) * (n + c) * X + (N + 1) * X + (N + 2) * X); break;
    case UPCA: s_.Lsize = to16((7 * (n + c) + 11) * X); break;
    case IND25:
    case MAT25: s_.Lsize = to16((2 * N + 3) * (n + c) * X + 7 * X); break;
    case CODE93:
    case CODE93EXT: {
      const std::int64_t m = c + fullAsciiCount(s_.barcode);
      s_.Lsize = to16((m + 1) * I * X + 9 * X * (m + 2));
      break;
    }
    case EAN13:
    case EAN8: s_.Lsize = to16((7 * n + 11) * X); break;
    case UPCE: s_.Lsize = to16(51 * X); break;
    case CODE128: {
      const std::int64_t k = n + c;
      s_.Lsize = s_.barCode128Set == Code128C ? to16((11 * k + 35) * X)
                                               : round16((5.5 * static_cast<double>(k) + 35.0) * static_cast<double>(X));
      break;
    }
    case POSTNET: s_.Lsize = to16(10 * X); break;
    default: break;  // unknown symbology: Lsize keeps its value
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

  auto printAt = [&](std::int64_t x, std::int64_t y, const std::u16string& text) {
    surface_.setCurrentX(static_cast<double>(x));
    surface_.setCurrentY(static_cast<double>(y));
    surface_.print(text);
  };
  // Centres by the estimate characters x width of "X"; the span is 16-bit.
  auto centred = [&](i16 a, i16 b, std::int64_t y, const std::u16string& text) {
    const i16 span = sub16(b, a);
    std::int64_t offset = round32((span - static_cast<double>(text.size()) * charWidth) / 2.0);
    if (offset < 0) offset = 0;
    printAt(a + offset, y, text);
  };

  const i32 type = s_.barType;
  const bool eanUpc = type == EAN8 || type == UPCA || type == UPCE || type == EAN13;
  if ((s_.barUPCEANSupplement2 || s_.barUPCEANSupplement5) && eanUpc)
    centred(s_.barsupStart, s_.barsupEnd, sub16(add16(s_.bartopMargin, s_.barsuplementTopMargin), 2), s_.supplementText);

  // The bottom text row, in 16 bits; worked out only by the layouts that
  // print there.
  auto bottomRow = [&]() -> std::int64_t { return add16(add16(s_.barDrawHeight, s_.bartopMargin), 4); };
  const std::u16string& t = s_.displayText;
  if (type == POSTNET) {
    centred(s_.barleftMargin, s_.barsymbolEnd,
            static_cast<std::int64_t>(s_.barpostnetHeightTallBar) + textHeight + 1 + s_.bartopMargin, t);
  } else if (type == EAN13 && s_.barguardBars && t.size() >= 13) {
    const std::int64_t bottom = bottomRow();
    printAt(static_cast<std::int64_t>(s_.barleftMargin) - charWidth - 2, bottom, piece(t, 1, 1));
    centred(s_.barleftGuardBar, s_.barcenterGuardStart, bottom, piece(t, 2, 7));
    centred(s_.barcenterGuardEnd, s_.barrightGuardStart, bottom, piece(t, 8, 13));
  } else if (type == UPCA && s_.barguardBars && t.size() >= 12) {
    const std::int64_t bottom = bottomRow();
    printAt(static_cast<std::int64_t>(s_.barleftMargin) - charWidth, bottom, piece(t, 1, 1));
    centred(s_.barleftGuardBar, s_.barcenterGuardStart, bottom, piece(t, 2, 6));
    centred(s_.barcenterGuardEnd, s_.barrightGuardStart, bottom, piece(t, 7, 11));
    printAt(add16(s_.barsymbolEnd, 3), bottom, piece(t, 12, 13));
  } else if (type == EAN8 && s_.barguardBars && t.size() >= 8) {
    const std::int64_t bottom = bottomRow();
    centred(s_.barleftGuardBar, s_.barcenterGuardStart, bottom, piece(t, 1, 4));
    centred(s_.barcenterGuardEnd, s_.barrightGuardStart, bottom, piece(t, 5, 8));
  } else if (type == UPCE && s_.barguardBars) {
    const std::int64_t bottom = bottomRow();
    printAt(static_cast<std::int64_t>(s_.barleftMargin) - charWidth - 2, bottom, piece(s_.barcode, 1, 1));
    centred(s_.barleftGuardBar, s_.barrightGuardStart, bottom, t);
  } else {
    centred(s_.barleftMargin, s_.barsymbolEnd, s_.bartextOnTop ? 4 : bottomRow(), t);
  }
}

}  // namespace barcode
