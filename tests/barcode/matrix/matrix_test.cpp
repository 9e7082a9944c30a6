// The 2-D symbols in the control and its command line: quiet zones measured
// in modules, what a symbol cannot hold (a table of errors, never a partial
// symbol), the new settings in property stores (old stores read and write as
// before), --state, batch and the gallery rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "barcode/core/dispatch.h"
#include "barcode/core/drawing.h"
#include "common/text.h"
#include "host/cairo/cairo_surface.h"
#include "host/json_store.h"
#include "tests/apps/linovarx/cli_fixture.h"
#include "tests/support/decode.h"
#include "tests/support/read_picture.h"

namespace {

using barcode::AZTEC;
using barcode::DATAMATRIX;
using barcode::PDF417;
using barcode::QRCODE;

// The box holding every pixel other than white.
struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
Ink inkOf(const host::Picture& p) {
  Ink k;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x)
      if (p.pixel(x, y) != 0xFFFFFF) {
        k.left = std::min(k.left, x), k.right = std::max(k.right, x);
        k.top = std::min(k.top, y), k.bottom = std::max(k.bottom, y);
      }
  return k;
}

// The white margins around the symbol, in modules, beyond barleftMargin and
// bartopMargin (the natural size adds them on the right and at the bottom
// too): the standards' quiet zones. QR Code, Data Matrix and PDF417 have
// dark modules on all four edges of the symbol.
TEST(MatrixDrawing, QuietZonesAreAddedToTheMargins) {
  struct Case {
    std::int32_t type;
    const char16_t* text;
    int quiet;
  };
  for (const Case c : {Case{QRCODE, u"quiet", 4}, Case{DATAMATRIX, u"quiet", 1}, Case{PDF417, u"quiet", 2}}) {
    for (const int x : {1, 3}) {
      barcode::BarcodeImage image;
      auto& ctl = image.control();
      ctl.barType(c.type);
      ctl.barcode(c.text);
      ctl.Xsize(static_cast<std::int16_t>(x));
      ctl.bardrawText(false);
      ctl.barleftMargin(7);
      ctl.bartopMargin(5);
      const host::Picture p = image.pixels();
      const Ink k = inkOf(p);
      EXPECT_EQ(k.left - 7, c.quiet * x) << c.type << " at " << x;
      EXPECT_EQ(p.width() - 1 - k.right - 7, c.quiet * x) << c.type;
      EXPECT_EQ(k.top - 5, c.quiet * x) << c.type;
      EXPECT_EQ(p.height() - 1 - k.bottom - 5, c.quiet * x) << c.type;
      EXPECT_EQ((k.right - k.left + 1) % x, 0);
    }
  }
  // Aztec has none: the symbol's box starts at the margins.
  barcode::BarcodeImage image;
  image.control().barType(AZTEC);
  image.control().barcode(u"quiet");
  image.control().bardrawText(false);
  const host::Picture p = image.pixels();
  const Ink k = inkOf(p);
  const auto& s = image.control().state();
  EXPECT_GE(k.left, 10);
  EXPECT_LE(k.right, s.barsymbolEnd - 1);
  EXPECT_EQ(p.width(), s.barsymbolEnd + 10);
  EXPECT_EQ(s.barsymbolEnd - 10, s.barDrawHeight);  // square
  EXPECT_EQ(s.Lsize, s.barsymbolEnd - 10);
}

// Colours as for the linear kinds; the text sits under the symbol, centred.
TEST(MatrixDrawing, ColoursAndTheTextUnderTheSymbol) {
  barcode::BarcodeImage image;
  auto& c = image.control();
  c.barType(QRCODE);
  c.barcode(u"HELLO");
  c.Xsize(2);
  c.barForeColor(0x800000);   // navy
  c.barBackColor(0xE0FFFF);   // light yellow
  c.barFontColor(0x0000C0);   // red
  const host::Picture p = image.pixels();
  const auto& s = c.state();
  const int symbolBottom = s.bartopMargin + s.barDrawHeight;  // with the quiet zone
  int fore = 0, text = 0;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) {
      const std::uint32_t px = p.pixel(x, y);
      if (px == 0x000080) {
        ++fore;
        EXPECT_LT(y, symbolBottom);
      } else if (px != 0xFFFFE0) {
        ++text;
        EXPECT_GE(y, symbolBottom) << "text inside the symbol";
      }
    }
  EXPECT_GT(fore, 0);
  EXPECT_GT(text, 0);
  EXPECT_EQ(p.pixel(0, 0), 0xFFFFE0u);

  // The linear sizes do not apply: values that overflow a linear symbol's
  // sizes draw the same QR code.
  barcode::BarcodeImage other;
  auto& o = other.control();
  o.barType(QRCODE);
  o.barcode(u"HELLO");
  o.Xsize(2);
  o.Nsize(30000);
  o.Hsize(1e6);
  o.barHeight(7);
  o.barForeColor(0x800000);
  o.barBackColor(0xE0FFFF);
  o.barFontColor(0x0000C0);
  EXPECT_EQ(other.pixels().pixels(), p.pixels());
}

