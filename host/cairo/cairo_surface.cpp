/*
 * Draws boxes, lines, circle sectors and text on a cairo target, which is either an image of its
 * own or a surface handed in. On a 24 or 32-bit image, solid boxes can skip cairo: they are
 * gathered as pending boxes and later written straight into the pixels, while lines and sectors go
 * through a cairo context. Both routes share one target, so pending boxes have to be synchronised
 * before the target is read, finished or handed out. Callers draw in scale units, which an origin
 * and a pixels-per-unit factor turn into device pixels. The rightmost and lowest inked pixels are
 * tracked along the way. At the end, several surfaces can be composed onto one target.
 */
#include "host/cairo/cairo_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/error.h"
#include "host/cairo/surface_impl.h"

namespace host {

using pixel::pixelValue;
using pixel::px;
using pixel::resolved;

// Builds a new Font on each call, so surfaces that start with the default do not share one object.
common::FontRef defaultFont() {
  auto f = std::make_shared<common::Font>();
  f->name = "Arial";  // fontconfig maps it to the metric-compatible Liberation Sans
  f->size = 8.25;
  return f;
}

namespace {
// Refuses a raster size beyond the limit, before cairo allocates it.
void requireRasterSize(int widthPx, int heightPx) {
  // The product is taken in 64 bits: 70000 x 70000 is 4.9 billion, which would overflow an int and
  // could slip under the limit. A size exactly at the limit passes.
  if (static_cast<long long>(widthPx) * heightPx > kMaxSurfacePixels)
    common::raise(common::kOutOfMemory, "Out of memory: a picture of " + std::to_string(widthPx) + " x " +
                                            std::to_string(heightPx) + " pixels is larger than the limit of " +
                                            std::to_string(kMaxSurfacePixels) + " pixels (256 Mpixel)");
}
}  // namespace

bool CairoSurface::cairoOnlyByEnvironment() {
  // Read once per process, at the first call; a later change of the environment has no effect.
  // Unset, empty and "0" mean off, and any other text, even "false", means on.
  static const bool cairoOnly = [] {
    const char* v = std::getenv("LSK_CAIRO_ONLY");
    return v && *v && std::string_view(v) != "0";
  }();
  return cairoOnly;
}

CairoSurface::Impl::Impl() : direct_(!CairoSurface::cairoOnlyByEnvironment()), font_(defaultFont()) {}
// Context and target are released here in the body, before members such as memory_ are destroyed.
// The target is null when a constructor raised before attach, for instance on a size beyond the
// limit.
CairoSurface::Impl::~Impl() {
  cairo_.reset(nullptr);
  if (target_) cairo_surface_destroy(target_);
}

// A raster image of this size, over the memory of the last one when no one
// but this surface (its reference and those of its cairo context) holds it.
cairo_surface_t* CairoSurface::Impl::newImage(int widthPx, int heightPx) {
  // While a context lives, the allowed count is one for this surface plus what cairo_create was
  // seen to take. If that was 1, a count of 2 permits reuse, and a count of 3 means someone else
  // still holds the image, so its memory must not be overwritten.
  const bool reusable = target_ && memory_.heldOnce() &&
                        cairo_surface_get_reference_count(target_) <= (cairo_ ? 1u + contextReferences_ : 1u);
  return memory_.newImage(widthPx, heightPx, reusable);
}

// Takes over the caller's reference to target: it is destroyed here on failure, otherwise by the
// next attach or the destructor. The status is checked before any member changes, so a failed
// surface leaves the earlier one attached.
void CairoSurface::Impl::attach(cairo_surface_t* target) {
  if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(target);
    common::raise(common::kOutOfMemory);
  }
  // Pending boxes and the knowledge of clean and stale columns describe the old image, so they are
  // dropped, not painted.
  dropBand();
  cleanKnown_ = anyStale_ = false;
  cairo_.reset(nullptr);
  if (target_) cairo_surface_destroy(target_);
  target_ = target;
  pixels_ = nullptr;
  offColours_ = true;
  dirtyRight_ = -1;
  cairoPending_ = false;
  if (cairo_surface_get_type(target_) == CAIRO_SURFACE_TYPE_IMAGE) {
    const cairo_format_t format = cairo_image_surface_get_format(target_);
    // Both formats use four bytes per pixel, which the 32-bit pixel access relies on. For any
    // other target pixels_ stays null, and pixelRows then raises an error.
    if (format == CAIRO_FORMAT_RGB24 || format == CAIRO_FORMAT_ARGB32) {
      pixels_ = cairo_image_surface_get_data(target_);
      stride_ = cairo_image_surface_get_stride(target_);
      imageWidth_ = cairo_image_surface_get_width(target_);
      imageHeight_ = cairo_image_surface_get_height(target_);
      // One column range per row, each starting empty.
      differs_.assign(static_cast<std::size_t>(imageHeight_), Columns{});
      stale_.assign(static_cast<std::size_t>(imageHeight_), Columns{});
    }
  }
  // The references cairo_create takes are measured, not assumed, because newImage compares against
  // this number.
  const unsigned before = cairo_surface_get_reference_count(target_);
  cairo_.reset(cairo_create(target_));
  contextReferences_ = cairo_surface_get_reference_count(target_) - before;
}

