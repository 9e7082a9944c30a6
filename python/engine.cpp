#include "python/engine.h"

#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "barcode/upcean/upcean.h"
#include "common/error.h"
#include "common/int16.h"
#include "common/text.h"
#include "host/cairo/vector_file.h"
#include "host/colour.h"
#include "host/picture.h"

namespace pylvx {

namespace {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A folder of its own for files that are read back into memory.
class ScratchFile {
 public:
  explicit ScratchFile(std::string_view name) {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/linovarx-py-XXXXXX";
    if (!::mkdtemp(dir.data())) common::raiseFromErrno(errno, dir);
    dir_ = dir;
    path_ = dir + "/" + std::string(name);
  }
  ~ScratchFile() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& path() const { return path_; }
  std::string read() const {
    std::ifstream in(path_, std::ios::binary);
    if (!in) common::raiseFromErrno(errno ? errno : ENOENT, path_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string dir_, path_;
};

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string pngBytes(const host::PixelRows& rows) {
  std::string out;
  cairo_surface_t* image = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(rows.data)), CAIRO_FORMAT_RGB24, rows.width,
      rows.height, static_cast<int>(rows.stride * 4));
  const cairo_status_t status = cairo_surface_write_to_png_stream(image, appendTo, &out);
  cairo_surface_destroy(image);
  if (status == CAIRO_STATUS_NO_MEMORY) common::raise(common::kOutOfMemory);
  if (status != CAIRO_STATUS_SUCCESS) common::raise(common::kDeviceIO);
  return out;
}

host::PixelRows rowsOf(const host::Picture& p) {
  return {p.width(), p.height(), p.pixels().data(), static_cast<std::size_t>(p.width())};
}

}  // namespace

std::optional<Format> formatNamed(std::string_view name) {
  if (equalsIgnoreCase(name, "bmp")) return Format::BMP;
  if (equalsIgnoreCase(name, "png")) return Format::PNG;
  if (equalsIgnoreCase(name, "svg")) return Format::SVG;
  if (equalsIgnoreCase(name, "pdf")) return Format::PDF;
  return std::nullopt;
}

std::optional<Format> formatOfPath(std::string_view path) {
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return std::nullopt;
  return formatNamed(path.substr(dot + 1));
}

// ---------------------------------------------------------------- barcode

BarcodeEngine::BarcodeEngine() : surface_(1, 1), control_(surface_, container_) {}

void BarcodeEngine::copyFrom(const BarcodeEngine& other) {
  control_.state() = other.control_.state();
  surface_.setBackColour(other.surface_.backColour());
  surface_.setForeColour(other.surface_.foreColour());
  surface_.setFont(std::make_shared<common::Font>(*other.control_.barFont()));
  size = other.size;
}

std::pair<int, int> BarcodeEngine::paint() {
  const std::u16string before = control_.barcode();
  control_.paintBarcode();
  if (control_.barcode() != before) control_.paintBarcode();
  int w, h;
  if (size) {
    std::tie(w, h) = *size;
  } else {
    const auto& s = control_.state();
    const int right = std::max(surface_.inkRight(), static_cast<int>(s.barsymbolEnd) - 1);
    w = std::clamp(right + 1 + std::max<int>(s.barleftMargin, 0), 1, 32767);
    h = std::clamp(surface_.inkBottom() + 1 + std::max<int>(s.bartopMargin, 0), 1, 32767);
  }
  if (surface_.pixelWidth() != w || surface_.pixelHeight() != h) surface_.resize(w, h);
  control_.paintBarcode();
  return {w, h};
}

Pixels BarcodeEngine::pixels() {
  const auto [w, h] = paint();
  const host::PixelRows rows = surface_.pixelRows(w, h);
  return {rows.width, rows.height, rows.data, rows.stride};
}

std::string BarcodeEngine::render(Format format) {
  switch (format) {
    case Format::PNG: {
      const auto [w, h] = paint();
      return pngBytes(surface_.pixelRows(w, h));
    }
    case Format::BMP: {
      ScratchFile file("picture.bmp");
      save(file.path(), format);
      return file.read();
    }
    case Format::SVG:
    case Format::PDF: return drawVector(format)->bytes();
  }
  common::raise(common::kInvalidArgument);
}

// A second control on a vector target, given the same state, font and
// colours, makes the very drawing calls of the raster paint.
std::unique_ptr<host::VectorFile> BarcodeEngine::drawVector(Format format) {
  const auto [w, h] = paint();
  auto file = std::make_unique<host::VectorFile>(format == Format::SVG ? host::VectorFormat::SVG : host::VectorFormat::PDF, w, h);
  host::CairoSurface surface(file->takeTarget(), w, h);
  host::RunModeContainer container;
  barcode::LinovarX copy(surface, container);
  copy.state() = control_.state();
  surface.setBackColour(surface_.backColour());
  surface.setForeColour(surface_.foreColour());
  surface.setFont(control_.barFont());
  copy.paintBarcode();
  surface.finish();
  return file;
}

void BarcodeEngine::save(const std::string& path, Format format) {
  if (format == Format::SVG || format == Format::PDF) return drawVector(format)->save(path);
  const auto [w, h] = paint();
  if (format == Format::PNG) return surface_.image(w, h).writePNG(path);
  host::writeBMP(path, surface_.pixelRows(w, h));
}

std::vector<std::string> BarcodeEngine::warnings() const {
  std::vector<std::string> out;
  const barcode::State& s = control_.state();
  if (s.skippedCharacters > 0) {
    const std::u16string_view type = barcode::barTypeName(s.barType);
    out.push_back(std::to_string(s.skippedCharacters) + " character" + (s.skippedCharacters == 1 ? "" : "s") +
                  " of \"" + common::toUtf8(s.barcode) + "\" cannot be encoded in " +
                  (type.empty() ? std::string("this symbology") : common::toUtf8(type)) + " and " +
                  (s.skippedCharacters == 1 ? "was" : "were") + " left out");
  }
  for (std::string& w : barcode::upceanWarnings(control_)) out.push_back(std::move(w));
  return out;
}

// ---------------------------------------------------------------- chart

ChartEngine::ChartEngine() : self_(1, 1), graph_(1, 1), legend_(1, 1), control_(self_, graph_, legend_, container_) {
  control_.initProperties();
}

void ChartEngine::setSize(int widthPx, int heightPx) {
  if (widthPx < 1 || heightPx < 1 || widthPx > 2184 || heightPx > 2184)
    common::raise(common::kInvalidArgument, "a chart's size is 1 to 2184 pixels a side (32767 twips)");
  size_ = {widthPx, heightPx};
}

namespace {

// The whole control as its container shows it: the control's background,
// then each visible box at its place, clipped to its size.
void compose(cairo_surface_t* dst, chart::Stelo& control) {
  cairo_t* cr = cairo_create(dst);
  const host::Colour back = host::resolveColour(control.self().backColour());
  cairo_set_source_rgb(cr, host::red(back) / 255.0, host::green(back) / 255.0, host::blue(back) / 255.0);
  cairo_paint(cr);
  for (host::DrawingSurface* box : {&control.picGraph(), &control.picLegend()}) {
    if (!box->visible()) continue;
    auto* surface = static_cast<host::CairoSurface*>(box);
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

// The control drawn again on boxes that record vector drawing, for SVG/PDF.
std::unique_ptr<host::VectorFile> chartVector(const chart::Stelo& from, std::pair<int, int> size, Format format) {
  host::CairoSurface self(size.first, size.second);
  host::CairoSurface graph(cairo_recording_surface_create(CAIRO_CONTENT_COLOR, nullptr), 1, 1);
  host::CairoSurface legend(cairo_recording_surface_create(CAIRO_CONTENT_COLOR, nullptr), 1, 1);
  host::RunModeContainer container;
  chart::Stelo copy(self, graph, legend, container);
  copy.state() = from.state();
  copy.onResize();  // may widen the control to its least width
  const int w = self.pixelWidth(), h = self.pixelHeight();
  auto file = std::make_unique<host::VectorFile>(format == Format::SVG ? host::VectorFormat::SVG : host::VectorFormat::PDF, w, h);
  host::CairoSurface out(file->takeTarget(), w, h);
  compose(out.target(), copy);
  out.finish();
  return file;
}

}  // namespace

host::CairoSurface& ChartEngine::compose() {
  self_.resize(size_.first, size_.second);
  control_.onResize();  // may widen the control to its least width
  const int w = self_.pixelWidth(), h = self_.pixelHeight();
  if (!composed_ || composed_->pixelWidth() != w || composed_->pixelHeight() != h)
    composed_ = std::make_unique<host::CairoSurface>(w, h);
  pylvx::compose(composed_->target(), control_);
  return *composed_;
}

host::Picture ChartEngine::picture() { return compose().image(); }

Pixels ChartEngine::pixels() {
  host::CairoSurface& out = compose();
  const host::PixelRows rows = out.pixelRows(out.pixelWidth(), out.pixelHeight());
  return {rows.width, rows.height, rows.data, rows.stride};
}

std::string ChartEngine::render(Format format) {
  if (format == Format::SVG || format == Format::PDF) return chartVector(control_, size_, format)->bytes();
  const host::Picture p = picture();
  if (format == Format::PNG) return pngBytes(rowsOf(p));
  ScratchFile file("chart.bmp");
  p.writeBMP(file.path());
  return file.read();
}

void ChartEngine::save(const std::string& path, Format format) {
  if (format == Format::SVG || format == Format::PDF) return chartVector(control_, size_, format)->save(path);
  const host::Picture p = picture();
  if (format == Format::PNG) return p.writePNG(path);
  p.writeBMP(path);
}

}  // namespace pylvx
