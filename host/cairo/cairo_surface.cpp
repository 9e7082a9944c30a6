#include "host/cairo/cairo_surface.h"
#include "host/cairo/item_shaper.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "common/error.h"
#include "common/text.h"

namespace host {

namespace {
constexpr double kPixelsPerPoint = 96.0 / 72.0;

// To whole pixels as lrint rounds (halves to even, in the current rounding
// mode). On x86-64 that is one instruction, cvtsd2si, the very one the C
// library's lrint runs there; here it comes without the library call.
#if defined(__x86_64__)
long px(double v) { return _mm_cvtsd_si64(_mm_set_sd(v)); }
#else
long px(double v) { return std::lrint(v); }
#endif

// resolveColour without the call for a plain RGB colour.
inline Colour resolved(Colour c) { return c & kSystemColourFlag ? resolveColour(c) : c & 0x00FFFFFFu; }

// A resolved colour as an opaque pixel: the same word in RGB24 and in
// premultiplied ARGB32.
inline std::uint32_t pixelValue(Colour c) { return 0xFF000000u | red(c) << 16 | green(c) << 8 | blue(c); }

// n (1 to 16) words of v from p on, in a few overlapping stores whatever n
// is: boxes a few pixels wide fill without a loop's branch per word.
inline void fillShort(std::uint32_t* p, std::size_t n, std::uint32_t v) {
  if (n < 4) {
    p[0] = p[n / 2] = p[n - 1] = v;
    return;
  }
  const std::uint32_t four[4] = {v, v, v, v};
  std::memcpy(p, four, sizeof four);
  std::memcpy(p + n - 4, four, sizeof four);
  if (n > 8) {
    std::memcpy(p + 4, four, sizeof four);
    std::memcpy(p + n - 8, four, sizeof four);
  }
}

// n words of v from p on: a few stores, then copies of what is done already,
// doubling (memcpy is many times faster than a loop of single stores).
void fillRun(std::uint32_t* p, std::size_t n, std::uint32_t v) {
  std::size_t done = std::min<std::size_t>(n, 16);
  for (std::size_t i = 0; i < done; ++i) p[i] = v;
  while (done < n) {
    const std::size_t k = std::min(done, n - done);
    std::memcpy(p + done, p, k * sizeof *p);
    done += k;
  }
}

}  // namespace

common::FontRef defaultFont() {
  auto f = std::make_shared<common::Font>();
  f->name = "Arial";  // fontconfig maps it to the metric-compatible Liberation Sans
  f->size = 8.25;
  return f;
}

// Complete before the constructors, which build the vectors holding them.
// What a surface knows of one glyph of a font: its logical rectangle, once
// measured, and its mask (see glyphMask), once drawn.
struct CairoSurface::GlyphMask {
  struct Coverage {
    int dx = 0, dy = 0, width = 0, height = 0;
    std::vector<unsigned char> values;
    bool usable = false;  // false: cairo draws this glyph other than as one grey mask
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

struct CairoSurface::PlacedGlyph {
  GlyphMask::Coverage* mask;
  long x, y;  // the mask's top left pixel
};

struct CairoSurface::FontMasks {
  PangoFont* font = nullptr;  // a reference held
  std::vector<std::unique_ptr<GlyphMask>> glyphs;  // by glyph id (glyph ids of a font are 16-bit)
  ~FontMasks() {
    if (font) g_object_unref(font);
  }
};

namespace {
// Refuses a raster size beyond the limit, before cairo allocates it.
void requireRasterSize(int widthPx, int heightPx) {
  if (static_cast<long long>(widthPx) * heightPx > kMaxSurfacePixels)
    common::raise(common::kOutOfMemory, "Out of memory: a picture of " + std::to_string(widthPx) + " x " +
                                            std::to_string(heightPx) + " pixels is larger than the limit of " +
                                            std::to_string(kMaxSurfacePixels) + " pixels (256 Mpixel)");
}
}  // namespace

// Pixel memory of a raster surface's images, freed with the last image made
// over it. A surface that is resized (a batch sizes it to each picture)
// makes its next image over the same memory when it is large enough and no
// one else holds the old image: no allocation, and none of the page faults
// a freshly mapped picture of 128 KiB or more costs on every line.
struct CairoSurface::PixelMemory {
  unsigned char* data = nullptr;
  std::size_t size = 0;
  ~PixelMemory() { std::free(data); }
};

namespace {
const cairo_user_data_key_t kPixelMemoryKey{};
}  // namespace

cairo_surface_t* CairoSurface::newImage(int widthPx, int heightPx) {
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, widthPx);
  if (stride <= 0) common::raise(common::kOutOfMemory);
  const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(heightPx);
  // Reused when the old image is ours alone (our reference and those of our
  // cairo context) and the memory is not far larger than needed.
  const bool reuse = memory_ && memory_->size >= bytes && memory_->size / 4 <= bytes && target_ &&
                     memory_.use_count() == 2 &&
                     cairo_surface_get_reference_count(target_) <= (cr_ ? 1u + contextReferences_ : 1u);
  std::shared_ptr<PixelMemory> memory = memory_;
  if (!reuse) {
    memory = std::make_shared<PixelMemory>();
    const std::size_t rounded = (bytes + 63) / 64 * 64;
    memory->data = static_cast<unsigned char*>(std::aligned_alloc(64, rounded));
    if (!memory->data) common::raise(common::kOutOfMemory);
    memory->size = rounded;
  }
  cairo_surface_t* image =
      cairo_image_surface_create_for_data(memory->data, CAIRO_FORMAT_RGB24, widthPx, heightPx, stride);
  auto* hold = new std::shared_ptr<PixelMemory>(memory);
  if (cairo_surface_set_user_data(image, &kPixelMemoryKey, hold,
                                  [](void* p) { delete static_cast<std::shared_ptr<PixelMemory>*>(p); }) !=
      CAIRO_STATUS_SUCCESS) {
    delete hold;
    cairo_surface_destroy(image);
    common::raise(common::kOutOfMemory);
  }
  memory_ = std::move(memory);
  return image;
}

CairoSurface::CairoSurface(int widthPx, int heightPx) : font_(defaultFont()) {
  width_ = std::max(widthPx, 1);
  height_ = std::max(heightPx, 1);
  requireRasterSize(width_, height_);
  attach(newImage(width_, height_));
  staleImage();
  clear();
}

CairoSurface::CairoSurface(cairo_surface_t* target, int widthPx, int heightPx) : font_(defaultFont()) {
  width_ = std::max(widthPx, 1);
  height_ = std::max(heightPx, 1);
  attach(target);
  clear();
}

struct CairoSurface::CachedLayout {
  std::string text;  // UTF-8
  // Either the text shaped as one run of glyphs in one font (the common
  // case: no fallback font, no bidi, no underline), or a full layout.
  PangoGlyphString* glyphs = nullptr;
  PangoFont* font = nullptr;
  PangoLayout* layout = nullptr;
  bool measured = false;
  guint serial = 0;  // of the context when measured or shaped
  PangoRectangle logical{};

  PangoGlyphString* spare = nullptr;  // dropped glyphs' memory, for the next text shaped

