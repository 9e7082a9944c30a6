#pragma once
// Colours are 0x00BBGGRR (red in the low byte). A value with the high bit set
// is a reference to a system colour, 0x80000000 | index, resolved through the
// classic system palette.

#include <cstdint>
#include "common/export.h"

namespace host {

using Colour = std::uint32_t;

constexpr Colour rgb(unsigned r, unsigned g, unsigned b) { return (b & 0xFFu) << 16 | (g & 0xFFu) << 8 | (r & 0xFFu); }
constexpr unsigned red(Colour c) { return c & 0xFFu; }
constexpr unsigned green(Colour c) { return (c >> 8) & 0xFFu; }
constexpr unsigned blue(Colour c) { return (c >> 16) & 0xFFu; }

constexpr Colour kSystemColourFlag = 0x80000000u;
constexpr Colour systemColour(unsigned index) { return kSystemColourFlag | index; }

// The concrete 0x00BBGGRR value of a colour; system references resolve through
// the fixed classic palette (unknown indexes give black). Other high bits are
// ignored.
LSK_API Colour resolveColour(Colour c);

}  // namespace host
