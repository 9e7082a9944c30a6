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

#include "barcode/core/linovarx.h"
#include "chart/stelo.h"
#include "host/cairo/cairo_surface.h"
#include "host/cairo/vector_file.h"
#include "host/container.h"
#include "host/picture.h"

namespace pylvx {

enum class Format { BMP, PNG, SVG, PDF };

// "png", "BMP", ... ; nullopt for anything else.
std::optional<Format> formatNamed(std::string_view name);
// By a file name's extension, in any case.
std::optional<Format> formatOfPath(std::string_view path);

// Pixels as rows of 0x00RRGGBB words, valid until the next paint.
struct Pixels {
  int width = 0, height = 0;
  const std::uint32_t* data = nullptr;
  std::size_t stride = 0;  // in pixels
};

class BarcodeEngine {
 public:
  BarcodeEngine();
  BarcodeEngine(const BarcodeEngine&) = delete;
  BarcodeEngine& operator=(const BarcodeEngine&) = delete;

  barcode::LinovarX& control() { return control_; }
  const barcode::LinovarX& control() const { return control_; }
  // The picture's size in pixels; nullopt: just large enough for the symbol,
  // its add-on and text, with the margins on all sides.
  std::optional<std::pair<int, int>> size;

  // Takes over another engine's properties, font and colours (batch workers
  // start from one configured control).
  void copyFrom(const BarcodeEngine& other);

  // Paints to the steady state and returns the file's bytes.
  std::string render(Format format);
  // The same, written to `path` atomically.
  void save(const std::string& path, Format format);
  // Paints to the steady state and returns its pixels.
  Pixels pixels();
  // What the last paint could not do as asked, one line each.
  std::vector<std::string> warnings() const;

 private:
  // Paints until the control settles (EAN/UPC encoders complete `barcode`
  // with the check digit on the first paint), sizes the surface and paints
  // the picture; returns its size.
  std::pair<int, int> paint();
  std::unique_ptr<host::VectorFile> drawVector(Format format);

  host::CairoSurface surface_;
  host::RunModeContainer container_;
  barcode::LinovarX control_;
};

class ChartEngine {
 public:
  ChartEngine();
  ChartEngine(const ChartEngine&) = delete;
  ChartEngine& operator=(const ChartEngine&) = delete;

  chart::Stelo& control() { return control_; }
  // The control's outer size in pixels (15 twips each).
  std::pair<int, int> size() const { return size_; }
  void setSize(int widthPx, int heightPx);

  std::string render(Format format);
  void save(const std::string& path, Format format);
  // The whole control, laid out and drawn, as one picture.
  host::Picture picture();
  // The same pixels where they are, valid until the next call.
  Pixels pixels();

 private:
  // Lays the control out at its size, draws it and composes its boxes.
  host::CairoSurface& compose();

  host::CairoSurface self_, graph_, legend_;
  std::unique_ptr<host::CairoSurface> composed_;
  host::RunModeContainer container_;
  chart::Stelo control_;
  std::pair<int, int> size_{486, 266};
};

}  // namespace pylvx