  void dropGlyphs() {
    if (glyphs && !spare) spare = glyphs;
    else if (glyphs) pango_glyph_string_free(glyphs);
    if (font) g_object_unref(font);
    glyphs = nullptr;
    font = nullptr;
  }
  PangoGlyphString* newGlyphs() {
    PangoGlyphString* g = spare ? spare : pango_glyph_string_new();
    spare = nullptr;
    return g;
  }
  ~CachedLayout() {
    dropGlyphs();
    if (spare) pango_glyph_string_free(spare);
    if (layout) g_object_unref(layout);
  }
};

namespace {
constexpr std::size_t kCachedLayouts = 8;
}  // namespace

// A glyph as cairo draws it at a whole-pixel origin: its coverage (0..255)
// over the box dx..dx+width-1, dy..dy+height-1 from that origin, and its
// ink extents as cairo measures them. Cairo clips what it draws to the
// measured extents of the glyphs drawn, which can cut off a faint edge of a
// glyph whose image is larger than its extents.

namespace {
// Masks kept per surface before the cache starts again (a few fonts' worth).
constexpr std::size_t kGlyphMasks = 2048;

// Each 8-bit channel of x times a / 255, rounded, two channels at a time:
// the arithmetic of pixman's compositing.
inline std::uint32_t mulChannels(std::uint32_t x, std::uint32_t a) {
  std::uint32_t lo = (x & 0xFF00FFu) * a + 0x800080u;
  lo = ((lo + ((lo >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  std::uint32_t hi = ((x >> 8) & 0xFF00FFu) * a + 0x800080u;
  hi = (hi + ((hi >> 8) & 0xFF00FFu)) & 0xFF00FF00u;
  return hi | lo;
}

// Channel by channel x + y, saturated at 255.
inline std::uint32_t addChannels(std::uint32_t x, std::uint32_t y) {
  std::uint32_t lo = (x & 0xFF00FFu) + (y & 0xFF00FFu);
  lo = (lo | (0x1000100u - ((lo >> 8) & 0xFF00FFu))) & 0xFF00FFu;
  std::uint32_t hi = ((x >> 8) & 0xFF00FFu) + ((y >> 8) & 0xFF00FFu);
  hi = (hi | (0x1000100u - ((hi >> 8) & 0xFF00FFu))) & 0xFF00FFu;
  return lo | hi << 8;
}
}  // namespace

CairoSurface::~CairoSurface() {
  dropGlyphMasks();
  dropLayouts();
  if (context_) g_object_unref(context_);
  if (cr_) cairo_destroy(cr_);
  if (target_) cairo_surface_destroy(target_);
}

void CairoSurface::attach(cairo_surface_t* target) {
  if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(target);
    common::raise(common::kOutOfMemory);
  }
  dropBand();
  cleanKnown_ = anyStale_ = false;
  if (cr_) cairo_destroy(cr_);
  if (target_) cairo_surface_destroy(target_);
  target_ = target;
  pixels_ = nullptr;
  dirtyRight_ = -1;
  cairoPending_ = false;
  if (cairo_surface_get_type(target_) == CAIRO_SURFACE_TYPE_IMAGE) {
    const cairo_format_t format = cairo_image_surface_get_format(target_);
    if (format == CAIRO_FORMAT_RGB24 || format == CAIRO_FORMAT_ARGB32) {
      pixels_ = cairo_image_surface_get_data(target_);
      stride_ = cairo_image_surface_get_stride(target_);
      imageWidth_ = cairo_image_surface_get_width(target_);
      imageHeight_ = cairo_image_surface_get_height(target_);
      differs_.assign(static_cast<std::size_t>(imageHeight_), Columns{});
      stale_.assign(static_cast<std::size_t>(imageHeight_), Columns{});
    }
  }
  const unsigned before = cairo_surface_get_reference_count(target_);
  cr_ = cairo_create(target_);
  contextReferences_ = cairo_surface_get_reference_count(target_) - before;
  if (context_) {
    // A new image of another size: the same text context, matched to the new
    // target (layouts notice when that changes anything and lay out again).
    pango_cairo_update_context(cr_, context_);
    return;
  }
  context_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
  pango_cairo_update_context(cr_, context_);
  // Metrics independent of hinting, so text sizes are the same on every target.
  cairo_font_options_t* opts = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context_, opts);
  cairo_font_options_destroy(opts);
  pango_cairo_context_set_resolution(context_, 96.0);
}

void CairoSurface::dropLayouts() {
  layouts_.clear();
  itemCache_.reset();
  if (fontDescription_) pango_font_description_free(fontDescription_);
  if (fontAttributes_) pango_attr_list_unref(fontAttributes_);
  fontDescription_ = nullptr;
  fontAttributes_ = nullptr;
  layoutFontSet_ = false;
}

void CairoSurface::finish() {
  cairo_surface_flush(target_);
  cairo_surface_finish(target_);
  if (cairo_surface_status(target_) != CAIRO_STATUS_SUCCESS) common::raise(common::kDeviceIO);
}

void CairoSurface::setScaleMode(ScaleMode mode) {
  mode_ = mode;
  originX_ = originY_ = 0;
  if (mode == ScaleMode::Twips) {
    unitX_ = unitY_ = 1.0 / kTwipsPerPixel;
  } else if (mode == ScaleMode::Pixels) {
    unitX_ = unitY_ = 1.0;
  } else {
    setUserScale(userLeft_, userTop_, userRight_, userBottom_);
  }
}

void CairoSurface::setUserScale(double left, double top, double right, double bottom) {
  if (right == left || bottom == top) common::raise(common::kInvalidArgument);
  mode_ = ScaleMode::User;
  userLeft_ = left, userTop_ = top, userRight_ = right, userBottom_ = bottom;
  originX_ = left;
  originY_ = top;
  unitX_ = width_ / (right - left);
  unitY_ = height_ / (bottom - top);
}

double CairoSurface::scaleWidth() const { return width_ / unitX_; }
double CairoSurface::scaleHeight() const { return height_ / unitY_; }

void CairoSurface::setSource(Colour c) {
  const Colour r = resolveColour(c);
  cairo_set_source_rgb(cr_, red(r) / 255.0, green(r) / 255.0, blue(r) / 255.0);
}

void CairoSurface::fillImage(std::uint32_t value) {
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
  if (cairoPending_) {
    cairo_surface_flush(target_);  // finish whatever cairo still has pending on these pixels
    cairoPending_ = false;
  }
  const auto step = static_cast<std::size_t>(stride_) / sizeof(std::uint32_t);
  fillRun(reinterpret_cast<std::uint32_t*>(pixels_), step * static_cast<std::size_t>(imageHeight_), value);
  markDirty(0, 0, imageWidth_ - 1, imageHeight_ - 1);
  std::fill(differs_.begin(), differs_.end(), Columns{});
  std::fill(stale_.begin(), stale_.end(), Columns{});
  anyStale_ = false;
  cleanKnown_ = true;
  cleanValue_ = value;
}

// Inlined where it is called: every box of a symbol comes this way.
[[gnu::always_inline]] inline bool CairoSurface::fillPixels(long l, long t, long r, long b, Colour colour) {
  if (!pixels_) return false;
  l = std::max(l, 0L);
  t = std::max(t, 0L);
  r = std::min(r, static_cast<long>(imageWidth_) - 1);
  b = std::min(b, static_cast<long>(imageHeight_) - 1);
  if (l > r || t > b) return true;
  pend(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b), pixelValue(resolved(colour)));
  return true;
}

[[gnu::always_inline]] inline void CairoSurface::pend(int left, int top, int right, int bottom, std::uint32_t value) {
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
  if (boxCount_ == boxes_.size()) {
    if (boxes_.empty())
      boxes_.resize(kMaxPendingBoxes);  // once: a push is then a store
    else
      flushBand();
  }
  // A box over the last one's rows (most of a symbol's) adds no edges.
  if ((boxCount_ == 0 || boxes_[boxCount_ - 1].top != top || boxes_[boxCount_ - 1].bottom != bottom) &&
      (!addEdge(top) || !addEdge(bottom + 1))) {
    flushBand();
    addEdge(top), addEdge(bottom + 1);
  }
  boxes_[boxCount_++] = {left, top, right, bottom, value};
}

bool CairoSurface::addEdge(int y) const {
  int i = edgeCount_;
  while (i > 0 && edges_[i - 1] > y) --i;
  if (i > 0 && edges_[i - 1] == y) return true;
  if (edgeCount_ == kMaxEdges) return false;
  std::copy_backward(edges_ + i, edges_ + edgeCount_, edges_ + edgeCount_ + 1);
  edges_[i] = y;
  ++edgeCount_;
  return true;
}

void CairoSurface::markDirty(int l, int t, int r, int b) const {
  if (dirtyRight_ < 0) {
    dirtyLeft_ = l, dirtyTop_ = t, dirtyRight_ = r, dirtyBottom_ = b;
  } else {
    dirtyLeft_ = std::min(dirtyLeft_, l), dirtyTop_ = std::min(dirtyTop_, t);
    dirtyRight_ = std::max(dirtyRight_, r), dirtyBottom_ = std::max(dirtyBottom_, b);
  }
}

void CairoSurface::dropBand() const {
  boxCount_ = 0;
  edgeCount_ = 0;
}

void CairoSurface::flushBand() const {
  if (boxCount_ == 0) return;
  if (cairoPending_) {
    cairo_surface_flush(target_);  // finish whatever cairo still has pending on these pixels
    cairoPending_ = false;
  }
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

void CairoSurface::writeBand(int inkLeft, int inkRight) const {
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
    auto* pixels = reinterpret_cast<std::uint32_t*>(pixels_ + static_cast<std::ptrdiff_t>(y) * stride_);
    for (const Columns& piece : pieces)
      std::memcpy(pixels + piece.left, band_.from + piece.left,
                  static_cast<std::size_t>(piece.right - piece.left + 1) * sizeof(std::uint32_t));
    st = Columns{};
    if (inkLeft <= inkRight) differs_[row].add(inkLeft, inkRight);
  }
  markDirty(dirtyLeft, band_.top, dirtyRight, band_.bottom);
}

void CairoSurface::freshen(int top, int bottom) const {
  if (!anyStale_) return;
  if (cairoPending_) {
    cairo_surface_flush(target_);
    cairoPending_ = false;
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, imageHeight_ - 1);
  for (int y = top; y <= bottom; ++y) {
    Columns& st = stale_[static_cast<std::size_t>(y)];
    if (st.right < st.left) continue;
    auto* pixels = reinterpret_cast<std::uint32_t*>(pixels_ + static_cast<std::ptrdiff_t>(y) * stride_);
    fillRun(pixels + st.left, static_cast<std::size_t>(st.right - st.left + 1), cleanValue_);
    markDirty(st.left, y, st.right, y);
    st = Columns{};
  }
  if (top == 0 && bottom == imageHeight_ - 1) anyStale_ = false;
}

void CairoSurface::staleImage() {
  if (!pixels_) return;
  const Colour c = resolveColour(back_);
  cleanValue_ = pixelValue(c);
  cleanKnown_ = true;
  std::fill(differs_.begin(), differs_.end(), Columns{});
  std::fill(stale_.begin(), stale_.end(), Columns{0, imageWidth_ - 1});
  anyStale_ = true;
}

void CairoSurface::syncPixels() const {
  flushBand();
  freshen(0, imageHeight_ - 1);
  if (dirtyRight_ < 0) return;
  cairo_surface_mark_dirty_rectangle(target_, dirtyLeft_, dirtyTop_, dirtyRight_ - dirtyLeft_ + 1,
                                     dirtyBottom_ - dirtyTop_ + 1);
  dirtyRight_ = -1;
}

void CairoSurface::clear() {
  if (!fillPixels(0, 0, imageWidth_ - 1L, imageHeight_ - 1L, back_)) {
    cairoDraws();
    setSource(back_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
  }
  curX_ = mode_ == ScaleMode::User ? userLeft_ : 0;
  curY_ = mode_ == ScaleMode::User ? userTop_ : 0;
  inkRight_ = inkBottom_ = -1;
}

inline void CairoSurface::addInk(Colour colour, long right, long bottom) {
  if (resolved(colour) == resolved(back_)) return;
  inkRight_ = static_cast<int>(std::clamp<long>(std::max<long>(inkRight_, right), -1, 1 << 20));
  inkBottom_ = static_cast<int>(std::clamp<long>(std::max<long>(inkBottom_, bottom), -1, 1 << 20));
}

void CairoSurface::filledBox(double x1, double y1, double x2, double y2, Colour colour) {
  const long a = px(pxX(x1)), b = px(pxY(y1)), c = px(pxX(x2)), d = px(pxY(y2));
  const long l = std::min(a, c), r = std::max(a, c), t = std::min(b, d), bo = std::max(b, d);
  // Corners included: the box is r - l + 1 pixels wide.
  if (!fillPixels(l, t, r, bo, colour)) {
    cairoDraws();
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    setSource(colour);
    cairo_rectangle(cr_, static_cast<double>(l), static_cast<double>(t), static_cast<double>(r - l + 1),
                    static_cast<double>(bo - t + 1));
    cairo_fill(cr_);
  }
  addInk(colour, r, bo);
}

void CairoSurface::filledBoxes(const Box* boxes, std::size_t count) {
  if (!pixels_ || count == 0) {
    DrawingSurface::filledBoxes(boxes, count);  // through cairo, box by box
    return;
  }
  // filledBox's steps for each box, with what is the same for the whole run
  // looked up once: the scale, the image bounds, the background's colour
  // and the pixel values of the two colours last met (a symbol's run has
  // two, the bars' and the spaces').
  const double ox = originX_, ux = unitX_, oy = originY_, uy = unitY_;
  const long imageRight = static_cast<long>(imageWidth_) - 1, imageBottom = static_cast<long>(imageHeight_) - 1;
  const Colour back = resolved(back_);
  struct Seen {
    Colour colour, resolved;
    std::uint32_t value;
  };
  Seen seen[2];
  seen[0].colour = boxes[0].colour;
  seen[0].resolved = resolved(seen[0].colour);
  seen[0].value = pixelValue(seen[0].resolved);
  seen[1] = seen[0];
  // The ink extents grow as a maximum, clamped once at the end (the same
  // as clamping after each box, the extents never being below -1).
  long inkRight = inkRight_, inkBottom = inkBottom_;
  const auto syncInk = [&] {
    inkRight_ = static_cast<int>(std::clamp<long>(inkRight, -1, 1 << 20));
    inkBottom_ = static_cast<int>(std::clamp<long>(inkBottom, -1, 1 << 20));
  };
  // The rows are worked out again only when they change: a symbol's run is
  // all in the same rows.
  double y1 = std::nan(""), y2 = y1;
  long t = 0, bo = -1, ct = 0, cb = -1;
  bool fullRows = false;
  // The last pending box, when it is in the current rows: a box in them (not
  // the whole image) then joins it or is stored after it, adding no edges,
  // as pend does.
  PendingBox* last = nullptr;
  const auto lastInRows = [&]() -> PendingBox* {
    if (boxCount_ == 0) return nullptr;
    PendingBox* p = &boxes_[boxCount_ - 1];
    return p->top == ct && p->bottom == cb ? p : nullptr;
  };
  for (std::size_t k = 0; k < count; ++k) {
    const Box& box = boxes[k];
    if (!(box.y1 == y1 && box.y2 == y2)) {
      y1 = box.y1, y2 = box.y2;
      const long b = px((y1 - oy) * uy), d = px((y2 - oy) * uy);
      t = std::min(b, d), bo = std::max(b, d);
      ct = std::max(t, 0L), cb = std::min(bo, imageBottom);
      fullRows = ct == 0 && cb == imageBottom;
      last = lastInRows();
    }
    const long a = px((box.x1 - ox) * ux), c = px((box.x2 - ox) * ux);
    const long l = std::min(a, c), r = std::max(a, c);
    if (box.colour != seen[0].colour) {
      if (box.colour == seen[1].colour) {
        std::swap(seen[0], seen[1]);
      } else {
        seen[1] = seen[0];
        seen[0] = {box.colour, resolved(box.colour), 0};
        seen[0].value = pixelValue(seen[0].resolved);
      }
    }
    const std::uint32_t value = seen[0].value;
    const long cl = std::max(l, 0L), cr = std::min(r, imageRight);
    if (cl <= cr && ct <= cb) {
      const int left = static_cast<int>(cl), right = static_cast<int>(cr);
      if (last && !(fullRows && cl == 0 && cr == imageRight)) {
        if (last->value == value && left <= last->right + 1 && right >= last->left - 1) {
          last->left = std::min(last->left, left), last->right = std::max(last->right, right);
          goto inked;
        }
        if (boxCount_ < boxes_.size()) {
          last = &boxes_[boxCount_++];
          *last = {left, static_cast<int>(ct), right, static_cast<int>(cb), value};
          goto inked;
        }
      }
      syncInk();
      pend(left, static_cast<int>(ct), right, static_cast<int>(cb), value);
      last = lastInRows();
    }
  inked:
    if (seen[0].resolved != back) inkRight = std::max(inkRight, r), inkBottom = std::max(inkBottom, bo);
  }
  syncInk();
}

void CairoSurface::line(double x1, double y1, double x2, double y2, Colour colour) {
  const double a = static_cast<double>(px(pxX(x1))) + 0.5, b = static_cast<double>(px(pxY(y1))) + 0.5;
  const double c = static_cast<double>(px(pxX(x2))) + 0.5, d = static_cast<double>(px(pxY(y2))) + 0.5;
  cairoDraws();
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
  setSource(colour);
  cairo_set_line_width(cr_, 1.0);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
  cairo_move_to(cr_, a, b);
  cairo_line_to(cr_, c, d);
  cairo_stroke(cr_);
  addInk(colour, std::lrint(std::max(a, c)), std::lrint(std::max(b, d)));
}

void CairoSurface::circleSector(double cx, double cy, double radius, Colour outline, double start, double end) {
  const double x = pxX(cx), y = pxY(cy), r = std::abs(radius * unitX_);
  const bool wedgeStart = start < 0, wedgeEnd = end < 0;
  const double a1 = std::abs(start), a2 = std::abs(end);
  cairoDraws();
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
  cairo_new_path(cr_);
  // Angles grow counter-clockwise on screen, where device y grows downwards.
  if (wedgeStart || wedgeEnd) cairo_move_to(cr_, x, y);
  cairo_arc_negative(cr_, x, y, r, -a1, -a2);
  if (wedgeStart || wedgeEnd) cairo_close_path(cr_);
  if (fillSolid_ && wedgeStart && wedgeEnd) {
    setSource(fillColour_);
    cairo_fill_preserve(cr_);
  }
  setSource(outline);
  cairo_set_line_width(cr_, 1.0);
  // Round joins: a mitred join at the centre of a narrow wedge is a spike
  // several pixels long.
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr_);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
  addInk(outline, std::lrint(x + r), std::lrint(y + r));
}

void CairoSurface::setFont(common::FontRef font) {
  if (!font) common::raise(common::kObjectNotSet);
  font_ = std::move(font);
}

namespace {
// Characters whose text a single shaping call lays out as a full layout
// would: Latin letters, digits, punctuation and spaces, none of which starts
// a new script, changes direction or is hidden (the soft hyphen is).
bool plainText(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x20 && c < 0x7F) continue;
    // U+00A0..U+017F are C2 A0..C5 BF in UTF-8.
    if (c < 0xC2 || c > 0xC5 || i + 1 >= utf8.size()) return false;
    const unsigned char d = static_cast<unsigned char>(utf8[++i]);
    if ((d & 0xC0) != 0x80 || (c == 0xC2 && d < 0xA0) || (c == 0xC2 && d == 0xAD)) return false;
  }
  return true;
}
}  // namespace

namespace {
// The characters of plain text (see plainText): one or two bytes each.
template <class F>
void forEachCharacter(std::string_view utf8, F f) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      f(static_cast<gunichar>(c));
    } else {
      f(static_cast<gunichar>((c & 0x1F) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F)));
      ++i;
    }
  }
}
constexpr gunichar kPlainEnd = 0x180;  // plain text's characters are below U+0180
}  // namespace

