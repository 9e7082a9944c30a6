// Drawing a control to a file or to memory in one call: the natural size,
// the settled EAN/UPC picture, and every format, read back by a real reader.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "barcode/core/drawing.h"
#include "host/cairo/cairo_surface.h"
#include "common/error.h"
#include "host/container.h"
#include "tests/support/decode.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class Drawing : public testing::Test {
 protected:
  std::string file(const std::string& leaf) const { return (dir_ / leaf).string(); }
  static std::vector<std::uint8_t> slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  testsupport::TempDir tmp_{"lsk-drawing"};
  const fs::path& dir_ = tmp_.path();
};

std::vector<std::string> read(const host::Picture& p) {
  testsupport::DecodeOptions o;
  o.addOns = true;
  o.quietZone = 20;
  return testsupport::texts(testsupport::decodeZXing(p, o));
}

TEST_F(Drawing, NaturalSizeHoldsSymbolAddOnAndTextAndScans) {
  barcode::BarcodeImage image;
  auto& c = image.control();
  c.barType(barcode::EAN13);
  c.barcode(u"590123412345");
  c.barUPCEANSupplement2(u"True");
  c.barsupplement(u"12");
  c.Xsize(2);
  const barcode::ImageSize size = image.naturalSize();
  EXPECT_EQ(c.barcode(), u"5901234123457");  // settled: the check digit is part of the number
  // The add-on ends past 10 + 95 x 2 + 14 + 20 x 2, plus the right margin.
  EXPECT_GE(size.width, 10 + 95 * 2 + 14 + 40 + 10);
  EXPECT_LE(size.width, 10 + 95 * 2 + 14 + 40 + 10 + 4);
  const host::Picture pixels = image.pixels();
  EXPECT_EQ(pixels.width(), size.width);
  EXPECT_EQ(pixels.height(), size.height);
  const auto texts = read(pixels);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "5901234123457 12"), texts.end()) << testing::PrintToString(texts);
  // The pixels where the surface holds them are the same, also at a size given.
  for (const auto want : {size, barcode::ImageSize{size.width + 7, size.height - 5}}) {
    const host::Picture copy = image.pixels(want);
    const host::PixelRows rows = image.pixelRows(want);
    ASSERT_EQ(rows.width, want.width);
    ASSERT_EQ(rows.height, want.height);
    for (int y = 0; y < rows.height; ++y)
      for (int x = 0; x < rows.width; ++x)
        ASSERT_EQ(rows.data[y * rows.stride + x] & 0xFFFFFFu, copy.pixel(x, y)) << x << "," << y;
  }
}

TEST_F(Drawing, EveryFormatToAFileAndToBytesAlike) {
  // A control configured on a surface of its own, drawn without being changed.
  host::CairoSurface surface(1, 1);
  host::RunModeContainer container;
  barcode::LinovarX control(surface, container);
  control.barType(barcode::UPCA);
  control.barcode(u"03600029145");
  control.barForeColor(0x800000);  // navy (0x00BBGGRR)

  struct Case {
    const char* name;
    barcode::ImageFormat format;
    std::string magic;
  } cases[] = {{"a.bmp", barcode::ImageFormat::BMP, "BM"},
               {"a.png", barcode::ImageFormat::PNG, "\x89PNG"},
               {"a.svg", barcode::ImageFormat::SVG, "<?xml"},
               {"a.PDF", barcode::ImageFormat::PDF, "%PDF"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(barcode::imageFormatOf(c.name), c.format);
    barcode::drawToFile(control, file(c.name));
    const std::vector<std::uint8_t> bytes = barcode::drawToBytes(control, c.format);
    ASSERT_GE(bytes.size(), c.magic.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(c.magic.size())), c.magic);
    if (c.format == barcode::ImageFormat::BMP || c.format == barcode::ImageFormat::PNG) {
      EXPECT_EQ(slurp(file(c.name)), bytes);  // a vector file carries its creation time
    }
  }
  EXPECT_EQ(control.barcode(), u"03600029145");  // drawn on a copy

  const host::Picture pixels = barcode::drawToPixels(control);
  EXPECT_EQ(host::readBMP(file("a.bmp")).pixels(), pixels.pixels());
  EXPECT_EQ(read(pixels), std::vector<std::string>{"036000291452"});
  EXPECT_EQ(pixels.pixel(10, 20), 0x000080u);  // the first guard bar, in navy

  // A given size is kept; a name without a known extension is refused.
  EXPECT_EQ(barcode::drawToPixels(control, barcode::ImageSize{300, 80}).width(), 300);
  try {
    barcode::drawToFile(control, file("a.gif"));
    ADD_FAILURE() << "no error";
  } catch (const common::RuntimeError& e) {
    EXPECT_EQ(e.number(), 5);
  }
  EXPECT_FALSE(fs::exists(file("a.gif")));
}

}  // namespace
