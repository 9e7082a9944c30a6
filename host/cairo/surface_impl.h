#pragma once
// CairoSurface's state and its parts, each in a file of its own:
//   cairo_surface.cpp   the public calls, scale, targets, boxes, lines and sectors
//   image_memory.cpp    pixel memory reused from one image to the next
//   box_bands.cpp       pending boxes, written band by band
//   clean_rows.cpp      what each row still holds of the clean colour, and
//                       the synchronisation of the pixels with cairo
//   surface_text.cpp    printing and measuring through the thread's text state
//   glyph_blend.cpp     glyph masks blended straight into the pixels
//   two_colours.cpp     monochrome pictures: every pixel the ink or the back colour
//   cairo_sync.h        the RAII guard every drawing through cairo goes through
// and, shared by the surfaces of a thread (text_state.h):
//   text_state.cpp      fonts per kind of target, itemizing learnt, shaped runs cached
//   glyph_masks.cpp     each glyph's mask as cairo draws it, drawn once
// Internal, not installed.

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/cairo/cairo_surface.h"
#include "host/cairo/cairo_sync.h"
#include "host/cairo/pixel_ops.h"
#include "host/cairo/text_state.h"

namespace host {

// Pixel memory of a raster surface's images, freed with the last image made
// over it. A surface that is resized (a batch sizes it to each picture)
// makes its next image over the same memory when it is large enough and no
// one else holds the old image: no allocation, and none of the page faults
// a freshly mapped picture of 128 KiB or more costs on every line.
class ImageMemory {
 public:
  // A raster image of this size, over the memory of the last one when
  // `reusable` (no one but the surface holds the last image) and it is
  // large enough; raises 7 when memory runs out.
  cairo_surface_t* newImage(int widthPx, int heightPx, bool reusable);
  // Whether the last image's memory is held by that image alone.
  bool heldOnce() const { return memory_ && memory_.use_count() == 2; }

 private:
  struct Memory;
  std::shared_ptr<Memory> memory_;
};

struct CairoSurface::Impl {
  Impl();
  ~Impl();

  // --- targets (cairo_surface.cpp)
  void attach(cairo_surface_t* target);
  cairo_surface_t* newImage(int widthPx, int heightPx);
  void setSource(cairo_t* cr, Colour c) const;
  double pxX(double x) const { return (x - originX_) * unitX_; }
  double pxY(double y) const { return (y - originY_) * unitY_; }
  void clear();
  void filledBox(double x1, double y1, double x2, double y2, Colour colour);
  void filledBoxes(const Box* boxes, std::size_t count);
  void line(double x1, double y1, double x2, double y2, Colour colour);
  void circleSector(double cx, double cy, double radius, Colour outline, double start, double end);
  void resize(int widthPx, int heightPx);
  void setUserScale(double left, double top, double right, double bottom);
  void setScaleMode(ScaleMode mode);
  PixelRows pixelRows(int widthPx, int heightPx);
  // In monochrome, makes every pixel the ink or the back colour.
  void twoColours();
  Picture image(int widthPx, int heightPx);
  inline void addInk(Colour colour, long right, long bottom);

  // --- text (surface_text.cpp)
  text::FontEntry& fontEntry();
  void print(std::u16string_view text);
  double textWidth(std::u16string_view text);
  double textHeight(std::u16string_view text);

  // --- glyphs into the pixels (glyph_blend.cpp)
  // Draws a shaped run with its baseline's left end at (x, y) straight into
  // an image target's pixels, from masks of the glyphs cairo drew once, by
  // the very arithmetic cairo's glyph compositing uses; false (nothing
  // drawn) where that would not give cairo's pixels: no pixels at hand,
  // glyphs whose ink overlaps, colour or missing glyphs.
  bool drawGlyphs(text::TextState& state, const text::CachedLayout& run, double x, double y);
  struct PlacedGlyph {
    text::GlyphMask::Coverage* mask;
    long x, y;  // the mask's top left pixel
  };
  // Blends a run whose glyphs share pixels through one mask of them all.
  void blendRunMask(const std::vector<PlacedGlyph>& placed, std::uint32_t solid);
  // One row of coverage `m` in `solid` over the pixels `d`, as cairo
  // composites through an 8-bit mask (blend_ ready for `solid`).
  void blendRow(std::uint32_t* d, const unsigned char* m, std::size_t width, std::uint32_t solid) const;
  // Text drew into columns l..r of rows t..b: dirty for cairo, and no longer
  // known to be clean.
  void textDrawn(long l, long t, long r, long b);

