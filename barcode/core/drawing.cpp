#include "barcode/core/drawing.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>

#include "barcode/core/warnings.h"
#include "common/atomic_file.h"
#include "common/error.h"
#include "common/text.h"
#include "host/cairo/cairo_surface.h"
#include "host/cairo/svg_document.h"
#include "host/cairo/vector_file.h"
#include "host/container.h"
#include "host/measuring_surface.h"

namespace barcode {

namespace {

bool endsWithBmp(const std::string& path) { return path.size() >= 4 && path.compare(path.size() - 4, 4, ".bmp") == 0; }

// The properties of `from` on `to`, which draws on its own surface: the state
// record, and the font and colours the surface holds for the control.
void copyProperties(const LinovarX& from, LinovarX& to, host::CairoSurface& surface) {
  to.state() = from.state();
  auto& source = const_cast<LinovarX&>(from).surface();  // read only: colours and font
  surface.setBackColour(static_cast<host::Colour>(from.state().barBackColor));
  surface.setForeColour(source.foreColour());
  surface.setFont(source.font());
}

// A raster picture's file bytes, as its writer writes them.
std::vector<std::uint8_t> rasterBytes(const host::PixelRows& rows, ImageFormat format) {
  std::string bytes;
  if (format == ImageFormat::PNG)
    host::encodePNG(rows, bytes);
  else
    host::encodeBMP(rows, bytes);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

std::optional<ImageFormat> imageFormatNamed(std::string_view name) { return host::imageFormatNamed(name); }

std::optional<ImageFormat> imageFormatOf(std::string_view fileName) { return host::imageFormatOf(fileName); }

struct BarcodeImage::Impl {
  Impl() : surface(1, 1), control(surface, container), measuring(surface), measurer(measuring, container) {}

  // The size that holds everything the last paint drew, with a right margin
  // of barleftMargin and a bottom margin of bartopMargin. Measured after
  // settle(), it is the steady state.
  ImageSize fittedSize() const {
    const auto& s = control.state();
    const int right = std::max(surface.inkRight(), static_cast<int>(s.barsymbolEnd) - 1);
    const int w = right + 1 + std::max<int>(s.barleftMargin, 0);
    // A 2-D symbol's quiet zone is in the space colour, which is no ink.
    const int bottom = isTwoDimensional(s.barType) ? std::max(surface.inkBottom(), s.bartopMargin + s.barDrawHeight - 1)
                                                   : surface.inkBottom();
    const int h = bottom + 1 + std::max<int>(s.bartopMargin, 0);
    return {std::clamp(w, 1, 32767), std::clamp(h, 1, 32767)};
  }

  void settle() {
    // A paint changes nothing that the next paint reads unless the encoder
    // completed `barcode`; only then is a second paint needed.
    const std::u16string before = control.barcode();
    control.paintBarcode();
    if (control.barcode() != before) control.paintBarcode();
  }

  // settle() for writeNext: when the previous output's first paint completed
  // `barcode`, this one's is expected to as well, and as its picture would be
  // thrown away it is painted measuring only. Whatever is predicted, the last
  // paint here is a real one of the steady state, so only the time taken
  // depends on the guess.
  void settleNext() {
    const std::u16string before = control.barcode();
    const bool measureFirst = firstPaintCompletes;
    if (measureFirst)
      measuredPaint();
    else
      paintNext();
    firstPaintCompletes = control.barcode() != before;
    if (firstPaintCompletes || measureFirst) {
      presize();
      paintNext();
    }
  }

  // The surface of a new image (1 x 1) is sized before its first real paint
  // to what the measured paint suggests (the symbol's end, the margins, the
  // bars' height and room for text), so that this paint is most likely the
  // picture and is not repeated on a larger surface. Only the time taken
  // depends on the guess: a picture larger than it grows the surface.
  void presize() {
    if (presized) return;
    const auto& s = control.state();
    const int right = std::max<int>(s.barsymbolEnd, s.barsupEnd);
    if (right <= 0) return;
    presized = true;
    const long w = right + 2L * std::max<int>(s.barleftMargin, 0) + 16;
    const long h = 2L * std::max<int>(s.bartopMargin, 0) + std::max<int>(s.barDrawHeight, 0) +
                   std::max<int>(s.barextraHeight, 0) + 48;
    if (w > 32767 || h > 32767 || w * h > (4L << 20)) return;
    if (surface.pixelWidth() == 1 && surface.pixelHeight() == 1) surface.resize(static_cast<int>(w), static_cast<int>(h));
  }

  // A real paint for writeNext. While texts are recorded (an SVG), only
  // the last paint's are kept.
  void paintNext() {
    texts.clear();
    control.paintBarcode();
  }

  // A paint of the control's state that draws nothing: the measuring
  // control, handed the state and handing it back, makes the very calls a
  // paint makes, on a surface that only measures.
  void measuredPaint() {
    measurer.state() = std::move(control.state());
    try {
      measurer.paintBarcode();
    } catch (...) {
      control.state() = std::move(measurer.state());
      throw;
    }
    control.state() = std::move(measurer.state());
  }

  // In monochrome the surface's pixels end up in the bar colour or the back
  // colour; the bar colour is the control's at the time of the output.
  void monoColours() {
    if (mono) surface.setMonochrome(true, static_cast<host::Colour>(control.state().barForeColor));
  }

  // Settles and paints the picture at `size` (by default the fitted size)
  // into the top left of the surface, returning the size. What a paint
  // draws does not depend on the surface's size, which only clips: the top
  // left w x h pixels of a larger surface are the pixels of a surface of w x
  // h. So the surface keeps its size while the picture fits, and grows (with
  // a repaint) when it does not; one far larger than the picture is cut back
  // to it, so a single big picture does not make every later clear slow.
  ImageSize paintAt(std::optional<ImageSize> size) {
    monoColours();
    settleNext();
    const ImageSize want = size ? *size : fittedSize();
    const int w = want.width, h = want.height;
    int sw = surface.pixelWidth(), sh = surface.pixelHeight();
    auto oversized = [&] { return static_cast<double>(sw) * sh > 4.0 * w * h; };
    if (sw < w || sh < h || oversized()) {
      sw = std::max(sw, w);
      sh = std::max(sh, h);
      if (oversized()) sw = w, sh = h;
      surface.resize(sw, sh);
      paintNext();
    }
    return want;
  }

  // The SVG document of the picture at `size`, from one more paint of the
  // raster surface (sized to hold it) with the texts recorded.
  std::string svg(ImageSize size) {
    return host::svgOfPaint(surface, [&] { control.paintBarcode(); }, size.width, size.height);
  }

  // Draws the control's current state once more on a vector target: a
  // second control on a PDF surface, given the same state, font and colours,
  // makes the same drawing calls as the raster paint.
  void vector(ImageFormat format, ImageSize size, const std::function<void(const host::VectorFile&)>& done) {
    host::VectorFile file(format == ImageFormat::SVG ? host::VectorFormat::SVG : host::VectorFormat::PDF, size.width,
                          size.height);
    {
      host::CairoSurface target(file.takeTarget(), size.width, size.height);
      host::RunModeContainer runMode;
      LinovarX copy(target, runMode);
      copyProperties(control, copy, target);
      copy.paintBarcode();
      target.finish();
    }
    done(file);
  }

  host::CairoSurface surface;
  host::RunModeContainer container;
  LinovarX control;
  host::MeasuringSurface measuring;  // over `surface`
  LinovarX measurer;                 // paints there, with the state of `control`
  // Seen on the previous output; a new control guesses it does (the paint
  // measured first is cheap), so it paints its picture once.
  bool firstPaintCompletes = true;
  bool mono = false;
  bool presized = false;  // presize() had its one chance
  std::vector<host::CairoSurface::TextRun> texts;  // of writeNext's last paint, for an SVG
  std::string document;                            // writeNext's last SVG
};

BarcodeImage::BarcodeImage() : impl_(std::make_unique<Impl>()) {}

BarcodeImage::BarcodeImage(const LinovarX& control) : impl_(std::make_unique<Impl>()) {
  copyProperties(control, impl_->control, impl_->surface);
}

BarcodeImage::~BarcodeImage() = default;

LinovarX& BarcodeImage::control() { return impl_->control; }
const LinovarX& BarcodeImage::control() const { return impl_->control; }
host::DrawingSurface& BarcodeImage::surface() { return impl_->surface; }

void BarcodeImage::settle() { impl_->settle(); }

ImageSize BarcodeImage::naturalSize() {
  impl_->settle();
  return impl_->fittedSize();
}

void BarcodeImage::write(const std::string& path, std::optional<ImageFormat> format, std::optional<ImageSize> size) {
  if (!format) format = imageFormatOf(path);
  if (!format) common::raise(common::kInvalidArgument, "Invalid procedure call or argument: " + path + " is no .bmp, .png, .svg or .pdf file");
  Impl& d = *impl_;
  d.monoColours();
  switch (*format) {
    case ImageFormat::BMP:
      if (endsWithBmp(path)) {
        d.settle();
        const ImageSize s = size ? *size : d.fittedSize();
        d.surface.resize(s.width, s.height);
        const int n = d.control.saveToBMP(common::toUtf16(path.substr(0, path.size() - 4)));
        if (n != 0) {
          d.surface.setPersistentImage(false);  // a failed save leaves it on; the next output starts clean
          common::raise(n);
        }
        return;
      }
      {
        const ImageSize s = d.paintAt(size);
        d.surface.image(s.width, s.height).writeBMP(path);
      }
      return;
    case ImageFormat::PNG: {
      const ImageSize s = d.paintAt(size);
      host::writePNG(path, d.surface.pixelRows(s.width, s.height));
      return;
    }
    case ImageFormat::SVG: {
      d.settle();
      const ImageSize s = size ? *size : d.fittedSize();
      d.surface.resize(s.width, s.height);
      common::writeFileAtomically(path, d.svg(s), common::Durability::NoFlush);
      return;
    }
    case ImageFormat::PDF: {
      d.settle();
      const ImageSize s = size ? *size : d.fittedSize();
      d.surface.resize(s.width, s.height);
      d.vector(*format, s, [&](const host::VectorFile& file) { file.save(path); });
      return;
    }
  }
}

std::vector<std::uint8_t> BarcodeImage::bytes(ImageFormat format, std::optional<ImageSize> size) {
  Impl& d = *impl_;
  if (format == ImageFormat::BMP || format == ImageFormat::PNG) {
    const ImageSize s = d.paintAt(size);
    return rasterBytes(d.surface.pixelRows(s.width, s.height), format);
  }
  d.settle();
  const ImageSize s = size ? *size : d.fittedSize();
  d.surface.resize(s.width, s.height);
  if (format == ImageFormat::SVG) {
    const std::string svg = d.svg(s);
    return std::vector<std::uint8_t>(svg.begin(), svg.end());
  }
  std::vector<std::uint8_t> out;
  d.vector(format, s, [&](const host::VectorFile& file) { out.assign(file.bytes().begin(), file.bytes().end()); });
  return out;
}

host::Picture BarcodeImage::pixels(std::optional<ImageSize> size) {
  const ImageSize s = impl_->paintAt(size);
  return impl_->surface.image(s.width, s.height);
}

host::PixelRows BarcodeImage::pixelRows(std::optional<ImageSize> size) {
  const ImageSize s = impl_->paintAt(size);
  return impl_->surface.pixelRows(s.width, s.height);
}

void BarcodeImage::writeNext(const std::string& path, ImageFormat format, std::optional<ImageSize> size) {
  if (format == ImageFormat::PDF) return write(path, format, size);
  Impl& d = *impl_;
  d.monoColours();
  // An SVG holds the texts of the last paint as text elements and its pixels
  // without them: the paints here record the texts instead of drawing them,
  // so the paint that settles the control is the document's too.
  const bool svg = format == ImageFormat::SVG;
  struct Recording {
    host::CairoSurface* surface;
    ~Recording() {
      if (surface) surface->recordText(nullptr);
    }
  } recording{svg ? &d.surface : nullptr};
  if (svg) d.surface.recordText(&d.texts);
  const ImageSize want = d.paintAt(size);
  const int w = want.width, h = want.height;
  if (format == ImageFormat::PNG) return host::writePNG(path, d.surface.pixelRows(w, h));
  if (svg) {
    host::svgDocument(d.surface.pixelRows(w, h), d.surface.backColour(), d.texts, d.document);
    return common::writeFileAtomically(path, d.document, common::Durability::NoFlush);
  }
  if (!endsWithBmp(path)) return host::writeBMP(path, d.surface.pixelRows(w, h));
  // saveToBMP reports a failure by its number alone, out of memory included.
  try {
    host::writeBMP(path, d.surface.pixelRows(w, h));
  } catch (const common::RuntimeError& e) {
    common::raise(e.number() != 0 ? e.number() : common::kInvalidArgument);
  } catch (const std::bad_alloc&) {
    common::raise(common::kOutOfMemory);
  }
}

void BarcodeImage::setMono(bool on) {
  impl_->mono = on;
  impl_->surface.setMonochrome(on, static_cast<host::Colour>(impl_->control.state().barForeColor));
}

bool BarcodeImage::mono() const { return impl_->mono; }

std::vector<std::string> BarcodeImage::warnings() const { return paintWarnings(impl_->control); }

void drawToFile(const LinovarX& control, const std::string& path, std::optional<ImageSize> size) {
  BarcodeImage image(control);
  image.write(path, {}, size);
}

std::vector<std::uint8_t> drawToBytes(const LinovarX& control, ImageFormat format, std::optional<ImageSize> size) {
  BarcodeImage image(control);
  return image.bytes(format, size);
}

host::Picture drawToPixels(const LinovarX& control, std::optional<ImageSize> size) {
  BarcodeImage image(control);
  return image.pixels(size);
}

}  // namespace barcode
