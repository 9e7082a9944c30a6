#pragma once
// A picture of a whole drawing surface: 32-bit pixels 0x00RRGGBB, row by row
// from the top. Writes uncompressed BMP files (1-bit for two colours, 8-bit
// with a palette up to 256, 24-bit beyond) and PNG files.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "common/export.h"

namespace host {

class LSK_API Picture {
 public:
  Picture() = default;
  Picture(int width, int height, std::vector<std::uint32_t> pixels)
      : width_(width), height_(height), pixels_(std::move(pixels)) {}

  int width() const { return width_; }
  int height() const { return height_; }
  // 0x00RRGGBB at (x, y).
  std::uint32_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  const std::vector<std::uint32_t>& pixels() const { return pixels_; }

  // 8-bit grey levels (for barcode readers in tests and tools).
  std::vector<std::uint8_t> grey() const;

  // Write the file, replacing an existing one only once the new one is
  // complete (written beside it, then renamed). Raise the run-time error of the
  // failure (76 path not found, 70 permission denied, 61 disk full ...).
  void writeBMP(const std::string& path) const;
  void writePNG(const std::string& path) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// Rows of 32-bit pixels 0x..RRGGBB (the top byte is ignored), `stride`
// pixels apart: a picture's pixels or an image surface's memory.
struct LSK_API PixelRows {
  int width = 0;
  int height = 0;
  const std::uint32_t* data = nullptr;
  std::size_t stride = 0;
};

// Write rows as Picture::writeBMP and writePNG do, straight from where they are.
LSK_API void writeBMP(const std::string& path, const PixelRows& rows);
LSK_API void writePNG(const std::string& path, const PixelRows& rows);
// The bytes of those files, in `out` (whose capacity is reused).
LSK_API void encodeBMP(const PixelRows& rows, std::string& out);
LSK_API void encodePNG(const PixelRows& rows, std::string& out);

// A picture of at most 256 colours as a palette (0x00RRGGBB, in order of
// first appearance) and one index a pixel, row by row from the top. A row
// that repeats the one above it (most rows of a barcode) is marked, so an
// encoder can copy the row it made for the row above.
struct IndexedPixels {
  std::vector<std::uint32_t> palette;
  std::vector<std::uint8_t> indices;
  std::vector<std::uint8_t> repeats;  // one a row: 1 when it equals the row above
};
// Fills `out` and returns true when the rows have at most 256 colours.
LSK_API bool indexColours(const PixelRows& rows, IndexedPixels& out);

// Reads an uncompressed BMP of 1, 4, 8, 24 or 32 bits a pixel back (for tests
// and tools); raises 481 (Invalid picture) on anything else.
LSK_API Picture readBMP(const std::string& path);

}  // namespace host
