#pragma once
// What the linear symbologies give their rows in the symbology table
// (barcode/core/symbology.h): each family file defines its length rules and,
// where the text is not printed in the generic layout, its text layout.

#include "barcode/core/symbology.h"

namespace barcode {

// code39.cpp
i16 code39Length(const LengthTerms& t);
i16 code39ExtLength(const LengthTerms& t);
// Symbol characters full-ASCII Code 39 writes for a character: the length of
// its entry in code39ExtTable, 0 above code 127. Code 93's full-ASCII scheme
// has the same lengths.
std::int64_t fullAsciiLength(char16_t c);

// code93.cpp: both Code 93 types.
i16 code93Length(const LengthTerms& t);

// two_of_five.cpp
i16 interleaved25Length(const LengthTerms& t);
i16 twoOfFiveLength(const LengthTerms& t);  // Industrial and Matrix 2 of 5

// code11_msi.cpp
i16 code11Length(const LengthTerms& t);
i16 msiLength(const LengthTerms& t);

// codabar.cpp
i16 codabarLength(const LengthTerms& t);

// code128.cpp
i16 code128Length(const LengthTerms& t);

// postnet.cpp
i16 postnetLength(const LengthTerms& t);
bool postnetText(TextPen& pen, const State& s);

}  // namespace barcode
