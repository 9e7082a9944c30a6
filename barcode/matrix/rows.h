#pragma once
// What the 2-D symbologies give their rows in the symbology table
// (barcode/core/symbology.h).

#include "barcode/core/symbology.h"

namespace barcode {

// Lsize of a 2-D symbol is its width with the quiet zones, which only the
// encoder knows: the rule keeps the value the last paint left, and the
// encoder sets it.
i16 matrixLength(const LengthTerms& t);
// The text centred under the symbol and its quiet zone.
bool matrixText(TextPen& pen, const State& s);

}  // namespace barcode
