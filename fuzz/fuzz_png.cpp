// PNG encoding: pictures of arbitrary size and content, shaped like labels
// (runs of one colour, rows repeating the row above, a few grey levels) or
// not, must read back through libpng (cairo's PNG reader, which checks every
// CRC-32 and the zlib stream's Adler-32) to the very pixels written.
//
// Input: width - 1 (two bytes), the number of colours - 1 (one byte, up to
// 256 for palette files; 255 with the top bit of the next byte set asks for
// more colours than a palette holds), then per row one control byte: below
// 0x40 repeats the row above, otherwise the row is made of runs, each an
// index byte and a length byte, as long as the input lasts.

#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/picture.h"

namespace {

struct Reader {
  const std::uint8_t* data;
  std::size_t size, at = 0;
  bool more() const { return at < size; }
  std::uint8_t next() { return at < size ? data[at++] : 0; }
};

struct Stream {
  const std::string* bytes;
  std::size_t at = 0;
};

cairo_status_t readStream(void* closure, unsigned char* out, unsigned int length) {
  auto* s = static_cast<Stream*>(closure);
  if (s->bytes->size() - s->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, s->bytes->data() + s->at, length);
  s->at += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  const int width = 1 + (in.next() << 8 | in.next()) % 2048;
  const unsigned colourByte = in.next();
  const bool manyColours = colourByte == 255 && (in.next() & 0x80);
  const std::size_t colours = manyColours ? 4096 : colourByte + 1u;
  std::vector<std::uint32_t> palette(colours);
  for (std::size_t i = 0; i < colours; ++i)
    palette[i] = static_cast<std::uint32_t>((i * 0x9E3779B1u) & 0xFFFFFFu);  // distinct, spread out
  std::vector<std::uint32_t> pixels;
  const auto w = static_cast<std::size_t>(width);
  while (in.more() && pixels.size() < 1u << 20) {
    const std::uint8_t control = in.next();
    const std::size_t row = pixels.size();
    pixels.resize(row + w);
    if (control < 0x40 && row >= w) {
      std::copy(pixels.begin() + static_cast<std::ptrdiff_t>(row - w), pixels.begin() + static_cast<std::ptrdiff_t>(row),
                pixels.begin() + static_cast<std::ptrdiff_t>(row));
      continue;
    }
    for (std::size_t x = 0; x < w;) {
      const std::size_t index = (in.next() | (manyColours ? (in.next() & 0x0F) << 8 : 0)) % colours;
      const std::size_t run = std::min<std::size_t>(w - x, 1u + in.next() * (control & 0x0F));
      std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(row + x), run, palette[index]);
      x += run;
    }
  }
  if (pixels.empty()) return 0;
  const int height = static_cast<int>(pixels.size() / w);
  const host::PixelRows rows{width, height, pixels.data(), w};

  std::string png;
  host::encodePNG(rows, png);
  Stream stream{&png};
  cairo_surface_t* image = cairo_image_surface_create_from_png_stream(readStream, &stream);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) std::abort();  // not a PNG libpng reads
  if (cairo_image_surface_get_width(image) != width || cairo_image_surface_get_height(image) != height) std::abort();
  cairo_surface_flush(image);
  const unsigned char* back = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < height; ++y) {
    const auto* got = reinterpret_cast<const std::uint32_t*>(back + static_cast<std::ptrdiff_t>(y) * stride);
    for (std::size_t x = 0; x < w; ++x)
      if ((got[x] & 0xFFFFFFu) != pixels[static_cast<std::size_t>(y) * w + x]) std::abort();  // a pixel changed
  }
  cairo_surface_destroy(image);
  return 0;
}
