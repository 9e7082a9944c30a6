#include "host/picture.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "common/atomic_file.h"
#include "common/error.h"
#include "host/row_deflate.h"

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

// Buffers kept by each thread and reused: a batch writes thousands of small
// pictures, and fresh buffers for each cost page faults and clearing. They
// only grow; what a picture does not fill keeps old bytes and is not used.
unsigned char* scratch(std::vector<unsigned char>& buffer, std::size_t size) {
  if (buffer.size() < size) buffer.resize(size);
  return buffer.data();
}

void put16(unsigned char* at, unsigned v) {
  at[0] = static_cast<unsigned char>(v);
  at[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) at[k] = static_cast<unsigned char>(v >> (8 * k));
}
void put32BigEndian(unsigned char* at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) at[k] = static_cast<unsigned char>(v >> (24 - 8 * k));
}

// The 14-byte file header and the 40-byte BITMAPINFOHEADER of an
// uncompressed bottom-up BMP.
void bmpHeaders(unsigned char* out, std::size_t fileBytes, std::size_t pixelOffset, std::size_t w, std::size_t h,
                unsigned bitsPerPixel, unsigned colours) {
  std::memset(out, 0, 54);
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

// A BMP of 24 bits a pixel in `file`; returns its size.
std::size_t encodeBmp24(const PixelRows& rows, std::vector<unsigned char>& file) {
  // Rows from the bottom up in blue, green, red order, each padded with
  // zeros to a multiple of 4 bytes.
  const auto w = static_cast<std::size_t>(rows.width), h = static_cast<std::size_t>(rows.height);
  const std::size_t stride = (w * 3 + 3) & ~std::size_t{3};
  const std::size_t dataBytes = stride * h;
  constexpr std::size_t kHeaderBytes = 14 + 40;
  if (dataBytes > 0xFFFFFFFFu - kHeaderBytes) common::raise(common::kInvalidPicture);
  unsigned char* out = scratch(file, kHeaderBytes + dataBytes);
  bmpHeaders(out, kHeaderBytes + dataBytes, kHeaderBytes, w, h, 24, 0);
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
    std::memset(d, 0, static_cast<std::size_t>(row + stride - d));
  }
  return kHeaderBytes + dataBytes;
}

void writeBytes(const std::string& path, std::string_view bytes) {
  common::AtomicFile file(path, common::Durability::NoFlush);
  file.write(bytes);
  file.commit();
}

// Packs a row of 8-bit indices below 2^bits into `bits` bits each, the
// leftmost in the most significant bits, the last byte filled with zeros.
// `to` may be `from` or lie before it: each byte is written after the indices
// it holds are read.
void packIndices(const unsigned char* from, std::size_t w, unsigned bits, unsigned char* to) {
  const std::size_t perByte = 8 / bits;
  std::size_t x = 0;
  if (bits == 1)
    for (; x + 8 <= w; x += 8)
      *to++ = static_cast<unsigned char>(from[x] << 7 | from[x + 1] << 6 | from[x + 2] << 5 | from[x + 3] << 4 |
                                         from[x + 4] << 3 | from[x + 5] << 2 | from[x + 6] << 1 | from[x + 7]);
  for (; x < w; x += perByte) {
    unsigned v = 0;
    for (std::size_t k = 0; k < perByte; ++k) v = v << bits | (x + k < w ? from[x + k] : 0u);
    *to++ = static_cast<unsigned char>(v);
  }
}

