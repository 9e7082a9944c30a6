#pragma once
// The drawing surface on cairo and pango: an image surface for the screen and
// raster files, or any cairo target (SVG, PDF) for vector output. Boxes and
// lines are drawn with antialiasing off at whole pixels, so a box covers
// exactly the pixels between its corners.

#include <functional>
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "host/surface.h"
#include "common/export.h"

// cairo and pango appear here only as pointers, so a program using the
// surface needs neither library's headers.
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoAttrList PangoAttrList;
typedef struct _PangoFont PangoFont;
typedef struct _PangoAnalysis PangoAnalysis;

namespace host {

class ItemShaper;  // internal: host/cairo/item_shaper.h, not installed

// The largest raster surface: 256 Mpixel (2^28 pixels, 1 GiB of pixels at 4
// bytes each; writing its BMP needs 3 bytes more per pixel). A raster size
// beyond it raises 7 (Out of memory) before anything is allocated; vector
// targets hold no pixels and have no such limit.
constexpr long long kMaxSurfacePixels = 1LL << 28;

class LSK_API CairoSurface final : public DrawingSurface {
 public:
  // A raster surface of the given size in pixels; raises 7 beyond
  // kMaxSurfacePixels.
  CairoSurface(int widthPx, int heightPx);
  // Draws onto `target` (owned from now on), whose size in pixels is given.
  // image() reads back only image targets.
  CairoSurface(cairo_surface_t* target, int widthPx, int heightPx);
  ~CairoSurface() override;
  CairoSurface(const CairoSurface&) = delete;
  CairoSurface& operator=(const CairoSurface&) = delete;

  // Called by refresh(); hosts set it to schedule a repaint.
  void setRefreshHandler(std::function<void()> handler) { onRefresh_ = std::move(handler); }
  // Finishes a vector target (writes the file); raises 57 on a cairo failure.
  void finish();
  // The target, up to date with every pixel drawn, to read only (a cairo
  // source).
  cairo_surface_t* source() const {
    syncPixels();
    return target_;
  }
  // The same, for a caller that may also draw on it.
  cairo_surface_t* target() const {
    syncPixels();
    cleanKnown_ = false;  // the caller may draw on it
    return target_;
  }

  // Right and bottom pixel (inclusive) of everything drawn since the last
  // clear in a colour other than the background, unclipped; -1 when nothing
  // was drawn. Hosts use it to size a surface to its content.
  int inkRight() const { return inkRight_; }
  int inkBottom() const { return inkBottom_; }

  // One printed text, as a vector document shows it: left edge and baseline
  // in pixels, the width the surface measured, the font asked for and the
  // family that drew it.
  struct TextRun {
    double x = 0, baseline = 0, width = 0;
    std::string text;  // UTF-8
    Colour colour = 0;  // resolved, 0x00BBGGRR
    common::Font font;
    double sizePx = 0;
    std::string family;  // the family the font map chose for font.name
  };
  // While set, printing records its texts here instead of drawing glyphs
  // (an opaque text background is still drawn); boxes draw as ever.
  void recordText(std::vector<TextRun>* runs) { textRuns_ = runs; }

  // Text in one font and direction is shaped as one run of glyphs instead of
  // a full layout, for the same pixels and extents at a fraction of the cost;
  // off, every text is laid out in full (to compare the two).
  void setFastText(bool on) {
    fastText_ = on;
    dropLayouts();
  }

  void setScaleMode(ScaleMode mode) override;
  ScaleMode scaleMode() const override { return mode_; }
  void setUserScale(double left, double top, double right, double bottom) override;
  double scaleWidth() const override;
  double scaleHeight() const override;

  void clear() override;
  void filledBox(double x1, double y1, double x2, double y2, Colour colour) override;
  // Into an image target's pixels, the run's boxes go in one pass.
  void filledBoxes(const Box* boxes, std::size_t count) override;
  void line(double x1, double y1, double x2, double y2, Colour colour) override;
  void setFillColour(Colour colour) override { fillColour_ = colour; }
  void setFillSolid(bool solid) override { fillSolid_ = solid; }
  void circleSector(double cx, double cy, double radius, Colour outline, double start, double end) override;

