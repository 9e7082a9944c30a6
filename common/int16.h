#pragma once
// Checked 16-bit signed arithmetic. Coordinates and sizes of the controls are
// 16-bit; a result outside -32768..32767 raises run-time error 6 (Overflow)
// instead of wrapping or clamping.

#include <cmath>
#include <cstdint>

#include "common/error.h"

namespace common {

using i16 = std::int16_t;
using i32 = std::int32_t;

// Narrows an exact integer result to 16 bits or raises error 6.
constexpr i16 to16(std::int64_t v) {
  if (v < INT16_MIN || v > INT16_MAX) raise(kOverflow);
  return static_cast<i16>(v);
}

constexpr i32 to32(std::int64_t v) {
  if (v < INT32_MIN || v > INT32_MAX) raise(kOverflow);
  return static_cast<i32>(v);
}

constexpr i16 add16(std::int64_t a, std::int64_t b) { return to16(a + b); }
constexpr i16 sub16(std::int64_t a, std::int64_t b) { return to16(a - b); }
constexpr i16 mul16(std::int64_t a, std::int64_t b) { return to16(a * b); }

// Round to nearest, halves to the even neighbour (2.5 -> 2, 3.5 -> 4), as the
// platform converts floating point to integer.
inline double roundHalfEven(double v) {
  // nearbyint honours the current rounding mode, which is round-to-nearest-even
  // unless someone changed it; std::remainder-free and exact for all doubles.
  return std::nearbyint(v);
}

// Floating point to 16-bit integer: rounds half to even, raises 6 outside the
// range (and for NaN).
inline i16 round16(double v) {
  const double r = roundHalfEven(v);
  if (!(r >= INT16_MIN && r <= INT16_MAX)) raise(kOverflow);
  return static_cast<i16>(r);
}

inline i32 round32(double v) {
  const double r = roundHalfEven(v);
  if (!(r >= INT32_MIN && r <= INT32_MAX)) raise(kOverflow);
  return static_cast<i32>(r);
}

}  // namespace common
