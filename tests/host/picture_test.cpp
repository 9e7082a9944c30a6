#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>

#include "common/error.h"
#include "host/picture.h"
#include "tests/support/read_picture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class PictureTest : public testing::Test {
 protected:
  testsupport::TempDir tmp_{"lsk-picture"};
  const fs::path& dir_ = tmp_.path();
};

// A 5 x 3 picture (odd width, so BMP rows need padding) with distinct pixels.
host::Picture sample() {
  std::vector<std::uint32_t> px;
  for (int i = 0; i < 15; ++i) px.push_back(static_cast<std::uint32_t>(i * 0x010203 + 0x102030) & 0xFFFFFF);
  return host::Picture(5, 3, px);
}

std::vector<unsigned char> slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
std::uint32_t le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int k = bytes; k-- > 0;) v = v << 8 | b[at + k];
  return v;
}

// A picture read by stb_image, a reader of BMP and PNG files of its own,
// which also takes pictures wider than cairo's 32767 pixels.
host::Picture readStb(const std::string& path) {
  std::string why;
  host::Picture picture = testsupport::readPicture(path, &why);
  EXPECT_TRUE(why.empty()) << path << ": " << why;
  return picture;
}

// A BMP takes the fewest bits a pixel its colours allow: 1 for two, 8 with a
// palette up to 256, 24 beyond; every variant reads back to the same pixels.
TEST_F(PictureTest, BmpUsesTheSmallestVariantAndKeepsEveryPixel) {
  struct Case {
    int colours, w, h;
    unsigned bits;
  } cases[] = {{1, 13, 3, 1}, {2, 17, 4, 1}, {2, 8, 2, 1}, {3, 5, 3, 8}, {256, 16, 16, 8}, {257, 19, 14, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.colours) + " colours");
    std::vector<std::uint32_t> px;
    for (int i = 0; i < c.w * c.h; ++i) px.push_back(static_cast<std::uint32_t>((i * 7 % c.colours) * 0x000103 + 0x102030));
    const host::Picture picture(c.w, c.h, px);
    const std::string path = (dir_ / "a.bmp").string();
    picture.writeBMP(path);
    EXPECT_EQ(host::readBMP(path).pixels(), picture.pixels());
    EXPECT_EQ(readStb(path).pixels(), picture.pixels());
    const auto bytes = slurp(path);
    ASSERT_GE(bytes.size(), 54u);
    const std::size_t paletteColours = c.bits == 24 ? 0 : static_cast<std::size_t>(c.colours);
    const std::size_t stride = ((static_cast<std::size_t>(c.w) * c.bits + 7) / 8 + 3) & ~std::size_t{3};
    EXPECT_EQ(le(bytes, 28, 2), c.bits);
    EXPECT_EQ(le(bytes, 30, 4), 0u) << "uncompressed";
    EXPECT_EQ(le(bytes, 46, 4), paletteColours);
    EXPECT_EQ(le(bytes, 10, 4), 54 + 4 * paletteColours);
    EXPECT_EQ(bytes.size(), 54 + 4 * paletteColours + stride * c.h);
    EXPECT_EQ(le(bytes, 2, 4), bytes.size());
  }
  // Only the file itself is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

host::Picture readPng(const std::string& path) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  std::vector<std::uint32_t> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px.push_back(reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                          y * cairo_image_surface_get_stride(s))[x] &
                   0xFFFFFF);
  cairo_surface_destroy(s);
  return host::Picture(w, h, px);
}


// PNG likewise: a palette of 1, 2, 4 or 8 bits a pixel up to 256 colours,
// 8-bit RGB beyond, every pixel kept (read back by libpng through cairo).
TEST_F(PictureTest, PngUsesTheSmallestVariantAndKeepsEveryPixel) {
  struct Case {
    int colours, w, h;
    unsigned bits, colourType;  // IHDR fields: 3 palette, 2 RGB
  } cases[] = {{2, 17, 4, 1, 3}, {4, 9, 3, 2, 3}, {16, 7, 5, 4, 3}, {17, 7, 5, 8, 3}, {256, 16, 16, 8, 3},
               {257, 19, 14, 8, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.colours) + " colours");
    std::vector<std::uint32_t> px;
    for (int i = 0; i < c.w * c.h; ++i) px.push_back(static_cast<std::uint32_t>((i * 7 % c.colours) * 0x000103 + 0x102030));
    const host::Picture picture(c.w, c.h, px);
    const std::string path = (dir_ / "a.png").string();
    picture.writePNG(path);
    EXPECT_EQ(readPng(path).pixels(), picture.pixels());
    EXPECT_EQ(readStb(path).pixels(), picture.pixels());
    const auto bytes = slurp(path);
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes[24], c.bits);
    EXPECT_EQ(bytes[25], c.colourType);
  }
}

