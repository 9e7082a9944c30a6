#include "host/picture.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/atomic_file.h"
#include "common/error.h"

namespace host {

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

namespace {

// PNG rows in their file layout, kept by each thread and reused: a batch
// writes thousands of small pictures, and a fresh buffer for each costs page
// faults and clearing. (Each thread likewise keeps the bytes of its last file.)
std::vector<unsigned char>& rowBuffer(std::size_t size) {
  thread_local std::vector<unsigned char> buffer;
  buffer.assign(size, 0);
  return buffer;
}

void put16(unsigned char* at, unsigned v) {
  at[0] = static_cast<unsigned char>(v);
  at[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) at[k] = static_cast<unsigned char>(v >> (8 * k));
}

// The 14-byte file header and the 40-byte BITMAPINFOHEADER of an
// uncompressed bottom-up BMP.
void bmpHeaders(unsigned char* out, std::size_t fileBytes, std::size_t pixelOffset, std::size_t w, std::size_t h,
                unsigned bitsPerPixel, unsigned colours) {
  out[0] = 'B';
  out[1] = 'M';
  put32(out + 2, static_cast<std::uint32_t>(fileBytes));
  put32(out + 10, static_cast<std::uint32_t>(pixelOffset));
  put32(out + 14, 40);
  put32(out + 18, static_cast<std::uint32_t>(w));
  put32(out + 22, static_cast<std::uint32_t>(h));  // positive: bottom-up rows
  put16(out + 26, 1);                              // planes
  put16(out + 28, bitsPerPixel);
  // Compression (0: none), image size and resolution stay 0.
  put32(out + 46, colours);  // colours in the palette (0 without one)
  put32(out + 50, 0);        // all of them important
}

void encodeBmp24(const PixelRows& rows, std::string& bytes) {
  // Rows from the bottom up in blue, green, red order, each padded with
  // zeros to a multiple of 4 bytes.
  const auto w = static_cast<std::size_t>(rows.width), h = static_cast<std::size_t>(rows.height);
  const std::size_t stride = (w * 3 + 3) & ~std::size_t{3};
  const std::size_t dataBytes = stride * h;
  constexpr std::size_t kHeaderBytes = 14 + 40;
  if (dataBytes > 0xFFFFFFFFu - kHeaderBytes) common::raise(common::kInvalidPicture);
  bytes.assign(kHeaderBytes + dataBytes, '\0');
  auto* out = reinterpret_cast<unsigned char*>(bytes.data());
  bmpHeaders(out, bytes.size(), kHeaderBytes, w, h, 24, 0);
  unsigned char* row = out + kHeaderBytes;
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
}

void writeBytes(const std::string& path, const std::string& bytes) {
  common::AtomicFile file(path, common::Durability::NoFlush);
  file.write(bytes);
  file.commit();
}

}  // namespace

bool indexColours(const PixelRows& rows, IndexedPixels& out) {
  // Colours in order of first appearance, found through a small open hash
  // table. A barcode has two colours and a few grey levels of antialiased
  // text, so the first probe nearly always hits and a pixel costs a load and
  // a compare that the processor predicts. A row equal to the row above (the
  // bars repeat down the symbol) is copied instead.
  constexpr std::size_t kSlots = 1024;          // a power of two, 4 x the palette
  constexpr std::uint32_t kFree = 0xFFFFFFFFu;  // no colour: colours have 24 bits
  std::uint32_t keys[kSlots];
  std::uint8_t values[kSlots];
  std::fill(std::begin(keys), std::end(keys), kFree);
  out.palette.clear();
  const auto w = static_cast<std::size_t>(rows.width), h = static_cast<std::size_t>(rows.height);
  out.indices.resize(w * h);
  out.repeats.assign(h, 0);
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint32_t* src = rows.data + y * rows.stride;
    std::uint8_t* dst = out.indices.data() + y * w;
    if (y > 0 && std::memcmp(src, src - rows.stride, w * sizeof *src) == 0) {
      std::memcpy(dst, dst - w, w);
      out.repeats[y] = 1;
      continue;
    }
    // Eight pixels at a time: eight equal to the last one looked up (the
    // background between glyphs) take its index at once, eight equal to the
    // eight above (bars beside the text) their indices; any others are
    // looked up one by one.
    const std::uint32_t* up = y > 0 ? src - rows.stride : nullptr;
    std::uint32_t lastWord = ~src[0];  // as the surface holds it, top byte too
    std::uint8_t lastIndex = 0;
    for (std::size_t x = 0; x < w;) {
      const std::size_t end = std::min(x + 8, w);
      if (end - x == 8) {
        // Differences gathered without a branch, so the compiler compares
        // the eight at once.
        std::uint32_t fromLast = 0, fromAbove = 0;
        for (std::size_t i = 0; i < 8; ++i) fromLast |= src[x + i] ^ lastWord;
        if (fromLast == 0) {
          std::memset(dst + x, lastIndex, 8);
          x = end;
          continue;
        }
        if (up)
          for (std::size_t i = 0; i < 8; ++i) fromAbove |= src[x + i] ^ up[x + i];
        if (up && fromAbove == 0) {
          std::memcpy(dst + x, dst + x - w, 8);
          lastWord = src[end - 1];
          lastIndex = dst[end - 1];
          x = end;
          continue;
        }
      }
      for (; x < end; ++x) {
        const std::uint32_t v = src[x] & 0xFFFFFFu;
        std::size_t slot = (v * 2654435761u) >> 22 & (kSlots - 1);
        while (keys[slot] != v) {
          if (keys[slot] == kFree) {
            if (out.palette.size() == 256) return false;
            keys[slot] = v;
            values[slot] = static_cast<std::uint8_t>(out.palette.size());
            out.palette.push_back(v);
            break;
          }
          slot = (slot + 1) & (kSlots - 1);
        }
        dst[x] = values[slot];
      }
      lastWord = src[end - 1];
      lastIndex = dst[end - 1];
    }
  }
  return true;
}

