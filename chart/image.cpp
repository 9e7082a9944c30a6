#include "chart/image.h"

#include <cairo.h>

#include <algorithm>
#include <functional>

#include "common/twips.h"
#include "host/cairo/cairo_surface.h"
#include "host/cairo/vector_file.h"
#include "host/container.h"

namespace chart {

namespace {

using Surface = std::unique_ptr<host::CairoSurface>;

Surface image(int widthPx, int heightPx) { return std::make_unique<host::CairoSurface>(widthPx, heightPx); }

// A surface that records vector drawing within 0..width x 0..height pixels:
// cairo's vector writers read a recording's extents when they replay it (an
// unbounded recording has none), and an SVG shows them.
Surface recording(int widthPx, int heightPx) {
  const cairo_rectangle_t extents{0, 0, static_cast<double>(widthPx), static_cast<double>(heightPx)};
  return std::make_unique<host::CairoSurface>(cairo_recording_surface_create(CAIRO_CONTENT_COLOR, &extents), 1, 1);
}

// A control on boxes of its own. The control's own surface sizes it and
// measures its text; nothing is drawn there.
struct Boxes {
  Boxes(Surface selfSurface, Surface graphBox, Surface legendBox)
      : self(std::move(selfSurface)),
        graph(std::move(graphBox)),
        legend(std::move(legendBox)),
        control(*self, *graph, *legend, container) {}

  // Boxes that keep pixels; the layout gives them their sizes.
  static std::unique_ptr<Boxes> raster() { return std::make_unique<Boxes>(image(1, 1), image(1, 1), image(1, 1)); }

  // Boxes that record, with the extents of the largest place a box can have:
  // the control, at least as wide as its least width. The control's own
  // surface is a recording of nothing, which needs no pixels, or where
  // `selfImage` an image of the control's size, as the copies drawn for a
  // vector output of raster boxes have always had: an SVG names its groups
  // after the number of cairo surfaces made before them.
  static std::unique_ptr<Boxes> vector(int widthPx, int heightPx, bool selfImage) {
    const cairo_rectangle_t none{0, 0, 1, 1};
    Surface self = selfImage ? image(widthPx, heightPx)
                             : std::make_unique<host::CairoSurface>(
                                   cairo_recording_surface_create(CAIRO_CONTENT_COLOR, &none), widthPx, heightPx);
    const int extentWidth = std::max(widthPx, common::twipsToPixels(kMinControlWidth));
    Surface graph = recording(extentWidth, heightPx);
    return std::make_unique<Boxes>(std::move(self), std::move(graph), recording(extentWidth, heightPx));
  }

  // Lays the control out at `widthPx` x `heightPx` and draws it; the control
  // may widen itself to its least width.
  void draw(int widthPx, int heightPx) {
    self->resize(widthPx, heightPx);
    control.onResize();
  }

  // The control as its container shows it: its background, then each
  // visible box at its place, clipped to its size.
  void compose(cairo_surface_t* dst) { host::composeBoxes(dst, self->backColour(), {graph.get(), legend.get()}); }

  Surface self, graph, legend;
  host::RunModeContainer container;
  Stelo control;
};

}  // namespace

struct ChartImage::Impl {
  Impl(int w, int h, ChartBoxes kind)
      : width(std::max(w, 1)),
        height(std::max(h, 1)),
        kind(kind),
        own(kind == ChartBoxes::Raster ? Boxes::raster() : Boxes::vector(width, height, false)),
        ownWidth(width),
        ownHeight(height) {
    own->control.initProperties();
  }

  // The control's own boxes when they are of `wanted` kind (recordings only
  // at the size they were made for), else a copy of the control on new ones.
  Boxes& boxesFor(ChartBoxes wanted, std::unique_ptr<Boxes>& copy) {
    if (wanted == kind && (kind == ChartBoxes::Raster || (width == ownWidth && height == ownHeight))) return *own;
    copy = wanted == ChartBoxes::Raster ? Boxes::raster() : Boxes::vector(width, height, true);
    copy->control.state() = own->control.state();
    return *copy;
  }