// Sets the origin and the pixels per unit for the mode. Returning to User applies the last user
// window again, and raises an error if that window has no width or height.
void CairoSurface::Impl::setScaleMode(ScaleMode mode) {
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

// Maps the window left..right, top..bottom onto the whole surface. With a height of 50, top 100
// and bottom 0, unitY_ is -0.5, so y = 100 lands on pixel row 0 and y = 0 on 50: a reversed window
// flips the axis. Only a window of zero extent is refused, since it would divide by zero.
void CairoSurface::Impl::setUserScale(double left, double top, double right, double bottom) {
  if (right == left || bottom == top) common::raise(common::kInvalidArgument);
  mode_ = ScaleMode::User;
  userLeft_ = left, userTop_ = top, userRight_ = right, userBottom_ = bottom;
  originX_ = left;
  originY_ = top;
  unitX_ = width_ / (right - left);
  unitY_ = height_ / (bottom - top);
}

void CairoSurface::Impl::setSource(cairo_t* cr, Colour c) const {
  const Colour r = resolveColour(c);
  cairo_set_source_rgb(cr, red(r) / 255.0, green(r) / 255.0, blue(r) / 255.0);
}

// Tries the direct pixel fill first and paints through cairo only when that declines. The image's
// own bounds are used, as inclusive corners.
void CairoSurface::Impl::clear() {
  if (!fillPixels(0, 0, imageWidth_ - 1L, imageHeight_ - 1L, back_)) {
    CairoDraw draw(*this, cairo_);
    cairo_t* cr = draw.cr();
    setSource(cr, back_);
    // SOURCE replaces what is there; OVER, cairo's default, is put back so that later drawing on
    // the same context blends as usual.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  // The pen goes back to the top left corner of the current scale, which in User mode is the
  // window's corner and not zero.
  curX_ = mode_ == ScaleMode::User ? userLeft_ : 0;
  curY_ = mode_ == ScaleMode::User ? userTop_ : 0;
  // -1 means that nothing has been inked yet.
  inkRight_ = inkBottom_ = -1;
}

// The corners may come in any order; they are turned into pixels first and sorted afterwards,
// which also copes with a flipped axis. Pixel columns 30 and 10 give l = 10 and r = 30, a box 21
// pixels wide.
void CairoSurface::Impl::filledBox(double x1, double y1, double x2, double y2, Colour colour) {
  const long a = px(pxX(x1)), b = px(pxY(y1)), c = px(pxX(x2)), d = px(pxY(y2));
  const long l = std::min(a, c), r = std::max(a, c), t = std::min(b, d), bo = std::max(b, d);
  // Corners included: the box is r - l + 1 pixels wide.
  if (!fillPixels(l, t, r, bo, colour)) {
    CairoDraw draw(*this, cairo_);
    cairo_t* cr = draw.cr();
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    setSource(cr, colour);
    cairo_rectangle(cr, static_cast<double>(l), static_cast<double>(t), static_cast<double>(r - l + 1),
                    static_cast<double>(bo - t + 1));
    cairo_fill(cr);
  }
  addInk(colour, r, bo);
}

// Gives the same result as calling filledBox on each box in order, but without repeating lookups
// that a long run shares.
void CairoSurface::Impl::filledBoxes(const Box* boxes, std::size_t count) {
  if (!directWrites() || count == 0) {
    // Through cairo, box by box.
    for (std::size_t k = 0; k < count; ++k) filledBox(boxes[k].x1, boxes[k].y1, boxes[k].x2, boxes[k].y2, boxes[k].colour);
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
  // A two-entry cache with the latest colour in front. Alternating black and white boxes only swap
  // the entries; a third colour pushes out the one used less recently. Both entries start as the
  // first box's colour, so neither is ever read unset.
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
  // Gives the last pending box only if it spans exactly the current clipped rows. Its edges are
  // then already recorded, so another box in those rows can be stored without adding any.
  const auto lastInRows = [&]() -> PendingBox* {
    if (boxCount_ == 0) return nullptr;
    PendingBox* p = &boxes_[boxCount_ - 1];
    return p->top == ct && p->bottom == cb ? p : nullptr;
  };
  for (std::size_t k = 0; k < count; ++k) {
    const Box& box = boxes[k];
    // y1 and y2 start as NaN, which equals nothing, so the first box always has its rows worked
    // out.
    if (!(box.y1 == y1 && box.y2 == y2)) {
      y1 = box.y1, y2 = box.y2;
      const long b = px((y1 - oy) * uy), d = px((y2 - oy) * uy);
      t = std::min(b, d), bo = std::max(b, d);
      // ct and cb are the rows clipped to the image and serve for painting; t and bo stay
      // unclipped because the ink extents use them.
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
    noteValue(value);
    const long cl = std::max(l, 0L), cr = std::min(r, imageRight);
    // A box wholly outside the image paints nothing but still counts as ink. On an image 240 wide,
    // columns 250 to 260 clip to 250..239, which is empty, yet inkRight can become 260.
    if (cl <= cr && ct <= cb) {
      const int left = static_cast<int>(cl), right = static_cast<int>(cr);
      if (last && !(fullRows && cl == 0 && cr == imageRight)) {
        // Same value, and overlapping or touching columns: 10..12 and 13..15 join into 10..15,
        // while 14..15 stays apart because column 13 is not covered. Only the last box may grow,
        // since growing an earlier one could paint over boxes drawn after it.
        if (last->value == value && left <= last->right + 1 && right >= last->left - 1) {
          last->left = std::min(last->left, left), last->right = std::max(last->right, right);
          goto inked;
        }
        // With the list full, the box falls through to pend below.
        if (boxCount_ < boxCapacity_) {
          last = &boxes_[boxCount_++];
          *last = {left, static_cast<int>(ct), right, static_cast<int>(cb), value};
          goto inked;
        }
      }
      // The general path. The ink members are brought up to date before the call, and the last box
      // is looked up again afterwards because the call may change the pending list.
      syncInk();
      pend(left, static_cast<int>(ct), right, static_cast<int>(cb), value);
      last = lastInRows();
    }
  inked:
    // Resolved colours are compared, so a box that merely looks like the background adds no ink,
    // whichever Colour value it was given.
    if (seen[0].resolved != back) inkRight = std::max(inkRight, r), inkBottom = std::max(inkBottom, bo);
  }
  syncInk();
}

// The ends are moved to pixel centres so that a stroke one pixel wide fills whole pixels: column
// 10 becomes 10.5 and covers 10.0 to 11.0. The square caps add half a pixel at each end, so a line
// from column 10 to 12 includes both end pixels.
void CairoSurface::Impl::line(double x1, double y1, double x2, double y2, Colour colour) {
  const double a = static_cast<double>(px(pxX(x1))) + 0.5, b = static_cast<double>(px(pxY(y1))) + 0.5;
  const double c = static_cast<double>(px(pxX(x2))) + 0.5, d = static_cast<double>(px(pxY(y2))) + 0.5;
  CairoDraw draw(*this, cairo_);
  cairo_t* cr = draw.cr();
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  setSource(cr, colour);
  cairo_set_line_width(cr, 1.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  cairo_move_to(cr, a, b);
  cairo_line_to(cr, c, d);
  cairo_stroke(cr);
  addInk(colour, std::lrint(std::max(a, c)), std::lrint(std::max(b, d)));
}

// Angles are in radians, and their signs are flags: a negative start or end asks for lines to the
// centre, and its absolute value is the angle. If either is negative, the closed path draws both
// radii; the fill needs both negative. Zero cannot carry a sign here, so a wedge starting at angle
// zero needs a tiny negative value or minus two pi. The radius scales by the horizontal unit
// alone, so the shape stays round under unequal scales.
void CairoSurface::Impl::circleSector(double cx, double cy, double radius, Colour outline, double start, double end) {
  const double x = pxX(cx), y = pxY(cy), r = std::abs(radius * unitX_);
  const bool wedgeStart = start < 0, wedgeEnd = end < 0;
  const double a1 = std::abs(start), a2 = std::abs(end);
  CairoDraw draw(*this, cairo_);
  cairo_t* cr = draw.cr();
  cairo_set_antialias(cr, mono_ ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT);
  cairo_new_path(cr);
  // Angles grow counter-clockwise on screen, where device y grows downwards.
  if (wedgeStart || wedgeEnd) cairo_move_to(cr, x, y);
  // Cairo's angles grow clockwise on screen, hence the negated values and the negative arc. When
  // the end is smaller than the start, cairo takes off a full turn, so 270 to 90 degrees runs
  // through 0.
  cairo_arc_negative(cr, x, y, r, -a1, -a2);
  if (wedgeStart || wedgeEnd) cairo_close_path(cr);
  if (fillSolid_ && wedgeStart && wedgeEnd) {
    setSource(cr, fillColour_);
    // Keeps the path, because the outline below strokes the same one.
    cairo_fill_preserve(cr);
  }
  setSource(cr, outline);
  cairo_set_line_width(cr, 1.0);
  // Round joins: a mitred join at the centre of a narrow wedge is a spike
  // several pixels long.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  // Counts the whole circle's extent, even for a narrow sector.
  addInk(outline, std::lrint(x + r), std::lrint(y + r));
}

// Returns a view into the live pixels, not a copy: it must not be used after the image is
// replaced, as resize can do, and later drawing shows through it. The requested size is cut to
// both the surface and the image, and the stride is in pixels, not bytes.
PixelRows CairoSurface::Impl::pixelRows(int widthPx, int heightPx) {
  if (!pixels_) common::raise(common::kInvalidPicture);
  syncPixels();
  cairo_surface_flush(target_);
  twoColours();
  PixelRows rows;
  rows.width = std::clamp(widthPx, 0, std::min(width_, imageWidth_));
  rows.height = std::clamp(heightPx, 0, std::min(height_, imageHeight_));
  rows.data = reinterpret_cast<const std::uint32_t*>(pixels_);
  rows.stride = static_cast<std::size_t>(stride_) / sizeof(std::uint32_t);
  return rows;
}

// Makes an independent copy with rows packed tightly, so it outlives later drawing and resizing.
Picture CairoSurface::Impl::image(int widthPx, int heightPx) {
  if (cairo_surface_get_type(target_) != CAIRO_SURFACE_TYPE_IMAGE) common::raise(common::kInvalidPicture);
  syncPixels();
  cairo_surface_flush(target_);
  twoColours();
  const int stride = cairo_image_surface_get_stride(target_);
  const unsigned char* data = cairo_image_surface_get_data(target_);
  widthPx = std::clamp(widthPx, 0, std::min(width_, cairo_image_surface_get_width(target_)));
  heightPx = std::clamp(heightPx, 0, std::min(height_, cairo_image_surface_get_height(target_)));
  const auto w = static_cast<std::size_t>(widthPx), h = static_cast<std::size_t>(heightPx);
  std::vector<std::uint32_t> pixels(w * h);
  std::uint32_t* out = pixels.data();
  for (std::size_t y = 0; y < h; ++y, out += w) {
    // Rows are stepped by the stride in bytes, which may exceed the width times four. The mask
    // clears the top byte, which carries no colour.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (std::size_t x = 0; x < w; ++x) out[x] = row[x] & 0x00FFFFFFu;
  }
  return Picture(widthPx, heightPx, std::move(pixels));
}

void CairoSurface::Impl::resize(int widthPx, int heightPx) {
  widthPx = std::max(widthPx, 1);
  heightPx = std::max(heightPx, 1);
  // An unchanged size keeps the picture, whereas a new size on an image target starts from a
  // cleared one.
  if (widthPx == width_ && heightPx == height_) return;
  if (cairo_surface_get_type(target_) != CAIRO_SURFACE_TYPE_IMAGE) {
    width_ = widthPx;
    height_ = heightPx;
  } else {
    // The limit check and attach can both raise, so the stored size changes only after they
    // succeed.
    requireRasterSize(widthPx, heightPx);
    attach(newImage(widthPx, heightPx));
    width_ = widthPx;
    height_ = heightPx;
    staleImage();
    clear();
  }
  // Pixels per unit depend on the surface size in User mode only, so the same window is fitted to
  // the new size.
  if (mode_ == ScaleMode::User) setUserScale(userLeft_, userTop_, userRight_, userBottom_);
}


// --- the public calls

CairoSurface::CairoSurface(int widthPx, int heightPx) : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  // At least one pixel each way, so the scale factors never become zero from an empty surface.
  s.width_ = std::max(widthPx, 1);
  s.height_ = std::max(heightPx, 1);
  requireRasterSize(s.width_, s.height_);
  s.attach(s.newImage(s.width_, s.height_));
  s.staleImage();
  s.clear();
}

// Takes ownership of target through attach. The size given here sets the scale and may differ from
// the target's own, and the raster limit is not applied.
CairoSurface::CairoSurface(cairo_surface_t* target, int widthPx, int heightPx) : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  s.width_ = std::max(widthPx, 1);
  s.height_ = std::max(heightPx, 1);
  s.attach(target);
  s.clear();
}

CairoSurface::~CairoSurface() = default;

void CairoSurface::setRefreshHandler(std::function<void()> handler) { impl_->onRefresh_ = std::move(handler); }

// Pending boxes must reach the target first, as cairo accepts no drawing on a finished surface.
// The status is read after finishing because writing the output can fail as late as that.
void CairoSurface::finish() {
  cairo_surface_t* target = impl_->target_;
  impl_->syncPixels();
  cairo_surface_flush(target);
  cairo_surface_finish(target);
  if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) common::raise(common::kDeviceIO);
}

// For reading only: unlike target, it keeps the knowledge of the clean colour, so drawing on the
// result would make that knowledge wrong. The pointer is borrowed, with no reference added.
cairo_surface_t* CairoSurface::source() const {
  impl_->syncPixels();
  return impl_->target_;
}

cairo_surface_t* CairoSurface::target() const {
  impl_->syncPixels();
  impl_->cleanKnown_ = false;  // the caller may draw on it
  impl_->offColours_ = true;   // in any colour
  return impl_->target_;
}

int CairoSurface::inkRight() const { return impl_->inkRight_; }
int CairoSurface::inkBottom() const { return impl_->inkBottom_; }
// Keeps the bare pointer, so the vector must outlive its use here or be replaced by another call.
void CairoSurface::recordText(std::vector<TextRun>* runs) { impl_->textRuns_ = runs; }
void CairoSurface::setFastText(bool on) { impl_->fastText_ = on; }

void CairoSurface::setDirectPixels(bool on) {
  Impl& s = *impl_;
  if (on == s.direct_) return;
  // What is pending goes into the pixels first; from then on the pixels are
  // cairo's as much as ours.
  s.syncPixels();
  s.cleanKnown_ = false;
  s.direct_ = on;
}
bool CairoSurface::directPixels() const { return impl_->direct_; }

void CairoSurface::setMonochrome(bool on, Colour ink, bool dither) {
  impl_->mono_ = on;
  impl_->monoInk_ = ink;
  impl_->monoDither_ = dither;
  impl_->monoColoursChanged();
}
bool CairoSurface::monochrome() const { return impl_->mono_; }

void CairoSurface::setScaleMode(ScaleMode mode) { impl_->setScaleMode(mode); }
ScaleMode CairoSurface::scaleMode() const { return impl_->mode_; }
void CairoSurface::setUserScale(double left, double top, double right, double bottom) {
  impl_->setUserScale(left, top, right, bottom);
}
// The extent in scale units: 240 pixels at 0.24 pixels per unit give 1000. It is negative for a
// window whose right is less than its left.
double CairoSurface::scaleWidth() const { return impl_->width_ / impl_->unitX_; }
double CairoSurface::scaleHeight() const { return impl_->height_ / impl_->unitY_; }

void CairoSurface::clear() { impl_->clear(); }
void CairoSurface::filledBox(double x1, double y1, double x2, double y2, Colour colour) {
  impl_->filledBox(x1, y1, x2, y2, colour);
}
void CairoSurface::filledBoxes(const Box* boxes, std::size_t count) { impl_->filledBoxes(boxes, count); }
void CairoSurface::line(double x1, double y1, double x2, double y2, Colour colour) {
  impl_->line(x1, y1, x2, y2, colour);
}
void CairoSurface::setFillColour(Colour colour) { impl_->fillColour_ = colour; }
void CairoSurface::setFillSolid(bool solid) { impl_->fillSolid_ = solid; }
void CairoSurface::circleSector(double cx, double cy, double radius, Colour outline, double start, double end) {
  impl_->circleSector(cx, cy, radius, outline, start, end);
}

void CairoSurface::setCurrentX(double x) { impl_->curX_ = x; }
void CairoSurface::setCurrentY(double y) { impl_->curY_ = y; }
double CairoSurface::currentX() const { return impl_->curX_; }
double CairoSurface::currentY() const { return impl_->curY_; }
void CairoSurface::setTextTransparent(bool transparent) { impl_->transparent_ = transparent; }
void CairoSurface::setTextColour(Colour colour) { impl_->textColour_ = colour; }
void CairoSurface::print(std::u16string_view text) { impl_->print(text); }
double CairoSurface::textWidth(std::u16string_view text) { return impl_->textWidth(text); }
double CairoSurface::textHeight(std::u16string_view text) { return impl_->textHeight(text); }

common::FontRef CairoSurface::font() const { return impl_->font_; }
// Refusing null keeps font_ set at all times, as the constructor starts it with the default font.
void CairoSurface::setFont(common::FontRef font) {
  if (!font) common::raise(common::kObjectNotSet);
  impl_->font_ = std::move(font);
}

Colour CairoSurface::backColour() const { return impl_->back_; }
void CairoSurface::setBackColour(Colour colour) {
  impl_->back_ = colour;
  if (impl_->mono_) impl_->monoColoursChanged();
}
Colour CairoSurface::foreColour() const { return impl_->fore_; }
void CairoSurface::setForeColour(Colour colour) { impl_->fore_ = colour; }

void CairoSurface::refresh() {
  if (impl_->onRefresh_) impl_->onRefresh_();
}

void CairoSurface::setPersistentImage(bool on) { impl_->persistent_ = on; }
bool CairoSurface::persistentImage() const { return impl_->persistent_; }
Picture CairoSurface::image() const { return impl_->image(impl_->width_, impl_->height_); }
// Writes from the live pixel rows, which avoids the copy image makes.
void CairoSurface::writeImageBMP(const std::string& path) const {
  writeBMP(path, impl_->pixelRows(impl_->width_, impl_->height_));
}
Picture CairoSurface::image(int widthPx, int heightPx) const { return impl_->image(widthPx, heightPx); }
PixelRows CairoSurface::pixelRows(int widthPx, int heightPx) const { return impl_->pixelRows(widthPx, heightPx); }

int CairoSurface::pixelWidth() const { return impl_->width_; }
int CairoSurface::pixelHeight() const { return impl_->height_; }
void CairoSurface::resize(int widthPx, int heightPx) { impl_->resize(widthPx, heightPx); }
int CairoSurface::left() const { return impl_->left_; }
int CairoSurface::top() const { return impl_->top_; }
// Only stores the position; composeBoxes uses it to place the surface.
void CairoSurface::move(int leftPx, int topPx) {
  impl_->left_ = leftPx;
  impl_->top_ = topPx;
}
bool CairoSurface::visible() const { return impl_->visible_; }
void CairoSurface::setVisible(bool on) { impl_->visible_ = on; }

// Paints the background, then the visible boxes in list order, so later ones cover earlier ones.
// Each box must really be a CairoSurface, because the cast is unchecked. The caller keeps
// ownership of dst.
void composeBoxes(cairo_surface_t* dst, Colour back, std::initializer_list<const DrawingSurface*> boxes) {
  cairo_t* cr = cairo_create(dst);
  const Colour b = resolveColour(back);
  cairo_set_source_rgb(cr, red(b) / 255.0, green(b) / 255.0, blue(b) / 255.0);
  cairo_paint(cr);
  for (const DrawingSurface* box : boxes) {
    if (!box->visible()) continue;
    const auto* surface = static_cast<const CairoSurface*>(box);
    // Clips add up by intersection, so without save and restore a second box beside the first
    // would be clipped away entirely.
    cairo_save(cr);
    cairo_rectangle(cr, box->left(), box->top(), box->pixelWidth(), box->pixelHeight());
    cairo_clip(cr);
    // The offset puts the box's own pixel 0,0 at its left and top; source also brings its pending
    // boxes into the pixels.
    cairo_set_source_surface(cr, surface->source(), box->left(), box->top());
    cairo_paint(cr);
    cairo_restore(cr);
  }
  // A cairo context keeps its first error, so one check after the loop covers all the calls. It
  // has to be read before the context is destroyed.
  const cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (status == CAIRO_STATUS_NO_MEMORY) common::raise(common::kOutOfMemory);
  if (status != CAIRO_STATUS_SUCCESS) common::raise(common::kDeviceIO);
}

}  // namespace host