// What itemizing gives for plain text, learnt from the texts itemized so
// far. Such a text is one item when every character that chooses a font
// (all but the spaces, which take their neighbours') chooses the same one;
// its script is then Latin when a Latin letter is in it and Common
// otherwise, its level 0 (no character of it is right to left), and the
// rest of the item (language, gravity) follows from the script. So the item
// is learnt once per script from a text itemized in full, and each
// character's font from the one-item texts it was in, when that font has it
// (the font a character chooses is the first of the fontset that has it).
struct CairoSurface::ItemCache {
  guint serial = 0;  // of the context it was learnt in
  struct Script {
    bool known = false;
    PangoAnalysis analysis{};                   // its font not used
    std::array<PangoFont*, kPlainEnd> fonts{};  // per character, held
  } scripts[2];  // Common, Latin
  ~ItemCache() {
    for (Script& s : scripts)
      for (PangoFont* f : s.fonts)
        if (f) g_object_unref(f);
  }
  static int scriptOf(std::string_view utf8) {
    int latin = 0;
    forEachCharacter(utf8, [&](gunichar c) { latin |= g_unichar_get_script(c) == G_UNICODE_SCRIPT_LATIN; });
    return latin;
  }
  // The item of the whole text, when what was learnt tells it.
  bool find(std::string_view utf8, PangoAnalysis& out) const {
    const Script& s = scripts[scriptOf(utf8)];
    if (!s.known) return false;
    PangoFont* font = nullptr;
    bool same = true;
    forEachCharacter(utf8, [&](gunichar c) {
      if (!g_unichar_isgraph(c)) return;
      PangoFont* f = s.fonts[c];
      if (!f || (font && f != font)) same = false;
      font = f;
    });
    if (!same || !font) return false;
    out = s.analysis;
    out.font = font;
    return true;
  }
  void learn(std::string_view utf8, const PangoAnalysis& item) {
    Script& s = scripts[scriptOf(utf8)];
    if (!s.known) {
      s.analysis = item;
      s.analysis.font = nullptr;
      s.analysis.extra_attrs = nullptr;
      s.known = true;
    }
    forEachCharacter(utf8, [&](gunichar c) {
      if (!g_unichar_isgraph(c) || s.fonts[c] || !pango_font_has_char(item.font, c)) return;
      s.fonts[c] = PANGO_FONT(g_object_ref(item.font));
    });
  }
};