std::string repeated(const std::string& s, std::size_t n) {
  std::string out;
  while (out.size() < n) out += s;
  return out.substr(0, n);
}

// What a symbol cannot hold raises the error with its cause and draws
// nothing at all: the surface stays in the background colour.
TEST(MatrixDrawing, ErrorsNameTheirCauseAndDrawNothing) {
  struct Case {
    std::int32_t type;
    std::string text;
    std::string level, size;
    bool gs1;
    int number;
    std::string cause;
  };
  const std::string bytes3200 = repeated("abc\x01", 3200);
  const Case cases[] = {
      // too long for the largest size, or for the size asked
      {QRCODE, bytes3200, "L", "", false, 6, "the text needs 3,200 bytes; a QR code holds at most 2,953 at level L"},
      {QRCODE, repeated("abc", 2400), "H", "", false, 6, "the text needs 2,400 bytes; a QR code holds at most 1,273 at level H"},
      {QRCODE, repeated("7", 7090), "L", "", false, 6, "the text needs 7,090 digits; a QR code holds at most 7,089 at level L"},
      {QRCODE, repeated("AB", 4297), "L", "", false, 6, "4,297 characters; a QR code holds at most 4,296"},
      {QRCODE, repeated("x", 100), "M", "2", false, 6, "does not fit a version 2 QR code at level M; it needs version 6"},
      {DATAMATRIX, repeated("\x01", 1600), "", "", false, 6, "more than the largest Data Matrix, 144 x 144, holds"},
      {DATAMATRIX, repeated("x", 40), "", "12x12", false, 6, "does not fit a 12 x 12 Data Matrix"},
      {DATAMATRIX, repeated("x", 100), "", "rectangle", false, 6, "the largest rectangular Data Matrix, 16 x 48"},
      {PDF417, repeated("\x01", 3000), "", "", false, 6, "the text needs 3,000 bytes; a PDF417 symbol holds"},
      {AZTEC, repeated("\x01", 4000), "", "", false, 6, "the text needs 4,000 bytes; an Aztec symbol holds"},
      // GS1 element strings
      {DATAMATRIX, "0109501101530003", "", "", true, 5, "starts with an application identifier in parentheses"},
      {DATAMATRIX, "(01)0950110153000", "", "", true, 5, "(01) takes 14 digits, not 13"},
      {DATAMATRIX, "(01)09501101530004", "", "", true, 5, "(01) 09501101530004 has a wrong check digit"},
      {DATAMATRIX, "(17)251301", "", "", true, 5, "(17) 251301 is no date YYMMDD"},
      {DATAMATRIX, "(10)AB~12", "", "", true, 5, "(10) cannot take \"~\""},
      {QRCODE, "(01)09501101530003(X1)2", "", "", true, 5, "(X1) is no GS1 application identifier"},
      {QRCODE, "(01)09501101530003(10", "", "", true, 5, "unclosed \"(\""},
      {AZTEC, "(999)1", "", "", true, 5, "(999) is no GS1 application identifier this control knows"},
      {PDF417, "", "", "", false, 5, "an empty text makes no PDF417 symbol"},
      {QRCODE, "", "", "", false, 5, "an empty text makes no QR Code symbol"},
      // characters and settings
      {QRCODE, "x\xed\xa0\x80y", "", "", false, 9, ""},  // see below: a lone surrogate
      {QRCODE, "x", "Z", "", false, 380, "barECLevel \"Z\" is no QR Code level"},
      {QRCODE, "x", "", "41", false, 380, "no QR Code version (1 to 40)"},
      {DATAMATRIX, "x", "", "11x11", false, 380, "is no Data Matrix size"},
      {PDF417, "x", "9", "", false, 380, "no PDF417 error-correction level (0 to 8)"},
      {PDF417, "x", "", "31", false, 380, "PDF417 data columns (1 to 30)"},
      {PDF417, "(01)09501101530003", "", "", true, 380, "PDF417 carries no GS1"},
      {AZTEC, "x", "60", "", false, 380, "no Aztec error-correction percentage"},
  };
  for (const Case& c : cases) {
    host::CairoSurface surface(400, 400);
    host::RunModeContainer container;
    barcode::LinovarX control(surface, container);
    control.barType(c.type);
    if (c.number == 9)
      control.barcode(std::u16string(u"x") + static_cast<char16_t>(0xD800) + u"y");
    else
      control.barcode(common::toUtf16(c.text));
    control.barECLevel(common::toUtf16(c.level));
    control.barSymbolSize(common::toUtf16(c.size));
    control.barGS1(c.gs1);
    int number = 0;
    std::string description;
    try {
      control.paintBarcode();
    } catch (const common::RuntimeError& e) {
      number = e.number();
      description = e.description();
    }
    EXPECT_EQ(number, c.number) << c.cause << " / " << description;
    EXPECT_NE(description.find(c.cause), std::string::npos) << description;
    EXPECT_EQ(description.rfind(std::string(common::errorDescription(c.number)) + ": ", 0), 0u) << description;
    const host::Picture p = surface.image();
    EXPECT_EQ(inkOf(p).right, -1) << "something was drawn for: " << c.cause;
  }
}

