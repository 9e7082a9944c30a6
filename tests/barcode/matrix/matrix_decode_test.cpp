// Round trips of the 2-D symbols through real readers: random ASCII and
// UTF-8 texts at every error-correction level, every QR version and every
// Data Matrix size, modules of 1 to 4 pixels, as PNG files (read back by an
// independent PNG reader) and as SVG files rasterised by rsvg-convert; zbar
// reads the QR codes too. GS1 Data Matrix and QR Code give their symbology
// identifiers and the element strings.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "barcode/core/drawing.h"
#include "common/text.h"
#include "tests/support/decode.h"
#include "tests/support/read_picture.h"
#include "tests/support/temp_dir.h"

namespace {

using barcode::AZTEC;
using barcode::DATAMATRIX;
using barcode::PDF417;
using barcode::QRCODE;

struct Symbol {
  std::int32_t type = QRCODE;
  std::u16string text;
  std::u16string level, size;
  int xsize = 1;
  bool gs1 = false;
};

std::unique_ptr<barcode::BarcodeImage> imageOf(const Symbol& s) {
  auto image = std::make_unique<barcode::BarcodeImage>();
  auto& c = image->control();
  c.barType(s.type);
  c.barcode(s.text);
  c.barECLevel(s.level);
  c.barSymbolSize(s.size);
  c.barGS1(s.gs1);
  c.Xsize(static_cast<std::int16_t>(s.xsize));
  c.bardrawText(false);
  return image;
}

const char* zxingName(std::int32_t type) {
  return type == QRCODE ? "QRCode" : type == DATAMATRIX ? "DataMatrix" : type == PDF417 ? "PDF417" : "Aztec";
}

// What zxing-cpp reads in the picture (zxing wants 2 pixels a module for
// Data Matrix, PDF417 and Aztec drawn at 1).
std::vector<testsupport::Decoded> readZXing(const host::Picture& p, const Symbol& s) {
  testsupport::DecodeOptions o;
  o.formats = zxingName(s.type);
  o.scale = s.xsize == 1 && s.type != QRCODE ? 2 : 1;
  return testsupport::decodeZXing(p, o);
}

std::string describe(const Symbol& s) {
  return std::string(zxingName(s.type)) + " level \"" + common::toUtf8(s.level) + "\" size \"" + common::toUtf8(s.size) +
         "\" Xsize " + std::to_string(s.xsize) + " text \"" + common::toUtf8(s.text) + "\"";
}

// Expects both files to read back as the text.
void expectRoundTrip(const Symbol& s, const testsupport::TempDir& dir, bool svg) {
  const auto owned = imageOf(s);
  barcode::BarcodeImage& image = *owned;
  const std::string png = dir.file("s.png");
  image.write(png);
  const std::string want = common::toUtf8(s.text);
  const host::Picture p = testsupport::readPicture(png);
  EXPECT_EQ(testsupport::texts(readZXing(p, s)), std::vector<std::string>{want}) << describe(s);
  if (s.type == QRCODE) {
    testsupport::DecodeOptions o;
    o.scale = s.xsize == 1 ? 2 : 1;
    EXPECT_EQ(testsupport::texts(testsupport::decodeZBar(p, o)), std::vector<std::string>{want}) << "zbar: " << describe(s);
  }
  if (svg) {
    image.write(dir.file("s.svg"));
    ASSERT_EQ(std::system(("rsvg-convert '" + dir.file("s.svg") + "' -o '" + dir.file("svg.png") + "'").c_str()), 0);
    const host::Picture r = testsupport::readPicture(dir.file("svg.png"));
    ASSERT_EQ(r.width(), p.width());
    EXPECT_EQ(r.grey(), p.grey()) << "SVG rasterised differs: " << describe(s);
    EXPECT_EQ(testsupport::texts(readZXing(r, s)), std::vector<std::string>{want}) << "SVG: " << describe(s);
  }
}

// Random texts: printable ASCII, or ASCII mixed with accented letters,
// Greek, CJK and an emoji (a surrogate pair).
std::u16string randomText(std::mt19937& rng, std::size_t length, bool utf8) {
  static const std::u16string ascii = [] {
    std::u16string a;
    for (char16_t c = 0x20; c < 0x7F; ++c) a += c;
    return a;
  }();
  static const std::u16string wide = u"éàüßøñ€ΩπЖ日本語中文한";
  std::u16string t;
  while (t.size() < length) {
    if (utf8 && rng() % 4 == 0) {
      if (rng() % 8 == 0)
        t += u"\U0001F600";
      else
        t += wide[rng() % wide.size()];
    } else {
      t += ascii[rng() % ascii.size()];
    }
  }
  return t;
}

TEST(MatrixDecode, RandomTextsAtEveryLevelAndModuleSize) {
  testsupport::TempDir dir("lsk-matrix");
  std::mt19937 rng(20270101);
  struct Kind {
    std::int32_t type;
    std::vector<std::u16string> levels;
  };
  const Kind kinds[] = {
      {QRCODE, {u"L", u"M", u"Q", u"H"}},
      {DATAMATRIX, {u""}},
      {PDF417, {u"0", u"2", u"5", u"8"}},
      {AZTEC, {u"10", u"23", u"36", u"50"}},
  };
  for (const Kind& k : kinds)
    for (const auto& level : k.levels)
      for (int x = 1; x <= 4; ++x)
        for (const bool utf8 : {false, true}) {
          Symbol s{k.type, randomText(rng, 5 + rng() % 60, utf8), level, u"", x};
          expectRoundTrip(s, dir, /*svg=*/level == k.levels.front() || x == 2);
        }
}

TEST(MatrixDecode, EveryQrVersionAndDataMatrixSize) {
  testsupport::TempDir dir("lsk-matrix");
  std::mt19937 rng(7);
  for (int v = 1; v <= 40; ++v) {
    // A text that needs a smaller version still fills version v when asked.
    Symbol s{QRCODE, randomText(rng, 8, false), v % 4 == 0 ? u"H" : u"M", common::toUtf16(std::to_string(v)), v < 20 ? 2 : 1};
    expectRoundTrip(s, dir, v == 40);
  }
  // Near the top of each: version 40 at L holds 2,953 bytes.
  expectRoundTrip({QRCODE, randomText(rng, 2953, false), u"L", u"", 1}, dir, false);
  const char* sizes[] = {"10x10",   "12x12",   "14x14",   "16x16", "18x18", "20x20", "22x22", "24x24",
                         "26x26",   "32x32",   "36x36",   "40x40", "44x44", "48x48", "52x52", "64x64",
                         "72x72",   "80x80",   "88x88",   "96x96", "104x104", "120x120", "132x132", "144x144",
                         "8x18",    "8x32",    "12x26",   "12x36", "16x36", "16x48"};
  for (const char* size : sizes) {
    Symbol s{DATAMATRIX, u"D1", u"", common::toUtf16(size), 2};
    expectRoundTrip(s, dir, std::string(size) == "144x144");
    const auto image = imageOf(s);
    image->settle();
    const auto& st = image->control().state();
    const int rows = std::stoi(size), cols = std::stoi(std::string(size).substr(std::string(size).find('x') + 1));
    EXPECT_EQ(st.barsymbolEnd - st.barleftMargin, (cols + 2) * 2) << size;
    EXPECT_EQ(st.barDrawHeight, (rows + 2) * 2) << size;
  }
  expectRoundTrip({DATAMATRIX, randomText(rng, 1500, false), u"", u"", 1}, dir, false);
  // Kanji mode: a text Shift JIS writes wholly in double-byte characters.
  expectRoundTrip({QRCODE, u"日本語のテキスト", u"Q", u"", 2}, dir, true);
  expectRoundTrip({DATAMATRIX, u"Rectangular", u"", u"rectangle", 3}, dir, true);
}

// PDF files hold the same modules: rasterised at 96 dpi by pdftoppm they are
// the PNG's pixels.
TEST(MatrixDecode, PdfHoldsTheSameSymbol) {
  testsupport::TempDir dir("lsk-matrix");
  for (const std::int32_t type : {QRCODE, DATAMATRIX, PDF417, AZTEC}) {
    const Symbol s{type, u"PDF 417 and friends", u"", u"", 3};
    const auto image = imageOf(s);
    image->write(dir.file("s.png"));
    image->write(dir.file("s.pdf"));
    ASSERT_EQ(std::system(("pdftoppm -r 96 -png -singlefile '" + dir.file("s.pdf") + "' '" + dir.file("pdf") + "'").c_str()), 0);
    const host::Picture pdf = testsupport::readPicture(dir.file("pdf.png"));
    EXPECT_EQ(pdf.grey(), testsupport::readPicture(dir.file("s.png")).grey()) << describe(s);
    EXPECT_EQ(testsupport::texts(readZXing(pdf, s)), std::vector<std::string>{"PDF 417 and friends"}) << describe(s);
  }
}

TEST(MatrixDecode, Gs1ElementStrings) {
  testsupport::TempDir dir("lsk-matrix");
  struct Case {
    std::int32_t type;
    const char16_t* text;
    std::string identifier;
    std::string read;  // the element strings, FNC1 read as GS
  };
  const Case cases[] = {
      {DATAMATRIX, u"(01)09501101530003(17)250101(10)AB12", "]d2", "01095011015300031725010110AB12"},
      {DATAMATRIX, u"(01)09501101530003(10)AB12(21)XYZ-9", "]d2", "0109501101530003" "10AB12\x1d" "21XYZ-9"},
      {DATAMATRIX, u"(00)095011015000000006", "]d2", "00095011015000000006"},
      {QRCODE, u"(01)09501101530003(17)250101(10)AB12", "]Q3", "01095011015300031725010110AB12"},
      {QRCODE, u"(01)09501101530003(17)250101", "]Q3", "010950110153000317250101"},
      {AZTEC, u"(01)09501101530003(10)AB12(21)XYZ", "]z1", "0109501101530003" "10AB12\x1d" "21XYZ"},
  };
  for (const Case& c : cases) {
    Symbol s{c.type, c.text, u"", u"", 3, true};
    const auto read = readZXing(imageOf(s)->pixels(), s);
    ASSERT_EQ(read.size(), 1u) << describe(s);
    EXPECT_EQ(read[0].symbologyIdentifier, c.identifier) << describe(s);
    EXPECT_EQ(read[0].text, c.read) << describe(s);
  }
}

}  // namespace
