#pragma once
// The symbology table: one row per tbarType value, in enumeration order,
// holding everything the pipeline and the hosts know per symbology: its
// enumerator name, its encoder, its length rule (Lsize) and its text layout.
// The family files (barcode/linear/*.cpp, barcode/upcean/*.cpp) define the
// pieces; symbologies.cpp puts them in rows. Adding a symbology means one
// family file, one enumerator and one row.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "barcode/core/linovarx.h"
#include "host/dispatch.h"

namespace barcode {

// The terms of the control's length formulas, read from the state record.
struct LengthTerms {
  std::int64_t n;        // characters of barcode
  std::int64_t c;        // 1 when barcheckCharacter is on, else 0
  std::int64_t X, N, I;  // Xsize, Nsize, Isize
  const State& state;    // for rules that read more (the text itself, the Code 128 set)
};

// Lsize of one symbology in drawing units: the control's definition of the
// symbol length, which sets the automatic bar height. It is not the printed
// width of every symbology, and the encoders do not read it. Raises 6 when
// the result leaves 16 bits.
using LengthRule = i16 (*)(const LengthTerms&);

// What a text layout prints with: the surface's font, measured once per paint
// by the text "X", and the rows the layouts share.
class TextPen {
 public:
  TextPen(host::DrawingSurface& surface, const State& state, i32 textHeight, i32 charWidth)
      : surface_(surface), s_(state), textHeight_(textHeight), charWidth_(charWidth) {}

  i32 textHeight() const { return textHeight_; }
  // Width of "X", or the text height where that measures 0 or fails.
  i32 charWidth() const { return charWidth_; }
  // Prints `text` with its top left corner at (x, y).
  void at(std::int64_t x, std::int64_t y, const std::u16string& text);
  // Prints `text` centred in the span a..b by the estimate characters x width
  // of "X" (not its measured width), never left of a. The span is 16-bit.
  void centred(i16 a, i16 b, std::int64_t y, const std::u16string& text);
  // The row below the bars: barDrawHeight + bartopMargin + 4, in 16 bits.
  // Worked out only by the layouts that print there.
  std::int64_t bottomRow() const;

 private:
  host::DrawingSurface& surface_;
  const State& s_;
  i32 textHeight_;
  i32 charWidth_;
};

// Characters from..to (1-based, inclusive) of s; as many as exist.
std::u16string textPiece(const std::u16string& s, std::size_t from, std::size_t to);

// Prints displayText in a symbology's own layout. Returns false, printing
// nothing, where the layout's condition does not hold (the EAN/UPC split
// layouts want barguardBars and a complete number); the generic layout, the
// text centred under (or above) the symbol, is printed then.
using TextLayout = bool (*)(TextPen&, const State&);

struct Symbology {
  tbarType type;
  std::u16string_view name;  // the enumerator's name: command lines, enumeration, warnings
  Encoder encode;
  LengthRule length;
  TextLayout layout = nullptr;  // nullptr: the generic layout
  // EAN/UPC: the add-on switches draw a 2- or 5-digit add-on after the
  // symbol, and its text is printed above it.
  bool addOn = false;
  // Drawn from a module matrix (barcode/matrix).
  bool twoDimensional = false;
};

// Every row, indexed by tbarType value.
std::span<const Symbology> symbologies();

// The row of a barType value; nullptr for a value outside the enumeration,
// which selects no encoder.
const Symbology* symbology(i32 barType);

// The enumerators of tbarType, named as in the table, for the barType
// property of the dispatch interface.
std::span<const host::Enumerator> barTypeEnumerators();

}  // namespace barcode
