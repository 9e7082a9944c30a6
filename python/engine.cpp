/*
 * Fills in the engines' longer methods: both pixels() calls have the image paint, then hand back a
 * view whose data pointer still belongs to the image, and a chart's size is checked before it is
 * applied.
 */
#include "python/engine.h"

#include <string>

#include "common/error.h"

namespace pylvx {

// ---------------------------------------------------------------- barcode

std::optional<barcode::ImageSize> BarcodeEngine::imageSize() const {
  if (!size) return std::nullopt;
  return barcode::ImageSize{size->first, size->second};
}

Pixels BarcodeEngine::pixels() {
  const host::PixelRows rows = image_.pixelRows(imageSize());
  return {rows.width, rows.height, rows.data, rows.stride};
}

// ---------------------------------------------------------------- chart

// The command line's bound on a side: 150,000 twips.
constexpr int kMaxChartSide = 10000;

void ChartEngine::setSize(int widthPx, int heightPx) {
  // Both sides are checked before the resize, so a refused size leaves the chart as it was: 10000
  // x 1 passes, 10001 x 1 and 0 x 5 raise.
  if (widthPx < 1 || heightPx < 1 || widthPx > kMaxChartSide || heightPx > kMaxChartSide)
    common::raise(common::kInvalidArgument, "Invalid procedure call or argument: a chart's size is 1 to " +
                                                std::to_string(kMaxChartSide) + " pixels a side");
  image_.resize(widthPx, heightPx);
}

Pixels ChartEngine::pixels() {
  const host::PixelRows rows = image_.pixelRows();
  return {rows.width, rows.height, rows.data, rows.stride};
}

}  // namespace pylvx
