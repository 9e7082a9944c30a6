#include "host/cairo/surface_impl.h"

#include <algorithm>
#include <cstring>

namespace host {

using pixel::fillRun;
using pixel::fillShort;

void CairoSurface::Impl::fillImage(std::uint32_t value) {
  // Whatever boxes are pending are painted over.
  dropBand();
  if (cleanKnown_ && value == cleanValue_) {
    // Only what differs from that colour needs it again, when next used.
    for (std::size_t y = 0; y < differs_.size(); ++y) {
      Columns& d = differs_[y];
      if (d.right < d.left) continue;
      stale_[y].add(d.left, d.right);
      d = Columns{};
      anyStale_ = true;
    }
    return;
  }
  flushCairo();
  const auto step = static_cast<std::size_t>(stride_) / sizeof(std::uint32_t);
  fillRun(reinterpret_cast<std::uint32_t*>(pixels_), step * static_cast<std::size_t>(imageHeight_), value);
  markDirty(0, 0, imageWidth_ - 1, imageHeight_ - 1);
  std::fill(differs_.begin(), differs_.end(), Columns{});
  std::fill(stale_.begin(), stale_.end(), Columns{});
  anyStale_ = false;
  cleanKnown_ = true;
  cleanValue_ = value;
}

bool CairoSurface::Impl::addEdge(int y) {
  int i = edgeCount_;
  while (i > 0 && edges_[i - 1] > y) --i;
  if (i > 0 && edges_[i - 1] == y) return true;
  if (edgeCount_ == kMaxEdges) return false;
  std::copy_backward(edges_ + i, edges_ + edgeCount_, edges_ + edgeCount_ + 1);
  edges_[i] = y;
  ++edgeCount_;
  return true;
}

void CairoSurface::Impl::dropBand() {
  boxCount_ = 0;
  edgeCount_ = 0;
}

void CairoSurface::Impl::flushBand() {
  if (boxCount_ == 0) return;
  flushCairo();
  if (band_.colours.size() != static_cast<std::size_t>(imageWidth_))
    band_.colours.assign(static_cast<std::size_t>(imageWidth_), 0);
  std::vector<Columns>& runs = band_.runs;
  // Between two edges every row is covered by the same boxes: their colours
  // in drawing order make the interval's row, and the columns they cover
  // join into runs (boxes come left to right along a symbol; others are
  // sorted first).
  for (int e = 0; e + 1 < edgeCount_; ++e) {
    const int top = edges_[e];
    runs.clear();
    bool inOrder = true;
    // Columns that may differ from the clean colour: those of the boxes in
    // another colour (a box in the clean colour over one of them leaves it
    // counted, which costs a later clear a few columns, nothing more).
    int inkLeft = imageWidth_, inkRight = -1;
    for (std::size_t k = 0; k < boxCount_; ++k) {
      const PendingBox& box = boxes_[k];
      if (box.top > top || box.bottom < top) continue;
      const auto width = static_cast<std::size_t>(box.right - box.left + 1);
      std::uint32_t* colours = band_.colours.data() + box.left;
      if (width <= 16)
        fillShort(colours, width, box.value);
      else
        fillRun(colours, width, box.value);
      if (!cleanKnown_ || box.value != cleanValue_)
        inkLeft = std::min(inkLeft, box.left), inkRight = std::max(inkRight, box.right);
      if (runs.empty() || box.left > runs.back().right + 1) {
        inOrder = inOrder && (runs.empty() || box.left > runs.back().right);
        runs.push_back({box.left, box.right});
      } else if (box.left >= runs.back().left) {
        runs.back().right = std::max(runs.back().right, box.right);
      } else {
        inOrder = false;
        runs.push_back({box.left, box.right});
      }
    }
    if (runs.empty()) continue;
    if (!inOrder) {
      std::sort(runs.begin(), runs.end(), [](const Columns& x, const Columns& y) { return x.left < y.left; });
      std::size_t n = 0;
      for (const Columns& run : runs) {
        if (n > 0 && run.left <= runs[n - 1].right + 1)
          runs[n - 1].right = std::max(runs[n - 1].right, run.right);
        else
          runs[n++] = run;
      }
      runs.resize(n);
    }
    band_.top = top, band_.bottom = edges_[e + 1] - 1;
    band_.left = runs.front().left, band_.right = runs.back().right;
    writeBand(inkLeft, inkRight);
  }
  dropBand();
}

void CairoSurface::Impl::writeBand(int inkLeft, int inkRight) {
  const std::uint32_t* colours = band_.colours.data();
  const std::vector<Columns>& runs = band_.runs;
  // Row by row: the row's stale columns reset and the runs of painted
  // columns copied in, in one pass. Rows with the same stale columns (most
  // of a band) take one row made up once.
  std::vector<std::uint32_t>& made = band_.made;
  std::vector<Columns>& pieces = band_.pieces;
  Columns madeFor{0, -2};  // the stale columns `made` and `pieces` are for (none yet)
  int dirtyLeft = band_.left, dirtyRight = band_.right;
  for (int y = band_.top; y <= band_.bottom; ++y) {
    const auto row = static_cast<std::size_t>(y);
    Columns& st = stale_[row];
    if (st.right < st.left) st = Columns{};
    if (st.left != madeFor.left || st.right != madeFor.right) {
      madeFor = st;
      pieces.clear();
      const std::uint32_t* from = colours;
      if (st.right >= st.left) {
        // The stale columns in the clean colour with the painted ones over
        // them; the pieces to write are their union.
        if (made.size() != static_cast<std::size_t>(imageWidth_)) made.resize(static_cast<std::size_t>(imageWidth_));
        fillRun(made.data() + st.left, static_cast<std::size_t>(st.right - st.left + 1), cleanValue_);
        for (const Columns& run : runs)
          std::memcpy(made.data() + run.left, colours + run.left,
                      static_cast<std::size_t>(run.right - run.left + 1) * sizeof(std::uint32_t));
        from = made.data();
        bool placed = false;
        for (const Columns& run : runs) {
          if (!placed && run.left > st.right + 1) {
            pieces.push_back(st);
            placed = true;
          }
          if (!placed && run.right >= st.left - 1) {
            pieces.push_back({std::min(run.left, st.left), std::max(run.right, st.right)});
            placed = true;
          } else if (placed && pieces.back().right >= run.left - 1) {
            pieces.back().right = std::max(pieces.back().right, run.right);
          } else {
            pieces.push_back(run);
          }
        }
        if (!placed) pieces.push_back(st);
        dirtyLeft = std::min(dirtyLeft, st.left), dirtyRight = std::max(dirtyRight, st.right);
      } else {
        pieces = runs;
      }
      band_.from = from;
    }
    // The rows from here on with the same stale columns take the same
    // pieces: their bookkeeping first, then their pixels in one pass of
    // copies alone.
    int last = y;
    while (last < band_.bottom) {
      const Columns& next = stale_[static_cast<std::size_t>(last + 1)];
      const bool none = next.right < next.left;
      if (none ? madeFor.right >= madeFor.left : next.left != madeFor.left || next.right != madeFor.right) break;
      ++last;
    }
    for (int k = y; k <= last; ++k) {
      const auto r = static_cast<std::size_t>(k);
      stale_[r] = Columns{};
      if (inkLeft <= inkRight) differs_[r].add(inkLeft, inkRight);
    }
    auto* pixels = reinterpret_cast<unsigned char*>(pixels_ + static_cast<std::ptrdiff_t>(y) * stride_);
    for (const Columns& piece : pieces) {
      const std::uint32_t* from = band_.from + piece.left;
      const auto bytes = static_cast<std::size_t>(piece.right - piece.left + 1) * sizeof(std::uint32_t);
      unsigned char* to = pixels + static_cast<std::ptrdiff_t>(piece.left) * 4;
      for (int k = y; k <= last; ++k, to += stride_) std::memcpy(to, from, bytes);
    }
    y = last;
  }
  markDirty(dirtyLeft, band_.top, dirtyRight, band_.bottom);
}

}  // namespace host
