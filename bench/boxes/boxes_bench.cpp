// One paint at 2 pixels per module into a picture of its natural size, then
// its pixels read: the cost of a picture's boxes and text up to the point
// where they can be encoded, nothing left pending for the next paint's clear
// to drop. Each iteration paints the next of 1,024 random texts.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "barcode/core/drawing.h"
#include "host/cairo/cairo_surface.h"

namespace {

void paintAndRead(benchmark::State& state, barcode::tbarType type, const std::u16string& alphabet, int length,
                  bool text) {
  std::mt19937 rnd(1024);
  std::vector<std::u16string> texts(1024);
  for (auto& t : texts)
    for (int k = 0; k < length; ++k) t += alphabet[rnd() % alphabet.size()];
  barcode::BarcodeImage image;
  barcode::LinovarX& control = image.control();
  control.barType(type);
  control.Xsize(2);
  control.bardrawText(text);
  control.barcode(texts[0]);
  const barcode::ImageSize size = image.naturalSize();
  auto& surface = static_cast<host::CairoSurface&>(image.surface());
  surface.resize(size.width, size.height);
  std::size_t i = 0;
  for (auto _ : state) {
    control.barcode(texts[i++ % texts.size()]);
    control.paintBarcode();
    benchmark::DoNotOptimize(surface.pixelRows(size.width, size.height).data);
  }
  state.SetLabel(std::to_string(surface.pixelWidth()) + "x" + std::to_string(surface.pixelHeight()));
}

const std::u16string kDigits = u"0123456789";
const std::u16string kUpper = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

}  // namespace

BENCHMARK_CAPTURE(paintAndRead, EAN13_text, barcode::EAN13, kDigits, 12, true);
BENCHMARK_CAPTURE(paintAndRead, Code128_text, barcode::CODE128, kUpper, 10, true);
BENCHMARK_CAPTURE(paintAndRead, Code39_text, barcode::BAR39, kUpper, 8, true);
BENCHMARK_CAPTURE(paintAndRead, EAN13_notext, barcode::EAN13, kDigits, 12, false);
BENCHMARK_CAPTURE(paintAndRead, Code128_notext, barcode::CODE128, kUpper, 10, false);
BENCHMARK_CAPTURE(paintAndRead, Code39_notext, barcode::BAR39, kUpper, 8, false);
