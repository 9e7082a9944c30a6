// Round trips through two real readers, zxing-cpp and zbar: every symbology
// they know is drawn at one and two pixels per module and must read back as
// its data (with the check characters the readers keep).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/text.h"
#include "tests/barcode/linear/fixture.h"
#include "tests/support/decode.h"

namespace {

using namespace lineartest;

struct Case {
  const char* name;
  barcode::tbarType type;
  int set;  // barCode128Set, for Code 128
  std::u16string text;
  std::string zxing;  // what zxing-cpp reads
  std::string zbar;   // what zbar reads
  bool check = true;  // barcheckCharacter
};

// The picture cut to the symbol's right edge, so the readers see one symbol
// in a small image; the decode helper adds the quiet zones.
host::Picture cropped(const host::Picture& p) {
  int right = 0;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x)
      if (dark(p.pixel(x, y))) right = std::max(right, x);
  const int w = std::min(p.width(), right + 2);
  std::vector<std::uint32_t> px;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < w; ++x) px.push_back(p.pixel(x, y));
  return host::Picture(w, p.height(), std::move(px));
}

class Decode : public ::testing::TestWithParam<std::tuple<Case, int>> {};

TEST_P(Decode, BothReadersReadTheData) {
  const auto& [c, xsize] = GetParam();
  const Drawn d = draw([&, &c = c, xsize = xsize](barcode::LinovarX& x) {
    x.barType(c.type);
    x.barCode128Set(c.set);
    x.barcode(c.text);
    x.Xsize(static_cast<barcode::i16>(xsize));
    x.barcheckCharacter(c.check);
  });
  ASSERT_FALSE(d.error);
  const host::Picture picture = cropped(d.picture);
  testsupport::DecodeOptions options;
  options.quietZone = 20;
  EXPECT_EQ(testsupport::texts(testsupport::decodeZXing(picture, options)), std::vector<std::string>{c.zxing});
  // zbar does not read Codabar's 2:1 elements at one pixel per module; a
  // whole-number upscale keeps every width ratio as drawn.
  if (c.type == barcode::CODABAR && xsize == 1) options.scale = 2;
  EXPECT_EQ(testsupport::texts(testsupport::decodeZBar(picture, options)), std::vector<std::string>{c.zbar});
}

const std::u16string kSetB = u" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{}~";
const std::u16string kSetAControls = u"\x01\x02\x03\x04\x05\x06\x07\x08\t\n\x0B\x0C\r\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F";

const Case kCases[] = {
    // Code 93: the readers check C and K and strip them.
    {"Code93", barcode::CODE93, 0, u"TEST93", "TEST93", "TEST93"},
    {"Code93ShiftAsCheck", barcode::CODE93, 0, u"4Z", "4Z", "4Z"},  // C is the shift ($)
    {"Code93AllCharacters", barcode::CODE93, 0, u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%",
     "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"},
    // Their check characters are mandatory: drawn with barcheckCharacter off.
    {"Code93CheckOff", barcode::CODE93, 0, u"TEST93", "TEST93", "TEST93", false},
    {"Code93ExtCheckOff", barcode::CODE93EXT, 0, u"Code93", "Code93", "Code93", false},
    {"Code128CheckOff", barcode::CODE128, 1, u"AB", "AB", "AB", false},
    {"Code93Ext", barcode::CODE93EXT, 0, u"Code93", "Code93", "Code93"},
    {"Code93ExtPunctuation", barcode::CODE93EXT, 0, u"a-z!@[~]{:}", "a-z!@[~]{:}", "a-z!@[~]{:}"},
    // Code 128 in each set; set C ends an odd text with CODE B and a digit.
    {"Code128A", barcode::CODE128, 0, u"CODE 128\tA\"\\_", "CODE 128\tA\"\\_", "CODE 128\tA\"\\_"},
    {"Code128B", barcode::CODE128, 1, u"qwwhkm1234sdgk", "qwwhkm1234sdgk", "qwwhkm1234sdgk"},
    {"Code128BPunctuation", barcode::CODE128, 1, u"Hello, World! {~}`", "Hello, World! {~}`",
     "Hello, World! {~}`"},
    // Every character of set B (the control keeps "|" and DEL out of it) and
    // every control character of set A: each symbol value 0..95 once.
    {"Code128BAll", barcode::CODE128, 1, kSetB, common::toUtf8(kSetB), common::toUtf8(kSetB)},
    {"Code128AControls", barcode::CODE128, 0, kSetAControls, common::toUtf8(kSetAControls),
     common::toUtf8(kSetAControls)},
    {"Code128C", barcode::CODE128, 2, u"0123456789", "0123456789", "0123456789"},
    {"Code128COdd", barcode::CODE128, 2, u"1234567", "1234567", "1234567"},
    // Interleaved 2 of 5: the readers return every digit, leading zero and
    // check digit included.
    {"Interleaved", barcode::INTERLEAVED25, 0, u"1234567", "12345670", "12345670"},
    {"InterleavedLeadingZero", barcode::INTERLEAVED25, 0, u"123456", "01234565", "01234565"},
    // Codabar: zxing strips start and stop, zbar keeps them; the check
    // character is data to both.
    {"Codabar", barcode::CODABAR, 0, u"40156", "40156+", "A40156+B"},
    {"CodabarSymbols", barcode::CODABAR, 0, u"12-34$56:78/90.12+", "12-34$56:78/90.12+4", "A12-34$56:78/90.12+4B"},
};

INSTANTIATE_TEST_SUITE_P(Linear, Decode, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(1, 2)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_X" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