void CairoSurface::shapeItem(CachedLayout& entry, const PangoAnalysis& analysis) {
  const int length = static_cast<int>(entry.text.size());
  entry.glyphs = entry.newGlyphs();
  const bool round = pango_context_get_round_glyph_positions(context_);
  if (!shaper_) shaper_ = std::make_unique<ItemShaper>();
  if (!shaper_->shape(entry.text, analysis, round, entry.glyphs))
    pango_shape_with_flags(entry.text.data(), length, entry.text.data(), length, &analysis, entry.glyphs,
                           round ? PANGO_SHAPE_ROUND_POSITIONS : PANGO_SHAPE_NONE);
  entry.font = PANGO_FONT(g_object_ref(analysis.font));
  runExtents(entry);
  entry.logical.x = 0;
  entry.measured = true;
  entry.serial = serial_;
}

bool CairoSurface::shape(CachedLayout& entry) {
  entry.dropGlyphs();
  if (!fastText_ || font_->underline || font_->strikethrough || !plainText(entry.text)) return false;
  const guint serial = serial_;
  if (!itemCache_ || itemCache_->serial != serial) {
    itemCache_ = std::make_unique<ItemCache>();
    itemCache_->serial = serial;
  }
  PangoAnalysis known;
  if (itemCache_->find(entry.text, known)) {
    shapeItem(entry, known);
    return true;
  }
  // Itemizing finds the font a layout would take for these characters (the
  // family's best match, or a fallback font when it lacks one of them); one
  // item means one font, one script and left to right, and then shaping the
  // item is all a layout does: its single line is that run of glyphs, the
  // logical extents are the run's and the baseline is the run's ascent.
  const int length = static_cast<int>(entry.text.size());
  GList* items = pango_itemize(context_, entry.text.data(), 0, length, nullptr, nullptr);
  const bool single = items && !items->next;
  if (single) {
    auto* item = static_cast<PangoItem*>(items->data);
    if (item->analysis.level % 2 == 0 && !item->analysis.extra_attrs && item->analysis.font) {
      if (item->analysis.level == 0) itemCache_->learn(entry.text, item->analysis);
      shapeItem(entry, item->analysis);
    }
  }
  g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
  return entry.glyphs != nullptr;
}

