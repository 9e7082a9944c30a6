// The monochrome mode for label printers: 1-bit BMP and PNG files of two
// colours, the same through every way of writing them, that both readers
// read.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "barcode/core/drawing.h"
#include "common/text.h"
#include "host/picture.h"
#include "tests/support/decode.h"
#include "tests/support/read_picture.h"
#include "tests/support/temp_dir.h"

namespace {

using barcode::ImageFormat;

std::set<std::uint32_t> coloursOf(const host::Picture& p) {
  std::set<std::uint32_t> colours;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) colours.insert(p.pixel(x, y));
  return colours;
}

// Bits per pixel as the file's header gives them.
int bitsPerPixel(const std::vector<std::uint8_t>& file, ImageFormat format) {
  if (format == ImageFormat::BMP) return file.at(28) | file.at(29) << 8;  // BITMAPINFOHEADER biBitCount
  return file.at(24);                                                    // PNG IHDR bit depth
}

struct Case {
  barcode::tbarType type;
  const char16_t* text;
  int xsize;
  const char* zxing;  // zxing-cpp format name
  std::string want;
};

TEST(MonoTest, LabelsAreOneBitTwoColourFilesThatBothReadersRead) {
  const Case cases[] = {
      {barcode::EAN13, u"590123412345", 1, "EAN13", "5901234123457"},
      {barcode::EAN13, u"590123412345", 2, "EAN13", "5901234123457"},
      {barcode::CODE128, u"Label 0042", 1, "Code128", "Label 0042"},
      {barcode::CODE128, u"Label 0042", 2, "Code128", "Label 0042"},
      {barcode::BAR39, u"MONO-39", 2, "Code39", "MONO-39C"},  // with its check character
  };
  testsupport::TempDir tmp("lsk-mono");
  int n = 0;
  for (const Case& c : cases) {
    for (const ImageFormat format : {ImageFormat::BMP, ImageFormat::PNG}) {
      SCOPED_TRACE(common::toUtf8(c.text) + " Xsize " + std::to_string(c.xsize) + (format == ImageFormat::BMP ? " BMP" : " PNG"));
      barcode::BarcodeImage image;
      image.setMono(true);
      auto& control = image.control();
      control.barType(c.type);
      control.barcode(c.text);
      control.Xsize(static_cast<barcode::i16>(c.xsize));
      control.barFontColor(0x0000FF);  // red text: drawn in the bar colour all the same
      const std::vector<std::uint8_t> bytes = image.bytes(format);
      EXPECT_EQ(bitsPerPixel(bytes, format), 1);
      // The same file through write() (a ".bmp" name goes through saveToBMP)
      // and writeNext(), as render and batch write it.
      const std::string ext = format == ImageFormat::BMP ? ".bmp" : ".png";
      const std::string a = (tmp.path() / ("write" + std::to_string(n) + ext)).string();
      const std::string b = (tmp.path() / ("next" + std::to_string(n++) + ext)).string();
      image.write(a);
      image.writeNext(b, format);
      const host::Picture picture = testsupport::readPicture(a);
      ASSERT_GT(picture.width(), 0);
      EXPECT_EQ(coloursOf(picture), (std::set<std::uint32_t>{0x000000, 0xFFFFFF}));
      EXPECT_EQ(coloursOf(testsupport::readPicture(b)), coloursOf(picture));
      EXPECT_EQ(image.bytes(format), bytes);

      testsupport::DecodeOptions o;
      o.formats = c.zxing;
      o.quietZone = 20;
      EXPECT_EQ(testsupport::texts(testsupport::decodeZXing(picture, o)), std::vector<std::string>{c.want});
      o.scale = c.xsize == 1 ? 2 : 1;
      EXPECT_EQ(testsupport::texts(testsupport::decodeZBar(picture, o)), std::vector<std::string>{c.want});
    }
  }
}

TEST(MonoTest, OffAgainDrawsTheAntialiasedPicture) {
  barcode::BarcodeImage plain, toggled;
  for (barcode::BarcodeImage* image : {&plain, &toggled}) {
    image->control().barType(barcode::CODE128);
    image->control().barcode(u"Antialiased");
  }
  toggled.setMono(true);
  const auto mono = toggled.bytes(ImageFormat::PNG);
  toggled.setMono(false);
  EXPECT_EQ(toggled.bytes(ImageFormat::PNG), plain.bytes(ImageFormat::PNG));
  EXPECT_NE(mono, plain.bytes(ImageFormat::PNG));
  EXPECT_GT(coloursOf(plain.pixels()).size(), 2u);
}

}  // namespace