  void setCurrentX(double x) override { curX_ = x; }
  void setCurrentY(double y) override { curY_ = y; }
  double currentX() const override { return curX_; }
  double currentY() const override { return curY_; }
  void setTextTransparent(bool transparent) override { transparent_ = transparent; }
  void setTextColour(Colour colour) override { textColour_ = colour; }
  void print(std::u16string_view text) override;
  double textWidth(std::u16string_view text) override;
  double textHeight(std::u16string_view text) override;

  common::FontRef font() const override { return font_; }
  void setFont(common::FontRef font) override;

  Colour backColour() const override { return back_; }
  void setBackColour(Colour colour) override { back_ = colour; }
  Colour foreColour() const override { return fore_; }
  void setForeColour(Colour colour) override { fore_ = colour; }

  void refresh() override;

  void setPersistentImage(bool on) override { persistent_ = on; }
  bool persistentImage() const override { return persistent_; }
  Picture image() const override;
  // Straight from the image target's pixels.
  void writeImageBMP(const std::string& path) const override;
  // The top left widthPx x heightPx pixels (at most the whole surface).
  Picture image(int widthPx, int heightPx) const;
  // The same pixels where they are, for writing without a copy: valid until
  // the next drawing call or resize. Image targets only.
  PixelRows pixelRows(int widthPx, int heightPx) const;

  int pixelWidth() const override { return width_; }
  int pixelHeight() const override { return height_; }
  // Raises 7 for a raster surface beyond kMaxSurfacePixels, keeping the
  // surface as it was.
  void resize(int widthPx, int heightPx) override;
  int left() const override { return left_; }
  int top() const override { return top_; }
  void move(int leftPx, int topPx) override {
    left_ = leftPx;
    top_ = topPx;
  }
  bool visible() const override { return visible_; }
  void setVisible(bool on) override { visible_ = on; }