CairoSurface::CachedLayout& CairoSurface::layoutFor(std::u16string_view text) {
  if (!layoutFontSet_ || !(layoutFont_ == *font_)) {
    dropLayouts();
    fontDescription_ = pango_font_description_new();
    pango_font_description_set_family(fontDescription_, font_->name.c_str());
    pango_font_description_set_absolute_size(fontDescription_, font_->size * kPixelsPerPoint * PANGO_SCALE);
    const bool bold = font_->bold || font_->weight >= 600;
    pango_font_description_set_weight(fontDescription_, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(fontDescription_, font_->italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    fontAttributes_ = pango_attr_list_new();
    if (font_->underline) pango_attr_list_insert(fontAttributes_, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font_->strikethrough) pango_attr_list_insert(fontAttributes_, pango_attr_strikethrough_new(TRUE));
    // Itemizing for shaped runs takes the context's font.
    pango_context_set_font_description(context_, fontDescription_);
    layoutFont_ = *font_;
    layoutFontSet_ = true;
  }
  serial_ = pango_context_get_serial(context_);
  // Most texts are ASCII, compared with the cached UTF-8 as they are.
  const bool ascii = std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
  std::string utf8 = ascii ? std::string() : common::toUtf8(text);
  auto same = [&](const std::string& cached) {
    if (!ascii) return cached == utf8;
    return cached.size() == text.size() &&
           std::equal(text.begin(), text.end(), cached.begin(),
                      [](char16_t c, char d) { return c == static_cast<unsigned char>(d); });
  };
  for (auto it = layouts_.begin(); it != layouts_.end(); ++it) {
    if (!same((*it)->text)) continue;
    std::rotate(it, it + 1, layouts_.end());  // now the most recently used
    CachedLayout& hit = *layouts_.back();
    // Shaped for a context since changed (a new target): shape again.
    if (hit.glyphs && hit.serial != serial_ && !shape(hit)) break;
    return hit;
  }
  std::unique_ptr<CachedLayout> entry;
  auto found = std::find_if(layouts_.begin(), layouts_.end(), [&](const auto& e) { return same(e->text); });
  if (found != layouts_.end()) {
    entry = std::move(*found);  // a shaped entry that no longer shapes as one run
    layouts_.erase(found);
  } else if (layouts_.size() < kCachedLayouts) {
    entry = std::make_unique<CachedLayout>();
  } else {
    entry = std::move(layouts_.front());  // the least recently used one, same font
    layouts_.erase(layouts_.begin());
  }
  if (ascii) {
    entry->text.resize(text.size());
    std::transform(text.begin(), text.end(), entry->text.begin(), [](char16_t c) { return static_cast<char>(c); });
  } else {
    entry->text = std::move(utf8);
  }
  entry->measured = false;
  if (!shape(*entry)) {
    if (!entry->layout) {
      entry->layout = pango_layout_new(context_);
      pango_layout_set_font_description(entry->layout, fontDescription_);
      pango_layout_set_attributes(entry->layout, fontAttributes_);
    }
    pango_layout_set_text(entry->layout, entry->text.data(), static_cast<int>(entry->text.size()));
  }
  layouts_.push_back(std::move(entry));
  return *layouts_.back();
}

CairoSurface::CachedLayout& CairoSurface::measure(std::u16string_view text, double& w, double& h) {
  CachedLayout& l = layoutFor(text.empty() ? u" " : text);
  const guint serial = serial_;
  if (!l.glyphs && (!l.measured || l.serial != serial)) {
    pango_layout_get_extents(l.layout, nullptr, &l.logical);
    l.measured = true;
    l.serial = serial;
  }
  w = text.empty() ? 0.0 : static_cast<double>(l.logical.width) / PANGO_SCALE;
  h = static_cast<double>(l.logical.height) / PANGO_SCALE;
  return l;
}

double CairoSurface::textWidth(std::u16string_view text) {
  double w, h;
  measure(text, w, h);
  return w / unitX_;
}

double CairoSurface::textHeight(std::u16string_view text) {
  double w, h;
  measure(text, w, h);
  return std::abs(h / unitY_);
}

void CairoSurface::print(std::u16string_view text) {
  double w, h;
  CachedLayout& l = measure(text, w, h);  // the text's own layout unless it is empty
  const double x = std::round(pxX(curX_)), y = std::round(pxY(curY_));
  if (!transparent_ && w > 0) {
    const long l = px(x), t = px(y);
    if (!fillPixels(l, t, l + px(std::ceil(w)) - 1, t + px(std::ceil(h)) - 1, back_)) {
      cairoDraws();
      cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
      setSource(back_);
      cairo_rectangle(cr_, x, y, std::ceil(w), std::ceil(h));
      cairo_fill(cr_);
    }
  }
  if (!text.empty()) {
    if (textRuns_) {
      // Recorded for a vector document instead of drawn.
      TextRun run;
      run.x = x;
      run.baseline = y + static_cast<double>(l.glyphs ? -l.logical.y : pango_layout_get_baseline(l.layout)) / PANGO_SCALE;
      run.width = w;
      run.text = l.text;
      run.colour = resolveColour(textColour_);
      run.font = *font_;
      run.sizePx = font_->size * kPixelsPerPoint;
      PangoFont* used = l.font ? PANGO_FONT(g_object_ref(l.font)) : pango_context_load_font(context_, fontDescription_);
      if (used) {
        PangoFontDescription* d = pango_font_describe(used);
        if (const char* family = pango_font_description_get_family(d)) run.family = family;
        pango_font_description_free(d);
        g_object_unref(used);
      }
      textRuns_->push_back(std::move(run));
    } else {
      // Where the layout puts its line: the run's baseline below the top.
      const double baseline = y + static_cast<double>(-l.logical.y) / PANGO_SCALE;
      if (!l.glyphs || !drawGlyphs(l, x, baseline)) {
        cairoDraws();
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
        setSource(textColour_);
        if (l.glyphs) {
          cairo_move_to(cr_, x, baseline);
          pango_cairo_show_glyph_string(cr_, l.font, l.glyphs);
        } else {
          cairo_move_to(cr_, x, y);
          pango_cairo_show_layout(cr_, l.layout);
        }
        cairo_new_path(cr_);
      }
    }
    addInk(textColour_, std::lrint(x + std::ceil(w)) - 1, std::lrint(y + std::ceil(h)) - 1);
  }
  // The next print starts on the following line at the left edge.
  curY_ += std::abs(h / unitY_) * (unitY_ < 0 ? -1 : 1);
  curX_ = mode_ == ScaleMode::User ? userLeft_ : 0;
}

void CairoSurface::dropGlyphMasks() {
  glyphMasks_.clear();
  lastMasks_ = nullptr;
  glyphMaskCount_ = 0;
}

void CairoSurface::limitGlyphMasks() {
  if (glyphMaskCount_ >= kGlyphMasks) dropGlyphMasks();
}

CairoSurface::GlyphMask* CairoSurface::glyphRecord(PangoFont* font, unsigned glyph) {
  if (glyph > 0xFFFF) return nullptr;
  FontMasks* masks = lastMasks_;
  if (!masks || masks->font != font) {
    masks = nullptr;
    for (const auto& m : glyphMasks_)
      if (m->font == font) masks = m.get();
    if (!masks) {
      glyphMasks_.push_back(std::make_unique<FontMasks>());
      masks = glyphMasks_.back().get();
      masks->font = PANGO_FONT(g_object_ref(font));
    }
    lastMasks_ = masks;
  }
  if (glyph >= masks->glyphs.size()) masks->glyphs.resize(std::max<std::size_t>(glyph + 1, 2 * masks->glyphs.size()));
  std::unique_ptr<GlyphMask>& record = masks->glyphs[glyph];
  if (!record) {
    record = std::make_unique<GlyphMask>();
    ++glyphMaskCount_;
  }
  return record.get();
}

void CairoSurface::runExtents(CachedLayout& entry) {
  limitGlyphMasks();
  const PangoGlyphString* glyphs = entry.glyphs;
  PangoRectangle logical{};
  for (int i = 0; i < glyphs->num_glyphs; ++i) {
    const PangoGlyphInfo& gi = glyphs->glyphs[i];
    GlyphMask* g = glyphRecord(entry.font, gi.glyph);
    if (!g) {
      // Pango's own glyphs (unknown, empty): measured as pango does.
      pango_glyph_string_extents(entry.glyphs, entry.font, nullptr, &entry.logical);
      return;
    }
    if (!g->measured) {
      PangoRectangle r;
      pango_font_get_glyph_extents(entry.font, gi.glyph, nullptr, &r);
      g->logicalY = r.y, g->logicalHeight = r.height;
      g->measured = true;
    }
    logical.width += gi.geometry.width;
    if (i == 0) {
      logical.y = g->logicalY, logical.height = g->logicalHeight;
    } else {
      const int top = std::min(logical.y, g->logicalY);
      logical.height = std::max(logical.y + logical.height, g->logicalY + g->logicalHeight) - top;
      logical.y = top;
    }
  }
  entry.logical = logical;
}

void CairoSurface::drawMask(PangoFont* font, unsigned glyph, GlyphMask& mask) {
  mask.drawn = true;
  cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
  if (!scaled || cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) return;
  // Drawn as the text is drawn, black over white on an image like the
  // target, at a whole-pixel origin with room around the glyph's extents:
  // cairo places a glyph's image at the rounded origin, so the coverage is
  // 255 minus each channel, and a grey glyph has three equal channels.
  cairo_glyph_t g{glyph, 0, 0};
  cairo_text_extents_t e;
  cairo_scaled_font_glyph_extents(scaled, &g, 1, &e);
  if (!std::isfinite(e.x_bearing) || !std::isfinite(e.y_bearing) || e.width > 4096 || e.height > 4096) return;
  constexpr int kRoom = 4;
  const int ox = kRoom - static_cast<int>(std::floor(e.x_bearing));
  const int oy = kRoom - static_cast<int>(std::floor(e.y_bearing));
  const int w = static_cast<int>(std::ceil(e.width)) + 2 * kRoom + 1;
  const int h = static_cast<int>(std::ceil(e.height)) + 2 * kRoom + 1;
  GlyphMask::Coverage& out = mask.image;
  out.inkLeft = e.x_bearing, out.inkTop = e.y_bearing;
  out.inkRight = e.x_bearing + e.width, out.inkBottom = e.y_bearing + e.height;
  // The glyph in the middle of three copies (top left, middle, bottom
  // right), so that the extents cairo clips to leave the middle one whole.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 3 * w, 3 * h);
  cairo_t* cr = cairo_create(scratch);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_scaled_font(cr, scaled);
  cairo_glyph_t three[3] = {{glyph, static_cast<double>(ox), static_cast<double>(oy)},
                            {glyph, static_cast<double>(ox + w), static_cast<double>(oy + h)},
                            {glyph, static_cast<double>(ox + 2 * w), static_cast<double>(oy + 2 * h)}};
  cairo_show_glyphs(cr, three, 3);
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_flush(scratch);
  if (drawn && cairo_surface_status(scratch) == CAIRO_STATUS_SUCCESS) {
    const unsigned char* data = cairo_image_surface_get_data(scratch);
    const int stride = cairo_image_surface_get_stride(scratch);
    auto at = [&](int px, int py) {
      return *reinterpret_cast<const std::uint32_t*>(data + (py + h) * stride + (px + w) * 4);
    };
    int l = w, t = h, r = -1, b = -1;
    bool grey = true;
    for (int py = 0; py < h; ++py)
      for (int px = 0; px < w; ++px) {
        const std::uint32_t v = at(px, py) & 0xFFFFFFu;
        if (v == 0xFFFFFFu) continue;
        grey = grey && (v & 0xFF) == ((v >> 8) & 0xFF) && (v & 0xFF) == ((v >> 16) & 0xFF);
        l = std::min(l, px), t = std::min(t, py), r = std::max(r, px), b = std::max(b, py);
      }
    // Ink on the middle cell's edge may be cut off or a neighbour's: not usable.
    if (grey && (r < 0 || (l > 0 && t > 0 && r < w - 1 && b < h - 1))) {
      out.usable = true;
      if (r >= 0) {
        out.dx = l - ox, out.dy = t - oy, out.width = r - l + 1, out.height = b - t + 1;
        out.values.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
        unsigned char* v = out.values.data();
        for (int py = t; py <= b; ++py)
          for (int px = l; px <= r; ++px) *v++ = static_cast<unsigned char>(255 - (at(px, py) & 0xFF));
      }
    }
  }
  cairo_surface_destroy(scratch);
}

[[gnu::always_inline]] inline void CairoSurface::blendRow(std::uint32_t* d, const unsigned char* m, std::size_t width,
                                                          std::uint32_t solid) const {
  const Blend& blend = blend_;
  for (std::size_t k = 0; k < width; ++k) {
    const std::uint32_t a = m[k];
    if (a == 0) continue;
    if (a == 255) {
      d[k] = solid;
      continue;
    }
    // The source in the mask, over the destination: each channel
    // d * (255 - a) / 255 + s * a / 255, both rounded, saturated.
    const std::uint32_t v = d[k];
    d[k] = v == blend.over ? blend.onClean[a] : addChannels(mulChannels(v, 255 - a), blend.in[a]);
  }
}

void CairoSurface::textDrawn(long l, long t, long r, long b) {
  markDirty(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b));
  for (long py = t; py <= b; ++py) differs_[static_cast<std::size_t>(py)].add(static_cast<int>(l), static_cast<int>(r));
}

bool CairoSurface::drawGlyphs(const CachedLayout& run, double x, double y) {
  if (!pixels_ || !run.font || !run.glyphs) return false;
  limitGlyphMasks();
  using Placed = PlacedGlyph;
  std::vector<Placed>& placed = placedGlyphs_;
  placed.clear();
  bool overlapping = false;  // a pixel in two glyphs
  // Cairo leaves out glyphs whose origin lies beyond ten times the font's
  // size outside the image; none lies beyond twice its size here.
  bool near = true;
  const double margin = 2 * font_->size * kPixelsPerPoint;
  // Whether cairo composites the run through one mask: when a glyph's box
  // meets the box of those before it, in its 1/256 pixel steps, with the
  // glyphs at whole pixels (as the target's font options have them) and, to
  // be sure, at their exact positions too.
  struct Boxes {
    long long x1 = LLONG_MAX, y1 = LLONG_MAX, x2 = LLONG_MIN, y2 = LLONG_MIN;
    bool meet = false;
    void add(long long l, long long t, long long r, long long b) {
      if (!meet && l != r && t != b) meet = r > x1 && l < x2 && b > y1 && t < y2;
      x1 = std::min(x1, l), y1 = std::min(y1, t), x2 = std::max(x2, r), y2 = std::max(y2, b);
    }
  } atPixels, exact;
  auto steps = [](double v) { return static_cast<long long>(std::nearbyint(v * 256)); };
  int drawnGlyphs = 0;
  const PangoGlyphString* glyphs = run.glyphs;
  int advance = 0;
  for (int i = 0; i < glyphs->num_glyphs; ++i) {
    const PangoGlyphInfo& gi = glyphs->glyphs[i];
    const int position = advance;
    advance += gi.geometry.width;
    if (gi.glyph == PANGO_GLYPH_EMPTY) continue;
    if ((gi.glyph & PANGO_GLYPH_UNKNOWN_FLAG) || gi.attr.is_color) return false;
    // Where pango puts the glyph and cairo rounds it to (half up).
    const double gx = x + static_cast<double>(position + gi.geometry.x_offset) / PANGO_SCALE;
    const double gy = gi.geometry.y_offset == 0 ? y : y + static_cast<double>(gi.geometry.y_offset) / PANGO_SCALE;
    if (!(std::abs(gx) < 1e6 && std::abs(gy) < 1e6)) return false;
    GlyphMask* record = glyphRecord(run.font, gi.glyph);
    if (!record) return false;
    if (!record->drawn) drawMask(run.font, gi.glyph, *record);
    GlyphMask::Coverage* mask = &record->image;
    if (!mask->usable) return false;
    const double ox = std::floor(gx + 0.5), oy = std::floor(gy + 0.5);
    ++drawnGlyphs;
    {
      const long long bl = steps(mask->inkLeft), bt = steps(mask->inkTop);
      const long long br = steps(mask->inkRight), bb = steps(mask->inkBottom);
      const long long px = static_cast<long long>(ox) * 256, py = static_cast<long long>(oy) * 256;
      atPixels.add(px + bl, py + bt, px + br, py + bb);
      const long long ex = steps(gx), ey = steps(gy);
      exact.add(ex + bl, ey + bt, ex + br, ey + bb);
    }
    if (mask->width == 0) continue;
    const long left = static_cast<long>(ox) + mask->dx;
    const long top = static_cast<long>(oy) + mask->dy;
    // A glyph whose image reaches beyond its measured extents may be cut
    // where those of the run end: leave it to cairo. Measured from the
    // rounded origin and from the exact one (the same at a whole pixel), in
    // cairo's 1/256 pixel steps: pixels lo..hi-1 must lie within
    // floor(from)..ceil(to) of those steps, compared as whole numbers.
    auto beyond = [](long lo, long hi, double from, double to) {
      return static_cast<double>((lo + 1) * 256) <= std::nearbyint(from * 256) ||
             static_cast<double>((hi - 1) * 256) >= std::nearbyint(to * 256);
    };
    const long right = left + mask->width, bottom = top + mask->height;
    if (beyond(left, right, ox + mask->inkLeft, ox + mask->inkRight) ||
        (gx != ox && beyond(left, right, gx + mask->inkLeft, gx + mask->inkRight)))
      return false;
    if (beyond(top, bottom, oy + mask->inkTop, oy + mask->inkBottom) ||
        (gy != oy && beyond(top, bottom, gy + mask->inkTop, gy + mask->inkBottom)))
      return false;
    // A glyph wholly outside the image changes no pixel, whether cairo
    // leaves it out or not; one partly outside is cut at the image's edge.
    near = near && gx > -margin && gx < imageWidth_ + margin && gy > -margin && gy < imageHeight_ + margin;
    // Where two glyphs cover one pixel cairo composites the run through one
    // mask, the glyphs' coverages added (saturated) and blended once, not
    // glyph by glyph. Glyph boxes often overlap (kerned pairs) with no pixel
    // in both.
    for (const Placed& p : placed) {
      if (overlapping) break;
      const long l = std::max(left, p.x), r = std::min(right, p.x + p.mask->width);
      const long t = std::max(top, p.y), b = std::min(bottom, p.y + p.mask->height);
      if (l >= r || t >= b) continue;
      for (long py = t; py < b; ++py) {
        const unsigned char* m = mask->values.data() + (py - top) * mask->width - left;
        const unsigned char* o = p.mask->values.data() + (py - p.y) * p.mask->width - p.x;
        for (long px = l; px < r; ++px)
          if (m[px] && o[px]) overlapping = true;
      }
    }
    placed.push_back({mask, left, top});
  }
  // Shared pixels blend through one mask or glyph by glyph; where that is
  // unsure (cairo may leave out glyphs far outside the image, or the two
  // ways of placing glyphs disagree), cairo draws.
  const bool runMask = drawnGlyphs > 1 && atPixels.meet;
  if (overlapping && (!near || atPixels.meet != exact.meet)) return false;
  flushBand();
  if (cairoPending_) {
    cairo_surface_flush(target_);
    cairoPending_ = false;
  }
  long top = imageHeight_, bottom = -1;
  for (const Placed& p : placed) top = std::min(top, p.y), bottom = std::max(bottom, p.y + p.mask->height - 1);
  freshen(static_cast<int>(std::max(top, -1L)), static_cast<int>(std::min(bottom, static_cast<long>(imageHeight_))));
  const Colour c = resolveColour(textColour_);
  const std::uint32_t solid = 0xFF000000u | red(c) << 16 | green(c) << 8 | blue(c);
  // The colour at each coverage, and that over the clean colour (where most
  // of a glyph's edge falls), worked out once per colour.
  Blend& blend = blend_;
  if (!blend.ready || blend.solid != solid || blend.over != cleanValue_) {
    for (std::uint32_t a = 0; a < 256; ++a) {
      blend.in[a] = mulChannels(solid, a);
      blend.onClean[a] = addChannels(mulChannels(cleanValue_, 255 - a), blend.in[a]);
    }
    blend.solid = solid, blend.over = cleanValue_, blend.ready = true;
  }
  if (overlapping && runMask) {
    blendRunMask(placed, solid);
    return true;
  }
  // Otherwise cairo draws glyph after glyph, each over what the one before
  // drew, as here.
  for (const Placed& p : placed) {
    // The part of the glyph inside the image.
    const long l = std::max(p.x, 0L), t = std::max(p.y, 0L);
    const long r = std::min(p.x + p.mask->width, static_cast<long>(imageWidth_)) - 1;
    const long b = std::min(p.y + p.mask->height, static_cast<long>(imageHeight_)) - 1;
    if (l > r || t > b) continue;
    GlyphMask::Coverage& mask = *p.mask;
    const auto width = static_cast<std::size_t>(r - l + 1);
    if (mask.overClean.empty() || mask.overCleanSolid != solid || mask.overCleanBack != blend.over) {
      mask.overClean.resize(mask.values.size());
      for (std::size_t k = 0; k < mask.values.size(); ++k) mask.overClean[k] = blend.onClean[mask.values[k]];
      mask.overCleanSolid = solid, mask.overCleanBack = blend.over;
    }
    for (long py = t; py <= b; ++py) {
      const auto row = static_cast<std::size_t>((py - p.y) * mask.width + (l - p.x));
      auto* d = reinterpret_cast<std::uint32_t*>(pixels_ + py * stride_) + l;
      // A row of the image still all clean takes the glyph's row over the
      // clean colour as it is: known so outside the row's columns that may
      // differ (its stale ones are reset above), else read.
      const Columns& maybe = differs_[static_cast<std::size_t>(py)];
      bool clean = cleanKnown_ && (maybe.right < maybe.left || maybe.right < l || maybe.left > r);
      if (!clean) {
        std::uint32_t differ = 0;
        for (std::size_t k = 0; k < width; ++k) differ |= d[k] ^ blend.over;
        clean = differ == 0;
      }
      if (clean) {
        std::memcpy(d, mask.overClean.data() + row, width * sizeof *d);
        continue;
      }
      blendRow(d, mask.values.data() + row, width, solid);
    }
    textDrawn(l, t, r, b);
  }
  return true;
}

void CairoSurface::blendRunMask(const std::vector<PlacedGlyph>& placed, std::uint32_t solid) {
  // The run's box inside the image, and its mask: each glyph's coverage
  // added in, saturated at 255 (an 8-bit mask's ADD).
  long l = imageWidth_, t = imageHeight_, r = -1, b = -1;
  for (const PlacedGlyph& p : placed) {
    l = std::min(l, std::max(p.x, 0L)), t = std::min(t, std::max(p.y, 0L));
    r = std::max(r, std::min(p.x + p.mask->width, static_cast<long>(imageWidth_)) - 1);
    b = std::max(b, std::min(p.y + p.mask->height, static_cast<long>(imageHeight_)) - 1);
  }
  if (l > r || t > b) return;
  const auto width = static_cast<std::size_t>(r - l + 1);
  std::vector<unsigned char>& mask = runMask_;
  mask.assign(width * static_cast<std::size_t>(b - t + 1), 0);
  for (const PlacedGlyph& p : placed) {
    const long gl = std::max(p.x, l), gt = std::max(p.y, t);
    const long gr = std::min(p.x + p.mask->width - 1, r), gb = std::min(p.y + p.mask->height - 1, b);
    for (long py = gt; py <= gb; ++py) {
      const unsigned char* from = p.mask->values.data() + (py - p.y) * p.mask->width + (gl - p.x);
      unsigned char* to = mask.data() + static_cast<std::size_t>(py - t) * width + static_cast<std::size_t>(gl - l);
      for (long k = 0; k <= gr - gl; ++k) to[k] = static_cast<unsigned char>(std::min(255, to[k] + from[k]));
    }
  }
  for (long py = t; py <= b; ++py)
    blendRow(reinterpret_cast<std::uint32_t*>(pixels_ + py * stride_) + l,
             mask.data() + static_cast<std::size_t>(py - t) * width, width, solid);
  textDrawn(l, t, r, b);
}

void CairoSurface::refresh() {
  if (onRefresh_) onRefresh_();
}

Picture CairoSurface::image() const { return image(width_, height_); }

PixelRows CairoSurface::pixelRows(int widthPx, int heightPx) const {
  if (!pixels_) common::raise(common::kInvalidPicture);
  syncPixels();
  cairo_surface_flush(target_);
  PixelRows rows;
  rows.width = std::clamp(widthPx, 0, std::min(width_, imageWidth_));
  rows.height = std::clamp(heightPx, 0, std::min(height_, imageHeight_));
  rows.data = reinterpret_cast<const std::uint32_t*>(pixels_);
  rows.stride = static_cast<std::size_t>(stride_) / sizeof(std::uint32_t);
  return rows;
}

void CairoSurface::writeImageBMP(const std::string& path) const { writeBMP(path, pixelRows(width_, height_)); }

Picture CairoSurface::image(int widthPx, int heightPx) const {
  if (cairo_surface_get_type(target_) != CAIRO_SURFACE_TYPE_IMAGE) common::raise(common::kInvalidPicture);
  syncPixels();
  cairo_surface_flush(target_);
  const int stride = cairo_image_surface_get_stride(target_);
  const unsigned char* data = cairo_image_surface_get_data(target_);
  widthPx = std::clamp(widthPx, 0, std::min(width_, cairo_image_surface_get_width(target_)));
  heightPx = std::clamp(heightPx, 0, std::min(height_, cairo_image_surface_get_height(target_)));
  const auto w = static_cast<std::size_t>(widthPx), h = static_cast<std::size_t>(heightPx);
  std::vector<std::uint32_t> pixels(w * h);
  std::uint32_t* out = pixels.data();
  for (std::size_t y = 0; y < h; ++y, out += w) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (std::size_t x = 0; x < w; ++x) out[x] = row[x] & 0x00FFFFFFu;
  }
  return Picture(widthPx, heightPx, std::move(pixels));
}

