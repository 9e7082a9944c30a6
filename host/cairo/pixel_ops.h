#pragma once
// Small pixel helpers shared by the surface's parts. Internal, not installed.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "host/colour.h"

namespace host::pixel {

// To whole pixels as lrint rounds (halves to even, in the current rounding
// mode). On x86-64 that is one instruction, cvtsd2si, the very one the C
// library's lrint runs there; here it comes without the library call.
#if defined(__x86_64__)
inline long px(double v) { return _mm_cvtsd_si64(_mm_set_sd(v)); }
#else
inline long px(double v) { return std::lrint(v); }
#endif

// resolveColour without the call for a plain RGB colour.
inline Colour resolved(Colour c) { return c & kSystemColourFlag ? resolveColour(c) : c & 0x00FFFFFFu; }

// A resolved colour as an opaque pixel: the same word in RGB24 and in
// premultiplied ARGB32.
inline std::uint32_t pixelValue(Colour c) { return 0xFF000000u | red(c) << 16 | green(c) << 8 | blue(c); }

// n (1 to 16) words of v from p on, in a few overlapping stores whatever n
// is: boxes a few pixels wide fill without a loop's branch per word.
inline void fillShort(std::uint32_t* p, std::size_t n, std::uint32_t v) {
  if (n < 4) {
    p[0] = p[n / 2] = p[n - 1] = v;
    return;
  }
  const std::uint32_t four[4] = {v, v, v, v};
  std::memcpy(p, four, sizeof four);
  std::memcpy(p + n - 4, four, sizeof four);
  if (n > 8) {
    std::memcpy(p + 4, four, sizeof four);
    std::memcpy(p + n - 8, four, sizeof four);
  }
}

// n words of v from p on: a few stores, then copies of what is done already,
// doubling (memcpy is many times faster than a loop of single stores).
inline void fillRun(std::uint32_t* p, std::size_t n, std::uint32_t v) {
  std::size_t done = std::min<std::size_t>(n, 16);
  for (std::size_t i = 0; i < done; ++i) p[i] = v;
  while (done < n) {
    const std::size_t k = std::min(done, n - done);
    std::memcpy(p + done, p, k * sizeof *p);
    done += k;
  }
}

// Each 8-bit channel of x times a / 255, rounded, two channels at a time:
// the arithmetic of pixman's compositing.
inline std::uint32_t mulChannels(std::uint32_t x, std::uint32_t a) {
  std::uint32_t lo = (x & 0xFF00FFu) * a + 0x800080u;
  lo = ((lo + ((lo >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  std::uint32_t hi = ((x >> 8) & 0xFF00FFu) * a + 0x800080u;
  hi = (hi + ((hi >> 8) & 0xFF00FFu)) & 0xFF00FF00u;
  return hi | lo;
}

// Channel by channel x + y, saturated at 255.
inline std::uint32_t addChannels(std::uint32_t x, std::uint32_t y) {
  std::uint32_t lo = (x & 0xFF00FFu) + (y & 0xFF00FFu);
  lo = (lo | (0x1000100u - ((lo >> 8) & 0xFF00FFu))) & 0xFF00FFu;
  std::uint32_t hi = ((x >> 8) & 0xFF00FFu) + ((y >> 8) & 0xFF00FFu);
  hi = (hi | (0x1000100u - ((hi >> 8) & 0xFF00FFu))) & 0xFF00FFu;
  return lo | hi << 8;
}

}  // namespace host::pixel
