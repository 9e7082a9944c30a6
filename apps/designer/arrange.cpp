#include "apps/designer/arrange.h"

#include <algorithm>
#include <numeric>

namespace designer {

namespace {

// Equal gaps along one axis: `start` and `length` read a rectangle's place
// and extent on it, `place` moves one there.
template <class Start, class Length, class Place>
void distribute(std::vector<QRect>& out, Start start, Length length, Place place) {
  const std::size_t n = out.size();
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return start(out[a]) < start(out[b]); });
  const QRect& first = out[order.front()];
  const QRect& last = out[order.back()];
  // The outermost keep their places: the span runs from the first one's
  // start to the last one's end.
  const int end = start(last) + length(last);
  long sum = 0;
  for (const QRect& r : out) sum += length(r);
  const long free = static_cast<long>(end - start(first)) - sum;
  long before = 0;  // the lengths of the ones placed so far
  for (std::size_t i = 0; i < n; ++i) {
    QRect& r = out[order[i]];
    const long gap = free * static_cast<long>(i) / static_cast<long>(n - 1);
    if (i > 0 && i + 1 < n) place(r, static_cast<int>(start(first) + before + gap));
    before += length(r);
  }
}

}  // namespace

std::size_t minimumCount(Arrangement how) {
  return how == Arrangement::DistributeHorizontally || how == Arrangement::DistributeVertically ? 3 : 2;
}

std::vector<QRect> arrange(Arrangement how, const std::vector<QRect>& rects, std::size_t reference) {
  std::vector<QRect> out = rects;
  if (rects.size() < minimumCount(how) || reference >= rects.size()) return out;
  const QRect ref = rects[reference];
  for (QRect& r : out) {
    switch (how) {
      case Arrangement::AlignLeft: r.moveLeft(ref.left()); break;
      case Arrangement::AlignRight: r.moveRight(ref.right()); break;
      case Arrangement::AlignTop: r.moveTop(ref.top()); break;
      case Arrangement::AlignBottom: r.moveBottom(ref.bottom()); break;
      // Centres of rectangles with odd and even widths differ by half a
      // pixel: the left edges follow twice the centre, rounded down.
      case Arrangement::AlignCentres: r.moveLeft(ref.left() + (ref.width() - r.width()) / 2); break;
      case Arrangement::AlignMiddles: r.moveTop(ref.top() + (ref.height() - r.height()) / 2); break;
      case Arrangement::SameWidth: r.setWidth(ref.width()); break;
      case Arrangement::SameHeight: r.setHeight(ref.height()); break;
      case Arrangement::SameSize: r.setSize(ref.size()); break;
      case Arrangement::DistributeHorizontally:
      case Arrangement::DistributeVertically: break;
    }
  }
  if (how == Arrangement::DistributeHorizontally)
    distribute(out, [](const QRect& r) { return r.left(); }, [](const QRect& r) { return r.width(); },
               [](QRect& r, int v) { r.moveLeft(v); });
  if (how == Arrangement::DistributeVertically)
    distribute(out, [](const QRect& r) { return r.top(); }, [](const QRect& r) { return r.height(); },
               [](QRect& r, int v) { r.moveTop(v); });
  return out;
}

int snap(int v, int step) {
  if (step <= 1) return v;
  const int down = v >= 0 ? v / step * step : -((-v + step - 1) / step * step);
  return v - down >= step - (v - down) ? down + step : down;
}

QPoint snap(const QPoint& p, int step) { return QPoint(snap(p.x(), step), snap(p.y(), step)); }

}  // namespace designer