void CairoSurface::resize(int widthPx, int heightPx) {
  widthPx = std::max(widthPx, 1);
  heightPx = std::max(heightPx, 1);
  if (widthPx == width_ && heightPx == height_) return;
  if (cairo_surface_get_type(target_) != CAIRO_SURFACE_TYPE_IMAGE) {
    width_ = widthPx;
    height_ = heightPx;
  } else {
    requireRasterSize(widthPx, heightPx);
    attach(newImage(widthPx, heightPx));
    width_ = widthPx;
    height_ = heightPx;
    staleImage();
    clear();
  }
  if (mode_ == ScaleMode::User) setUserScale(userLeft_, userTop_, userRight_, userBottom_);
}

void composeBoxes(cairo_surface_t* dst, Colour back, std::initializer_list<const DrawingSurface*> boxes) {
  cairo_t* cr = cairo_create(dst);
  const Colour b = resolveColour(back);
  cairo_set_source_rgb(cr, red(b) / 255.0, green(b) / 255.0, blue(b) / 255.0);
  cairo_paint(cr);
  for (const DrawingSurface* box : boxes) {
    if (!box->visible()) continue;
    const auto* surface = static_cast<const CairoSurface*>(box);
    cairo_save(cr);
    cairo_rectangle(cr, box->left(), box->top(), box->pixelWidth(), box->pixelHeight());
    cairo_clip(cr);
    cairo_set_source_surface(cr, surface->source(), box->left(), box->top());
    cairo_paint(cr);
    cairo_restore(cr);
  }
  const cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (status == CAIRO_STATUS_NO_MEMORY) common::raise(common::kOutOfMemory);
  if (status != CAIRO_STATUS_SUCCESS) common::raise(common::kDeviceIO);
}


}  // namespace host
