// Bar and character painting: every element is a filled box; a bar is painted
// column by column and followed by a 4-unit strip in the space colour.

#include "barcode/core/linovarx.h"
#include "common/int16.h"

namespace barcode {

using common::add16;
using common::mul16;

void LinovarX::addBar(i16 w, bool black, i16 Y) {
  const i16 y2 = add16(add16(add16(Y, s_.barDrawHeight), -1), s_.guardExtra);
  const auto fore = static_cast<host::Colour>(s_.barForeColor);
  const auto back = static_cast<host::Colour>(s_.barBackColor);
  if (black) {
    if (w > 0) surface_.filledBox(s_.currentX, Y, add16(s_.currentX, w - 1), y2, fore);  // w columns, merged
    surface_.filledBox(add16(s_.currentX, w), Y, add16(add16(s_.currentX, w), 3), y2, back);
  } else {
    surface_.filledBox(s_.currentX, Y, add16(add16(s_.currentX, w), -1), y2, back);
  }
  s_.currentX = add16(s_.currentX, w);
}

void LinovarX::paintChar2(const std::u16string& patternColor, const std::u16string& patternBars, i16 top) {
  for (std::size_t k = 0; k < patternColor.size(); ++k) {
    const bool black = patternColor[k] == u'b';
    const char16_t m = k < patternBars.size() ? patternBars[k] : u'\0';
    switch (m) {
      case u'n':
      case u'1': addBar(s_.narrowWidth, black, top); break;
      case u'w': addBar(s_.wideWidth, black, top); break;
      case u'2':
      case u'3':
      case u'4': addBar(mul16(m - u'0', s_.narrowWidth), black, top); break;
      default: break;  // no width: nothing painted, currentX stays
    }
  }
}

void LinovarX::paintChar(const std::u16string& patternColor, const std::u16string& patternBars) {
  paintChar2(patternColor, patternBars, s_.barTop);
}

void LinovarX::paintGuardChar(const std::u16string& patternColor, const std::u16string& patternBars, i16) {
  s_.guardExtra = s_.barextraHeight;
  paintChar2(patternColor, patternBars, s_.barTop);  // guards always start at barTop
  s_.guardExtra = 0;
}

}  // namespace barcode
