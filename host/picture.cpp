#include "host/picture.h"

#include <bit>
#include <cairo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/atomic_file.h"
#include "common/error.h"

namespace host {

namespace {

void requireImage(const Picture& p) {
  if (p.width() <= 0 || p.height() <= 0) common::raise(common::kInvalidPicture);
}

}  // namespace

std::vector<std::uint8_t> Picture::grey() const {
  std::vector<std::uint8_t> g(pixels_.size());
  for (std::size_t i = 0; i < pixels_.size(); ++i) {
    const auto px = pixels_[i];
    const unsigned r = (px >> 16) & 0xFF, gr = (px >> 8) & 0xFF, b = px & 0xFF;
    g[i] = static_cast<std::uint8_t>((r * 299 + gr * 587 + b * 114 + 500) / 1000);
  }
  return g;
}

void Picture::writeBMP(const std::string& path) const {
  host::writeBMP(path, PixelRows{width_, height_, pixels_.data(), static_cast<std::size_t>(width_)});
}

void writeBMP(const std::string& path, const PixelRows& rows) {
  if (rows.width <= 0 || rows.height <= 0 || !rows.data) common::raise(common::kInvalidPicture);
  // An uncompressed 24-bit BMP: a 14-byte file header, a 40-byte
  // BITMAPINFOHEADER, then the rows from the bottom up in blue, green, red
  // order, each padded with zeros to a multiple of 4 bytes. Built in one
  // buffer and written in one go.
  const auto w = static_cast<std::size_t>(rows.width), h = static_cast<std::size_t>(rows.height);
  const std::size_t stride = (w * 3 + 3) & ~std::size_t{3};
  const std::size_t dataBytes = stride * h;
  constexpr std::size_t kHeaderBytes = 14 + 40;
  if (dataBytes > 0xFFFFFFFFu - kHeaderBytes) common::raise(common::kInvalidPicture);
  std::vector<unsigned char> out(kHeaderBytes + dataBytes, 0);
  auto put16 = [&](std::size_t at, unsigned v) {
    out[at] = static_cast<unsigned char>(v);
    out[at + 1] = static_cast<unsigned char>(v >> 8);
  };
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out[at + k] = static_cast<unsigned char>(v >> (8 * k));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, static_cast<std::uint32_t>(kHeaderBytes + dataBytes));  // file size
  put32(10, kHeaderBytes);                                         // offset of the pixels
  put32(14, 40);                                                   // header size
  put32(18, static_cast<std::uint32_t>(w));
  put32(22, static_cast<std::uint32_t>(h));  // positive: bottom-up rows
  put16(26, 1);                              // planes
  put16(28, 24);                             // bits per pixel
  // Compression (0: none), image size, resolution and palette counts stay 0.
  unsigned char* row = out.data() + kHeaderBytes;
  for (std::size_t y = h; y-- > 0; row += stride) {
    const std::uint32_t* src = rows.data + y * rows.stride;
    unsigned char* d = row;
    std::size_t x = 0;
    if constexpr (std::endian::native == std::endian::little) {
      // Four pixels are twelve bytes B G R B | G R B G | R B G R: three words.
      for (; x + 4 <= w; x += 4, d += 12) {
        const std::uint32_t p0 = src[x], p1 = src[x + 1], p2 = src[x + 2], p3 = src[x + 3];
        // Stored word by word: one copy from a stack array would read back
        // two stores at once, which stalls the store forwarding.
        const std::uint32_t w0 = (p0 & 0xFFFFFFu) | p1 << 24, w1 = (p1 >> 8 & 0xFFFFu) | p2 << 16,
                            w2 = (p2 >> 16 & 0xFFu) | p3 << 8;
        std::memcpy(d, &w0, 4);
        std::memcpy(d + 4, &w1, 4);
        std::memcpy(d + 8, &w2, 4);
      }
    }
    for (; x < w; ++x, d += 3) {
      const std::uint32_t v = src[x];
      d[0] = static_cast<unsigned char>(v);
      d[1] = static_cast<unsigned char>(v >> 8);
      d[2] = static_cast<unsigned char>(v >> 16);
    }
  }
  common::AtomicFile file(path, common::Durability::NoFlush);
  file.write(out.data(), out.size());
  file.commit();
}

void Picture::writePNG(const std::string& path) const {
  requireImage(*this);
  common::AtomicFile file(path, common::Durability::NoFlush);
  // The pixels are already cairo's RGB24 layout (0x00RRGGBB words), so cairo's
  // PNG writer (libpng and zlib) takes them as they are.
  cairo_surface_t* image = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels_.data())), CAIRO_FORMAT_RGB24, width_, height_,
      width_ * 4);
  const cairo_status_t status = cairo_surface_write_to_png_stream(
      image,
      [](void* ctx, const unsigned char* data, unsigned int length) {
        return static_cast<common::AtomicFile*>(ctx)->write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
      },
      &file);
  cairo_surface_destroy(image);
  if (status == CAIRO_STATUS_NO_MEMORY) common::raise(common::kOutOfMemory);
  if (status != CAIRO_STATUS_SUCCESS) common::raise(common::kDeviceIO, "Device I/O error: " + path);
  file.commit();
}

Picture readBMP(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) common::raiseFromErrno(errno ? errno : ENOENT, path);
  std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u16 = [&](std::size_t o) { return static_cast<unsigned>(d[o] | d[o + 1] << 8); };
  auto u32 = [&](std::size_t o) { return static_cast<std::uint32_t>(d[o] | d[o + 1] << 8 | d[o + 2] << 16 | static_cast<std::uint32_t>(d[o + 3]) << 24); };
  if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') common::raise(common::kInvalidPicture);
  const std::uint32_t offset = u32(10);
  const int w = static_cast<int>(u32(18));
  const auto hs = static_cast<std::int32_t>(u32(22));
  const unsigned bpp = u16(28);
  const std::uint32_t compression = u32(30);
  if (w <= 0 || hs == 0 || (bpp != 24 && bpp != 32) || (compression != 0 && compression != 3)) common::raise(common::kInvalidPicture);
  const bool bottomUp = hs > 0;
  const int h = bottomUp ? hs : -hs;
  const std::size_t stride = ((static_cast<std::size_t>(w) * bpp / 8) + 3) & ~std::size_t{3};
  if (offset + stride * h > d.size()) common::raise(common::kInvalidPicture);
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const std::size_t row = offset + stride * (bottomUp ? h - 1 - y : y);
    for (int x = 0; x < w; ++x) {
      const std::size_t o = row + static_cast<std::size_t>(x) * (bpp / 8);
      px[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint32_t>(d[o + 2]) << 16 | d[o + 1] << 8 | d[o];
    }
  }
  return Picture(w, h, std::move(px));
}

}  // namespace host
