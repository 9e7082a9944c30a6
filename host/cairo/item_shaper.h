#pragma once
// Shaping one item of plain left-to-right text with harfbuzz directly, for
// the glyph string pango_shape_with_flags gives for it. Pango wraps the same
// call in work a one-item text does not need (a font wrapper per call, a
// buffer taken from a shared pool, the language looked up by name, the
// features collected again); here the buffer, the language and each font's
// features are kept from one text to the next.

#include <memory>
#include <string_view>

#include "common/export.h"

typedef struct _PangoAnalysis PangoAnalysis;
typedef struct _PangoGlyphString PangoGlyphString;

namespace host {

class LSK_API ItemShaper {
 public:
  ItemShaper();
  ~ItemShaper();
  ItemShaper(const ItemShaper&) = delete;
  ItemShaper& operator=(const ItemShaper&) = delete;

  // Shapes the whole of utf8, one item of level 0 and horizontal gravity
  // without extra attributes, as pango_shape_with_flags would with
  // PANGO_SHAPE_ROUND_POSITIONS when round is set. False, with glyphs untouched, when this shaper does not
  // take the item: another kind of item, a font it has not found to agree
  // with pango on a sample of texts, or a character the font lacks (pango
  // shows a box for it). Then the caller shapes with pango.
  bool shape(std::string_view utf8, const PangoAnalysis& item, bool round, PangoGlyphString* glyphs);

  // Shapes without the check against pango, for tests that compare the two.
  bool shapeUnchecked(std::string_view utf8, const PangoAnalysis& item, bool round, PangoGlyphString* glyphs);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
