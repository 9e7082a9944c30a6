/*
 * Checks the way from a symbology value to the finished drawing. The value selects a name and an
 * encoder; calculateSizes turns type, text and size settings into the symbol length, the element
 * widths and the bar height; printText then places the text from the margins, the guard positions
 * and the end of the symbol. The tests write these shared state fields directly to try one stage
 * alone, and the last one runs the stages together through paintBarcode. Results are held in 16
 * bits, halves round to the even number, and a value out of range raises overflow.
 */
#include <string>
#include <vector>

#include "tests/barcode/core/fixture.h"

namespace {

using barcode_test::ControlTest;
using barcode_test::errorOf;
using testsupport::Printed;

// The enumerators of the type library and the encoder each value selects:
// names are what stores and command lines hold, so a row out of place or
// misnamed must fail here.
TEST(SymbologyTable, EachValueHasItsNameAndEncoder) {
  using L = barcode::LinovarX;
  struct Row {
    const char16_t* name;
    barcode::Encoder encoder;
  };
  // A row's position is the value it stands for, from 0 for BAR39 to 19 for AZTEC, so a row
  // inserted in the middle shifts those after it.
  const Row rows[] = {
      {u"BAR39", &L::paintBAR39},          {u"BAR39EXT", &L::paintBAR39Ext}, {u"INTERLEAVED25", &L::paintInterleaved25},
      {u"CODE11", &L::paintCODE11},        {u"CODABAR", &L::paintCODABAR},   {u"MSI", &L::paintMSI},
      {u"UPCA", &L::paintUPCA},            {u"IND25", &L::paintIND25},       {u"MAT25", &L::paintMAT25},
      {u"CODE93", &L::paintBAR93},         {u"EAN13", &L::paintEAN13},       {u"EAN8", &L::paintEAN8},
      {u"UPCE", &L::paintUPCE},            {u"CODE128", &L::paintCode128},   {u"CODE93EXT", &L::paintBAR93Ext},
      {u"POSTNET", &L::paintPOSTNET},      {u"QRCODE", &L::paintQRCODE},     {u"DATAMATRIX", &L::paintDATAMATRIX},
      {u"PDF417", &L::paintPDF417},        {u"AZTEC", &L::paintAZTEC},
  };
  barcode::i32 value = 0;
  for (const Row& r : rows) {
    EXPECT_EQ(barcode::barTypeName(value), r.name) << value;
    EXPECT_TRUE(barcode::encoderFor(value) == r.encoder) << value;
    ++value;
  }
  // 20 is the first value past the list. An unknown value gives an empty name and a null encoder,
  // not an error.
  for (const barcode::i32 unknown : {20, -1, 1000}) {
    EXPECT_TRUE(barcode::barTypeName(unknown).empty());
    EXPECT_EQ(barcode::encoderFor(unknown), nullptr);
  }
}

TEST_F(ControlTest, CalculateSizesPerBarType) {
  struct Case {
    barcode::i32 type;
    const char16_t* text;
    bool check;
    int X, N, I;
    int Lsize;
  };
  // Each figure worked out by hand from the control's length formula.
  const Case cases[] = {
      {barcode::BAR39, u"CODE39", true, 1, 2, 1, 12 * 9 + 8},           // (3N+6)(n+c+2)X + (n+c+1)IX
      {barcode::BAR39, u"AB", false, 2, 3, 2, 15 * 4 * 2 + 3 * 2 * 2},
      {barcode::BAR39EXT, u"a", true, 1, 2, 1, 12 * 5 + 4},             // m = 1 + 2
      {barcode::BAR39EXT, u"a\u00E9", true, 1, 2, 1, 12 * 5 + 4},       // codes above 127 count nothing
      {barcode::INTERLEAVED25, u"12345", true, 1, 2, 1, 28},            // k = 6: 3 x 7 + 7
      {barcode::INTERLEAVED25, u"1234", true, 1, 2, 1, 28},             // k = 5 -> 6
      {barcode::INTERLEAVED25, u"123", false, 3, 3, 1, 2 * 9 * 3 + 21},  // k = 3 -> 4
      {barcode::CODE11, u"123", true, 1, 2, 1, 7 * 7},                  // d = 1 with the check
      {barcode::CODE11, u"123", false, 1, 2, 1, 7 * 6},
      {barcode::CODE11, u"12345678901", false, 1, 2, 1, 7 * 15},        // d = 1 past 10 characters
      {barcode::CODABAR, u"123", true, 1, 2, 1, 10 * 6},
      {barcode::MSI, u"123", true, 1, 2, 1, 12 * 4 + 3 + 4},
      {barcode::UPCA, u"12345678901", true, 1, 2, 1, 7 * 12 + 11},
      {barcode::IND25, u"123", true, 1, 2, 1, 7 * 4 + 7},
      {barcode::MAT25, u"123", true, 2, 2, 1, (7 * 4 + 7) * 2},
      {barcode::CODE93, u"AB", true, 1, 2, 1, 4 + 9 * 5},               // m = 3
      {barcode::CODE93, u"ab@", true, 1, 2, 1, 8 + 9 * 9},              // m = 7, codes 64 and above
      {barcode::CODE93EXT, u"ab", false, 1, 2, 3, 5 * 3 + 9 * 6},       // m = 4
      {barcode::EAN13, u"123456789012", true, 1, 2, 1, 95},             // no check term
      {barcode::EAN8, u"1234567", false, 1, 2, 1, 60},
      {barcode::UPCE, u"anything at all", true, 2, 2, 1, 102},
      {barcode::CODE128, u"qwwhkm1234sdgk", true, 1, 2, 1, 118},        // 117.5 rounds to even
      {barcode::CODE128, u"1234", true, 1, 2, 1, 62},                   // 62.5 rounds to even
      {barcode::CODE128, u"1234", true, 3, 2, 1, 188},                  // 187.5
      {barcode::POSTNET, u"12345", true, 3, 2, 1, 30},
  };
  for (const auto& c : cases) {
    // Written straight into the state, which leaves out the refreshes and notifications of the
    // setters. The bar height stays at its default 0, so it is computed along with the length.
    st().barType = c.type;
    st().barcode = c.text;
    st().barcheckCharacter = c.check;
    st().Xsize = static_cast<barcode::i16>(c.X);
    st().Nsize = static_cast<barcode::i16>(c.N);
    st().Isize = static_cast<barcode::i16>(c.I);
    control.calculateSizes();
    EXPECT_EQ(st().Lsize, c.Lsize) << "barType " << c.type << " " << testing::PrintToString(std::u16string(c.text));
    EXPECT_EQ(st().narrowWidth, c.X);
    EXPECT_EQ(st().wideWidth, c.X * c.N);
  }
  st().barType = barcode::CODE128;
  // The code set changes the factor per character: 11 here and 5.5 under the default set used in
  // the table, so 1234 gives 90 instead of 62. Xsize is put back to 1 because the last case left
  // it at 3.
  st().barCode128Set = barcode::Code128C;
  st().barcode = u"1234";
  st().Xsize = 1;
  control.calculateSizes();
  EXPECT_EQ(st().Lsize, 11 * 5 + 35);
}

TEST_F(ControlTest, BarHeightIsFixedOrAutomatic) {
  control.calculateSizes();  // the defaults: Code 128 set B, 14 characters with check
  EXPECT_EQ(st().Lsize, 118);
  EXPECT_EQ(st().barDrawHeight, 53);  // 118 x 0.45 = 53.1
  st().barHeight = 40;
  st().barcode = u"qwwhkm1234sdgkXX";
  control.calculateSizes();
  // A height other than 0 is taken as it stands; the automatic one would be 128 x 0.45 = 57.6,
  // rounded to 58.
  EXPECT_EQ(st().barDrawHeight, 40);
  EXPECT_EQ(st().Lsize, 128);  // still recomputed: 5.5 x 17 + 35 = 128.5
  // Zero switches back to the automatic height. UPC-E is 51 units long at Xsize 1, and 51 x 0.5
  // gives the 25.5 below.
  st().barHeight = 0;
  st().Hsize = 0.5;
  st().barType = barcode::UPCE;
  control.calculateSizes();
  EXPECT_EQ(st().barDrawHeight, 26);  // 25.5 rounds to even
}

TEST_F(ControlTest, UnknownBarTypeKeepsLsize) {
  for (const barcode::i32 type : {20, -1}) {
    st().barType = type;
    // No length formula applies to these types, so the value set here stands, and the automatic
    // height is still derived from it: 77 x 0.45 = 34.65.
    st().Lsize = 77;
    control.calculateSizes();
    EXPECT_EQ(st().Lsize, 77);
    EXPECT_EQ(st().barDrawHeight, 35);  // 34.65
  }
}

TEST_F(ControlTest, SizesOverflowWithSix) {
  st().barType = barcode::BAR39;
  st().barcode = std::u16string(100, u'A');
  st().Xsize = 30;
  // With the check character the length is 12 x 103 x 30 + 102 x 30 = 40140, above the 16-bit
  // limit of 32767. paintBarcode passes the same error on to its caller.
  EXPECT_EQ(errorOf([&] { control.calculateSizes(); }), common::kOverflow);
  EXPECT_EQ(errorOf([&] { control.paintBarcode(); }), common::kOverflow);
  st().Xsize = 2;
  // The wide element would be 2 x 20000 = 40000 units.
  st().Nsize = 20000;
  EXPECT_EQ(errorOf([&] { control.calculateSizes(); }), common::kOverflow);  // wide width
  st().Nsize = 2;
  // The length fits again, 12 x 103 x 2 + 102 x 2 = 2676, but a thousand times that does not fit
  // as a height.
  st().Hsize = 1000;
  EXPECT_EQ(errorOf([&] { control.calculateSizes(); }), common::kOverflow);  // automatic height
}

// Text layouts with fixed metrics: "X" is 7 wide and 13 high. Bars from
// y = 10 with height 50, so the bottom text row is y = 64.
class LayoutTest : public ControlTest {
 protected:
  // The symbol runs from x = 10 to 110, so texts are centred in 100 units. The bottom row is top
  // margin 10 + bar height 50 + 4.
  LayoutTest() {
    surface.fixedWidth = 7;
    surface.fixedHeight = 13;
    st().barDrawHeight = 50;
    st().bartopMargin = 10;
    st().barleftMargin = 10;
    st().barsymbolEnd = 110;
  }
  // Clears the recorded prints first, so the result holds what this printText call drew, in
  // drawing order. Other state carries over from one call to the next, which lets a test change
  // one field at a time.
  std::vector<Printed> layout(barcode::i32 type, const std::u16string& text) {
    st().barType = type;
    st().displayText = text;
    surface.prints.clear();
    control.printText();
    return surface.prints;
  }
  // The halves of a split text lie between the left guard and the centre, and between the centre
  // and the right guard: 13, 57, 62 and 106 give 57 - 13 = 44 and 106 - 62 = 44.
  void guards(int left, int centreStart, int centreEnd, int rightStart) {
    st().barleftGuardBar = static_cast<barcode::i16>(left);
    st().barcenterGuardStart = static_cast<barcode::i16>(centreStart);
    st().barcenterGuardEnd = static_cast<barcode::i16>(centreEnd);
    st().barrightGuardStart = static_cast<barcode::i16>(rightStart);
  }
  using P = std::vector<Printed>;
};

// The centring offset is rounded and then added to the left margin, so 39.5 becomes 40 and x is
// 50. Sixteen characters need 112 units, more than the symbol's 100, and such a text starts at the
// margin instead of to the left of it.
TEST_F(LayoutTest, GenericLayoutCentresUnderTheSymbol) {
  EXPECT_EQ(layout(barcode::BAR39, u"ABC"), (P{{50, 64, u"ABC"}}));    // (100 - 21) / 2 = 39.5 -> 40
  EXPECT_EQ(layout(barcode::BAR39, u"ABCD"), (P{{46, 64, u"ABCD"}}));  // 36
  EXPECT_EQ(layout(barcode::CODE128, std::u16string(16, u'W')), (P{{10, 64, std::u16string(16, u'W')}}));  // too wide
  EXPECT_EQ(surface.textColour, static_cast<host::Colour>(st().barFontColor));
  EXPECT_TRUE(surface.transparent);
  st().barFontColor = 0x00FF0000;
  layout(barcode::BAR39, u"A");
  EXPECT_EQ(surface.textColour, 0x00FF0000u);
}

TEST_F(LayoutTest, TextOnTopIsAtFourWhateverTheMargin) {
  st().bartextOnTop = true;
  for (const int top : {0, 100}) {
    st().bartopMargin = static_cast<barcode::i16>(top);
    EXPECT_EQ(layout(barcode::BAR39, u"ABC"), (P{{50, 4, u"ABC"}})) << "top margin " << top;
  }
  // Only the generic layout puts the text on top.
  st().bartopMargin = 10;
  guards(13, 57, 62, 106);
  EXPECT_EQ(layout(barcode::EAN8, u"96385074").front().y, 64);
}

TEST_F(LayoutTest, PostnetTextBelowTheTallBars) {
  // The symbol is now 50 wide, so x is 10 + 18 = 28. The row follows the tall bar's height and not
  // barDrawHeight, which is still 50.
  st().barsymbolEnd = 60;
  // y = tall bar 20 + text height 13 + 1 + top margin 10
  EXPECT_EQ(layout(barcode::POSTNET, u"12"), (P{{28, 44, u"12"}}));  // (50 - 14) / 2 = 18
}

TEST_F(LayoutTest, SplitLayoutsOfEanAndUpc) {
  guards(13, 57, 62, 106);  // each half 44 wide
  EXPECT_EQ(layout(barcode::EAN13, u"5901234123457"),
            (P{{1, 64, u"5"}, {14, 64, u"901234"}, {63, 64, u"123457"}}));  // 10 - 7 - 2; (44 - 42) / 2
  // Five digits are 35 wide, so each half is offset by 4: 13 + 4 = 17 and 62 + 4 = 66. The first
  // and last digits stand outside the bars.
  EXPECT_EQ(layout(barcode::UPCA, u"036000291452"),
            (P{{3, 64, u"0"}, {17, 64, u"36000"}, {66, 64, u"29145"}, {113, 64, u"2"}}));  // 10 - 7; 4.5 -> 4; end + 3
  EXPECT_EQ(layout(barcode::EAN8, u"96385074"), (P{{21, 64, u"9638"}, {70, 64, u"5074"}}));  // (44 - 28) / 2 = 8
  // UPC-E has one body instead of two halves. It is centred between the outer guards, from 13 to
  // 106, which puts it at 13 + 22 = 35.
  st().barcode = u"1xyz";
  EXPECT_EQ(layout(barcode::UPCE, u"0123456"), (P{{1, 64, u"1"}, {35, 64, u"0123456"}}));  // (93 - 49) / 2 = 22
}

TEST_F(LayoutTest, SplitLayoutsNeedGuardBarsAndFullTexts) {
  guards(13, 57, 62, 106);
  // A text one character short is laid out whole: 12 x 7 = 84, (100 - 84) / 2 = 8, and x is 18.
  EXPECT_EQ(layout(barcode::EAN13, u"590123412345"), (P{{18, 64, u"590123412345"}}));  // 12 characters: generic
  EXPECT_EQ(layout(barcode::UPCA, u"03600029145"), (P{{22, 64, u"03600029145"}}));
  EXPECT_EQ(layout(barcode::EAN8, u"9638507"), (P{{36, 64, u"9638507"}}));
  // With guard bars off, a text of full length also takes the generic layout, and UPC-E loses its
  // separate leading digit.
  st().barguardBars = false;
  EXPECT_EQ(layout(barcode::EAN13, u"5901234123457"), (P{{14, 64, u"5901234123457"}}));  // (100 - 91) / 2 = 4.5 -> 4
  EXPECT_EQ(layout(barcode::UPCE, u"0123456"), (P{{36, 64, u"0123456"}}));
}

TEST_F(LayoutTest, AddOnTextComesFirstAndOnlyForEanUpc) {
  guards(13, 57, 62, 106);
  // The add-on text is centred over its own bars, x = 120 to 140, so the 14 units of 12 start at
  // 120 + 3. It is printed first, hence the checks on front() and the count of three: the add-on
  // and two halves.
  st().supplementText = u"12";
  st().barsupStart = 120;
  st().barsupEnd = 140;
  st().barsuplementTopMargin = 5;
  control.barUPCEANSupplement2(u"True");
  const P ean8 = layout(barcode::EAN8, u"96385074");
  ASSERT_EQ(ean8.size(), 3u);
  EXPECT_EQ(ean8.front(), (Printed{123, 13, u"12"}));  // (20 - 14) / 2; y = 10 + 5 - 2
  EXPECT_EQ(layout(barcode::BAR39, u"ABC").size(), 1u);  // no add-on text for other symbologies
  // Either of the two flags is enough to bring the add-on text out.
  control.barUPCEANSupplement2(u"False");
  control.barUPCEANSupplement5(u"True");
  EXPECT_EQ(layout(barcode::UPCE, u"0123456").front(), (Printed{123, 13, u"12"}));
  st().bardrawText = false;
  EXPECT_TRUE(layout(barcode::EAN13, u"5901234123457").empty());  // no text at all
}

TEST_F(LayoutTest, CharacterWidthFallsBackToTextHeight) {
  // A character width of 0 is replaced by the text height 13, so AB counts as 26 units and x is 10
  // + 37.
  surface.fixedWidth = 0;
  EXPECT_EQ(layout(barcode::BAR39, u"AB"), (P{{47, 64, u"AB"}}));  // (100 - 26) / 2 = 37
  surface.failWidth = true;
  EXPECT_EQ(layout(barcode::BAR39, u"AB"), (P{{47, 64, u"AB"}}));  // a failed measurement is ignored
}

TEST_F(LayoutTest, TextPositionsOverflowWithSix) {
  guards(13, 57, 62, 106);
  // 32766 + 3 = 32769 is past the limit. Each field is put back before the next step, so that a
  // single sum overflows at a time.
  st().barsymbolEnd = 32766;
  EXPECT_EQ(errorOf([&] { layout(barcode::UPCA, u"036000291452"); }), common::kOverflow);  // end + 3
  st().barsymbolEnd = 110;
  // The span would be 110 + 32768 = 32878.
  st().barleftMargin = -32768;
  EXPECT_EQ(errorOf([&] { layout(barcode::BAR39, u"A"); }), common::kOverflow);  // the 16-bit span
  st().barleftMargin = 10;
  // 10 + 32760 + 4 = 32774 for the bottom row.
  st().barDrawHeight = 32760;
  EXPECT_EQ(errorOf([&] { layout(barcode::BAR39, u"A"); }), common::kOverflow);  // the bottom row
  st().barDrawHeight = 50;
  // The add-on row is top margin + supplement margin 0 - 2 = -32769, one below the 16-bit range,
  // while the bottom row still fits.
  st().bartopMargin = -32767;
  control.barUPCEANSupplement2(u"True");
  EXPECT_EQ(errorOf([&] { layout(barcode::EAN8, u"96385074"); }), common::kOverflow);  // the add-on row
}

TEST_F(LayoutTest, OnlyTheRowsALayoutUsesAreComputed) {
  // The bottom row would overflow, but neither the POSTNET layout nor text on
  // top uses it.
  st().barDrawHeight = 32760;
  st().barsymbolEnd = 60;
  EXPECT_EQ(layout(barcode::POSTNET, u"12"), (P{{28, 44, u"12"}}));
  st().bartextOnTop = true;
  EXPECT_EQ(layout(barcode::BAR39, u"ABC"), (P{{24, 4, u"ABC"}}));  // (50 - 21) / 2 = 14.5 -> 14
}

// The whole pipeline, with an encoder that paints nothing (barType 20, past
// the last enumerator).
TEST_F(ControlTest, PaintWithoutEncoderPrintsTheTextAtTheLeftMargin) {
  surface.fixedWidth = 7;
  surface.fixedHeight = 13;
  // Lsize has to survive because no formula replaces it, and it gives the height 100 x 0.45 = 45.
  // The text and symbol end set below must be overwritten.
  st().Lsize = 100;
  st().displayText = u"stale";
  st().barsymbolEnd = 99;
  for (const barcode::i32 type : {20, -1}) {
    surface.prints.clear();
    const int clears = surface.clears;
    control.barType(type);
    control.paintBarcode();
    EXPECT_EQ(surface.clears, clears + 1);
    EXPECT_EQ(st().Lsize, 100);
    EXPECT_EQ(st().barDrawHeight, 45);
    // Nothing moves currentX, so the symbol ends where it starts, at the left margin 10. With no
    // width to centre in, the text starts there too, in row 10 + 45 + 4 = 59.
    EXPECT_EQ(st().barsymbolEnd, 10);
    EXPECT_EQ(st().currentX, 10);
    EXPECT_EQ(st().barTop, 10);
    EXPECT_EQ(st().displayText, u"qwwhkm1234sdgk");
    EXPECT_EQ(surface.prints, (std::vector<Printed>{{10, 59, u"qwwhkm1234sdgk"}}));
  }
  // Only text pixels: no bar anywhere.
  const host::Picture p = surface.image();
  // Row 30 lies inside the bar area, 10 to 54, and above the text row, so a painted bar would show
  // here.
  for (int x = 0; x < p.width(); ++x) EXPECT_EQ(p.pixel(x, 30), 0xFFFFFFu) << x;
}

}  // namespace