void writeBMP(const std::string& path, const PixelRows& rows) {
  thread_local std::string bytes;
  encodeBMP(rows, bytes);
  writeBytes(path, bytes);
}

void encodeBMP(const PixelRows& rows, std::string& bytes) {
  if (rows.width <= 0 || rows.height <= 0 || !rows.data) common::raise(common::kInvalidPicture);
  // A picture of at most 256 colours (a barcode: two, and the grey levels of
  // its antialiased text) is written with a palette: 1 bit a pixel for two
  // colours, 8 bits for more. Any other is 24-bit.
  thread_local IndexedPixels indexed;
  if (!indexColours(rows, indexed)) return encodeBmp24(rows, bytes);
  const auto w = static_cast<std::size_t>(rows.width), h = static_cast<std::size_t>(rows.height);
  const unsigned bits = indexed.palette.size() <= 2 ? 1 : 8;
  const std::size_t stride = ((w * bits + 7) / 8 + 3) & ~std::size_t{3};
  const std::size_t paletteBytes = 4 * indexed.palette.size();
  const std::size_t headerBytes = 14 + 40 + paletteBytes;
  const std::size_t dataBytes = stride * h;
  if (dataBytes > 0xFFFFFFFFu - headerBytes) common::raise(common::kInvalidPicture);
  bytes.assign(headerBytes + dataBytes, '\0');
  auto* out = reinterpret_cast<unsigned char*>(bytes.data());
  bmpHeaders(out, bytes.size(), headerBytes, w, h, bits, static_cast<unsigned>(indexed.palette.size()));
  unsigned char* q = out + 54;
  for (const std::uint32_t c : indexed.palette) {  // blue, green, red, 0
    q[0] = static_cast<unsigned char>(c);
    q[1] = static_cast<unsigned char>(c >> 8);
    q[2] = static_cast<unsigned char>(c >> 16);
    q += 4;
  }
  unsigned char* row = out + headerBytes;
  for (std::size_t y = h; y-- > 0; row += stride) {
    const std::uint8_t* src = indexed.indices.data() + y * w;
    if (bits == 8) {
      std::memcpy(row, src, w);
      continue;
    }
    if (y + 1 < h && indexed.repeats[y + 1]) {  // the row below, written just before, is this one
      std::memcpy(row, row - stride, stride);
      continue;
    }
    // Leftmost pixel in the most significant bit.
    std::size_t x = 0;
    for (; x + 8 <= w; x += 8)
      row[x / 8] = static_cast<unsigned char>(src[x] << 7 | src[x + 1] << 6 | src[x + 2] << 5 | src[x + 3] << 4 |
                                              src[x + 4] << 3 | src[x + 5] << 2 | src[x + 6] << 1 | src[x + 7]);
    for (; x < w; ++x) row[x / 8] |= static_cast<unsigned char>(src[x] << (7 - x % 8));
  }
}

