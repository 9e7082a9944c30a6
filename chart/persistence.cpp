// The control's settings in the container's property store: the seven keys
// of the member table, read and written in its store order, each written
// with its default. The per-column data is working data and is not kept.
// Reading never fails as a whole: a value that does not convert leaves its
// property as it was, and so does a stored null.

#include <algorithm>

#include "chart/dispatch.h"
#include "chart/stelo.h"

namespace chart {

void Stelo::writeProperties(host::PropertyStore& store) const {
  host::writeStored(storedMembers(), *this, store, host::Defaults::Passed);
}

void Stelo::readProperties(host::PropertyStore& store) {
  // No notices, no layout, no drawing: the next resize or Graph_It does that.
  host::readStored(storedMembers(), *this, store, host::NullValue::Skips);
  // A CurrentColumn that did not convert keeps its earlier value, which may
  // lie above a smaller Columns just read.
  s_.CurrentColumn = std::min(s_.CurrentColumn, s_.Columns);
}

}  // namespace chart