 private:
  void attach(cairo_surface_t* target);
  // A raster image of this size, over the memory of the last one when that
  // can be reused; raises 7 when memory runs out.
  cairo_surface_t* newImage(int widthPx, int heightPx);
  struct PixelMemory;
  std::shared_ptr<PixelMemory> memory_;
  unsigned contextReferences_ = 0;  // references cr_ holds to target_
  void setSource(Colour c);
  double pxX(double x) const { return (x - originX_) * unitX_; }
  double pxY(double y) const { return (y - originY_) * unitY_; }
  // Pixel extent of `text` in the current font (logical rectangle), and the
  // layout measured (of " " for an empty text).
  struct CachedLayout;
  CachedLayout& measure(std::u16string_view text, double& w, double& h);
  // A layout of `text` in the current font. The last few texts keep their
  // laid-out layouts and extents: a paint measures "X" and prints its texts,
  // and the next paint asks for the same ones again.
  CachedLayout& layoutFor(std::u16string_view text);
  // Shapes the entry's text as one glyph run when a layout of it would be
  // just that run; false when it needs the full layout.
  bool shape(CachedLayout& entry);
  void shapeItem(CachedLayout& entry, const PangoAnalysis& analysis);
  struct ItemCache;
  std::unique_ptr<ItemCache> itemCache_;
  std::unique_ptr<ItemShaper> shaper_;  // one item's glyphs, straight from harfbuzz
  void dropLayouts();
  // Draws a shaped run with its baseline's left end at (x, y) straight into
  // an image target's pixels, from masks of the glyphs cairo drew once, by
  // the very arithmetic cairo's glyph compositing uses; false (nothing
  // drawn) where that would not give cairo's pixels: no pixels at hand,
  // glyphs whose ink overlaps, colour or missing glyphs.
  bool drawGlyphs(const CachedLayout& run, double x, double y);
  struct PlacedGlyph;
  // Blends a run whose glyphs share pixels through one mask of them all.
  void blendRunMask(const std::vector<PlacedGlyph>& placed, std::uint32_t solid);
  // One row of coverage `m` in `solid` over the pixels `d`, as cairo
  // composites through an 8-bit mask (blend_ ready for `solid`).
  void blendRow(std::uint32_t* d, const unsigned char* m, std::size_t width, std::uint32_t solid) const;
  // Text drew into columns l..r of rows t..b: dirty for cairo, and no longer
  // known to be clean.
  void textDrawn(long l, long t, long r, long b);
  struct GlyphMask;
  struct FontMasks;
  // The surface's record of a glyph of `font`, made empty when new; null for
  // an id beyond a font's 16 bits (pango's unknown and empty glyphs).
  GlyphMask* glyphRecord(PangoFont* font, unsigned glyph);
  // Draws the record's mask once.
  void drawMask(PangoFont* font, unsigned glyph, GlyphMask& mask);
  // The run's logical rectangle, added up from its glyphs' as
  // pango_glyph_string_extents does, their rectangles measured once.
  void runExtents(CachedLayout& entry);
  // Starts the records again when there are too many; only between runs,
  // which hold pointers to them.
  void limitGlyphMasks();
  void dropGlyphMasks();
  // Inline (defined where they are used): a box's path is a few of these.
  inline void addInk(Colour colour, long right, long bottom);
  // Fills pixels l..r, t..b (inclusive, clipped to the image) with an opaque
  // colour, straight into an image target's pixels; false for other targets,
  // which draw through cairo.
  inline bool fillPixels(long l, long t, long r, long b, Colour colour);
  // Adds a box of pixels (clipped, not empty) to the pending ones: a whole
  // image fills at once, a box touching the last one in its rows and colour
  // joins it.
  inline void pend(int left, int top, int right, int bottom, std::uint32_t value);
  // The whole image in one opaque pixel value (a clear).
  void fillImage(std::uint32_t value);
  // Writes the pending boxes into the pixels, or forgets them.
  void flushBand() const;
  void dropBand() const;
  // Writes rows band_.top..band_.bottom from band_'s row and runs; the
  // columns inkLeft..inkRight may differ from the clean colour.
  void writeBand(int inkLeft, int inkRight) const;
  void markDirty(int l, int t, int r, int b) const;
  // Boxes written straight into the pixels are told to cairo once, before
  // cairo next draws or the pixels are handed out, not box by box; and cairo
  // is flushed before the first box after it drew.
  void syncPixels() const;
  void cairoDraws() {
    syncPixels();
    cairoPending_ = true;
    cleanKnown_ = false;  // cairo may draw anywhere
  }
  // A new image's memory holds anything: every pixel of it counts as stale
  // in the background colour, reset when its row is first drawn or read
  // (with the boxes over it, in the same pass), so the clear that follows
  // writes nothing yet.
  void staleImage();
  // Resets the stale columns of rows top..bottom (all rows: 0, height - 1)
  // to the clean colour.
  void freshen(int top, int bottom) const;

