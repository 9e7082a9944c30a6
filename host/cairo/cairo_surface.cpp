#include "host/cairo/cairo_surface.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/error.h"
#include "common/text.h"

namespace host {

namespace {
constexpr double kPixelsPerPoint = 96.0 / 72.0;

long px(double v) { return std::lrint(v); }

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

// A box N words wide, `rows` rows `step` words apart: a fixed width, so each
// row is a few unrolled stores (bars and the strips beside them are narrow).
template <std::size_t N>
void fillColumns(std::uint32_t* p, std::size_t rows, std::size_t step, std::uint32_t v) {
  for (std::size_t y = 0; y < rows; ++y, p += step)
    for (std::size_t x = 0; x < N; ++x) p[x] = v;
}
}  // namespace

common::FontRef defaultFont() {
  auto f = std::make_shared<common::Font>();
  f->name = "Arial";  // fontconfig maps it to the metric-compatible Liberation Sans
  f->size = 8.25;
  return f;
}

namespace {
// Refuses a raster size beyond the limit, before cairo allocates it.
void requireRasterSize(int widthPx, int heightPx) {
  if (static_cast<long long>(widthPx) * heightPx > kMaxSurfacePixels)
    common::raise(common::kOutOfMemory, "Out of memory: a picture of " + std::to_string(widthPx) + " x " +
                                            std::to_string(heightPx) + " pixels is larger than the limit of " +
                                            std::to_string(kMaxSurfacePixels) + " pixels (256 Mpixel)");
}
}  // namespace

CairoSurface::CairoSurface(int widthPx, int heightPx) : font_(defaultFont()) {
  width_ = std::max(widthPx, 1);
  height_ = std::max(heightPx, 1);
  requireRasterSize(width_, height_);
  attach(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_));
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

  void dropGlyphs() {
    if (glyphs) pango_glyph_string_free(glyphs);
    if (font) g_object_unref(font);
    glyphs = nullptr;
    font = nullptr;
  }
  ~CachedLayout() {
    dropGlyphs();
    if (layout) g_object_unref(layout);
  }
};

namespace {
constexpr std::size_t kCachedLayouts = 8;
}  // namespace

CairoSurface::~CairoSurface() {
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
    }
  }
  cr_ = cairo_create(target_);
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

bool CairoSurface::fillPixels(long l, long t, long r, long b, Colour colour) {
  if (!pixels_) return false;
  l = std::max(l, 0L);
  t = std::max(t, 0L);
  r = std::min(r, static_cast<long>(imageWidth_) - 1);
  b = std::min(b, static_cast<long>(imageHeight_) - 1);
  if (l > r || t > b) return true;
  const Colour c = resolveColour(colour);
  // Opaque, so the same word in RGB24 and in premultiplied ARGB32.
  const std::uint32_t value = 0xFF000000u | red(c) << 16 | green(c) << 8 | blue(c);
  if (cairoPending_) {
    cairo_surface_flush(target_);  // finish whatever cairo still has pending on these pixels
    cairoPending_ = false;
  }
  const auto width = static_cast<std::size_t>(r - l + 1);
  const auto rows = static_cast<std::size_t>(b - t + 1);
  const auto step = static_cast<std::size_t>(stride_) / sizeof(std::uint32_t);
  std::uint32_t* p = reinterpret_cast<std::uint32_t*>(pixels_ + static_cast<std::ptrdiff_t>(t) * stride_) + l;
  switch (width == step ? 0 : width) {
    case 0: fillRun(p, width * rows, value); break;  // whole rows (a clear): one run
    case 1: fillColumns<1>(p, rows, step, value); break;
    case 2: fillColumns<2>(p, rows, step, value); break;
    case 3: fillColumns<3>(p, rows, step, value); break;
    case 4: fillColumns<4>(p, rows, step, value); break;
    case 5: fillColumns<5>(p, rows, step, value); break;
    case 6: fillColumns<6>(p, rows, step, value); break;
    case 7: fillColumns<7>(p, rows, step, value); break;
    case 8: fillColumns<8>(p, rows, step, value); break;
    default:
      for (std::size_t y = 0; y < rows; ++y, p += step) fillRun(p, width, value);
      break;
  }
  if (dirtyRight_ < 0) {
    dirtyLeft_ = static_cast<int>(l), dirtyTop_ = static_cast<int>(t);
    dirtyRight_ = static_cast<int>(r), dirtyBottom_ = static_cast<int>(b);
  } else {
    dirtyLeft_ = std::min(dirtyLeft_, static_cast<int>(l)), dirtyTop_ = std::min(dirtyTop_, static_cast<int>(t));
    dirtyRight_ = std::max(dirtyRight_, static_cast<int>(r)), dirtyBottom_ = std::max(dirtyBottom_, static_cast<int>(b));
  }
  return true;
}