// Colours in order of first appearance, and each pixel's index written to
// `first` + y * `pitch` + x (a pitch below zero lays the rows out bottom-up,
// as a BMP has them). `repeats`, when given, gets one flag a row: 1 when it
// equals the row above. False, with the indices unfinished, beyond 256
// colours.
bool indexRows(const PixelRows& rows, std::vector<std::uint32_t>& palette, unsigned char* first,
               std::ptrdiff_t pitch, std::uint8_t* repeats) {
  // A small open hash table finds the colours. A barcode has two colours and
  // a few grey levels of antialiased text, so the first probe nearly always
  // hits and a pixel costs a load and a compare that the processor
  // predicts. A row equal to the row above (the bars repeat down the
  // symbol) is copied instead.
  constexpr std::size_t kSlots = 1024;          // a power of two, 4 x the palette
  constexpr std::uint32_t kFree = 0xFFFFFFFFu;  // no colour: colours have 24 bits
  std::uint32_t keys[kSlots];
  std::uint8_t values[kSlots];
  std::fill(std::begin(keys), std::end(keys), kFree);
  palette.clear();
  const auto w = static_cast<std::size_t>(rows.width), h = static_cast<std::size_t>(rows.height);
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint32_t* src = rows.data + y * rows.stride;
    unsigned char* dst = first + static_cast<std::ptrdiff_t>(y) * pitch;
    const bool repeat = y > 0 && std::memcmp(src, src - rows.stride, w * sizeof *src) == 0;
    if (repeats) repeats[y] = repeat;
    if (repeat) {
      std::memcpy(dst, dst - pitch, w);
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
          std::memcpy(dst + x, dst + x - pitch, 8);
          lastWord = src[end - 1];
          lastIndex = dst[end - 1];
          x = end;
          continue;
        }
      }
      // A colour seen before is found at the first probe; a new one (256 a
      // picture at most) takes the slow path. 0 when the palette is full.
      auto lookUp = [&](std::size_t at) __attribute__((always_inline)) -> unsigned {
        const std::uint32_t v = src[at] & 0xFFFFFFu;
        std::size_t slot = (v * 2654435761u) >> 22 & (kSlots - 1);
        while (keys[slot] != v) [[unlikely]] {
          if (keys[slot] == kFree) {
            if (palette.size() == 256) return 0;
            keys[slot] = v;
            values[slot] = static_cast<std::uint8_t>(palette.size());
            palette.push_back(v);
            break;
          }
          slot = (slot + 1) & (kSlots - 1);
        }
        dst[at] = values[slot];
        return 1;
      };
      unsigned fits = 1;
      if (end - x == 8) {
        // Eight at once, without a loop whose end the processor mispredicts.
        fits = lookUp(x) & lookUp(x + 1) & lookUp(x + 2) & lookUp(x + 3) & lookUp(x + 4) & lookUp(x + 5) &
               lookUp(x + 6) & lookUp(x + 7);
        x = end;
      }
      for (; x < end; ++x) fits &= lookUp(x);
      if (!fits) return false;
      lastWord = src[end - 1];
      lastIndex = dst[end - 1];
    }
  }
  return true;
}

// The BMP file of `rows`, in a buffer of this thread's (valid until its next
// call).
std::string_view bmpFile(const PixelRows& rows) {
  if (rows.width <= 0 || rows.height <= 0 || !rows.data) common::raise(common::kInvalidPicture);
  thread_local std::vector<unsigned char> file;
  thread_local std::vector<std::uint32_t> palette;
  const auto w = static_cast<std::size_t>(rows.width), h = static_cast<std::size_t>(rows.height);
  // A picture of at most 256 colours (a barcode: two, and the grey levels of
  // its antialiased text) is written with a palette: 1 bit a pixel for two
  // colours, 8 bits for more. Any other is 24-bit.
  //
  // The indices go straight into the file's 8-bit rows, placed after room
  // for the largest palette; once the palette is known, the headers and the
  // palette are written just before the rows and the file starts there.
  constexpr std::size_t kMostHeader = 14 + 40 + 4 * 256;
  const std::size_t stride = (w + 3) & ~std::size_t{3};
  const std::size_t dataBytes = stride * h;
  if (dataBytes > 0xFFFFFFFFu - kMostHeader) common::raise(common::kInvalidPicture);
  unsigned char* const base = scratch(file, kMostHeader + dataBytes);
  unsigned char* const pixels = base + kMostHeader;
  // Rows padded to 4 bytes: zeros in each row's last four, then the indices
  // over all but the padding.
  if (stride != w)
    for (std::size_t i = 0; i < h; ++i) std::memset(pixels + i * stride + stride - 4, 0, 4);
  thread_local std::vector<std::uint8_t> repeats;  // per row of `rows`: the same as the row above
  repeats.resize(h);
  if (!indexRows(rows, palette, pixels + (h - 1) * stride, -static_cast<std::ptrdiff_t>(stride), repeats.data())) {
    const std::size_t size = encodeBmp24(rows, file);
    return {reinterpret_cast<const char*>(file.data()), size};
  }
  const std::size_t colours = palette.size();
  const std::size_t headerBytes = 14 + 40 + 4 * colours;
  unsigned char* start = base + kMostHeader - headerBytes;
  std::size_t fileBytes = headerBytes + dataBytes;
  if (colours <= 2) {
    // 1 bit a pixel: the rows packed towards the front of the buffer, where
    // the file then starts.
    start = base;
    const std::size_t packedStride = ((w + 7) / 8 + 3) & ~std::size_t{3};
    for (std::size_t i = 0; i < h; ++i) {
      unsigned char* to = base + headerBytes + i * packedStride;
      // File row i is picture row h - 1 - i: the same as file row i - 1 when
      // picture row h - i repeats the one above it (the bars' rows), and
      // then copied packed.
      if (i > 0 && repeats[h - i]) {
        std::memcpy(to, to - packedStride, packedStride);
        continue;
      }
      packIndices(pixels + i * stride, w, 1, to);
      std::memset(to + (w + 7) / 8, 0, packedStride - (w + 7) / 8);
    }
    fileBytes = headerBytes + packedStride * h;
    bmpHeaders(start, fileBytes, headerBytes, w, h, 1, static_cast<unsigned>(colours));
  } else {
    bmpHeaders(start, fileBytes, headerBytes, w, h, 8, static_cast<unsigned>(colours));
  }
  unsigned char* q = start + 54;
  for (const std::uint32_t c : palette) {  // blue, green, red, 0
    q[0] = static_cast<unsigned char>(c);
    q[1] = static_cast<unsigned char>(c >> 8);
    q[2] = static_cast<unsigned char>(c >> 16);
    q[3] = 0;
    q += 4;
  }
  return {reinterpret_cast<const char*>(start), fileBytes};
}

