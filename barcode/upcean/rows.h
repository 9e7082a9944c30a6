#pragma once
// What the EAN/UPC symbologies give their rows in the symbology table
// (barcode/core/symbology.h): each family file defines its length rule and
// its split text layout, the digits printed between the guard patterns.

#include "barcode/core/symbology.h"

namespace barcode {

// ean13_upca.cpp
i16 ean13Length(const LengthTerms& t);
bool ean13Text(TextPen& pen, const State& s);
i16 upcaLength(const LengthTerms& t);
bool upcaText(TextPen& pen, const State& s);

// ean8.cpp
i16 ean8Length(const LengthTerms& t);
bool ean8Text(TextPen& pen, const State& s);

// upce.cpp
i16 upceLength(const LengthTerms& t);
bool upceText(TextPen& pen, const State& s);

}  // namespace barcode
