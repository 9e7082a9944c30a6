/*
 * Loads an image file through stb_image, whose implementation is compiled here, and packs its
 * bytes into one 32-bit word per pixel.
 */
#include "tests/support/read_picture.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#include <stb/stb_image.h>

#include <cstdint>
#include <vector>

namespace testsupport {

host::Picture readPicture(const std::string& path, std::string* why) {
  int w = 0, h = 0, n = 0;
  // Asking for 3 channels makes stb_image convert grey or alpha files too, so the stride is 3
  // whatever n says.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
  if (!data) {
    if (why) *why = stbi_failure_reason();
    return {};
  }
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
  for (std::size_t p = 0; p < pixels.size(); ++p)
    pixels[p] = std::uint32_t{data[3 * p]} << 16 | std::uint32_t{data[3 * p + 1]} << 8 | data[3 * p + 2];
  stbi_image_free(data);
  return host::Picture(w, h, std::move(pixels));
}

}  // namespace testsupport