// Appends a PNG chunk: its length, type, data and the CRC-32 of type and
// data (ISO/IEC 15948 5.3).
void appendChunk(std::string& out, const char (&type)[5], const unsigned char* data, std::size_t size) {
  unsigned char head[8];
  put32BigEndian(head, static_cast<std::uint32_t>(size));
  std::memcpy(head + 4, type, 4);
  out.append(reinterpret_cast<const char*>(head), 8);
  uLong crc = crc32(0, head + 4, 4);
  if (size > 0) {  // (zlib takes no data as a request for the initial value)
    out.append(reinterpret_cast<const char*>(data), size);
    crc = crc32(crc, data, static_cast<uInt>(size));
  }
  unsigned char tail[4];
  put32BigEndian(tail, static_cast<std::uint32_t>(crc));
  out.append(reinterpret_cast<const char*>(tail), 4);
}

}  // namespace

bool indexColours(const PixelRows& rows, IndexedPixels& out) {
  const auto w = static_cast<std::size_t>(rows.width), h = static_cast<std::size_t>(rows.height);
  out.indices.resize(w * h);
  out.repeats.assign(h, 0);
  return indexRows(rows, out.palette, out.indices.data(), static_cast<std::ptrdiff_t>(w), out.repeats.data());
}

void writeBMP(const std::string& path, const PixelRows& rows) { writeBytes(path, bmpFile(rows)); }

void encodeBMP(const PixelRows& rows, std::string& bytes) { bytes.assign(bmpFile(rows)); }

void Picture::writePNG(const std::string& path) const {
  host::writePNG(path, PixelRows{width_, height_, pixels_.data(), static_cast<std::size_t>(width_)});
}

void writePNG(const std::string& path, const PixelRows& rows) {
  thread_local std::string bytes;
  encodePNG(rows, bytes);
  writeBytes(path, bytes);
}