// The three settings are stored under keys of their own after the
// twenty-nine; a store without them (every store written before they
// existed) reads as before and is written back unchanged, and a linear
// symbol's store still holds the twenty-nine keys alone.
TEST(MatrixStore, OldStoresReadAndWriteAsBefore) {
  // As an earlier release wrote it for an EAN-13 symbol.
  const std::string old = R"({
  "barCode": "5901234123457",
  "barHeight": 0,
  "barleftMargin": 10,
  "bartopMargin": 10,
  "barbackColor": 16777215,
  "barForeColor": 0,
  "barFontColor": 0,
  "barFont": {
    "name": "DejaVu Sans",
    "size": 9.0,
    "bold": true,
    "italic": false,
    "underline": false,
    "strikethrough": false,
    "weight": 700,
    "charset": 0
  },
  "barguardBars": true,
  "barCODABARStopChar": "B",
  "barCODABARStartChar": "A",
  "barcheckCharacter": true,
  "barsupHeight": 1,
  "barCode128Set": 1,
  "bardrawText": true,
  "barsuplementTopMargin": 0,
  "barextraHeight": 10,
  "Xsize": 2,
  "Hsize": 0.45,
  "Isize": 1,
  "Nsize": 2,
  "barsupSeparation": 10,
  "bartextOnTop": false,
  "barType": 10,
  "barUPCEANSupplement2": "False",
  "barUPCEANSupplement5": "False",
  "barUPCESytem": 1,
  "barpostnetHeightShortBar": 10,
  "barpostnetHeightTallBar": 20
})";
  barcode::BarcodeImage image;
  auto& c = image.control();
  c.barECLevel(u"H");  // changed before reading: a store without the key gives the default
  host::JsonStore in = host::JsonStore::parse(old);
  c.readProperties(in);
  EXPECT_EQ(c.barType(), barcode::EAN13);
  EXPECT_EQ(c.barECLevel(), u"");
  EXPECT_EQ(c.barSymbolSize(), u"");
  EXPECT_FALSE(c.barGS1());
  host::JsonStore out;
  c.writeProperties(out);
  EXPECT_EQ(out.dump(), host::JsonStore::parse(old).dump());
  EXPECT_EQ(out.size(), 29u);

  // The 2-D settings round-trip, after the twenty-nine keys.
  c.barType(DATAMATRIX);
  c.barSymbolSize(u"rectangle");
  c.barGS1(true);
  host::JsonStore twoD;
  c.writeProperties(twoD);
  const auto keys = twoD.keys();
  ASSERT_EQ(keys.size(), 31u);
  EXPECT_EQ(keys[29], "barSymbolSize");
  EXPECT_EQ(keys[30], "barGS1");
  barcode::BarcodeImage back;
  back.control().readProperties(twoD);
  EXPECT_EQ(back.control().barType(), DATAMATRIX);
  EXPECT_EQ(back.control().barSymbolSize(), u"rectangle");
  EXPECT_TRUE(back.control().barGS1());
  EXPECT_EQ(back.control().barECLevel(), u"");
}

namespace fs = std::filesystem;

class MatrixCli : public clitest::CliTest {};

