#pragma once
// The Format menu's geometry: aligning, distributing and sizing a selection
// of controls, and the snap grid. Plain functions of rectangles, so the
// window and the tests share one computation.

#include <QPoint>
#include <QRect>
#include <cstddef>
#include <vector>

namespace designer {

enum class Arrangement {
  AlignLeft,
  AlignRight,
  AlignTop,
  AlignBottom,
  AlignCentres,  // the centres on one vertical line
  AlignMiddles,  // the middles on one horizontal line
  DistributeHorizontally,
  DistributeVertically,
  SameWidth,
  SameHeight,
  SameSize,
};

// The new places of `rects`. Alignments and sizes follow rects[reference]
// (the selection's current control, which stays where it is). Distributing
// keeps the leftmost and rightmost (topmost and bottommost) where they are
// and makes the gaps between neighbours equal, to within a pixel.
std::vector<QRect> arrange(Arrangement how, const std::vector<QRect>& rects, std::size_t reference);

// How many controls an arrangement needs to do anything.
std::size_t minimumCount(Arrangement how);

// The nearest multiple of `step`.
int snap(int v, int step);
QPoint snap(const QPoint& p, int step);

}  // namespace designer
