#include "python/engine.h"

#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/error.h"
#include "common/int16.h"
#include "common/text.h"
#include "host/cairo/vector_file.h"
#include "host/colour.h"
#include "host/picture.h"

namespace pylvx {

namespace {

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

// The very bytes the command line writes to a file.
std::string pngBytes(const host::PixelRows& rows) {
  std::string out;
  host::encodePNG(rows, out);
  return out;
}

host::PixelRows rowsOf(const host::Picture& p) {
  return {p.width(), p.height(), p.pixels().data(), static_cast<std::size_t>(p.width())};
}

}  // namespace

// ---------------------------------------------------------------- barcode

std::optional<barcode::ImageSize> BarcodeEngine::imageSize() const {
  if (!size) return std::nullopt;
  return barcode::ImageSize{size->first, size->second};
}

Pixels BarcodeEngine::pixels() {
  const host::PixelRows rows = image_.pixelRows(imageSize());
  return {rows.width, rows.height, rows.data, rows.stride};
}

// ---------------------------------------------------------------- chart

// The command line's bound on a side: 150,000 twips.
constexpr int kMaxChartSide = 10000;

ChartEngine::ChartEngine() : self_(1, 1), graph_(1, 1), legend_(1, 1), control_(self_, graph_, legend_, container_) {
  control_.initProperties();
}

void ChartEngine::setSize(int widthPx, int heightPx) {
  if (widthPx < 1 || heightPx < 1 || widthPx > kMaxChartSide || heightPx > kMaxChartSide)
    common::raise(common::kInvalidArgument, "Invalid procedure call or argument: a chart's size is 1 to " +
                                                std::to_string(kMaxChartSide) + " pixels a side");
  size_ = {widthPx, heightPx};
}

namespace {

// The whole control as its container shows it: the control's background,
// then each visible box at its place, clipped to its size.
void compose(cairo_surface_t* dst, chart::Stelo& control) {
  host::composeBoxes(dst, control.self().backColour(), {&control.picGraph(), &control.picLegend()});
}

// The control drawn again on boxes that record vector drawing, for SVG/PDF.
std::unique_ptr<host::VectorFile> chartVector(const chart::Stelo& from, std::pair<int, int> size, Format format) {
  host::CairoSurface self(size.first, size.second);
  // Each box records with the extents of the largest place it can have (the
  // control, at least as wide as its least width): cairo's vector writers
  // read a recording's extents when they replay it.
  const cairo_rectangle_t extents{0, 0, std::max(size.first * 1.0, chart::kMinControlWidth / host::kTwipsPerPixel),
                                  size.second * 1.0};
  host::CairoSurface graph(cairo_recording_surface_create(CAIRO_CONTENT_COLOR, &extents), 1, 1);
  host::CairoSurface legend(cairo_recording_surface_create(CAIRO_CONTENT_COLOR, &extents), 1, 1);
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