void Picture::writePNG(const std::string& path) const {
  host::writePNG(path, PixelRows{width_, height_, pixels_.data(), static_cast<std::size_t>(width_)});
}

namespace {

// What a failing libpng call leaves: its message (libpng unwinds by longjmp).
struct PngFailure {
  char message[200] = {};
};

// Encodes rows that are already in PNG's byte layout. Only plain C data
// lives in this frame, since an error leaves it through longjmp.
bool encodePng(std::string& out, PngFailure& failure, unsigned width, unsigned height, int bitDepth,
               int colourType, const png_color* palette, int paletteSize, unsigned char* const* rowPointers) {
  png_structp png = png_create_write_struct(
      PNG_LIBPNG_VER_STRING, &failure,
      [](png_structp p, png_const_charp message) {
        auto* f = static_cast<PngFailure*>(png_get_error_ptr(p));
        std::snprintf(f->message, sizeof f->message, "%s", message);
        png_longjmp(p, 1);
      },
      [](png_structp, png_const_charp) {});
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
      },
      [](png_structp) {});
  png_set_IHDR(png, info, width, height, bitDepth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (palette) png_set_PLTE(png, info, palette, paletteSize);
  // Labels are small and mostly long runs of one index: no row filter (the
  // usual advice for palettes) and zlib's fast level find those runs as
  // well as its slow ones do, at a fraction of the time. Full colour rows
  // take the Sub filter, which turns runs of one colour into zeros.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, palette ? PNG_FILTER_NONE : PNG_FILTER_SUB);
  png_set_compression_level(png, 3);
  // The indices come from our own palette, so libpng need not check each
  // one against it (a loop over every byte of every row).
  png_set_check_for_invalid_index(png, 0);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rowPointers));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void writePNG(const std::string& path, const PixelRows& rows) {
  thread_local std::string bytes;
  encodePNG(rows, bytes);
  writeBytes(path, bytes);
}