  // Draws and composes the boxes on a raster surface of the control's size,
  // kept until the next output.
  host::PixelRows rows() {
    std::unique_ptr<Boxes> copy;
    Boxes& b = boxesFor(ChartBoxes::Raster, copy);
    b.graph->setMonochrome(mono);
    b.legend->setMonochrome(mono);
    b.draw(width, height);
    const int w = b.self->pixelWidth(), h = b.self->pixelHeight();
    if (!composed || composed->pixelWidth() != w || composed->pixelHeight() != h) composed = image(w, h);
    if (mono) composed->setBackColour(b.self->backColour());
    composed->setMonochrome(mono, b.graph->foreColour(), true);
    b.compose(composed->target());
    return composed->pixelRows(w, h);
  }

  void vector(host::ImageFormat format, const std::function<void(const host::VectorFile&)>& done) {
    std::unique_ptr<Boxes> copy;
    Boxes& b = boxesFor(ChartBoxes::Vector, copy);
    b.draw(width, height);
    const int w = b.self->pixelWidth(), h = b.self->pixelHeight();
    host::VectorFile file(format == host::ImageFormat::SVG ? host::VectorFormat::SVG : host::VectorFormat::PDF, w, h);
    {
      host::CairoSurface out(file.takeTarget(), w, h);
      b.compose(out.target());
      out.finish();
    }
    // Cairo's SVG writer (1.16) and a recording it painted from hold each
    // other, so neither is ever freed (some 10 to 25 KiB a chart); finishing
    // the recording breaks the hold. Boxes made for this output only are
    // finished here; the control's own recording boxes are drawn on again
    // and keep theirs.
    if (copy)
      for (const Surface* box : {&b.graph, &b.legend}) cairo_surface_finish((*box)->target());
    done(file);
  }

  int width, height;  // the outer size the host gave
  ChartBoxes kind;
  std::unique_ptr<Boxes> own;
  int ownWidth, ownHeight;  // the size the own boxes were made for
  Surface composed;
  bool mono = false;
};

ChartImage::ChartImage()
    : ChartImage(common::twipsToPixels(kDesignWidth), common::twipsToPixels(kDesignHeight)) {}
ChartImage::ChartImage(int widthPx, int heightPx, ChartBoxes boxes)
    : impl_(std::make_unique<Impl>(widthPx, heightPx, boxes)) {}
ChartImage::~ChartImage() = default;

Stelo& ChartImage::control() { return impl_->own->control; }
const Stelo& ChartImage::control() const { return impl_->own->control; }

void ChartImage::resize(int widthPx, int heightPx) {
  impl_->width = std::max(widthPx, 1);
  impl_->height = std::max(heightPx, 1);
}
int ChartImage::widthPx() const { return impl_->width; }
int ChartImage::heightPx() const { return impl_->height; }

void ChartImage::write(const std::string& path, std::optional<host::ImageFormat> format) {
  if (!format) format = host::imageFormatOf(path);
  if (!format)
    common::raise(common::kInvalidArgument,
                  "Invalid procedure call or argument: " + path + " is no .bmp, .png, .svg or .pdf file");
  switch (*format) {
    case host::ImageFormat::BMP: return host::writeBMP(path, impl_->rows());
    case host::ImageFormat::PNG: return host::writePNG(path, impl_->rows());
    case host::ImageFormat::SVG:
    case host::ImageFormat::PDF: return impl_->vector(*format, [&](const host::VectorFile& file) { file.save(path); });
  }
}

std::vector<std::uint8_t> ChartImage::bytes(host::ImageFormat format) {
  std::string raster;
  switch (format) {
    case host::ImageFormat::BMP: host::encodeBMP(impl_->rows(), raster); break;
    case host::ImageFormat::PNG: host::encodePNG(impl_->rows(), raster); break;
    case host::ImageFormat::SVG:
    case host::ImageFormat::PDF: {
      std::vector<std::uint8_t> out;
      impl_->vector(format, [&](const host::VectorFile& file) { out.assign(file.bytes().begin(), file.bytes().end()); });
      return out;
    }
  }
  return std::vector<std::uint8_t>(raster.begin(), raster.end());
}

host::Picture ChartImage::pixels() {
  const host::PixelRows r = impl_->rows();
  return impl_->composed->image(r.width, r.height);
}

host::PixelRows ChartImage::pixelRows() { return impl_->rows(); }

void ChartImage::setMono(bool on) { impl_->mono = on; }
bool ChartImage::mono() const { return impl_->mono; }

}  // namespace chart
