#include "host/row_deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace host {

namespace {

// A Huffman code as it goes into the stream: deflate sends codes from their
// most significant bit on into a stream filled from the least significant
// bit of each byte, so they are stored reversed.
struct Code {
  std::uint32_t bits = 0;
  std::uint32_t length = 0;
};

constexpr std::uint32_t reversed(std::uint32_t code, std::uint32_t length) {
  std::uint32_t r = 0;
  for (std::uint32_t i = 0; i < length; ++i) r |= (code >> i & 1u) << (length - 1 - i);
  return r;
}

// The fixed literal/length code of RFC 1951 3.2.6.
constexpr Code fixedCode(unsigned symbol) {
  if (symbol < 144) return {reversed(0x30 + symbol, 8), 8};
  if (symbol < 256) return {reversed(0x190 + symbol - 144, 9), 9};
  if (symbol < 280) return {reversed(symbol - 256, 7), 7};
  return {reversed(0xC0 + symbol - 280, 8), 8};
}

constexpr std::array<Code, 256> kLiterals = [] {
  std::array<Code, 256> t{};
  for (unsigned v = 0; v < 256; ++v) t[v] = fixedCode(v);
  return t;
}();

// Match lengths 3 to 258: the length code followed by its extra bits.
constexpr std::array<Code, 259> kLengths = [] {
  std::array<Code, 259> t{};
  for (unsigned length = 3; length <= 258; ++length) {
    const unsigned v = length - 3;
    unsigned symbol = 0, extraBits = 0, extra = 0;
    if (length == 258) {
      symbol = 285;
    } else if (v < 8) {
      symbol = 257 + v;
    } else {
      const unsigned top = static_cast<unsigned>(std::bit_width(v)) - 1;  // 3 .. 7
      extraBits = top - 2;
      symbol = 257 + 4 * (top - 1) + (v >> extraBits & 3);
      extra = v & ((1u << extraBits) - 1);
    }
    const Code c = fixedCode(symbol);
    t[length] = {c.bits | extra << c.length, c.length + extraBits};
  }
  return t;
}();

// Distances 1 to 32768: the 5-bit distance code followed by its extra bits.
Code distanceCode(std::size_t distance) {
  const auto v = static_cast<std::uint32_t>(distance - 1);
  if (v < 4) return {reversed(v, 5), 5};
  const unsigned top = static_cast<unsigned>(std::bit_width(v)) - 1;
  const unsigned extraBits = top - 1;
  const std::uint32_t symbol = 2 * top + (v >> extraBits & 1);
  return {reversed(symbol, 5) | (v & ((1u << extraBits) - 1)) << 5, 5 + extraBits};
}

// Bits into bytes, least significant first.
struct BitWriter {
  unsigned char* out;
  std::uint64_t pending = 0;
  unsigned count = 0;

  // At most 32 bits at a time.
  void put(std::uint32_t bits, unsigned length) {
    pending |= static_cast<std::uint64_t>(bits) << count;
    count += length;
    if (count >= 32) {
      for (int k = 0; k < 4; ++k) out[k] = static_cast<unsigned char>(pending >> (8 * k));
      out += 4;
      pending >>= 32;
      count -= 32;
    }
  }
  void flush() {
    for (; count > 0; count = count > 8 ? count - 8 : 0, pending >>= 8) *out++ = static_cast<unsigned char>(pending);
  }
};

// How many bytes from `a` on equal those from `b` on, up to `most`.
std::size_t sameBytes(const unsigned char* a, const unsigned char* b, std::size_t most) {
  std::size_t n = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; n + 8 <= most; n += 8) {
      std::uint64_t x, y;
      std::memcpy(&x, a + n, 8);
      std::memcpy(&y, b + n, 8);
      if (x != y) return n + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
    }
  }
  while (n < most && a[n] == b[n]) ++n;
  return n;
}

constexpr std::uint32_t kAdlerBase = 65521;
constexpr std::size_t kWindow = 32768;

}  // namespace

std::size_t deflateRowsBound(std::size_t size) {
  // A literal takes at most 9 bits, a match of 3 bytes or more at most 31;
  // then the zlib header and checksum, the block header and end code.
  return size + size / 3 + 16;
}

