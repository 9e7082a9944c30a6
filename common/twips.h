#pragma once
// Twips, the unit of the controls' and the console's layouts: 1440 to the
// inch, so 15 to a pixel at 96 dpi.

#include "common/int16.h"

namespace common {

constexpr int kTwipsPerPixel = 15;

// Twips to whole pixels, rounded half to even as every conversion of a real
// to an integer here; raises 6 (Overflow) beyond 32 bits.
inline i32 twipsToPixels(double twips) { return round32(twips / kTwipsPerPixel); }

}  // namespace common