void encodePNG(const PixelRows& rows, std::string& out) {
  if (rows.width <= 0 || rows.height <= 0 || !rows.data) common::raise(common::kInvalidPicture);
  const auto w = static_cast<std::size_t>(rows.width), h = static_cast<std::size_t>(rows.height);
  if (w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) common::raise(common::kInvalidPicture);
  thread_local std::vector<unsigned char> raw, deflated;
  thread_local std::vector<std::uint32_t> palette;
  thread_local std::vector<std::uint8_t> repeats;
  // The image data before compression: each row a filter type byte and the
  // row (ISO/IEC 15948 7.2, 9). With at most 256 colours, indices into a
  // palette of the fewest bits a pixel (1, 2, 4 or 8), no filter (type 0):
  // a label is runs of one index and rows that repeat the row above, which
  // the compressor finds as they are. Beyond, 8-bit RGB with the Sub filter
  // (type 1), which turns runs of one colour into zeros, compressed by zlib.
  // The indices go straight into the rows, then are packed in place.
  std::size_t pitch = w + 1;
  if (static_cast<double>(pitch) * static_cast<double>(h) > 0x7FFFFFFF) common::raise(common::kInvalidPicture);
  unsigned char* data = scratch(raw, pitch * h);
  repeats.resize(h);
  const bool paletted = indexRows(rows, palette, data + 1, static_cast<std::ptrdiff_t>(pitch), repeats.data());
  const std::size_t colours = palette.size();
  const unsigned bits = !paletted ? 8 : colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
  std::size_t compressed = 0;
  if (paletted) {
    if (bits < 8) {
      const std::size_t packed = (w * bits + 7) / 8 + 1;
      for (std::size_t y = 0; y < h; ++y) packIndices(data + y * pitch + 1, w, bits, data + y * packed + 1);
      pitch = packed;
    }
    for (std::size_t y = 0; y < h; ++y) data[y * pitch] = 0;  // filter type None
    compressed = deflateRows(data, h, pitch, repeats.data(), scratch(deflated, deflateRowsBound(pitch * h)));
  } else {
    pitch = 3 * w + 1;
    if (static_cast<double>(pitch) * static_cast<double>(h) > 0x7FFFFFFF) common::raise(common::kInvalidPicture);
    data = scratch(raw, pitch * h);
    for (std::size_t y = 0; y < h; ++y) {
      const std::uint32_t* src = rows.data + y * rows.stride;
      unsigned char* row = data + y * pitch;
      *row++ = 1;  // filter type Sub: each byte less the byte of the pixel to its left
      std::uint32_t left = 0;
      for (std::size_t x = 0; x < w; ++x, row += 3) {
        const std::uint32_t px = src[x];
        row[0] = static_cast<unsigned char>((px >> 16) - (left >> 16));
        row[1] = static_cast<unsigned char>((px >> 8) - (left >> 8));
        row[2] = static_cast<unsigned char>(px - left);
        left = px;
      }
    }
    uLongf size = compressBound(static_cast<uLong>(pitch * h));
    const int status =
        compress2(scratch(deflated, size), &size, data, static_cast<uLong>(pitch * h), 3);
    if (status == Z_MEM_ERROR) common::raise(common::kOutOfMemory);
    if (status != Z_OK) common::raise(common::kDeviceIO, "Device I/O error: PNG: zlib failed");
    compressed = size;
  }
  out.clear();
  out.append("\x89PNG\r\n\x1a\n", 8);
  unsigned char header[13];
  put32BigEndian(header, static_cast<std::uint32_t>(w));
  put32BigEndian(header + 4, static_cast<std::uint32_t>(h));
  header[8] = static_cast<unsigned char>(bits);
  header[9] = paletted ? 3 : 2;  // colour type: palette, or RGB
  header[10] = header[11] = header[12] = 0;  // deflate, adaptive filtering, no interlace
  appendChunk(out, "IHDR", header, sizeof header);
  if (paletted) {
    unsigned char entries[3 * 256];
    for (std::size_t i = 0; i < colours; ++i) {
      entries[3 * i] = static_cast<unsigned char>(palette[i] >> 16);
      entries[3 * i + 1] = static_cast<unsigned char>(palette[i] >> 8);
      entries[3 * i + 2] = static_cast<unsigned char>(palette[i]);
    }
    appendChunk(out, "PLTE", entries, 3 * colours);
  }
  // The stream in chunks of at most 1 GiB (a chunk's length has 31 bits).
  constexpr std::size_t kMostChunk = std::size_t{1} << 30;
  for (std::size_t at = 0; at < compressed; at += kMostChunk)
    appendChunk(out, "IDAT", deflated.data() + at, std::min(kMostChunk, compressed - at));
  appendChunk(out, "IEND", nullptr, 0);
  // The buffers of a very large picture are not kept for the labels after it.
  constexpr std::size_t kMostKept = std::size_t{64} << 20;
  if (raw.size() > kMostKept) std::vector<unsigned char>().swap(raw);
  if (deflated.size() > kMostKept) std::vector<unsigned char>().swap(deflated);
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