std::size_t deflateRows(const unsigned char* data, std::size_t rows, std::size_t pitch, const std::uint8_t* repeats,
                        unsigned char* out) {
  const std::size_t size = rows * pitch;
  auto repeated = [&](std::size_t row) { return repeats && row > 0 && repeats[row]; };
  // The zlib header: deflate with a 32 KB window, "fastest" (RFC 1950 2.2).
  out[0] = 0x78;
  out[1] = 0x01;
  BitWriter bits{out + 2};
  bits.put(1 | 1 << 1, 3);  // the last block, fixed Huffman codes
  const Code run = distanceCode(1);
  const bool above = pitch > 0 && pitch <= kWindow;
  const Code up = above ? distanceCode(pitch) : Code{};
  // How many bytes from `i` on equal those a row up: a repeated row entirely,
  // the others compared.
  auto sameAsAbove = [&](std::size_t i) {
    std::size_t n = i;
    while (n < size) {
      const std::size_t row = n / pitch, end = (row + 1) * pitch;
      if (!repeated(row)) {
        n += sameBytes(data + n, data + n - pitch, end - n);
        if (n < end) break;
      }
      n = end;
    }
    return n - i;
  };
  for (std::size_t i = 0; i < size;) {
    // The longer match of the byte before (a run) and the row above (most
    // often a whole repeated row, or several); a tie goes to the run, whose
    // distance is the shorter code.
    std::size_t length = 0;
    Code distance{};
    if (i >= 1 && data[i] == data[i - 1]) {
      length = sameBytes(data + i, data + i - 1, size - i);
      distance = run;
    }
    if (above && i >= pitch && data[i] == data[i - pitch]) {
      const std::size_t n = sameAsAbove(i);
      if (n > length) length = n, distance = up;
    }
    if (length < 3) {
      const Code c = kLiterals[data[i++]];
      bits.put(c.bits, c.length);
      continue;
    }
    i += length;
    // In pieces of at most 258 bytes, none left shorter than 3.
    while (length > 0) {
      const std::size_t piece = length <= 258 ? length : length - 258 < 3 ? length - 3 : 258;
      const Code c = kLengths[piece];
      bits.put(c.bits | distance.bits << c.length, c.length + distance.length);
      length -= piece;
    }
  }
  bits.put(0, 7);  // end of block: code 256, seven zero bits
  bits.flush();
  // The checksum row by row: bytes b0 .. bL-1 after a sum (s1, s2) make it
  // (s1 + S, s2 + L s1 + W) with S the sum of the bytes and W that of
  // (L - j) bj, which are the checksum of the row alone begun at (0, 0); a
  // repeated row has those of the row above.
  std::uint32_t check = 1;
  if (!repeats) {
    check = adler32(1, data, size);
  } else {
    std::uint64_t s1 = 1, s2 = 0, rowSum = 0, rowWeighted = 0;
    for (std::size_t row = 0; row < rows; ++row) {
      if (!repeated(row)) {
        const std::uint32_t alone = adler32(0, data + row * pitch, pitch);
        rowSum = alone & 0xFFFF;
        rowWeighted = alone >> 16;
      }
      s2 = (s2 + pitch % kAdlerBase * s1 + rowWeighted) % kAdlerBase;
      s1 = (s1 + rowSum) % kAdlerBase;
    }
    check = static_cast<std::uint32_t>(s2 << 16 | s1);
  }
  for (int k = 3; k >= 0; --k) *bits.out++ = static_cast<unsigned char>(check >> (8 * k));
  return static_cast<std::size_t>(bits.out - out);
}

std::uint32_t adler32(std::uint32_t adler, const unsigned char* data, std::size_t size) {
  std::uint64_t s1 = adler & 0xFFFF, s2 = adler >> 16;
  // Blocks of 16-byte chunks summed in sixteen lanes the compiler keeps in
  // vector registers: lane j adds up the chunks' byte j (a) and, chunk by
  // chunk, the sums before (b). Byte j of chunk k of K enters s2 16(K-k)-j
  // times, which is 16 (a + b) - j a over the lanes. 2048 chunks keep b
  // within 32 bits.
  constexpr std::size_t kChunk = 16, kMostChunks = 2048;
  while (size >= kChunk) {
    const std::size_t chunks = std::min(size / kChunk, kMostChunks);
    std::uint32_t a[kChunk] = {}, b[kChunk] = {};
    for (std::size_t k = 0; k < chunks; ++k, data += kChunk)
      for (std::size_t j = 0; j < kChunk; ++j) {
        b[j] += a[j];
        a[j] += data[j];
      }
    std::uint64_t sumA = 0, sumB = 0, weighted = 0;
    for (std::size_t j = 0; j < kChunk; ++j) {
      sumA += a[j];
      sumB += b[j];
      weighted += j * std::uint64_t{a[j]};
    }
    const std::size_t n = chunks * kChunk;
    s2 = (s2 + n * s1 + kChunk * (sumA + sumB) - weighted) % kAdlerBase;
    s1 = (s1 + sumA) % kAdlerBase;
    size -= n;
  }
  for (; size > 0; --size) {
    s1 += *data++;
    s2 += s1;
  }
  return static_cast<std::uint32_t>((s2 % kAdlerBase) << 16 | s1 % kAdlerBase);
}

}  // namespace host