TEST_F(MatrixCli, RenderStateBatchAndErrors) {
  for (const char* type : {"QRCODE", "DATAMATRIX", "PDF417", "AZTEC", "16", "17", "18", "19"}) {
    const auto r = run({"render", "--type", type, "--text", "Label 42", "--set", "Xsize=3", "-o", path("r.png")});
    ASSERT_EQ(r.status, 0) << type << r.err;
    const auto read = testsupport::texts(testsupport::decodeZXing(testsupport::readPicture(path("r.png"))));
    EXPECT_EQ(read, std::vector<std::string>{"Label 42"}) << type;
  }
  const auto state = run({"render", "--type", "DATAMATRIX", "--text", "(01)09501101530003", "--set", "barGS1=True",
                          "--set", "barSymbolSize=16x16", "--state", "-o", path("s.svg")});
  ASSERT_EQ(state.status, 0) << state.err;
  const auto j = nlohmann::ordered_json::parse(state.out);
  EXPECT_EQ(j["barType"], 17);
  EXPECT_EQ(j["barSymbolSize"], "16x16");
  EXPECT_EQ(j["barGS1"], true);
  EXPECT_EQ(j["barsymbolEnd"], 10 + 18);
  EXPECT_EQ(j["barDrawHeight"], 18);

  // A text too long: error 6 with its cause, no file.
  const auto err = run({"render", "--type", "QRCODE", "--text", repeated("abc", 3000), "--set", "barECLevel=L",
                        "-o", path("long.png")});
  EXPECT_EQ(err.status, 1);
  EXPECT_NE(err.err.find("error 6: Overflow: the text needs 3,000 bytes; a QR code holds at most 2,953 at level L"),
            std::string::npos)
      << err.err << err.out;
  EXPECT_FALSE(fs::exists(path("long.png")));

  // Batch: one symbol a line; a line too long fails alone.
  spit(path("lines.txt"), "first\n" + repeated("z", 3000) + "\nthird\n");
  const auto b = run({"batch", "--type", "QRCODE", "--set", "barECLevel=H", "-i", path("lines.txt"), "-o", path("out/{n}.png")});
  EXPECT_EQ(b.status, 1);
  EXPECT_NE(b.err.find("error 6"), std::string::npos) << b.err;
  const std::vector<std::string> want[] = {{"first"}, {}, {"third"}};
  for (int n = 1; n <= 3; ++n) {
    const std::string f = path("out/" + std::to_string(n) + ".png");
    if (n == 2) {
      EXPECT_FALSE(fs::exists(f));
      continue;
    }
    EXPECT_EQ(testsupport::texts(testsupport::decodeZXing(testsupport::readPicture(f))), want[n - 1]) << f;
  }

  // Help names the new kinds and what they ignore.
  const auto help = run({"render", "--help"});
  for (const char* s : {" QRCODE=16", " DATAMATRIX=17", " PDF417=18", " AZTEC=19", "  barECLevel ", "  barSymbolSize ",
                        "  barGS1 ", "they ignore the linear settings"})
    EXPECT_NE(help.out.find(s), std::string::npos) << s;
}

// The symbol alone, with 10 white pixels around it: zxing-cpp looks for an
// Aztec symbol's bull's eye at the centre of the picture, so the text under
// it is cut off. The symbol ends at the first white row below its ink.
host::Picture symbolPart(const host::Picture& p) {
  auto white = [&](int y) {
    for (int x = 0; x < p.width(); ++x)
      if (p.pixel(x, y) != 0xFFFFFF) return false;
    return true;
  };
  int top = 0;
  while (top < p.height() && white(top)) ++top;
  int bottom = top;
  while (bottom < p.height() && !white(bottom)) ++bottom;
  int left = p.width(), right = -1;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < p.width(); ++x)
      if (p.pixel(x, y) != 0xFFFFFF) left = std::min(left, x), right = std::max(right, x);
  const int w = right - left + 21, h = bottom - top + 20;
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h, 0xFFFFFF);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x <= right; ++x) px[static_cast<std::size_t>(y - top + 10) * w + (x - left + 10)] = p.pixel(x, y);
  return host::Picture(w, h, std::move(px));
}

// One gallery row per 2-D kind, and the GS1 Data Matrix row; each reads back.
TEST_F(MatrixCli, GalleryRows) {
  ASSERT_EQ(run({"gallery", "-o", path("g")}).status, 0);
  struct Row {
    const char* file;
    const char* text;
  };
  for (const Row r : {Row{"qrcode", "https://example.com/QR-Code?id=12345"}, Row{"datamatrix", "Data Matrix ECC 200"},
                      Row{"pdf417", "PDF417 stacked symbol"}, Row{"aztec", "Aztec Code"},
                      Row{"datamatrix-gs1", "01095011015300031725010110AB12"}, Row{"qrcode-level-h", "Grüße, 日本 €"}}) {
    for (const char* ext : {".png", ".bmp"}) {
      const std::string f = path(std::string("g/") + r.file + ext);
      EXPECT_EQ(testsupport::texts(testsupport::decodeZXing(symbolPart(testsupport::readPicture(f)))),
                std::vector<std::string>{r.text})
          << f;
    }
    EXPECT_TRUE(fs::exists(path(std::string("g/") + r.file + ".svg")));
    EXPECT_FALSE(fs::exists(path(std::string("g/") + r.file + "-nocheck.png")));
  }
}

}  // namespace
