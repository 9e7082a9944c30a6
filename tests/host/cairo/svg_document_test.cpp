#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/cairo/svg_document.h"
#include "host/colour.h"

namespace {

using host::CairoSurface;

std::string documentOf(int width, const std::vector<std::uint32_t>& pixels,
                       const std::vector<CairoSurface::TextRun>& texts = {}, host::Colour back = host::rgb(255, 255, 255)) {
  host::PixelRows rows;
  rows.width = width;
  rows.height = static_cast<int>(pixels.size()) / width;
  rows.data = pixels.data();
  rows.stride = static_cast<std::size_t>(width);
  std::string out = "left over from an earlier document";
  host::svgDocument(rows, back, texts, out);
  return out;
}

// The rectangles: runs of one colour, grown down the rows they continue
// (repeated rows and rows that only continue some runs alike), grouped by
// colour in the order of the colours' values; the top byte of a pixel and
// the background's pixels play no part.
TEST(SvgDocument, MergesRunsIntoRectanglesByColour) {
  constexpr std::uint32_t W = 0xFFFFFF, K = 0xFF000000, R = 0x00FF0000;
  // clang-format off
  const std::vector<std::uint32_t> pixels = {
      W, K, K, W, R, R, W,
      W, K, K, W, R, R, W,
      0xAAFFFFFF, 0x11000000, K, W, R, W, W,
      W, K, K, W, R, W, W,
      W, W, W, W, W, W, W,
  };
  // clang-format on
  EXPECT_EQ(documentOf(7, pixels),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"7\" height=\"5\" viewBox=\"0 0 7 5\" "
            "shape-rendering=\"crispEdges\">\n"
            "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
            "<g fill=\"#000000\">\n<rect x=\"1\" y=\"0\" width=\"2\" height=\"4\"/>\n</g>\n"
            "<g fill=\"#ff0000\">\n<rect x=\"4\" y=\"0\" width=\"2\" height=\"2\"/>\n"
            "<rect x=\"4\" y=\"2\" width=\"1\" height=\"2\"/>\n</g>\n"
            "</svg>\n");
}

// Long runs (the vector path compares pixels four at a time) end where the
// colour changes, whichever of the four it is, and at the row's end.
TEST(SvgDocument, RunsOfAnyLengthEndAtTheirLastPixel) {
  for (int width = 1; width <= 13; ++width)
    for (int blackEnd = 0; blackEnd <= width; ++blackEnd) {
      std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width), 0xFFFFFF);
      for (int x = 0; x < blackEnd; ++x) pixels[static_cast<std::size_t>(x)] = 0;
      const std::string svg = documentOf(width, pixels);
      const std::string rect = "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(blackEnd) + "\" height=\"1\"/>";
      EXPECT_EQ(svg.find(rect) != std::string::npos, blackEnd > 0) << width << " " << blackEnd << "\n" << svg;
    }
}

// Text positions and sizes with at most three decimals, rounded as fixed
// notation rounds them (half to even on the exact value), without trailing
// zeros or a negative zero; names and texts escaped for XML, control
// characters left out.
TEST(SvgDocument, WritesTextsWithRoundedDecimalsAndEscapedNames) {
  struct Case {
    double value;
    const char* written;
  } cases[] = {
      {1.0, "1"},
      {118741 / 1024.0, "115.958"},  // a pango unit value
      {0.0625, "0.062"},             // exactly half a thousandth: to even
      {0.1875, "0.188"},
      {-0.0004, "0"},
      {-0.0005, "-0.001"},  // not exactly half (0.0005 has no binary form)
      {-2.5, "-2.5"},
      {10.0 + 4.0 / 15.0, "10.267"},
      {1234567.8916, "1234567.892"},
      {1e12, "1000000000000"},
  };
  for (const Case& c : cases) {
    CairoSurface::TextRun run;
    run.x = c.value;
    run.baseline = 2;
    run.sizePx = 11;
    run.text = "0";
    const std::string svg = documentOf(1, {0xFFFFFF}, {run});
    EXPECT_NE(svg.find(std::string("<text x=\"") + c.written + "\" y=\"2\" "), std::string::npos)
        << c.value << "\n" << svg;
  }

  CairoSurface::TextRun run;
  run.x = 3;
  run.baseline = 4.5;
  run.sizePx = 12.133333333;
  run.text = "A&B<C>\"D\x01\tE";
  run.font.name = "My \"Font\"";
  run.family = "Fallback & Co";
  run.font.bold = run.font.italic = run.font.underline = run.font.strikethrough = true;
  run.colour = host::rgb(0x12, 0x34, 0x56);
  EXPECT_NE(documentOf(1, {0xFFFFFF}, {run})
                .find("<text x=\"3\" y=\"4.5\" font-family=\"My &quot;Font&quot;, Fallback &amp; Co\" "
                      "font-size=\"12.133\" font-weight=\"bold\" font-style=\"italic\" "
                      "text-decoration=\"underline line-through\" fill=\"#123456\" "
                      "xml:space=\"preserve\">A&amp;B&lt;C&gt;&quot;D\tE</text>\n</svg>\n"),
            std::string::npos);
}

// Only characters XML 1.0 allows reach the document: U+FFFE, U+FFFF and
// bytes that are not UTF-8 (a surrogate, an overlong form, a cut sequence)
// become U+FFFD in texts and font names; every other character is kept.
TEST(SvgDocument, WritesOnlyCharactersXmlAllows) {
  struct Case {
    const char* given;
    const char* written;
  } cases[] = {
      {"A\xEF\xBF\xBF" "B", "A\xEF\xBF\xBD" "B"},          // U+FFFF
      {"\xEF\xBF\xBE", "\xEF\xBF\xBD"},                    // U+FFFE
      {"\xED\xA0\x80x", "\xEF\xBF\xBDx"},                  // a surrogate
      {"\xC0\x80", "\xEF\xBF\xBD"},                        // an overlong NUL
      {"a\xE2\x82", "a\xEF\xBF\xBD"},                      // cut short
      {"\x80z", "\xEF\xBF\xBDz"},                          // a lone continuation byte
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD"},                // beyond U+10FFFF
      {"\xEF\xBF\xBD\xEF\xB7\x90\xF0\x9F\xBF\xBF\xC3\xA9\xE2\x82\xAC",  // kept: U+FFFD U+FDD0 U+1FFFF é €
       "\xEF\xBF\xBD\xEF\xB7\x90\xF0\x9F\xBF\xBF\xC3\xA9\xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    CairoSurface::TextRun run;
    run.sizePx = 11;
    run.text = c.given;
    run.font.name = c.given;
    const std::string svg = documentOf(1, {0xFFFFFF}, {run});
    EXPECT_NE(svg.find(std::string("font-family=\"") + c.written + "\""), std::string::npos) << svg;
    EXPECT_NE(svg.find(std::string("preserve\">") + c.written + "</text>"), std::string::npos) << svg;
  }
}

}  // namespace
