#pragma once
// A zlib stream (RFC 1950 around RFC 1951 deflate) made for the rows of a
// small palette picture: a label is long runs of one index and rows that
// repeat the row above, so matches are looked for at two distances only, the
// byte before and the row above, and coded with deflate's fixed Huffman
// codes. That costs a few compares a byte, where a general compressor hashes
// every position; the files come out a little larger, still one page.

#include <cstddef>
#include <cstdint>

namespace host {

// The largest number of bytes deflateRows writes for `size` bytes of input.
std::size_t deflateRowsBound(std::size_t size);

// Compresses `rows` rows of `pitch` bytes each at `data` into `out` (room for
// deflateRowsBound(rows * pitch) bytes); returns the bytes written.
// `repeats`, when given, has one flag a row, 1 when the row equals the row
// above: those rows are taken as matches without being compared or summed
// again.
std::size_t deflateRows(const unsigned char* data, std::size_t rows, std::size_t pitch, const std::uint8_t* repeats,
                        unsigned char* out);

// The Adler-32 checksum of RFC 1950 of `size` bytes, continuing from `adler`
// (1 for none yet).
std::uint32_t adler32(std::uint32_t adler, const unsigned char* data, std::size_t size);

}  // namespace host