// The PNG compressor's edges: runs that end just past a multiple of deflate's
// longest match (258 bytes), rows whose row above lies beyond its 32 KB
// window, rows repeated down a picture larger than a checksum block, and
// tiny pictures. Every palette depth, read back by two readers.
TEST_F(PictureTest, PngOfLongRunsWideRowsAndRepeatsKeepsEveryPixel) {
  struct Case {
    int w, h, colours;
  } cases[] = {{1, 1, 1}, {3, 2, 3}, {40000, 3, 17}, {300000, 2, 2}, {700, 120, 5}, {1000, 90, 200}};
  const int runs[] = {1, 2, 3, 4, 257, 258, 259, 260, 261, 516, 517, 5};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + ", " + std::to_string(c.colours) + " colours");
    std::vector<std::uint32_t> px;
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    for (int y = 0; y < c.h; ++y) {
      if (y > 0 && next() % 2) {  // the row above again
        px.insert(px.end(), px.end() - c.w, px.end());
        continue;
      }
      for (int x = 0, r = 0; x < c.w; ++r) {
        const auto colour = static_cast<std::uint32_t>(next() % c.colours * 0x010101 + 0x203040);
        for (int k = 0; k < runs[r % std::size(runs)] && x < c.w; ++k, ++x) px.push_back(colour);
      }
    }
    const host::Picture picture(c.w, c.h, px);
    const std::string path = (dir_ / "edge.png").string();
    picture.writePNG(path);
    if (c.w <= 32767) {
      EXPECT_EQ(readPng(path).pixels(), picture.pixels());
    }
    EXPECT_EQ(readStb(path).pixels(), picture.pixels());
  }
}

TEST_F(PictureTest, BmpBytesFollowTheFormat) {
  // 1-bit: the palette in order of first appearance (blue, green, red, 0),
  // the bottom row first, the leftmost pixel in the top bit, rows padded to
  // four bytes.
  constexpr std::uint32_t W = 0xFFFFFF, B = 0x102030;
  const std::string one = (dir_ / "one.bmp").string();
  host::Picture(10, 2, {B, B, B, B, B, B, B, B, B, B, W, B, B, W, W, W, W, W, B, W}).writeBMP(one);
  const auto b1 = slurp(one);
  ASSERT_EQ(b1.size(), 54u + 8 + 2 * 4);
  EXPECT_EQ(std::vector<unsigned char>(b1.begin() + 54, b1.end()),
            (std::vector<unsigned char>{0x30, 0x20, 0x10, 0, 0xFF, 0xFF, 0xFF, 0,  // palette: B, W
                                        0x9F, 0x40, 0, 0,                          // bottom row W B B W ... B W
                                        0x00, 0x00, 0, 0}));                       // top row all B
  // 24-bit: blue green red, then zero pad bytes.
  std::vector<std::uint32_t> px;
  for (int i = 0; i < 300; ++i) px.push_back(static_cast<std::uint32_t>(i * 0x010203 + 0x102030) & 0xFFFFFF);
  const std::string many = (dir_ / "many.bmp").string();
  host::Picture(5, 60, px).writeBMP(many);
  const auto b24 = slurp(many);
  ASSERT_EQ(b24.size(), 54u + 60 * 16);
  const std::uint32_t first = px[59 * 5];  // the bottom row's first pixel
  EXPECT_EQ(b24[54], first & 0xFF);
  EXPECT_EQ(b24[55], (first >> 8) & 0xFF);
  EXPECT_EQ(b24[56], first >> 16);
  EXPECT_EQ(b24[54 + 15], 0);
  // 8-bit: the pad bytes are zeros, also after a wider picture of many
  // colours has left its indices where this one's rows end.
  std::vector<std::uint32_t> wide;
  for (int i = 0; i < 64 * 8; ++i) wide.push_back(static_cast<std::uint32_t>(i % 200 * 0x010101));
  host::Picture(64, 8, wide).writeBMP(many);
  const std::string eight = (dir_ / "eight.bmp").string();
  host::Picture(5, 3, {W, B, 7, W, B, B, 7, W, B, 7, 7, 7, 7, W, B}).writeBMP(eight);
  const auto b8 = slurp(eight);
  ASSERT_EQ(b8.size(), 54u + 3 * 4 + 3 * 8);
  for (int row = 0; row < 3; ++row)
    EXPECT_EQ(std::vector<unsigned char>(b8.begin() + 66 + 8 * row + 5, b8.begin() + 66 + 8 * row + 8),
              std::vector<unsigned char>(3, 0))
        << "row " << row;
}

// Rows written where they lie (an image surface's memory: a stride wider than
// the picture, a top byte that is no colour) give the picture's very file, at
// every width modulo the pixels packed at a time, in 1-bit and 24-bit files.
TEST_F(PictureTest, RowsInPlaceWriteTheSameFileAsThePicture) {
  for (int w = 1; w <= 9; ++w)
    for (bool many : {false, true}) {
      const int h = many ? 300 / w + 1 : 3;
      const std::size_t stride = static_cast<std::size_t>(w) + 3;
      std::vector<std::uint32_t> memory(stride * h), picture;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const std::uint32_t colour =
              many ? static_cast<std::uint32_t>((y * w + x) * 0x010203 + 0x010203) & 0xFFFFFF : (x + y) % 3 ? 0 : 0xFFFFFF;
          memory[y * stride + x] = 0xFF000000u | colour;
          picture.push_back(colour);
        }
      const std::string rows = (dir_ / "rows.bmp").string(), whole = (dir_ / "whole.bmp").string();
      host::writeBMP(rows, host::PixelRows{w, h, memory.data(), stride});
      host::Picture(w, h, picture).writeBMP(whole);
      EXPECT_EQ(host::readBMP(rows).pixels(), picture) << "width " << w;
      EXPECT_EQ(slurp(rows), slurp(whole)) << "width " << w;
    }
}

