#pragma once
// The controls as the Python module hosts them: each on its own surfaces in
// run mode, painted to the steady state and written to a file or to bytes in
// memory. Nothing here touches Python, so it runs with the interpreter's lock
// released.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "barcode/core/drawing.h"
#include "barcode/core/linovarx.h"
#include "chart/image.h"
#include "chart/stelo.h"
#include "host/picture.h"

namespace pylvx {

using Format = barcode::ImageFormat;

// Pixels as rows of 0x00RRGGBB words, valid until the next paint.
struct Pixels {
  int width = 0, height = 0;
  const std::uint32_t* data = nullptr;
  std::size_t stride = 0;  // in pixels
};

// The barcode control on the library's drawing of a whole picture.
class BarcodeEngine {
 public:
  BarcodeEngine() = default;
  // With the properties, font and colours of `other`'s control (batch
  // workers start from one configured control).
  explicit BarcodeEngine(const BarcodeEngine& other) : image_(other.control()), size(other.size) {
    image_.setMono(other.mono());
  }
  BarcodeEngine& operator=(const BarcodeEngine&) = delete;

  barcode::LinovarX& control() { return image_.control(); }
  const barcode::LinovarX& control() const { return image_.control(); }

  // Paints to the steady state and returns the file's bytes.
  std::vector<std::uint8_t> render(Format format) { return image_.bytes(format, imageSize()); }
  // The same, written to `path` atomically.
  void save(const std::string& path, Format format) { image_.write(path, format, imageSize()); }
  // save() for one file of many in a row (a batch): the same file, faster.
  void saveNext(const std::string& path, Format format) { image_.writeNext(path, format, imageSize()); }
  // Paints to the steady state and returns its pixels.
  Pixels pixels();
  // Paints to the steady state without drawing a picture.
  void settle() { image_.settle(); }
  // Two colours, 1-bit BMP and PNG (BarcodeImage::setMono).
  void setMono(bool on) { image_.setMono(on); }
  bool mono() const { return image_.mono(); }
  // What the last paint could not do as asked, one line each.
  std::vector<std::string> warnings() const { return image_.warnings(); }

 private:
  std::optional<barcode::ImageSize> imageSize() const;

  barcode::BarcodeImage image_;

 public:
  // The picture's size in pixels; nullopt: the natural size (symbol, add-on
  // and text with the margins on all sides).
  std::optional<std::pair<int, int>> size;
};

// The chart control on the library's drawing of a whole chart.
class ChartEngine {
 public:
  chart::Stelo& control() { return image_.control(); }
  // The control's outer size in pixels (15 twips each).
  std::pair<int, int> size() const { return {image_.widthPx(), image_.heightPx()}; }
  void setSize(int widthPx, int heightPx);
  std::vector<std::uint8_t> render(Format format) { return image_.bytes(format); }
  void save(const std::string& path, Format format) { image_.write(path, format); }
  void setMono(bool on) { image_.setMono(on); }
  bool mono() const { return image_.mono(); }
  // The whole control, laid out and drawn: its pixels where they are, valid
  // until the next call.
  Pixels pixels();

 private:
  chart::ChartImage image_;
};

}  // namespace pylvx
