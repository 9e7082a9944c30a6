#pragma once
// Drawing a barcode to a file or to memory in one call. A BarcodeImage is the
// control in run mode on a raster surface of its own; it sizes the picture to
// the control's natural size (symbol, add-on and text, with a right margin of
// barleftMargin and a bottom margin of bartopMargin), paints as often as the
// EAN/UPC check digit needs (the first paint completes `barcode`, the second
// is the lasting picture), and writes BMP, PNG, SVG or PDF to a file or to a
// buffer of bytes, or returns the pixels.
//
//   barcode::BarcodeImage image;
//   image.control().barType(barcode::EAN13);
//   image.control().barcode(u"590123412345");
//   image.write("ean13.png");                        // natural size
//   auto svg = image.bytes(barcode::ImageFormat::SVG);
//
// or, for a control configured elsewhere (its properties are copied), one
// call each: drawToFile, drawToBytes, drawToPixels. A control of a program's
// own needs a drawing surface and a container (include <linovarx/linovarx.h>):
//
//   host::CairoSurface surface(1, 1);      // the drawing gets a surface of its own
//   host::RunModeContainer container;      // run mode: setters only store
//   barcode::LinovarX control(surface, container);
//   control.barType(barcode::CODE128);
//   control.barcode("LSK-0042");           // UTF-8, or UTF-16 as u"..."
//   barcode::drawToFile(control, "label.pdf");
//   std::vector<std::uint8_t> png = barcode::drawToBytes(control, barcode::ImageFormat::PNG);
//
// Each of those calls makes a BarcodeImage of its own: a surface, a control
// and its pattern tables. For many labels keep one BarcodeImage and set its
// control's text for each: a Code 128 label as PNG bytes takes about two
// thirds of the time then, 12 against 18 microseconds on one core
// (bench/image_reuse).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "barcode/core/linovarx.h"
#include "host/image_format.h"
#include "host/picture.h"
#include "barcode/core/export.h"

namespace barcode {

using ImageFormat = host::ImageFormat;

// By the file name's extension, in any case ("a.PNG"); nullopt for anything
// else.
LINOVARX_API std::optional<ImageFormat> imageFormatOf(std::string_view fileName);
// By its name: "bmp", "png", "svg" or "pdf", in any case.
LINOVARX_API std::optional<ImageFormat> imageFormatNamed(std::string_view name);

struct LINOVARX_API ImageSize {
  int width = 0;
  int height = 0;
  bool operator==(const ImageSize&) const = default;
};

class LINOVARX_API BarcodeImage {
 public:
  // A control with its default properties.
  BarcodeImage();
  // A control with the properties of `control` (every property, its font and
  // colours); `control` itself is left as it is.
  explicit BarcodeImage(const LinovarX& control);
  ~BarcodeImage();
  BarcodeImage(const BarcodeImage&) = delete;
  BarcodeImage& operator=(const BarcodeImage&) = delete;

  LinovarX& control();
  const LinovarX& control() const;
  // The raster surface the control draws on (sized by the calls below).
  host::DrawingSurface& surface();

  // Paints to the steady state without writing anything. Raises the
  // control's run-time error (common::RuntimeError) when the paint fails.
  void settle();
  // Settles and returns the natural size (1 to 32767 pixels a side).
  ImageSize naturalSize();

  // Writes `path` in `format` (by default by the name's extension; error 5,
  // invalid argument, for an unknown one) at `size`, by default the natural
  // size. A name ending in ".bmp" is written by the control's saveToBMP. SVG
  // and PDF hold the very same drawing as vectors: bars as rectangles, text as
  // text. Files are replaced only once complete, so a failure leaves no new
  // file. Raises the run-time error of the failure.
  void write(const std::string& path, std::optional<ImageFormat> format = {}, std::optional<ImageSize> size = {});
  // The bytes of the file write() would write.
  std::vector<std::uint8_t> bytes(ImageFormat format, std::optional<ImageSize> size = {});
  // The picture's pixels (0x00RRGGBB).
  host::Picture pixels(std::optional<ImageSize> size = {});
  // The same pixels where the surface holds them, without a copy (for a host
  // that converts them itself); valid until the next call on this image.
  host::PixelRows pixelRows(std::optional<ImageSize> size = {});

  // The same file as write(), for one output of many in a row (a batch): BMP
  // and PNG take the top left part of a surface that only grows, so the
  // paint that settles the control is already the picture and is not
  // repeated; a ".bmp" name is written directly, with the bytes and error
  // numbers of saveToBMP. SVG and PDF go through write().
  void writeNext(const std::string& path, ImageFormat format, std::optional<ImageSize> size = {});

  // Monochrome, for label printers: text is drawn without antialiasing and
  // every pixel of BMP and PNG outputs (and of pixels()) is either the bar
  // colour or the back colour, so the files are 1-bit. Off by default;
  // SVG and PDF are the same either way.
  void setMono(bool on);
  bool mono() const;

  // What the last paint drew other than the user most likely meant (UTF-8,
  // one sentence each); see barcode::paintWarnings.
  std::vector<std::string> warnings() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// One call each: a BarcodeImage with the properties of `control`, written at
// `size` (by default the natural size).
LINOVARX_API void drawToFile(const LinovarX& control, const std::string& path, std::optional<ImageSize> size = {});
LINOVARX_API std::vector<std::uint8_t> drawToBytes(const LinovarX& control, ImageFormat format,
                                      std::optional<ImageSize> size = {});
LINOVARX_API host::Picture drawToPixels(const LinovarX& control, std::optional<ImageSize> size = {});

}  // namespace barcode
