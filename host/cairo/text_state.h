#pragma once
// Text state shared by every surface drawn on one thread: pango contexts and
// font descriptions per font and kind of target, what itemizing learnt, the
// texts last shaped in each font (their glyph runs and extents), the glyph
// masks, and the shaper. A new surface finds all of it ready, so its first
// paint costs what a reused surface's does.
//
// Pango's default font map, and every font and context made from it, belongs
// to the thread that asked for it, so this state is one per thread: the
// batch's workers and Python's threads each draw with their own, and nothing
// is locked while drawing. What is costly to learn and the same everywhere
// (whether our shaper agrees with pango on a font) is shared by the whole
// process (item_shaper.cpp). Internal, not installed.

#include <pango/pangocairo.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/font.h"
#include "host/cairo/item_shaper.h"

namespace host::text {

constexpr double kPixelsPerPoint = 96.0 / 72.0;

// What is known of one glyph of a font: its logical rectangle, once
// measured, and its mask as cairo draws it at a whole-pixel origin, once
// drawn: its coverage (0..255) over the box dx..dx+width-1, dy..dy+height-1
// from that origin, and its ink extents as cairo measures them. Cairo clips
// what it draws to the measured extents of the glyphs drawn, which can cut
// off a faint edge of a glyph whose image is larger than its extents.
struct GlyphMask {
  struct Coverage {
    int dx = 0, dy = 0, width = 0, height = 0;
    std::vector<unsigned char> values;
    bool usable = false;  // false: cairo draws this glyph other than as one grey mask
    bool binary = true;   // every coverage 0 or 255 (text without antialiasing)
    double inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;  // from the origin
    // The mask's pixels in the text colour over the clean colour, row by
    // row, for rows of the image still all clean: the very values blending
    // each coverage there gives (0 leaves the clean colour, 255 is the text
    // colour), copied instead of blended. Made for one pair of colours.
    std::vector<std::uint32_t> overClean;
    std::uint32_t overCleanSolid = 0, overCleanBack = 0;
  } image;
  bool drawn = false;  // image made
  bool measured = false;
  int logicalY = 0, logicalHeight = 0;  // of the logical rectangle, in pango units
};

// One text in one font: either shaped as one run of glyphs in one font (the
// common case: no fallback font, no bidi, no underline), or a full layout.
struct CachedLayout {
  std::string text;  // UTF-8
  PangoGlyphString* glyphs = nullptr;
  PangoFont* font = nullptr;
  PangoLayout* layout = nullptr;
  bool measured = false;
  guint serial = 0;  // of the context when measured or shaped
  PangoRectangle logical{};

  PangoGlyphString* spare = nullptr;  // dropped glyphs' memory, for the next text shaped

  void dropGlyphs();
  PangoGlyphString* newGlyphs();
  CachedLayout() = default;
  CachedLayout(const CachedLayout&) = delete;
  CachedLayout& operator=(const CachedLayout&) = delete;
  ~CachedLayout();
};

struct ItemCache;

// One font on one kind of target (the target's font options and whether
// text is antialiased): its own pango context, so that the context's serial
// changes only when the target's font options do, and the texts last laid
// out in it.
struct FontEntry {
  common::Font font;
  bool fast = true;
  bool mono = false;
  cairo_font_options_t* targetOptions = nullptr;  // a copy
  PangoContext* context = nullptr;
  guint serial = 0;  // the context's, when layoutFor last looked
  PangoFontDescription* description = nullptr;
  PangoAttrList* attributes = nullptr;  // underline, strikethrough
  std::unique_ptr<ItemCache> items;
  std::vector<std::unique_ptr<CachedLayout>> layouts;  // most recently used last
  FontEntry() = default;
  FontEntry(const FontEntry&) = delete;
  FontEntry& operator=(const FontEntry&) = delete;
  ~FontEntry();
};

class TextState {
 public:
  // This thread's.
  static TextState& current();
  TextState();
  ~TextState();
  TextState(const TextState&) = delete;
  TextState& operator=(const TextState&) = delete;

  // The entry for `font` drawn through `cr` (whose target's font options
  // and matrix the context follows), made when new.
  FontEntry& entry(const common::Font& font, cairo_t* cr, bool fast, bool mono);
  // The text's layout in the entry's font: the last few texts of each font
  // keep their shaped runs or laid-out layouts and extents.
  CachedLayout& layoutFor(FontEntry& entry, std::u16string_view text);
  // Its pixel extent (logical rectangle), of " " for an empty text.
  CachedLayout& measure(FontEntry& entry, std::u16string_view text, double& w, double& h);

  // The record of a glyph of `font`, made empty when new; null for an id
  // beyond a font's 16 bits (pango's unknown and empty glyphs).
  GlyphMask* glyphRecord(PangoFont* font, unsigned glyph);
  // Draws the record's mask once.
  static void drawMask(PangoFont* font, unsigned glyph, GlyphMask& mask);
  // Starts the records again when there are too many; only between runs,
  // which hold pointers to them.
  void limitGlyphMasks();

 private:
  bool shape(FontEntry& entry, CachedLayout& layout);
  void shapeItem(FontEntry& entry, CachedLayout& layout, const PangoAnalysis& analysis);
  void runExtents(CachedLayout& layout);
  void dropGlyphMasks();

  struct FontMasks {
    PangoFont* font = nullptr;  // a reference held
    std::vector<std::unique_ptr<GlyphMask>> glyphs;  // by glyph id (glyph ids of a font are 16-bit)
    FontMasks() = default;
    FontMasks(const FontMasks&) = delete;
    FontMasks& operator=(const FontMasks&) = delete;
    ~FontMasks();
  };
  std::vector<std::unique_ptr<FontEntry>> entries_;  // most recently used last
  std::vector<std::unique_ptr<FontMasks>> glyphMasks_;
  FontMasks* lastMasks_ = nullptr;  // the font last asked for
  std::size_t glyphMaskCount_ = 0;
  ItemShaper shaper_;  // one item's glyphs, straight from harfbuzz
};

}  // namespace host::text