  // --- pending boxes (box_bands.cpp)
  // Fills pixels l..r, t..b (inclusive, clipped to the image) with an opaque
  // colour, straight into an image target's pixels; false for other targets
  // and with direct pixels off, which draw through cairo.
  inline bool fillPixels(long l, long t, long r, long b, Colour colour);
  // Adds a box of pixels (clipped, not empty) to the pending ones: a whole
  // image fills at once, a box touching the last one in its rows and colour
  // joins it.
  inline void pend(int left, int top, int right, int bottom, std::uint32_t value);
  // The whole image in one opaque pixel value (a clear).
  void fillImage(std::uint32_t value);
  // Writes the pending boxes into the pixels, or forgets them.
  void flushBand();
  void dropBand();
  // Writes rows band_.top..band_.bottom from band_'s row and runs; the
  // columns inkLeft..inkRight may differ from the clean colour.
  void writeBand(int inkLeft, int inkRight);
  bool addEdge(int y);

  // --- clean rows and the synchronisation with cairo (clean_rows.cpp)
  void markDirty(int l, int t, int r, int b);
  // Boxes written straight into the pixels are told to cairo once, before
  // cairo next draws or the pixels are handed out, not box by box; and cairo
  // is flushed before the first box after it drew.
  void syncPixels();
  // What CairoDraw does before cairo draws.
  void cairoWillDraw() {
    syncPixels();
    offColours_ = true;  // cairo may draw in any colour
    cairoPending_ = true;
    cleanKnown_ = false;  // cairo may draw anywhere
  }
  // Cairo's own drawing finished before the pixels are written directly.
  void flushCairo() {
    if (cairoPending_) {
      cairo_surface_flush(target_);
      cairoPending_ = false;
    }
  }
  // A new image's memory holds anything: every pixel of it counts as stale
  // in the background colour, reset when its row is first drawn or read
  // (with the boxes over it, in the same pass), so the clear that follows
  // writes nothing yet.
  void staleImage();
  // Resets the stale columns of rows top..bottom (all rows: 0, height - 1)
  // to the clean colour.
  void freshen(int top, int bottom);

  // The target and its cairo context.
  cairo_surface_t* target_ = nullptr;
  CairoContext cairo_;
  unsigned contextReferences_ = 0;  // references cairo_ holds to target_
  ImageMemory memory_;
  // The target's pixels when it is a 32-bit image (RGB24 or ARGB32), whose
  // opaque boxes are written directly: a box is whole pixels of one colour,
  // so this gives the very pixels cairo's unantialiased fill gives.
  unsigned char* pixels_ = nullptr;
  // pixels_ is written directly (boxes, clears, glyphs); off, only read.
  bool direct_ = true;
  bool directWrites() const { return direct_ && pixels_; }
  int stride_ = 0, imageWidth_ = 0, imageHeight_ = 0;
  int dirtyLeft_ = 0, dirtyTop_ = 0, dirtyRight_ = -1, dirtyBottom_ = -1;  // boxes not told to cairo yet
  bool cairoPending_ = false;  // cairo drew since the last flush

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
  std::unique_ptr<PendingBox[]> boxes_;  // the first boxCount_ are pending
  std::size_t boxCount_ = 0, boxCapacity_ = 0;
  // The rows where the set of covering boxes changes: each pending box's top
  // and bottom + 1, ascending, distinct. Bounded, so that writing costs at
  // most a few passes over the pending boxes; a box with new rows beyond
  // it, or a box beyond kMaxPendingBoxes, writes the pending ones first.
  static constexpr int kMaxEdges = 16;
  static constexpr std::size_t kMaxPendingBoxes = 1024;
  int edges_[kMaxEdges] = {};
  int edgeCount_ = 0;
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
  Band band_;
  // What a clear may skip: when cleanKnown_, every pixel of a row outside
  // its `differs` columns holds cleanValue_, so clearing to that colour
  // needs only those columns; and clearing only marks them `stale`, to be
  // reset when the row is next drawn or read, so the boxes then drawn over
  // them do it in the same pass. A symbol leaves its margins and the rows
  // above and below its bars and text alone, paint after paint.
  std::vector<Columns> differs_, stale_;  // per row
  bool cleanKnown_ = false, anyStale_ = false;
  std::uint32_t cleanValue_ = 0;