// Rows equal to the row above (a barcode's bars) are copied by the encoders,
// and so are pieces of a row equal to the piece above: runs of repeated rows
// between distinct ones, rows whose left half alone repeats, and a row whose
// colours repeat above it under a different top byte, all read back to their
// pixels at every palette depth.
TEST_F(PictureTest, RepeatedRowsKeepTheirPixels) {
  for (const int colours : {2, 3, 17, 257})
    for (const int w : {7, 16, 19}) {
      SCOPED_TRACE(std::to_string(colours) + " colours, width " + std::to_string(w));
      const int h = 13;
      const std::size_t stride = static_cast<std::size_t>(w) + 2;
      // Which pattern each row has, left of x = 8 and from there on.
      const int left[h] = {0, 0, 0, 1, 1, 0, 2, 2, 2, 2, 3, 3, 3};
      const int right[h] = {0, 0, 0, 1, 1, 0, 2, 2, 2, 2, 3, 4, 3};
      std::vector<std::uint32_t> memory(stride * h), picture;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const int i = (x < 8 ? left : right)[y] * 5 + x;
          const auto colour = static_cast<std::uint32_t>((i * 7 + y * (colours > 256)) % colours * 0x000103 + 0x102030);
          memory[y * stride + x] = (y == 8 ? 0x00000000u : 0xFF000000u) | colour;
          picture.push_back(colour);
        }
      const host::PixelRows rows{w, h, memory.data(), stride};
      const std::string bmp = (dir_ / "r.bmp").string(), png = (dir_ / "r.png").string();
      host::writeBMP(bmp, rows);
      host::writePNG(png, rows);
      EXPECT_EQ(host::readBMP(bmp).pixels(), picture);
      EXPECT_EQ(readPng(png).pixels(), picture);
    }
}

TEST_F(PictureTest, WriteReplacesAnExistingFileKeepingItsMode) {
  const std::string path = (dir_ / "a.bmp").string(), png = (dir_ / "a.png").string();
  std::ofstream(path) << "old";
  ::chmod(path.c_str(), 0600);
  sample().writeBMP(path);
  sample().writePNG(png);
  EXPECT_EQ(host::readBMP(path).pixels(), sample().pixels());
  // The replaced file keeps its mode, the new one gets the usual mode; nothing
  // else is left.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const std::pair<std::string, mode_t> expected[] = {{path, 0600}, {png, 0666 & ~mask}};
  for (const auto& [p, mode] : expected) {
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode) << p;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(PictureTest, PngStartsWithItsSignature) {
  const std::string path = (dir_ / "a.png").string();
  sample().writePNG(path);
  std::ifstream in(path, std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  EXPECT_EQ(std::string(sig, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

TEST_F(PictureTest, MissingFolderRaisesPathNotFoundAndWritesNothing) {
  const fs::path missing = dir_ / "no-such-folder";
  for (const bool png : {false, true}) {
    const std::string path = (missing / (png ? "a.png" : "a.bmp")).string();
    try {
      png ? sample().writePNG(path) : sample().writeBMP(path);
      FAIL() << "no error for " << path;
    } catch (const common::RuntimeError& e) {
      EXPECT_EQ(e.number(), common::kPathNotFound);
    }
  }
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(PictureTest, ReadRejectsWhatIsNoUncompressedBmp) {
  const std::string path = (dir_ / "bad.bmp").string();
  std::ofstream(path, std::ios::binary) << "BM not really a bitmap, but long enough to pass the header length check";
  EXPECT_THROW(host::readBMP(path), common::RuntimeError);
  try {
    host::readBMP((dir_ / "absent.bmp").string());
    FAIL();
  } catch (const common::RuntimeError& e) {
    EXPECT_EQ(e.number(), common::kFileNotFound);
  }
  // A header that claims more rows than the file holds.
  const std::string big = (dir_ / "big.bmp").string();
  sample().writeBMP(big);
  {
    std::fstream f(big, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(22);
    const char h[4] = {'\xFF', '\xFF', '\xFF', '\x0F'};
    f.write(h, 4);
  }
  EXPECT_THROW(host::readBMP(big), common::RuntimeError);
}

TEST(PictureGreyTest, GreyLevelsFollowLuminance) {
  const host::Picture p(3, 1, {0x000000, 0xFFFFFF, 0xFF0000});
  EXPECT_EQ(p.grey(), (std::vector<std::uint8_t>{0, 255, 76}));
}

}  // namespace
