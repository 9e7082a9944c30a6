#pragma once
// A barcode as an SVG document of its own: the bars as integer rectangles
// taken from the raster paint's pixels (runs of one colour merged across a
// row and down the rows they repeat in), so rasterised at 96 dpi they are the
// very pixels of the raster picture; the texts as <text> elements in the
// font, size, colour and position the picture uses.

#include <functional>
#include <string>
#include <vector>

#include "common/export.h"
#include "host/cairo/cairo_surface.h"

namespace host {

// Paints with `paint` on the raster `surface` (texts recorded, not drawn),
// and returns the document of its top left widthPx x heightPx pixels.
LSK_API std::string svgOfPaint(CairoSurface& surface, const std::function<void()>& paint, int widthPx, int heightPx);

// The document of `rows`, a paint's pixels drawn without its texts, on a
// background of `backColour`, with the texts that paint recorded; in `out`
// (whose capacity is reused).
LSK_API void svgDocument(const PixelRows& rows, Colour backColour, const std::vector<CairoSurface::TextRun>& texts,
                         std::string& out);

}  // namespace host