  cairo_surface_t* target_ = nullptr;
  // The target's pixels when it is a 32-bit image (RGB24 or ARGB32), whose
  // opaque boxes are written directly: a box is whole pixels of one colour,
  // so this gives the very pixels cairo's unantialiased fill gives.
  unsigned char* pixels_ = nullptr;
  int stride_ = 0, imageWidth_ = 0, imageHeight_ = 0;
  mutable int dirtyLeft_ = 0, dirtyTop_ = 0, dirtyRight_ = -1, dirtyBottom_ = -1;  // boxes not told to cairo yet
  mutable bool cairoPending_ = false;  // cairo drew since the last flush
  // Boxes are kept, in drawing order, until the pixels are next needed
  // (cairo draws, glyphs are blended, the pixels are read), then written row
  // by row: the rows fall into a few intervals covered by the same boxes
  // (the bars of a symbol, and the taller guard bars below them), and each
  // interval's row is made up once, the last box's colour winning in each
  // column, and copied to every row of the interval. Each row is written
  // once, however many boxes cross it: the same pixels as the boxes one by
  // one, at a fraction of the stores.
  struct PendingBox {
    int left, top, right, bottom;
    std::uint32_t value;
  };
  mutable std::vector<PendingBox> boxes_;  // the first boxCount_ are pending
  mutable std::size_t boxCount_ = 0;
  // The rows where the set of covering boxes changes: each pending box's top
  // and bottom + 1, ascending, distinct. Bounded, so that writing costs at
  // most a few passes over the pending boxes; a box with new rows beyond
  // it, or a box beyond kMaxPendingBoxes, writes the pending ones first.
  static constexpr int kMaxEdges = 16;
  static constexpr std::size_t kMaxPendingBoxes = 1024;
  mutable int edges_[kMaxEdges] = {};
  mutable int edgeCount_ = 0;
  bool addEdge(int y) const;
  struct Columns {
    int left = 0, right = -1;  // right < left: none
    void add(int l, int r) {
      if (right < left) {
        left = l, right = r;
      } else {
        left = std::min(left, l), right = std::max(right, r);
      }
    }
  };
  // One interval's row being written: its rows, its colours, the runs of
  // columns its boxes cover (ascending, apart), and writeBand's work: a row
  // made up of the clean colour and the painted columns, the pieces of a row
  // to write and where they come from.
  struct Band {
    int top = 0, bottom = -1, left = 0, right = -1;
    std::vector<std::uint32_t> colours;  // per column of the image
    std::vector<Columns> runs, pieces;
    std::vector<std::uint32_t> made;
    const std::uint32_t* from = nullptr;
  };
  mutable Band band_;
  // What a clear may skip: when cleanKnown_, every pixel of a row outside
  // its `differs` columns holds cleanValue_, so clearing to that colour
  // needs only those columns; and clearing only marks them `stale`, to be
  // reset when the row is next drawn or read, so the boxes then drawn over
  // them do it in the same pass. A symbol leaves its margins and the rows
  // above and below its bars and text alone, paint after paint.
  mutable std::vector<Columns> differs_, stale_;  // per row
  mutable bool cleanKnown_ = false, anyStale_ = false;
  mutable std::uint32_t cleanValue_ = 0;
  // Glyph masks by font and glyph; each font is held while its masks are.
  std::vector<std::unique_ptr<FontMasks>> glyphMasks_;
  FontMasks* lastMasks_ = nullptr;  // the font last asked for
  std::size_t glyphMaskCount_ = 0;
  std::vector<PlacedGlyph> placedGlyphs_;  // drawGlyphs' list, kept to save allocating
  std::vector<unsigned char> runMask_;     // blendRunMask's mask, kept likewise
  struct Blend {
    bool ready = false;
    std::uint32_t solid = 0, over = 0;  // text colour and the pixel value onClean is over
    std::uint32_t in[256], onClean[256];
  };
  Blend blend_;
  cairo_t* cr_ = nullptr;
  PangoContext* context_ = nullptr;
  unsigned serial_ = 0;  // the text context's, when layoutFor last looked
  std::vector<std::unique_ptr<CachedLayout>> layouts_;  // most recently used last
  PangoFontDescription* fontDescription_ = nullptr;    // of layoutFont_
  PangoAttrList* fontAttributes_ = nullptr;            // underline, strikethrough of layoutFont_
  int width_ = 0, height_ = 0;
  int left_ = 0, top_ = 0;
  int inkRight_ = -1, inkBottom_ = -1;
  bool visible_ = true;
  ScaleMode mode_ = ScaleMode::Pixels;
  double originX_ = 0, originY_ = 0, unitX_ = 1, unitY_ = 1;  // units to pixels
  double userLeft_ = 0, userTop_ = 0, userRight_ = 0, userBottom_ = 0;
  double curX_ = 0, curY_ = 0;
  bool transparent_ = true;
  bool persistent_ = false;
  bool fillSolid_ = false;
  bool fastText_ = true;
  std::vector<TextRun>* textRuns_ = nullptr;
  Colour back_ = rgb(255, 255, 255);
  Colour fore_ = rgb(0, 0, 0);
  Colour textColour_ = rgb(0, 0, 0);
  Colour fillColour_ = rgb(0, 0, 0);
  common::FontRef font_;
  common::Font layoutFont_;  // the font the cached layouts are set up with
  bool layoutFontSet_ = false;
  std::function<void()> onRefresh_;
};

// The font a new surface starts with: a sans family at 8.25 pt.
LSK_API common::FontRef defaultFont();

// Draws a control as its container shows it onto `dst`: `back` over the
// whole target, then each visible box (a CairoSurface) at its place, clipped
// to its size. Raises 7 when cairo runs out of memory, 57 on any other
// failure.
LSK_API void composeBoxes(cairo_surface_t* dst, Colour back, std::initializer_list<const DrawingSurface*> boxes);

}  // namespace host
