// One Code 128 label as PNG bytes in memory, each with a new text: on one
// BarcodeImage reused for every label, against barcode::drawToBytes, which
// makes a BarcodeImage (a surface, a control and its pattern tables) for
// each call. The figures behind the advice in barcode/core/drawing.h.

#include <benchmark/benchmark.h>

#include <string>

#include "barcode/core/drawing.h"

namespace {

std::string text(long n) { return "LSK-" + std::to_string(100000 + n % 900000); }

void reused(benchmark::State& state) {
  barcode::BarcodeImage image;
  image.control().barType(barcode::CODE128);
  long n = 0;
  for (auto _ : state) {
    image.control().barcode(text(n++));
    benchmark::DoNotOptimize(image.bytes(barcode::ImageFormat::PNG).data());
  }
}

void newEachLabel(benchmark::State& state) {
  barcode::BarcodeImage configured;  // the control configured elsewhere
  configured.control().barType(barcode::CODE128);
  long n = 0;
  for (auto _ : state) {
    configured.control().barcode(text(n++));
    benchmark::DoNotOptimize(barcode::drawToBytes(configured.control(), barcode::ImageFormat::PNG).data());
  }
}

}  // namespace

BENCHMARK(reused)->Unit(benchmark::kMicrosecond);
BENCHMARK(newEachLabel)->Unit(benchmark::kMicrosecond);
