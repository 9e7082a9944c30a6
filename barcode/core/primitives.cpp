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
  // The boxes addBar would draw, element by element, collected and given to
  // the surface as one run (the same boxes in the same order).
  constexpr std::size_t kRun = 64;
  host::DrawingSurface::Box run[kRun];
  std::size_t n = 0;
  const auto fore = static_cast<host::Colour>(s_.barForeColor);
  const auto back = static_cast<host::Colour>(s_.barBackColor);
  // Every element has the same rows: the bottom one is worked out (and its
  // overflow raised) at the first element painted, as addBar does.
  const auto y1 = static_cast<double>(top);
  double y2 = 0;
  bool rows = false;
  i16 x = s_.currentX;
  const auto box = [&](i16 x1, i16 x2, host::Colour colour) {
    if (n == kRun) {
      n = 0;  // before the call: boxes it raised over are not drawn again below
      surface_.filledBoxes(run, kRun);
    }
    run[n++] = {static_cast<double>(x1), y1, static_cast<double>(x2), y2, colour};
  };
  try {
    const std::size_t widths = patternBars.size();
    for (std::size_t k = 0; k < patternColor.size(); ++k) {
      const char16_t m = k < widths ? patternBars[k] : u'\0';
      i16 w = 0;
      switch (m) {
        case u'n':
        case u'1': w = s_.narrowWidth; break;
        case u'w': w = s_.wideWidth; break;
        case u'2':
        case u'3':
        case u'4': w = mul16(m - u'0', s_.narrowWidth); break;
        default: continue;  // no width: nothing painted, currentX stays
      }
      if (!rows) {
        y2 = add16(add16(add16(top, s_.barDrawHeight), -1), s_.guardExtra);
        rows = true;
      }
      // As addBar: a bar's w columns and its 4-unit strip, or a space (the
      // bar drawn before its end is checked, as there).
      if (patternColor[k] == u'b') {
        if (w > 0) box(x, add16(x, w - 1), fore);
        const i16 end = add16(x, w);
        box(end, add16(end, 3), back);
        x = end;
      } else {
        const i16 end = add16(x, w);
        box(x, add16(end, -1), back);
        x = end;
      }
    }
  } catch (...) {
    // What came before the failing element is drawn, as element by element.
    s_.currentX = x;
    if (n > 0) surface_.filledBoxes(run, n);
    throw;
  }
  s_.currentX = x;
  if (n > 0) surface_.filledBoxes(run, n);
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
