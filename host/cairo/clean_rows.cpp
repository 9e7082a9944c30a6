/*
 * Defers filling a cleared image until its rows are needed. staleImage records the clean colour
 * and marks every row stale; freshen fills the stale columns of the rows asked for and adds them
 * to one dirty box. syncPixels fills the rest and reports that box to cairo.
 */
#include "host/cairo/surface_impl.h"

#include <algorithm>

namespace host {

using pixel::fillRun;
using pixel::pixelValue;

void CairoSurface::Impl::markDirty(int l, int t, int r, int b) {
  if (dirtyRight_ < 0) {
    dirtyLeft_ = l, dirtyTop_ = t, dirtyRight_ = r, dirtyBottom_ = b;
  } else {
    dirtyLeft_ = std::min(dirtyLeft_, l), dirtyTop_ = std::min(dirtyTop_, t);
    dirtyRight_ = std::max(dirtyRight_, r), dirtyBottom_ = std::max(dirtyBottom_, b);
  }
}

void CairoSurface::Impl::freshen(int top, int bottom) {
  if (!anyStale_) return;
  flushCairo();
  top = std::max(top, 0);
  bottom = std::min(bottom, imageHeight_ - 1);
  for (int y = top; y <= bottom; ++y) {
    Columns& st = stale_[static_cast<std::size_t>(y)];
    if (st.right < st.left) continue;
    auto* pixels = reinterpret_cast<std::uint32_t*>(pixels_ + static_cast<std::ptrdiff_t>(y) * stride_);
    fillRun(pixels + st.left, static_cast<std::size_t>(st.right - st.left + 1), cleanValue_);
    markDirty(st.left, y, st.right, y);
    st = Columns{};
  }
  // Partial passes leave the flag set, even when together they covered every row.
  if (top == 0 && bottom == imageHeight_ - 1) anyStale_ = false;
}

void CairoSurface::Impl::staleImage() {
  if (!directWrites()) return;
  const Colour c = resolveColour(back_);
  cleanValue_ = pixelValue(c);
  cleanKnown_ = true;
  std::fill(differs_.begin(), differs_.end(), Columns{});
  std::fill(stale_.begin(), stale_.end(), Columns{0, imageWidth_ - 1});
  anyStale_ = true;
}

void CairoSurface::Impl::syncPixels() {
  flushBand();
  // Filling rows grows the dirty box, so this must precede the test for an empty one.
  freshen(0, imageHeight_ - 1);
  if (dirtyRight_ < 0) return;
  // The box's edges are inclusive: columns 3 to 5 give width 3.
  cairo_surface_mark_dirty_rectangle(target_, dirtyLeft_, dirtyTop_, dirtyRight_ - dirtyLeft_ + 1,
                                     dirtyBottom_ - dirtyTop_ + 1);
  dirtyRight_ = -1;
}

}  // namespace host
