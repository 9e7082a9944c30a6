// One paint of EAN-13, Code 128 and Code 39 with and without text, against
// zint's ZBarcode_Encode_and_Buffer at the same pixels per module: zint's
// scale 1 draws 2 pixels per module, so ours draws with Xsize 2. Each
// iteration takes the next of 4,096 random texts, so neither side works
// from a cache of the same few strings (a batch never repeats a line).
//
// Ours paints each text into a surface of its picture's fitted size (the
// surface a batch line uses) and then takes its pixels, as an encoder would: the
// surface may keep boxes pending until its pixels are read, so a paint
// alone would leave work undone that zint's buffer has done. zint encodes
// and renders into its own RGB buffer.

#include <benchmark/benchmark.h>
#include <zint.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "barcode/core/drawing.h"
#include "barcode/core/linovarx.h"
#include "host/cairo/cairo_surface.h"
#include "host/container.h"

namespace {

enum class Kind { EAN13, Code128, Code39 };

std::vector<std::string> texts(Kind kind) {
  std::mt19937 rnd(20260101);
  const std::string digits = "0123456789";
  const std::string alnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::vector<std::string> out;
  for (int i = 0; i < 4096; ++i) {
    std::string t;
    switch (kind) {
      case Kind::EAN13:
        for (int k = 0; k < 12; ++k) t += digits[rnd() % digits.size()];
        break;
      case Kind::Code128:
        for (int k = 6 + static_cast<int>(rnd() % 9); k > 0; --k) t += alnum[rnd() % alnum.size()];
        break;
      case Kind::Code39:
        for (int k = 6 + static_cast<int>(rnd() % 5); k > 0; --k) t += upper[rnd() % upper.size()];
        break;
    }
    out.push_back(std::move(t));
  }
  return out;
}

barcode::tbarType ourType(Kind kind) {
  return kind == Kind::EAN13 ? barcode::EAN13 : kind == Kind::Code128 ? barcode::CODE128 : barcode::BAR39;
}

void ours(benchmark::State& state, Kind kind, bool text) {
  const auto inputs = texts(kind);
  std::vector<std::u16string> wide;
  for (const auto& t : inputs) wide.emplace_back(t.begin(), t.end());
  host::CairoSurface surface(2000, 400);
  host::RunModeContainer container;
  barcode::LinovarX control(surface, container);
  control.barType(ourType(kind));
  control.Xsize(2);
  control.bardrawText(text);
  const barcode::State base = control.state();
  // Each text's picture on a surface of its fitted size, as a batch line
  // has it (a surface of another size is a new image, as zint allocates a
  // new buffer for each symbol).
  std::vector<std::pair<int, int>> sizes;
  for (const auto& t : wide) {
    control.state() = base;
    control.barcode(t);
    control.paintBarcode();
    const auto& s = control.state();
    sizes.emplace_back(std::max<int>(surface.inkRight(), s.barsymbolEnd - 1) + 1 + s.barleftMargin,
                       surface.inkBottom() + 1 + s.bartopMargin);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const std::size_t k = i++ % wide.size();
    surface.resize(sizes[k].first, sizes[k].second);
    control.state() = base;
    control.barcode(wide[k]);
    control.paintBarcode();
    const host::PixelRows rows = surface.pixelRows(surface.pixelWidth(), surface.pixelHeight());
    benchmark::DoNotOptimize(rows.data);
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(surface.pixelWidth()) + "x" + std::to_string(surface.pixelHeight()));
}

// The same paint through the public API, as a host of the library draws a
// label: one BarcodeImage reused for every label ("api"), or a new one per
// label ("fresh": what drawToBytes and a Python Barcode(...) per label do),
// each settling the control and taking its pixels (pixelRows).
void throughApi(benchmark::State& state, Kind kind, bool text, bool fresh) {
  const auto inputs = texts(kind);
  std::vector<std::u16string> wide;
  for (const auto& t : inputs) wide.emplace_back(t.begin(), t.end());
  auto setUp = [&](barcode::BarcodeImage& image) {
    image.control().barType(ourType(kind));
    image.control().Xsize(2);
    image.control().bardrawText(text);
  };
  barcode::BarcodeImage reused;
  setUp(reused);
  const barcode::State base = reused.control().state();
  std::size_t i = 0;
  int w = 0, h = 0;
  for (auto _ : state) {
    const std::size_t k = i++ % wide.size();
    host::PixelRows rows;
    if (fresh) {
      barcode::BarcodeImage image;
      setUp(image);
      image.control().barcode(wide[k]);
      rows = image.pixelRows();
      w = rows.width, h = rows.height;
      benchmark::DoNotOptimize(rows.data);
    } else {
      reused.control().state() = base;
      reused.control().barcode(wide[k]);
      rows = reused.pixelRows();
      w = rows.width, h = rows.height;
      benchmark::DoNotOptimize(rows.data);
    }
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}

void api(benchmark::State& state, Kind kind, bool text) { throughApi(state, kind, text, false); }
void fresh(benchmark::State& state, Kind kind, bool text) { throughApi(state, kind, text, true); }

void zint(benchmark::State& state, Kind kind, bool text) {
  const auto inputs = texts(kind);
  zint_symbol* symbol = ZBarcode_Create();
  std::size_t i = 0;
  int w = 0, h = 0;
  for (auto _ : state) {
    ZBarcode_Clear(symbol);
    symbol->symbology = kind == Kind::EAN13 ? BARCODE_EANX : kind == Kind::Code128 ? BARCODE_CODE128 : BARCODE_CODE39;
    symbol->scale = 1.0f;
    symbol->show_hrt = text ? 1 : 0;
    const std::string& t = inputs[i++ % inputs.size()];
    if (ZBarcode_Encode_and_Buffer(symbol, reinterpret_cast<const unsigned char*>(t.data()),
                                   static_cast<int>(t.size()), 0) >= ZINT_ERROR) {
      state.SkipWithError(symbol->errtxt);
      break;
    }
    w = symbol->bitmap_width, h = symbol->bitmap_height;
    benchmark::DoNotOptimize(symbol->bitmap);
  }
  state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
  ZBarcode_Delete(symbol);
}

}  // namespace

BENCHMARK_CAPTURE(ours, EAN13_text, Kind::EAN13, true);
BENCHMARK_CAPTURE(zint, EAN13_text, Kind::EAN13, true);
BENCHMARK_CAPTURE(ours, Code128_text, Kind::Code128, true);
BENCHMARK_CAPTURE(zint, Code128_text, Kind::Code128, true);
BENCHMARK_CAPTURE(ours, Code39_text, Kind::Code39, true);
BENCHMARK_CAPTURE(zint, Code39_text, Kind::Code39, true);
BENCHMARK_CAPTURE(ours, EAN13_notext, Kind::EAN13, false);
BENCHMARK_CAPTURE(zint, EAN13_notext, Kind::EAN13, false);
BENCHMARK_CAPTURE(ours, Code128_notext, Kind::Code128, false);
BENCHMARK_CAPTURE(zint, Code128_notext, Kind::Code128, false);
BENCHMARK_CAPTURE(ours, Code39_notext, Kind::Code39, false);
BENCHMARK_CAPTURE(zint, Code39_notext, Kind::Code39, false);
BENCHMARK_CAPTURE(api, EAN13_text, Kind::EAN13, true);
BENCHMARK_CAPTURE(fresh, EAN13_text, Kind::EAN13, true);
BENCHMARK_CAPTURE(api, Code128_text, Kind::Code128, true);
BENCHMARK_CAPTURE(fresh, Code128_text, Kind::Code128, true);
BENCHMARK_CAPTURE(api, Code39_text, Kind::Code39, true);
BENCHMARK_CAPTURE(fresh, Code39_text, Kind::Code39, true);
