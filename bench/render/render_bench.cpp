// What one line of `linovarx batch` costs, piece by piece: a paint of the
// control, the whole fitted output of one line (paints, sizing, file), and
// writing a picture as BMP. Inputs cycle through a fixed set of texts, so
// the text layout and the surface size change from line to line as they do
// in a real batch.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "apps/linovarx/cli.h"
#include "barcode/core/linovarx.h"
#include "common/text.h"

namespace {

namespace fs = std::filesystem;

// Texts of the benchmark script's kind: 12 random digits for EAN-13, 6 to 14
// letters and digits for Code 128.
std::vector<std::u16string> texts(barcode::tbarType type, std::size_t n) {
  std::mt19937 rnd(20260101);
  const std::string digits = "0123456789";
  const std::string alnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::vector<std::u16string> out;
  for (std::size_t i = 0; i < n; ++i) {
    std::u16string t;
    if (type == barcode::EAN13) {
      for (int k = 0; k < 12; ++k) t += static_cast<char16_t>(digits[rnd() % digits.size()]);
    } else {
      const int len = 6 + static_cast<int>(rnd() % 9);
      for (int k = 0; k < len; ++k) t += static_cast<char16_t>(alnum[rnd() % alnum.size()]);
    }
    out.push_back(std::move(t));
  }
  return out;
}

class TempDir {
 public:
  TempDir() : path_(fs::temp_directory_path() / ("lsk-render-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

void setUp(linovarx_cli::Host& host, barcode::tbarType type) {
  host.apply({linovarx_cli::Action::Type, "barType", type == barcode::EAN13 ? "EAN13" : "CODE128"});
  host.apply({linovarx_cli::Action::Set, "Xsize", "1"});
}

// One paint on a surface already of the symbol's size.
void paint(benchmark::State& state, barcode::tbarType type) {
  linovarx_cli::Host host;
  setUp(host, type);
  const auto inputs = texts(type, 64);
  const barcode::State base = host.control().state();
  host.surface().resize(200, 100);
  std::size_t i = 0;
  for (auto _ : state) {
    host.control().state() = base;
    host.control().barcode(inputs[i++ % inputs.size()]);
    host.control().paintBarcode();
    benchmark::ClobberMemory();
  }
}

// One batch line: reset the state, set the text, write a fitted file.
void line(benchmark::State& state, barcode::tbarType type, linovarx_cli::Format format) {
  TempDir dir;
  linovarx_cli::Host host;
  setUp(host, type);
  const auto inputs = texts(type, 64);
  const barcode::State base = host.control().state();
  const std::string extension = format == linovarx_cli::Format::BMP ? ".bmp" : ".png";
  std::size_t i = 0;
  for (auto _ : state) {
    host.control().state() = base;
    host.control().barcode(inputs[i % inputs.size()]);
    host.writeNext(dir.file(std::to_string(++i) + extension), format);  // a new file, as in a batch
  }
}

// Writing a picture of a typical EAN-13 size (odd width, so rows are padded).
void writeBmp(benchmark::State& state) {
  TempDir dir;
  linovarx_cli::Host host;
  setUp(host, barcode::EAN13);
  host.control().barcode(u"400638133393");
  host.write(dir.file("a.bmp"), linovarx_cli::Format::BMP);
  const host::Picture picture = host.surface().image();
  std::size_t i = 0;
  for (auto _ : state) picture.writeBMP(dir.file("b" + std::to_string(++i) + ".bmp"));
  state.SetLabel(std::to_string(picture.width()) + "x" + std::to_string(picture.height()));
}

}  // namespace

BENCHMARK_CAPTURE(paint, EAN13, barcode::EAN13);
BENCHMARK_CAPTURE(paint, Code128, barcode::CODE128);
BENCHMARK_CAPTURE(line, EAN13_BMP, barcode::EAN13, linovarx_cli::Format::BMP);
BENCHMARK_CAPTURE(line, Code128_BMP, barcode::CODE128, linovarx_cli::Format::BMP);
BENCHMARK_CAPTURE(line, EAN13_PNG, barcode::EAN13, linovarx_cli::Format::PNG);
BENCHMARK(writeBmp);
