#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/error.h"
#include "host/picture.h"

namespace {

namespace fs = std::filesystem;

class PictureTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("lsk-picture-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// A 5 x 3 picture (odd width, so BMP rows need padding) with distinct pixels.
host::Picture sample() {
  std::vector<std::uint32_t> px;
  for (int i = 0; i < 15; ++i) px.push_back(static_cast<std::uint32_t>(i * 0x010203 + 0x102030) & 0xFFFFFF);
  return host::Picture(5, 3, px);
}

TEST_F(PictureTest, BmpRoundTripKeepsEveryPixel) {
  const std::string path = (dir_ / "a.bmp").string();
  sample().writeBMP(path);
  const host::Picture back = host::readBMP(path);
  EXPECT_EQ(back.width(), 5);
  EXPECT_EQ(back.height(), 3);
  EXPECT_EQ(back.pixels(), sample().pixels());
  // An uncompressed 24-bit file: 54 header bytes + 3 rows of 16 bytes.
  EXPECT_EQ(fs::file_size(path), 54u + 3 * 16);
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 102u);
  const std::vector<unsigned char> header = {
      'B', 'M', 102, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header: size, reserved, pixel offset
      40, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0,              // BITMAPINFOHEADER: size, width, height (bottom-up)
      1, 0, 24, 0, 0, 0, 0, 0,                          // one plane, 24 bits, no compression
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 54), header);
  // The bottom row comes first, blue green red, then a zero pad byte.
  const std::uint32_t first = sample().pixel(0, 2);
  EXPECT_EQ(bytes[54], first & 0xFF);
  EXPECT_EQ(bytes[55], (first >> 8) & 0xFF);
  EXPECT_EQ(bytes[56], first >> 16);
  EXPECT_EQ(bytes[54 + 15], 0);
  // Only the file itself is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// Rows written where they lie (an image surface's memory: a stride wider than
// the picture, a top byte that is no colour) give the picture's very file, at
// every width modulo the four pixels packed at a time.
TEST_F(PictureTest, RowsInPlaceWriteTheSameFileAsThePicture) {
  for (int w = 1; w <= 9; ++w) {
    const int h = 3;
    const std::size_t stride = static_cast<std::size_t>(w) + 3;
    std::vector<std::uint32_t> memory(stride * h), picture;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint32_t colour = static_cast<std::uint32_t>(x * 0x0A0B0C + y * 0x302010 + 0x010203) & 0xFFFFFF;
        memory[y * stride + x] = 0xFF000000u | colour;
        picture.push_back(colour);
      }
    const std::string rows = (dir_ / "rows.bmp").string(), whole = (dir_ / "whole.bmp").string();
    host::writeBMP(rows, host::PixelRows{w, h, memory.data(), stride});
    host::Picture(w, h, picture).writeBMP(whole);
    EXPECT_EQ(host::readBMP(rows).pixels(), picture) << "width " << w;
    std::ifstream a(rows, std::ios::binary), b(whole, std::ios::binary);
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(a), {}, std::istreambuf_iterator<char>(b), {}))
        << "width " << w;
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