  // Glyph blending's work, kept to save allocating.
  std::vector<PlacedGlyph> placedGlyphs_;  // drawGlyphs' list
  std::vector<unsigned char> runMask_;     // blendRunMask's mask
  struct Blend {
    bool ready = false;
    std::uint32_t solid = 0, over = 0;  // text colour and the pixel value onClean is over
    std::uint32_t in[256], onClean[256];
  };
  Blend blend_;

  // Drawing state.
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
  bool mono_ = false;
  Colour monoInk_ = 0;
  // In monochrome: whether a pixel may be other than the ink and the back
  // colour (cairo drew, a box or a glyph in a third colour, a colour
  // changed), so that twoColours has work; the pixel values it keeps to.
  bool offColours_ = true;
  std::uint32_t monoInkPx_ = 0, monoBackPx_ = 0;
  void monoColoursChanged() {
    const std::uint32_t ink = pixel::pixelValue(resolveColour(monoInk_));
    const std::uint32_t back = pixel::pixelValue(resolveColour(back_));
    if (ink != monoInkPx_ || back != monoBackPx_) offColours_ = true;
    monoInkPx_ = ink, monoBackPx_ = back;
  }
  void noteValue(std::uint32_t value) {
    if (mono_ && value != monoInkPx_ && value != monoBackPx_) offColours_ = true;
  }
  bool monoDither_ = false;
  std::vector<TextRun>* textRuns_ = nullptr;
  Colour back_ = rgb(255, 255, 255);
  Colour fore_ = rgb(0, 0, 0);
  Colour textColour_ = rgb(0, 0, 0);
  Colour fillColour_ = rgb(0, 0, 0);
  common::FontRef font_;
  std::function<void()> onRefresh_;
};

// Inline: every box of a symbol comes this way.
// Inlined where it is called: every box of a symbol comes this way.
[[gnu::always_inline]] inline bool CairoSurface::Impl::fillPixels(long l, long t, long r, long b, Colour colour) {
  if (!directWrites()) return false;
  l = std::max(l, 0L);
  t = std::max(t, 0L);
  r = std::min(r, static_cast<long>(imageWidth_) - 1);
  b = std::min(b, static_cast<long>(imageHeight_) - 1);
  if (l > r || t > b) return true;
  pend(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b), pixel::pixelValue(pixel::resolved(colour)));
  return true;
}

[[gnu::always_inline]] inline void CairoSurface::Impl::pend(int left, int top, int right, int bottom, std::uint32_t value) {
  noteValue(value);
  if (left == 0 && top == 0 && right == imageWidth_ - 1 && bottom == imageHeight_ - 1) {
    fillImage(value);
    return;
  }
  if (boxCount_ > 0) {
    // A box of the last one's rows and colour touching it (a space after a
    // bar's trailing strip) makes one box with it: nothing came in between.
    PendingBox& last = boxes_[boxCount_ - 1];
    if (last.top == top && last.bottom == bottom && last.value == value && left <= last.right + 1 &&
        right >= last.left - 1) {
      last.left = std::min(last.left, left), last.right = std::max(last.right, right);
      return;
    }
  }
  if (boxCount_ == boxCapacity_) {
    if (!boxes_) {
      // Once, and left uninitialised (each box is stored before it is read):
      // a push is then a store.
      boxes_.reset(new PendingBox[kMaxPendingBoxes]);
      boxCapacity_ = kMaxPendingBoxes;
    } else {
      flushBand();
    }
  }
  // A box over the last one's rows (most of a symbol's) adds no edges.
  if ((boxCount_ == 0 || boxes_[boxCount_ - 1].top != top || boxes_[boxCount_ - 1].bottom != bottom) &&
      (!addEdge(top) || !addEdge(bottom + 1))) {
    flushBand();
    addEdge(top), addEdge(bottom + 1);
  }
  boxes_[boxCount_++] = {left, top, right, bottom, value};
}

inline void CairoSurface::Impl::addInk(Colour colour, long right, long bottom) {
  if (pixel::resolved(colour) == pixel::resolved(back_)) return;
  inkRight_ = static_cast<int>(std::clamp<long>(std::max<long>(inkRight_, right), -1, 1 << 20));
  inkBottom_ = static_cast<int>(std::clamp<long>(std::max<long>(inkBottom_, bottom), -1, 1 << 20));
}

}  // namespace host
