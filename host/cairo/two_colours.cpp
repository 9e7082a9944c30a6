#include <algorithm>
#include <cstdlib>

#include "host/cairo/surface_impl.h"

// The monochrome mode's last step: every pixel made the ink or the back
// colour before the pixels are handed out.

namespace host {

using pixel::pixelValue;

void CairoSurface::Impl::twoColours() {
  if (!mono_ || !pixels_ || !offColours_) return;
  // Luminance by the weights of ITU-R BT.601, from a pixel's value.
  auto luma = [](std::uint32_t v) { return 299 * (v >> 16 & 0xFF) + 587 * (v >> 8 & 0xFF) + 114 * (v & 0xFF); };
  const std::uint32_t ink = pixelValue(resolveColour(monoInk_)), back = pixelValue(resolveColour(back_));
  const long inkLuma = luma(ink), backLuma = luma(back);
  auto mapped = [&](std::uint32_t v) {
    const long y = luma(v);
    return std::labs(y - inkLuma) < std::labs(y - backLuma) ? ink : back;
  };
  // The 8 x 8 Bayer matrix: thresholds 0..63 spread evenly over each tile.
  static constexpr unsigned char kBayer[8][8] = {
      {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
      {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
      {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};
  auto dithered = [&](std::uint32_t v, int x, int y) {
    if (inkLuma == backLuma) return back;
    // 0 at the ink's luminance, 64 at the back colour's.
    const long level = std::clamp((luma(v) - inkLuma) * 64 / (backLuma - inkLuma), 0L, 64L);
    return level > kBayer[y & 7][x & 7] ? back : ink;
  };
  int top = imageHeight_, bottom = -1;
  for (int y = 0; y < imageHeight_; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(pixels_ + static_cast<std::ptrdiff_t>(y) * stride_);
    bool changed = false;
    for (int x = 0; x < imageWidth_; ++x) {
      const std::uint32_t v = row[x] | 0xFF000000u;
      if (v == back || v == ink) continue;
      row[x] = monoDither_ ? dithered(v, x, y) : mapped(v);
      changed = true;
    }
    if (changed) top = std::min(top, y), bottom = y;
  }
  offColours_ = false;
  if (bottom < 0) return;
  markDirty(0, top, imageWidth_ - 1, bottom);
  const std::uint32_t clean = cleanValue_ | 0xFF000000u;
  if (cleanKnown_ && clean != back && clean != ink) cleanKnown_ = false;
  syncPixels();  // cairo told of the pixels changed
}

}  // namespace host
