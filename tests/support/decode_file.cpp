// lsk_decode FILE.png|FILE.bmp...: prints what zxing-cpp reads in each
// picture, one "FORMAT TEXT" line per symbol (EAN/UPC add-ons are read and
// follow the main text after a space). Exits 1 when a file holds none. For
// scripts that check pictures drawn outside the tests (the examples built
// against an installed prefix).

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#include <stb/stb_image.h>

#include <cstdint>
#include <iostream>
#include <vector>

#include "tests/support/decode.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: lsk_decode FILE...\n";
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(argv[i], &w, &h, &n, 3);
    if (!data) {
      std::cerr << argv[i] << ": " << stbi_failure_reason() << "\n";
      status = 1;
      continue;
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (std::size_t p = 0; p < pixels.size(); ++p)
      pixels[p] = std::uint32_t{data[3 * p]} << 16 | std::uint32_t{data[3 * p + 1]} << 8 | data[3 * p + 2];
    stbi_image_free(data);
    testsupport::DecodeOptions options;
    options.addOns = true;
    options.quietZone = 40;
    const auto decoded = testsupport::decodeZXing(host::Picture(w, h, std::move(pixels)), options);
    if (decoded.empty()) {
      std::cerr << argv[i] << ": no barcode read\n";
      status = 1;
    }
    for (const auto& d : decoded) std::cout << d.format << " " << d.text << "\n";
  }
  return status;
}
