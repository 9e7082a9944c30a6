#pragma once
// Drawing a chart to a file or to memory in one call. A ChartImage is the
// control in run mode on boxes of its own, at an outer size in pixels that
// the host gives it; each output lays the boxes out at that size (the control
// widens itself to its least width, 2400 twips), draws the chart and its
// legend and composes the boxes as the container shows them. BMP and PNG come
// from boxes that keep pixels; SVG and PDF from boxes that record the drawing
// as vectors (lines and boxes as paths, text as text). Each output draws the
// control's state on boxes of its kind: the control's own boxes when they
// are of that kind, otherwise a copy of it on boxes made for the output.
//
//   chart::ChartImage image(400, 240, chart::ChartBoxes::Vector);
//   chart::Stelo& c = image.control();
//   c.Columns(2);
//   c.CurrentColumn(1), c.Value(30), c.LegendLabel(u"North");
//   c.CurrentColumn(2), c.Value(12), c.LegendLabel(u"South");
//   image.write("sales.svg");   // the format by the extension

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/stelo.h"
#include "host/image_format.h"
#include "host/picture.h"
#include "chart/export.h"

namespace chart {

// What the control's own boxes keep: pixels (for BMP and PNG) or a recording
// of vector drawing (for SVG and PDF), made for the size given at
// construction.
enum class ChartBoxes { Raster, Vector };

class STELO_API ChartImage {
 public:
  // A new instance, as a container initialises a control it places, at an
  // outer size in pixels (each side at least 1; by default the design size,
  // 7290 x 3990 twips).
  ChartImage();
  ChartImage(int widthPx, int heightPx, ChartBoxes boxes = ChartBoxes::Raster);
  ~ChartImage();
  ChartImage(const ChartImage&) = delete;
  ChartImage& operator=(const ChartImage&) = delete;

  Stelo& control();
  const Stelo& control() const;

  // The control's outer size in pixels, as a container sets it (each side at
  // least 1), used by the next output.
  void resize(int widthPx, int heightPx);
  int widthPx() const;
  int heightPx() const;

  // Monochrome, for label printers: text, wedges and lines are drawn without
  // antialiasing and every pixel of BMP and PNG outputs (and of pixels()) is
  // either the graph box's fore colour or the control's back colour, by
  // whichever it is nearer in luminance, so the files are 1-bit. Off by
  // default; SVG and PDF are the same either way.
  void setMono(bool on);
  bool mono() const;

  // Lays out, draws and writes `path` in `format`, by default by the name's
  // extension (error 5, invalid argument, for one that is not .bmp, .png,
  // .svg or .pdf, in any case); files are replaced only once complete.
  // Raises the run-time error of the failure.
  void write(const std::string& path, std::optional<host::ImageFormat> format = {});
  // The bytes of the file write() would write.
  std::vector<std::uint8_t> bytes(host::ImageFormat format);
  // The whole control's pixels (0x00RRGGBB).
  host::Picture pixels();
  // The same pixels where they are, without a copy; valid until the next
  // call on this image.
  host::PixelRows pixelRows();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace chart