void encodePNG(const PixelRows& rows, std::string& out) {
  if (rows.width <= 0 || rows.height <= 0 || !rows.data) common::raise(common::kInvalidPicture);
  // With at most 256 colours, a palette of the fewest bits a pixel (1, 2, 4
  // or 8); full 8-bit RGB beyond.
  thread_local IndexedPixels indexed;
  const auto w = static_cast<std::size_t>(rows.width), h = static_cast<std::size_t>(rows.height);
  const bool paletted = indexColours(rows, indexed);
  const std::size_t colours = indexed.palette.size();
  const int bits = !paletted ? 8 : colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
  const std::size_t stride = paletted ? (w * static_cast<std::size_t>(bits) + 7) / 8 : w * 3;
  // 8-bit indices are handed to libpng where they are, and a row equal to
  // the row above as that row; the others are packed or converted into a
  // buffer of their own.
  const bool inPlace = paletted && bits == 8;
  unsigned char* bytes = inPlace ? nullptr : rowBuffer(stride * h).data();
  thread_local std::vector<unsigned char*> rowPointers;
  rowPointers.resize(h);
  png_color palette[256];
  for (std::size_t y = 0; y < h; ++y) {
    if (inPlace) {
      rowPointers[y] = indexed.indices.data() + y * w;
      continue;
    }
    if (paletted && indexed.repeats[y]) {
      rowPointers[y] = rowPointers[y - 1];
      continue;
    }
    unsigned char* row = bytes + y * stride;
    rowPointers[y] = row;
    if (!paletted) {
      const std::uint32_t* src = rows.data + y * rows.stride;
      for (std::size_t x = 0; x < w; ++x, row += 3) {
        row[0] = static_cast<unsigned char>(src[x] >> 16);
        row[1] = static_cast<unsigned char>(src[x] >> 8);
        row[2] = static_cast<unsigned char>(src[x]);
      }
    } else {
      // Leftmost pixel in the most significant bits.
      const std::uint8_t* src = indexed.indices.data() + y * w;
      const unsigned perByte = 8 / static_cast<unsigned>(bits);
      for (std::size_t x = 0; x < w; ++x)
        row[x / perByte] |= static_cast<unsigned char>(src[x] << (8 - bits - bits * static_cast<int>(x % perByte)));
    }
  }
  for (std::size_t i = 0; i < colours && paletted; ++i)
    palette[i] = {static_cast<png_byte>(indexed.palette[i] >> 16), static_cast<png_byte>(indexed.palette[i] >> 8),
                  static_cast<png_byte>(indexed.palette[i])};
  PngFailure failure;
  out.clear();
  if (!encodePng(out, failure, static_cast<unsigned>(w), static_cast<unsigned>(h), bits,
                 paletted ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, paletted ? palette : nullptr,
                 static_cast<int>(colours), rowPointers.data())) {
    if (!failure.message[0]) common::raise(common::kOutOfMemory);
    common::raise(common::kDeviceIO, std::string("Device I/O error: PNG: ") + failure.message);
  }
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
  const bool paletted = bpp == 1 || bpp == 4 || bpp == 8;
  if (w <= 0 || hs == 0 || (bpp != 24 && bpp != 32 && !paletted) || (compression != 0 && compression != 3) ||
      (paletted && compression != 0))
    common::raise(common::kInvalidPicture);
  std::vector<std::uint32_t> palette;
  if (paletted) {
    const std::uint32_t headerSize = u32(14);
    const std::uint32_t colours = u32(46) ? u32(46) : 1u << bpp;
    if (colours > 1u << bpp || headerSize < 40 || 14 + std::size_t{headerSize} + 4 * std::size_t{colours} > d.size())
      common::raise(common::kInvalidPicture);
    for (std::uint32_t i = 0; i < colours; ++i) {
      const std::size_t o = 14 + headerSize + 4 * std::size_t{i};
      palette.push_back(static_cast<std::uint32_t>(d[o + 2]) << 16 | d[o + 1] << 8 | d[o]);
    }
  }
  const bool bottomUp = hs > 0;
  const int h = bottomUp ? hs : -hs;
  const std::size_t stride = ((static_cast<std::size_t>(w) * bpp + 7) / 8 + 3) & ~std::size_t{3};
  if (offset + stride * h > d.size()) common::raise(common::kInvalidPicture);
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const std::size_t row = offset + stride * (bottomUp ? h - 1 - y : y);
    for (int x = 0; x < w; ++x) {
      std::uint32_t& out = px[static_cast<std::size_t>(y) * w + x];
      if (paletted) {
        const std::size_t bit = static_cast<std::size_t>(x) * bpp;
        const unsigned index = d[row + bit / 8] >> (8 - bpp - bit % 8) & ((1u << bpp) - 1);
        if (index >= palette.size()) common::raise(common::kInvalidPicture);
        out = palette[index];
      } else {
        const std::size_t o = row + static_cast<std::size_t>(x) * (bpp / 8);
        out = static_cast<std::uint32_t>(d[o + 2]) << 16 | d[o + 1] << 8 | d[o];
      }
    }
  }
  return Picture(w, h, std::move(px));
}

}  // namespace host
