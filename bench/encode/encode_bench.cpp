// Encoding one drawn label as BMP or PNG bytes (colour indexing, packing,
// compression), without writing a file: EAN-13 and Code 128 with their text
// at 1 and 2 pixels a module, as a batch draws them. The label shows its size
// and the bytes of the file.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "apps/linovarx/cli.h"
#include "host/picture.h"

namespace {

namespace fs = std::filesystem;

host::Picture label(const char* type, const char* xsize, const std::u16string& text) {
  const fs::path file = fs::temp_directory_path() / ("lsk-encode-bench-" + std::to_string(::getpid()) + ".bmp");
  linovarx_cli::Host host;
  host.apply({linovarx_cli::Action::Type, "barType", type});
  host.apply({linovarx_cli::Action::Set, "Xsize", xsize});
  host.control().barcode(text);
  host.settle();
  host.writeNext(file.string(), linovarx_cli::Format::BMP);  // as a batch line
  host::Picture picture = host::readBMP(file.string());
  fs::remove(file);
  return picture;
}

void encode(benchmark::State& state, const char* type, const char* xsize, bool png) {
  const host::Picture picture = label(type, xsize, type[0] == 'E' ? u"400638133393" : u"Lab3l-2026x");
  const host::PixelRows rows{picture.width(), picture.height(), picture.pixels().data(),
                             static_cast<std::size_t>(picture.width())};
  std::string bytes;
  for (auto _ : state) {
    png ? host::encodePNG(rows, bytes) : host::encodeBMP(rows, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetLabel(std::to_string(picture.width()) + "x" + std::to_string(picture.height()) + ", " +
                 std::to_string(bytes.size()) + " B");
}

}  // namespace

BENCHMARK_CAPTURE(encode, EAN13_X1_BMP, "EAN13", "1", false);
BENCHMARK_CAPTURE(encode, EAN13_X2_BMP, "EAN13", "2", false);
BENCHMARK_CAPTURE(encode, Code128_X2_BMP, "CODE128", "2", false);
BENCHMARK_CAPTURE(encode, EAN13_X1_PNG, "EAN13", "1", true);
BENCHMARK_CAPTURE(encode, EAN13_X2_PNG, "EAN13", "2", true);
BENCHMARK_CAPTURE(encode, Code128_X2_PNG, "CODE128", "2", true);
