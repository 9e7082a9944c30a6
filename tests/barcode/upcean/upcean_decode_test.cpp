// Round trips through two real readers: the four retail symbols drawn from
// their short forms (the control appends the check digit), with and without
// the 2- and 5-digit add-ons, at 1, 2 and 3 pixels per module.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "apps/linovarx/render.h"
#include "barcode/core/linovarx.h"
#include "host/cairo/cairo_surface.h"
#include "host/container.h"
#include "host/picture.h"
#include "tests/support/decode.h"
#include "tests/support/temp_dir.h"

namespace {

using barcode::EAN13;
using barcode::EAN8;
using barcode::UPCA;
using barcode::UPCE;

struct Symbol {
  const char* name;
  std::int32_t type;
  std::u16string input;  // short form, without the check digit
  std::string zxing;     // what zxing-cpp reads
  std::string zbar;      // what zbar reads
};

const Symbol kSymbols[] = {
    {"EAN-13", EAN13, u"400638133393", "4006381333931", "4006381333931"},
    {"UPC-A", UPCA, u"03600029145", "036000291452", "036000291452"},
    {"EAN-8", EAN8, u"7351353", "73513537", "73513537"},
    {"UPC-E", UPCE, u"04210000526", "04252614", "04252614"},
};

struct AddOn {
  const char* name;
  bool two, five;
  std::u16string digits;
};

const AddOn kAddOns[] = {
    {"none", false, false, u""},
    {"EAN-2", true, false, u"12"},
    {"EAN-5", false, true, u"24695"},
};

// Draws one symbol on a surface that holds it with a quiet zone of 12 modules
// on both sides.
host::Picture draw(const Symbol& sym, const AddOn& addOn, std::int16_t xsize, std::int32_t upceSystem = 0) {
  host::CairoSurface sizing(1, 1);
  host::RunModeContainer container;
  auto paint = [&](host::CairoSurface& surface) {
    barcode::LinovarX c(surface, container);
    auto& s = c.state();
    s.barType = sym.type;
    s.barcode = sym.input;
    s.Xsize = xsize;
    s.barHeight = static_cast<std::int16_t>(50 * xsize);
    s.barleftMargin = static_cast<std::int16_t>(12 * xsize);
    c.barUPCESytem(upceSystem);
    s.barUPCEANSupplement2 = addOn.two;
    s.barUPCEANSupplement5 = addOn.five;
    s.barsupplement = addOn.digits;
    s.barsupSeparation = static_cast<std::int16_t>(9 * xsize);
    c.paintBarcode();
    return std::pair<int, int>((addOn.two || addOn.five ? s.barsupEnd : s.barsymbolEnd) + 12 * xsize,
                               s.bartopMargin + s.barDrawHeight + s.barextraHeight + 30);
  };
  const auto [w, h] = paint(sizing);
  host::CairoSurface surface(w, h);
  paint(surface);
  return surface.image();
}

bool contains(const std::vector<std::string>& texts, const std::string& t) {
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const auto& t : texts) out += "[" + t + "]";
  return out;
}

TEST(UpceanDecode, ZXingAndZBarReadWhatIsDrawn) {
  for (const Symbol& sym : kSymbols) {
    for (const AddOn& addOn : kAddOns) {
      for (std::int16_t x : {1, 2, 3}) {
        SCOPED_TRACE(std::string(sym.name) + " add-on " + addOn.name + " Xsize " + std::to_string(x));
        const host::Picture picture = draw(sym, addOn, x);
        const std::string addOnText(addOn.digits.begin(), addOn.digits.end());

        testsupport::DecodeOptions zx;
        zx.addOns = !addOnText.empty();
        const auto zxTexts = testsupport::texts(testsupport::decodeZXing(picture, zx));
        std::string zxExpected = sym.zxing;
        if (!addOnText.empty()) zxExpected += ' ' + addOnText;
        EXPECT_TRUE(contains(zxTexts, zxExpected)) << joined(zxTexts);

        // zbar reports the add-on joined to the main symbol's digits; at one
        // pixel per module it wants the picture doubled.
        testsupport::DecodeOptions zb;
        zb.addOns = !addOnText.empty();
        zb.quietZone = 10;
        zb.scale = x == 1 ? 2 : 1;
        const auto zbTexts = testsupport::texts(testsupport::decodeZBar(picture, zb));
        EXPECT_TRUE(contains(zbTexts, sym.zbar + addOnText)) << joined(zbTexts);
      }
    }
  }
}

// What a user gets from the command line with nothing but the symbol, its
// add-on and Xsize set: the default barsupSeparation of 10 is under the 7
// modules readers need from Xsize 2 up, so the control widens the gap.
TEST(UpceanDecode, AddOnsAtDefaultSettingsScanAtEveryXsize) {
  struct Case {
    const char* type;
    const char* text;
    std::vector<std::string> extra;
    std::string zxing, zbar;  // empty zbar: zbar reads no UPC-E of number system 1
  };
  const Case cases[] = {
      {"EAN13", "590123412345", {}, "5901234123457", "5901234123457"},
      {"UPCA", "03600029145", {}, "036000291452", "036000291452"},
      {"EAN8", "7351353", {}, "73513537", "73513537"},
      {"UPCE", "14210000526", {}, "14252611", ""},  // barUPCESytem starts at 1
      {"UPCE", "04210000526", {"--set", "barUPCESytem=0"}, "04252614", "04252614"},
  };
  const testsupport::TempDir dir("upcean-addon");
  const std::string file = dir.file("a.bmp");
  for (const auto& c : cases) {
    for (const char* addOn : {"12", "24695"}) {
      for (int x = 1; x <= 4; ++x) {
        SCOPED_TRACE(std::string(c.type) + " " + c.text + " + " + addOn + " Xsize " + std::to_string(x));
        std::vector<std::string> args = {"render", "--type", c.type, "--text", c.text, "--set",
                                         "Xsize=" + std::to_string(x), "--set",
                                         std::string(addOn).size() == 2 ? "barUPCEANSupplement2=True"
                                                                        : "barUPCEANSupplement5=True",
                                         "--set", std::string("barsupplement=") + addOn, "-o", file};
        args.insert(args.begin() + 1, c.extra.begin(), c.extra.end());
        std::ostringstream out, err;
        ASSERT_EQ(linovarx_cli::run(args, out, err), 0) << err.str();
        const host::Picture picture = host::readBMP(file);
        testsupport::DecodeOptions o;
        o.addOns = true;
        o.quietZone = 10 * x;
        const auto zx = testsupport::texts(testsupport::decodeZXing(picture, o));
        EXPECT_TRUE(contains(zx, c.zxing + " " + addOn)) << joined(zx);
        if (c.zbar.empty()) continue;
        if (x == 1) o.scale = 2;  // zbar wants two pixels per module
        const auto zb = testsupport::texts(testsupport::decodeZBar(picture, o));
        EXPECT_TRUE(contains(zb, c.zbar + addOn)) << joined(zb);
      }
    }
  }
}

// UPC-E takes its number system from barUPCESytem: drawn with system 1, a
// number of system 0 carries parities no reader accepts for its check digit.
TEST(UpceanDecode, UpceWithTheOtherNumberSystemDoesNotScan) {
  const Symbol& upce = kSymbols[3];
  const host::Picture picture = draw(upce, kAddOns[0], 2, 1);
  EXPECT_TRUE(testsupport::decodeZXing(picture).empty());
  testsupport::DecodeOptions zb;
  zb.quietZone = 10;
  EXPECT_TRUE(testsupport::decodeZBar(picture, zb).empty());
}

}  // namespace
