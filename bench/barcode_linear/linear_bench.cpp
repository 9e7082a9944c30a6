// One full paint (clear, sizes, encoder, text) of each linear symbology into
// a raster surface, for a typical text of each.

#include <benchmark/benchmark.h>

#include <string>

#include "barcode/core/linovarx.h"
#include "host/cairo/cairo_surface.h"
#include "host/container.h"

namespace {

// The surface, container and control are built before the loop, so paintBarcode alone is timed,
// repainting the same text over the previous picture. The control is constructed from the surface
// and container, which are declared first and therefore destroyed after it.
void paint(benchmark::State& state, barcode::tbarType type, std::u16string text, int set) {
  host::CairoSurface surface(800, 200);
  host::RunModeContainer container;
  barcode::LinovarX control(surface, container);
  control.barType(type);
  control.barCode128Set(set);
  control.barcode(std::move(text));
  for (auto _ : state) {
    control.paintBarcode();
    // Makes the compiler treat memory as observed, so pixel writes that nothing here reads back
    // still have to happen.
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK_CAPTURE(paint, Code93, barcode::CODE93, u"TEST93-ABC", 0);
BENCHMARK_CAPTURE(paint, Code93Ext, barcode::CODE93EXT, u"Code 93 ext", 0);
BENCHMARK_CAPTURE(paint, Code128A, barcode::CODE128, u"CODE128 A", 0);
BENCHMARK_CAPTURE(paint, Code128B, barcode::CODE128, u"qwwhkm1234sdgk", 1);
// Thirteen digits, an odd count, do not split evenly into the digit pairs of code set C.
BENCHMARK_CAPTURE(paint, Code128C, barcode::CODE128, u"0123456789012", 2);
BENCHMARK_CAPTURE(paint, Interleaved25, barcode::INTERLEAVED25, u"1234567890", 0);
BENCHMARK_CAPTURE(paint, Industrial25, barcode::IND25, u"1234567890", 0);
BENCHMARK_CAPTURE(paint, Matrix25, barcode::MAT25, u"1234567890", 0);
BENCHMARK_CAPTURE(paint, Codabar, barcode::CODABAR, u"40156-1234", 0);
BENCHMARK_CAPTURE(paint, Code11, barcode::CODE11, u"123-4567", 0);
BENCHMARK_CAPTURE(paint, MSI, barcode::MSI, u"1234567", 0);
BENCHMARK_CAPTURE(paint, POSTNET, barcode::POSTNET, u"123456789", 0);