void CairoSurface::syncPixels() const {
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

void CairoSurface::addInk(Colour colour, long right, long bottom) {
  if (resolveColour(colour) == resolveColour(back_)) return;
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

bool CairoSurface::shape(CachedLayout& entry) {
  entry.dropGlyphs();
  if (!fastText_ || font_->underline || font_->strikethrough || !plainText(entry.text)) return false;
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
      entry.glyphs = pango_glyph_string_new();
      pango_shape_with_flags(entry.text.data(), length, entry.text.data(), length, &item->analysis, entry.glyphs,
                             pango_context_get_round_glyph_positions(context_) ? PANGO_SHAPE_ROUND_POSITIONS
                                                                                : PANGO_SHAPE_NONE);
      entry.font = PANGO_FONT(g_object_ref(item->analysis.font));
      pango_glyph_string_extents(entry.glyphs, entry.font, nullptr, &entry.logical);
      entry.logical.x = 0;
      entry.measured = true;
      entry.serial = pango_context_get_serial(context_);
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
  std::string utf8 = common::toUtf8(text);
  for (auto it = layouts_.begin(); it != layouts_.end(); ++it) {
    if ((*it)->text != utf8) continue;
    std::rotate(it, it + 1, layouts_.end());  // now the most recently used
    CachedLayout& hit = *layouts_.back();
    // Shaped for a context since changed (a new target): shape again.
    if (hit.glyphs && hit.serial != pango_context_get_serial(context_) && !shape(hit)) break;
    return hit;
  }
  std::unique_ptr<CachedLayout> entry;
  auto found = std::find_if(layouts_.begin(), layouts_.end(), [&](const auto& e) { return e->text == utf8; });
  if (found != layouts_.end()) {
    entry = std::move(*found);  // a shaped entry that no longer shapes as one run
    layouts_.erase(found);
  } else if (layouts_.size() < kCachedLayouts) {
    entry = std::make_unique<CachedLayout>();
  } else {
    entry = std::move(layouts_.front());  // the least recently used one, same font
    layouts_.erase(layouts_.begin());
  }
  entry->text = std::move(utf8);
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

void CairoSurface::measure(std::u16string_view text, double& w, double& h) {
  CachedLayout& l = layoutFor(text.empty() ? u" " : text);
  const guint serial = pango_context_get_serial(context_);
  if (!l.glyphs && (!l.measured || l.serial != serial)) {
    pango_layout_get_extents(l.layout, nullptr, &l.logical);
    l.measured = true;
    l.serial = serial;
  }
  w = text.empty() ? 0.0 : static_cast<double>(l.logical.width) / PANGO_SCALE;
  h = static_cast<double>(l.logical.height) / PANGO_SCALE;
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
  measure(text, w, h);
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
      CachedLayout& l = layoutFor(text);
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
      cairoDraws();
      cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
      setSource(textColour_);
      CachedLayout& l = layoutFor(text);
      if (l.glyphs) {
        // Where the layout puts its line: the run's baseline below the top.
        cairo_move_to(cr_, x, y + static_cast<double>(-l.logical.y) / PANGO_SCALE);
        pango_cairo_show_glyph_string(cr_, l.font, l.glyphs);
      } else {
        cairo_move_to(cr_, x, y);
        pango_cairo_show_layout(cr_, l.layout);
      }
      cairo_new_path(cr_);
    }
    addInk(textColour_, std::lrint(x + std::ceil(w)) - 1, std::lrint(y + std::ceil(h)) - 1);
  }
  // The next print starts on the following line at the left edge.
  curY_ += std::abs(h / unitY_) * (unitY_ < 0 ? -1 : 1);
  curX_ = mode_ == ScaleMode::User ? userLeft_ : 0;
}

void CairoSurface::refresh() {
  if (onRefresh_) onRefresh_();
}

Picture CairoSurface::image() const { return image(width_, height_); }

PixelRows CairoSurface::pixelRows(int widthPx, int heightPx) const {
  if (!pixels_) common::raise(common::kInvalidPicture);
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
    attach(cairo_image_surface_create(CAIRO_FORMAT_RGB24, widthPx, heightPx));
    width_ = widthPx;
    height_ = heightPx;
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
    cairo_set_source_surface(cr, surface->target(), box->left(), box->top());
    cairo_paint(cr);
    cairo_restore(cr);
  }
  const cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (status == CAIRO_STATUS_NO_MEMORY) common::raise(common::kOutOfMemory);
  if (status != CAIRO_STATUS_SUCCESS) common::raise(common::kDeviceIO);
}


}  // namespace host
