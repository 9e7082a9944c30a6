// Round trips through two real readers: the four retail symbols drawn from
// their short forms (the control appends the check digit), with and without
// the 2- and 5-digit add-ons, at 1, 2 and 3 pixels per module.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "barcode/core/linovarx.h"
#include "host/cairo/cairo_surface.h"
#include "host/container.h"
#include "tests/support/decode.h"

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
