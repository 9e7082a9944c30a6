// Code 39 and Code 39 Extended drawn by the control, saved with saveToBMP,
// read back from the file and decoded by two independent readers.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "barcode/core/linovarx.h"
#include "common/text.h"
#include "host/cairo/cairo_surface.h"
#include "host/container.h"
#include "host/picture.h"
#include "tests/support/decode.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::DecodeOptions;

struct Symbol {
  barcode::i32 type;
  std::string text;  // UTF-8
  bool check = true;
  int X = 1;
  int N = 2;
};

class Code39DecodeTest : public testing::Test {
 protected:
  // Draws the symbol on a surface just wide enough, saves it as BMP and reads
  // the file back.
  host::Picture render(const Symbol& s) {
    host::CairoSurface surface(1, 1);
    host::RunModeContainer container;
    barcode::LinovarX control(surface, container);
    control.barType(s.type);
    control.barcode(common::toUtf16(s.text));
    control.barcheckCharacter(s.check);
    control.Xsize(static_cast<barcode::i16>(s.X));
    control.Nsize(static_cast<barcode::i16>(s.N));
    control.barHeight(40);
    control.paintBarcode();  // to learn the width
    surface.resize(control.state().barsymbolEnd + control.barleftMargin(), 80);
    const std::string stem = (dir_ / "symbol").string();
    EXPECT_EQ(control.saveToBMP(common::toUtf16(stem)), 0);
    return host::readBMP(stem + ".bmp");
  }

  testsupport::TempDir tmp_{"lsk-code39"};
  const fs::path& dir_ = tmp_.path();
};

// Full-ASCII Code 39, ISO/IEC 16388 (the full ASCII table): the Code 39
// characters for each character code 0..127, written here so that a wrong
// entry in the control's own table fails the test.
constexpr const char* kFullAscii[128] = {
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G",  // NUL..BEL
    "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O",  // BS..SI
    "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W",  // DLE..ETB
    "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E",  // CAN..US
    " ",  "/A", "/B", "/C", "/D", "/E", "/F", "/G",  // space ! " # $ % & '
    "/H", "/I", "/J", "/K", "/L", "-",  ".",  "/O",  // ( ) * + , - . /
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",   //
    "8",  "9",  "/Z", "%F", "%G", "%H", "%I", "%J",  // 8 9 : ; < = > ?
    "%V", "A",  "B",  "C",  "D",  "E",  "F",  "G",   // @ A..G
    "H",  "I",  "J",  "K",  "L",  "M",  "N",  "O",   //
    "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",   //
    "X",  "Y",  "Z",  "%K", "%L", "%M", "%N", "%O",  // X Y Z [ backslash ] ^ _
    "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G",  // ` a..g
    "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O",  //
    "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W",  //
    "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T",  // x y z { | } ~ DEL
};

// The Code 39 characters of a full-ASCII text, as a reader that does not
// interpret the shift pairs returns them.
std::string rawCode39(const std::string& text) {
  std::string out;
  for (const unsigned char c : text)
    if (c < 128) out += kFullAscii[c];  // the encoder skips what is not ASCII
  return out;
}

TEST_F(Code39DecodeTest, Code39ReadsBackWithItsCheckCharacter) {
  struct Case {
    Symbol symbol;
    std::string expected;
  };
  const Case cases[] = {
      {{barcode::BAR39, "CODE39"}, "CODE39W"},
      {{barcode::BAR39, "CODE39", false}, "CODE39"},
      // Every data character: 0 + 1 + ... + 42 = 903 = 21 x 43, check "0".
      {{barcode::BAR39, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"}, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%0"},
      // Wide 3:1, two pixels per module; 17+14+21+21+24+38+1+2+3 = 141, 141 mod 43 = 12.
      {{barcode::BAR39, "HELLO 123", true, 2, 3}, "HELLO 123C"},
      {{barcode::BAR39, "a-b", false}, "-"},                       // lowercase is dropped
  };
  for (const auto& c : cases) {
    const host::Picture p = render(c.symbol);
    DecodeOptions zx;
    zx.formats = "Code39";
    EXPECT_EQ(testsupport::texts(testsupport::decodeZXing(p, zx)), std::vector<std::string>{c.expected})
        << "zxing-cpp, " << c.symbol.text;
    DecodeOptions zb;
    zb.scale = 2;
    const auto zbar = testsupport::decodeZBar(p, zb);
    EXPECT_EQ(testsupport::texts(zbar), std::vector<std::string>{c.expected}) << "zbar, " << c.symbol.text;
    if (!zbar.empty()) {
      EXPECT_EQ(zbar.front().format, "CODE-39");
    }
  }
}

TEST_F(Code39DecodeTest, ExtendedReadsBackAsFullAscii) {
  // Texts whose check character is no shift character, so a full-ASCII
  // reader can take the whole symbol.
  const std::string texts[] = {"Hello, World!", "a", "lower case + UPPER", "{|}~ @[\\]^_`", "x\ty"};
  for (const std::string& text : texts) {
    for (const bool check : {true, false}) {
      const host::Picture p = render({barcode::BAR39EXT, text, check});
      // zbar returns the Code 39 characters themselves.
      DecodeOptions zb;
      zb.scale = 2;
      const auto zbar = testsupport::texts(testsupport::decodeZBar(p, zb));
      ASSERT_EQ(zbar.size(), 1u) << text;
      const std::string raw = rawCode39(text);
      if (!check) {
        EXPECT_EQ(zbar.front(), raw) << text;
      } else {
        ASSERT_EQ(zbar.front().substr(0, raw.size()), raw) << text;
        ASSERT_EQ(zbar.front().size(), raw.size() + 1) << text;
      }
      // zxing-cpp in full-ASCII mode gives the text back, then the check.
      DecodeOptions zx;
      zx.formats = "Code39";
      zx.code39Extended = true;
      const std::string tail = check ? zbar.front().substr(raw.size()) : "";
      EXPECT_EQ(testsupport::texts(testsupport::decodeZXing(p, zx)), std::vector<std::string>{text + tail}) << text;
    }
  }
}

TEST_F(Code39DecodeTest, CheckCharacterValidatesInTheReader) {
  // zxing-cpp validates the modulo-43 check when asked and strips it then.
  const host::Picture p = render({barcode::BAR39, "CODE39"});
  DecodeOptions zx;
  zx.formats = "Code39";
  zx.code39CheckSum = true;
  EXPECT_EQ(testsupport::texts(testsupport::decodeZXing(p, zx)), std::vector<std::string>{"CODE39"});
}

}  // namespace
