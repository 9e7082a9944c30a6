// A chart drawn in one call: whichever kind of boxes the control sits on, an
// output of the other kind is drawn on a copy of it, at the size asked for.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "chart/image.h"
#include "common/error.h"

namespace {

using chart::ChartBoxes;
using chart::ChartImage;

void feed(chart::Stelo& c) {
  c.Columns(3);
  const chart::i32 values[] = {10, 20, 42};
  const chart::i32 colours[] = {0x0000FF, 0x00FF00, 0xFF0000};  // 0x00BBGGRR
  for (int k = 1; k <= 3; ++k) {
    c.CurrentColumn(static_cast<chart::i16>(k));
    c.Value(values[k - 1]);
    c.BarColour(colours[k - 1]);
    c.LegendLabel(u"column " + std::u16string(1, static_cast<char16_t>(u'0' + k)));
  }
}

TEST(ChartImageTest, PixelsAreTheSameOnEitherKindOfBoxesAndFollowAResize) {
  for (const chart::i32 type : {chart::Bar_Chart, chart::Pie_Chart}) {
    ChartImage raster(300, 200, ChartBoxes::Raster), vector(300, 200, ChartBoxes::Vector);
    for (ChartImage* image : {&raster, &vector}) {
      feed(image->control());
      image->control().ChartType(type);
    }
    const host::Picture a = raster.pixels(), b = vector.pixels();
    EXPECT_EQ(a.width(), 300);
    EXPECT_EQ(a.height(), 200);
    EXPECT_EQ(a.pixels(), b.pixels()) << "chart type " << type;

    // Narrower than the least width (2400 twips): the control widens itself.
    raster.resize(100, 80);
    vector.resize(100, 80);
    const host::Picture c = raster.pixels(), d = vector.pixels();
    EXPECT_EQ(c.width(), 160);
    EXPECT_EQ(c.height(), 80);
    EXPECT_EQ(c.pixels(), d.pixels()) << "chart type " << type;
  }
}

// A box records within the extents it was made with, and an SVG shows them:
// after a resize the recording boxes made for the old size must not be used.
TEST(ChartImageTest, VectorOutputIsDrawnAtTheSizeGivenLast) {
  for (const ChartBoxes kind : {ChartBoxes::Raster, ChartBoxes::Vector}) {
    ChartImage image(486, 266, kind);
    feed(image.control());
    image.resize(200, 90);
    const std::vector<std::uint8_t> bytes = image.bytes(host::ImageFormat::SVG);
    const std::string svg(bytes.begin(), bytes.end());
    EXPECT_NE(svg.find("width=\"200px\" height=\"90px\""), std::string::npos) << svg.substr(0, 300);
    EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\" width=\"200\" height=\"90\"/>"), std::string::npos);
    EXPECT_EQ(svg.find("266"), std::string::npos) << "drawn on boxes of the old size";
  }
}

// write() takes the format from the extension, as BarcodeImage::write does;
// a label given as UTF-8 is the same label as in UTF-16.
TEST(ChartImageTest, WriteTakesTheFormatFromTheExtension) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("lsk-chart-image-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ChartImage image(300, 200);
  feed(image.control());
  image.control().CurrentColumn(2);
  image.control().LegendLabel("S\u00fcd");
  EXPECT_EQ(image.control().LegendLabel(), u"S\u00fcd");
  for (const auto& [name, format] : {std::pair{"a.PNG", host::ImageFormat::PNG}, {"a.bmp", host::ImageFormat::BMP},
                                     {"a.svg", host::ImageFormat::SVG}, {"a.pdf", host::ImageFormat::PDF}}) {
    image.write((dir / name).string());
    std::ifstream in(dir / name, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::vector<std::uint8_t> bytes = image.bytes(format);
    if (format == host::ImageFormat::BMP || format == host::ImageFormat::PNG)
      EXPECT_EQ(written, std::string(bytes.begin(), bytes.end())) << name;
    else
      EXPECT_EQ(written.substr(0, 5), std::string(bytes.begin(), bytes.begin() + 5)) << name;
  }
  try {
    image.write((dir / "a.gif").string());
    ADD_FAILURE() << "no error for .gif";
  } catch (const common::RuntimeError& e) {
    EXPECT_EQ(e.number(), 5);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "a.gif"));
  std::filesystem::remove_all(dir);
}

}  // namespace
