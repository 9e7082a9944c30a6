// SVG and PDF output: rasterised by rsvg-convert and pdftoppm at 96 dpi they
// give the very pixels of the bars the raster output has, and a reader
// decodes them; the human-readable text stays text.

#include <cstdlib>
#include <string>

#include "host/picture.h"
#include "tests/apps/linovarx/cli_fixture.h"
#include "tests/support/decode.h"
#include "tests/support/read_picture.h"

namespace {

using clitest::CliTest;
using testsupport::slurp;

int sh(const std::string& command) { return std::system(command.c_str()); }

class VectorOutput : public CliTest {
 protected:
  // Renders `args` to name.png and name.EXT, rasterises the vector file and
  // returns {raster output, rasterised vector output}.
  std::pair<host::Picture, host::Picture> both(const std::vector<std::string>& args, const std::string& ext) {
    auto with = [&](const std::string& out) {
      std::vector<std::string> a{"render"};
      a.insert(a.end(), args.begin(), args.end());
      a.push_back("-o");
      a.push_back(out);
      const auto r = run(a);
      EXPECT_EQ(r.status, 0) << r.err;
    };
    with(path("raster.png"));
    with(path("vector." + ext));
    const std::string raster = path("vector-" + ext + ".png");
    if (ext == "svg")
      EXPECT_EQ(sh("rsvg-convert '" + path("vector.svg") + "' -o '" + raster + "'"), 0);
    else
      EXPECT_EQ(sh("pdftoppm -r 96 -png -singlefile '" + path("vector.pdf") + "' '" + path("vector-pdf") + "'"), 0);
    return {testsupport::readPicture(path("raster.png")), testsupport::readPicture(raster)};
  }
};

// The picture with everything below the bars (the text) cut off.
host::Picture barsOnly(const host::Picture& p, int bottom) {
  std::vector<std::uint32_t> px(p.pixels().begin(), p.pixels().begin() + static_cast<std::ptrdiff_t>(bottom) * p.width());
  return host::Picture(p.width(), bottom, std::move(px));
}

TEST_F(VectorOutput, EAN13AsSVGAndPDFDecodesAndHasTheRasterBars) {
  const std::vector<std::string> args{"--type", "EAN13", "--text", "590123412345", "--set", "Xsize=2"};
  for (const std::string ext : {"svg", "pdf"}) {
    const auto [raster, vector] = both(args, ext);
    ASSERT_GT(raster.width(), 0);
    ASSERT_EQ(vector.width(), raster.width()) << ext;
    ASSERT_EQ(vector.height(), raster.height()) << ext;
    // Rows 10 (the top margin) to 60 hold only bars: exact rectangles on whole
    // pixels rasterise to the same pixels, no grey edges.
    const host::Picture a = barsOnly(raster, 60), b = barsOnly(vector, 60);
    int differing = 0;
    for (std::size_t i = 0; i < a.pixels().size(); ++i) differing += a.pixels()[i] != b.pixels()[i];
    EXPECT_EQ(differing, 0) << ext;

    testsupport::DecodeOptions o;
    o.formats = "EAN13";
    EXPECT_EQ(testsupport::texts(testsupport::decodeZXing(vector, o)), std::vector<std::string>{"5901234123457"}) << ext;
  }
  // Text as text: <text> elements in the picture's font (asked for as
  // Arial, drawn by the family fontconfig gives for it), no images.
  const std::string svg = slurp(path("vector.svg"));
  EXPECT_EQ(svg.find("<image"), std::string::npos);
  std::string svgText;
  for (auto at = svg.find("<text "); at != std::string::npos; at = svg.find("<text ", at + 1)) {
    const auto open = svg.find('>', at), close = svg.find("</text>", at);
    ASSERT_NE(close, std::string::npos);
    EXPECT_NE(svg.substr(at, open - at).find("font-family=\"Arial"), std::string::npos) << svg.substr(at, open - at);
    EXPECT_NE(svg.substr(at, open - at).find("font-size=\"11\""), std::string::npos) << svg.substr(at, open - at);
    svgText += svg.substr(open + 1, close - open - 1);
  }
  EXPECT_EQ(svgText, "5901234123457");
  ASSERT_EQ(sh("pdftotext '" + path("vector.pdf") + "' '" + path("text.txt") + "'"), 0);
  std::string text;
  for (char c : slurp(path("text.txt")))
    if (std::isdigit(static_cast<unsigned char>(c))) text += c;
  EXPECT_EQ(text, "5901234123457");
}

TEST_F(VectorOutput, ColoursAndAFixedSizeCarryOver) {
  const std::vector<std::string> args{"--type", "BAR39", "--text", "C39", "--set", "barForeColor=&HFF0000",
                                      "--set", "barBackColor=&H00FFFF", "--size", "120x70"};
  const auto [raster, vector] = both(args, "svg");
  ASSERT_EQ(vector.width(), 120);
  ASSERT_EQ(vector.height(), 70);
  EXPECT_EQ(vector.pixel(0, 0), 0xFFFF00u) << "background 0x00BBGGRR &H00FFFF is yellow";
  EXPECT_EQ(vector.pixel(10, 20), 0x0000FFu) << "the first bar in blue";
  EXPECT_EQ(vector.pixel(10, 20), raster.pixel(10, 20));
}

TEST_F(VectorOutput, AFailedVectorWriteLeavesNoFile) {
  const auto r = run({"render", "--type", "BAR39", "--text", "X", "-o", path("missing/a.svg")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("error 76"), std::string::npos) << r.err;
  EXPECT_TRUE(files().empty());
}

}  // namespace
