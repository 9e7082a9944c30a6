// EAN-13, UPC-A, EAN-8, UPC-E and the add-ons, read back from the pixels and
// compared with module strings built from the standard's number sets.

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "barcode/core/linovarx.h"
#include "barcode/upcean/upcean.h"
#include "common/error.h"
#include "tests/barcode/upcean/fixture.h"

namespace {

using namespace upcean_test;
using barcode::EAN13;
using barcode::EAN8;
using barcode::UPCA;
using barcode::UPCE;

// Paints the retail symbols on a recording surface and checks the pixels, the printed texts and
// what painting leaves in the control's state. A test sets fields through state(), paints, then
// reads the same state back: the completed number, the guard and add-on positions, the skipped
// characters. Warnings are asked for after a paint, because they speak of the symbol just drawn.
// The helper here turns a RuntimeError from painting into its number and returns 0 when painting
// finishes; an exception of another type passes through and fails the test.
int errorOfPaint(barcode::LinovarX& c) {
  try {
    c.paintBarcode();
  } catch (const common::RuntimeError& e) {
    return e.number();
  }
  return 0;
}

// The weights run 3, 1, 3 from the last character, so one routine serves every length. For 7351353
// the sum is 9 + 5 + 9 + 1 + 15 + 3 + 21 = 63, and 7 completes it to 70. An empty text sums to 0
// and gives 0, not 10. Five spaces count -16 each with weights adding up to 11: -176 leaves a
// remainder of -6, and 10 + 6 gives the two-character result 16.
TEST(UpceanCheck, Gs1ModuloTenWithoutValidation) {
  struct Case {
    const char16_t* data;
    const char16_t* check;
  } cases[] = {
      {u"400638133393", u"1"},  // EAN-13
      {u"03600029145", u"2"},   // UPC-A
      {u"7351353", u"7"},       // EAN-8
      {u"12345678901", u"2"},
      {u"", u"0"},
      {u"     ", u"16"},  // below "0": a negative remainder gives 10 - r
      {u"A", u"9"},       // "A" counts 17: 3 x 17 = 51
  };
  // One EAN-13 control checks the data of all the kinds: the result depends on the characters
  // passed in, not on barType.
  Fixture f(EAN13);
  for (const auto& c : cases) EXPECT_EQ(f.control.UPCEANCheck(c.data), c.check) << std::u16string(c.data).size();
}

// The four symbols from their short forms: the completed number, the modules
// of the bars and of the guard-only row, the guard positions.
TEST(UpceanSymbols, ModulesFromTheStandardsNumberSets) {
  // What the digits look like in the row below the normal bars, where only guards reach: six
  // digits of 7 modules, or four, read as spaces.
  const std::string zeros42(42, '0'), zeros28(28, '0');
  struct Case {
    const char* name;
    std::int32_t type;
    std::u16string input;
    // Becomes barUPCESytem. It matters to the UPC-E rows alone: the same number drawn with system
    // 1 swaps each odd parity for even and each even for odd, while the six digits stay the same.
    std::int32_t system;
    std::u16string completed;
    std::u16string displayText;  // empty: the control shows barcode
    // The first digit of an EAN-13 has no modules of its own; it shows only in the choice of sets
    // A and B for the left half, which is why the strings start from the second digit.
    std::string bars;
    std::string guards;
    // Characters of the completed number that the symbol leaves out, such as the fourteenth of an
    // EAN-13 text. An EAN-13's first digit and the digits UPC-E suppresses are not counted.
    int skipped;
  } cases[] = {
      {"EAN-13 first digit 4: BAABB", EAN13, u"400638133393", 1, u"4006381333931", u"",
       kNormalGuard + digitsModules("006381", "ABAABB") + kCentreGuard + digitsModules("333931", "CCCCCC") +
           kNormalGuard,
       kNormalGuard + zeros42 + kCentreGuard + zeros42 + kNormalGuard, 0},
      {"EAN-13 of a leading 0 is UPC-A", EAN13, u"0036000291452", 1, u"0036000291452", u"",
       kNormalGuard + digitsModules("036000", "AAAAAA") + kCentreGuard + digitsModules("291452", "CCCCCC") +
           kNormalGuard,
       kNormalGuard + zeros42 + kCentreGuard + zeros42 + kNormalGuard, 0},
      {"EAN-13 draws the first 13 of 14", EAN13, u"40063813339319", 1, u"40063813339319", u"",
       kNormalGuard + digitsModules("006381", "ABAABB") + kCentreGuard + digitsModules("333931", "CCCCCC") +
           kNormalGuard,
       kNormalGuard + zeros42 + kCentreGuard + zeros42 + kNormalGuard, 1},
      {"UPC-A", UPCA, u"03600029145", 1, u"036000291452", u"",
       kNormalGuard + digitsModules("036000", "AAAAAA") + kCentreGuard + digitsModules("291452", "CCCCCC") +
           kNormalGuard,
       kNormalGuard + zeros42 + kCentreGuard + zeros42 + kNormalGuard, 0},
      {"EAN-8", EAN8, u"7351353", 1, u"73513537", u"",
       kNormalGuard + digitsModules("7351", "AAAA") + kCentreGuard + digitsModules("3537", "CCCC") + kNormalGuard,
       kNormalGuard + zeros28 + kCentreGuard + zeros28 + kNormalGuard, 0},
      {"UPC-E number system 0", UPCE, u"04210000526", 0, u"042100005264", u"425261",
       kNormalGuard + digitsModules("425261", "EOEEOO") + kUpceGuard, kNormalGuard + zeros42 + kUpceGuard, 0},
      {"UPC-E ignores characters after the check digit", UPCE, u"0421000052649", 0, u"0421000052649", u"425261",
       kNormalGuard + digitsModules("425261", "EOEEOO") + kUpceGuard, kNormalGuard + zeros42 + kUpceGuard, 1},
      {"UPC-E number system 1", UPCE, u"04210000526", 1, u"042100005264", u"425261",
       kNormalGuard + digitsModules("425261", "OEOOEE") + kUpceGuard, kNormalGuard + zeros42 + kUpceGuard, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.bars.size(), c.guards.size());
    for (std::int16_t x : {1, 2, 3}) {
      Fixture f(c.type);
      f.state().Xsize = x;
      f.state().barcode = c.input;
      f.state().barUPCESytem = c.system == 0 ? u"0" : u"1";
      f.control.paintBarcode();
      const auto& s = f.state();
      EXPECT_EQ(s.barcode, c.completed);
      EXPECT_EQ(s.displayText, c.displayText.empty() ? c.completed : c.displayText);
      EXPECT_EQ(f.barRow(static_cast<int>(c.bars.size())), c.bars) << "Xsize " << x;
      EXPECT_EQ(f.guardRow(static_cast<int>(c.guards.size())), c.guards) << "Xsize " << x;
      // With the margin of 20, an EAN-13 of 95 modules at Xsize 2 ends at 20 + 190 = 210. The end
      // is exclusive: it is the first unit after the right guard.
      EXPECT_EQ(s.barsymbolEnd, s.barleftMargin + static_cast<int>(c.bars.size()) * x);
      EXPECT_EQ(s.barleftGuardBar, s.barleftMargin + 3 * x);
      // UPC-E closes with the six-module guard 010101, the others with the three-module 101.
      EXPECT_EQ(s.barrightGuardStart, s.barsymbolEnd - (c.type == UPCE ? 6 : 3) * x);
      // UPC-E has no centre guard, so there are no centre positions to check. For the others the
      // 11 modules taken off are the two outer guards of 3 and the centre guard of 5: (95 - 11) /
      // 2 = 42 and (67 - 11) / 2 = 28.
      if (c.type != UPCE) {
        const int half = (static_cast<int>(c.bars.size()) - 11) / 2;  // 42 or 28 modules
        EXPECT_EQ(s.barcenterGuardStart, s.barleftGuardBar + half * x);
        EXPECT_EQ(s.barcenterGuardEnd, s.barcenterGuardStart + 5 * x);
      }
      EXPECT_EQ(s.skippedCharacters, c.skipped);
      // Completing the number is no property change: no notification, no
      // refresh, even at design time.
      EXPECT_TRUE(f.container.changes.empty());
      EXPECT_EQ(f.surface.refreshes, 0);
    }
  }
}

TEST(UpceanSymbols, CompletedNumberPersistsAndIsNotAppendedAgain) {
  Fixture f(EAN13);
  f.state().barHeight = 0;
  f.state().barcode = u"400638133393";
  f.control.paintBarcode();
  EXPECT_EQ(f.control.barcode(), u"4006381333931");
  EXPECT_EQ(f.control.Lsize(), 95);  // sized from the 12 characters before the check digit
  f.control.paintBarcode();
  EXPECT_EQ(f.control.barcode(), u"4006381333931");
  // The second paint starts from the stored 13 characters, so the size grows from 12 x 7 + 11 = 95
  // to 13 x 7 + 11 = 102, though the number itself no longer changes.
  EXPECT_EQ(f.control.Lsize(), 102);
  // Switching the check character off does not take back the digit already appended: the completed
  // number has replaced the text the caller gave.
  f.control.barcheckCharacter(false);
  f.control.paintBarcode();
  EXPECT_EQ(f.control.barcode(), u"4006381333931");
}

// A text one short of full length is completed only when the check character is on, and a shorter
// one is not completed at all. Such a text raises no error: it stays as given, all its characters
// count as skipped and the symbol ends where it starts, at the left margin.
TEST(UpceanSymbols, TooShortDrawsNothing) {
  struct Case {
    std::int32_t type;
    std::u16string text;
    bool check;
  } cases[] = {
      {EAN13, u"400638133393", false}, {EAN13, u"40063", true},       {EAN8, u"7351353", false},
      {UPCE, u"04210000526", false},   {UPCE, u"0421000052", true}, {EAN13, u"", true},
  };
  for (const auto& c : cases) {
    Fixture f(c.type);
    f.state().barcode = c.text;
    f.state().barcheckCharacter = c.check;
    f.control.paintBarcode();
    EXPECT_FALSE(f.anyInk()) << f.state().barType << " " << c.text.size();
    EXPECT_EQ(f.state().barcode, c.text);
    EXPECT_EQ(f.state().barsymbolEnd, f.state().barleftMargin);
    EXPECT_EQ(f.state().skippedCharacters, static_cast<int>(c.text.size()));
  }
}

// UPC-A checks no length: every character is drawn; the centre guard only
// follows a sixth character.
TEST(UpceanSymbols, UpcaDrawsEveryCharacter) {
  Fixture f(UPCA);
  f.state().barcode = u"03600029145";
  f.state().barcheckCharacter = false;
  f.control.paintBarcode();
  // Eleven digits without a check digit: six on the left, the centre guard, then only five on the
  // right, so the symbol is 88 modules wide instead of 95.
  EXPECT_EQ(f.barRow(3 + 42 + 5 + 35 + 3), kNormalGuard + digitsModules("036000", "AAAAAA") + kCentreGuard +
                                               digitsModules("29145", "CCCCC") + kNormalGuard);

  Fixture empty(UPCA);
  empty.state().barcode = u"";
  // A marker to show that painting leaves the centre position alone when there is no sixth
  // character. The check character is still on for this control, yet the empty text gets no digit
  // and only the two outer guards are drawn.
  empty.state().barcenterGuardStart = -1;
  empty.control.paintBarcode();
  EXPECT_EQ(empty.barRow(6), kNormalGuard + kNormalGuard);
  EXPECT_EQ(empty.state().barsymbolEnd, empty.state().barleftMargin + 6);
  EXPECT_EQ(empty.state().barcenterGuardStart, -1);
}

// A character that is no digit stops the drawing there with error 9; the
// positions of the guards not reached keep their earlier values.
TEST(UpceanSymbols, NonDigitStopsWithError9) {
  struct Case {
    const char* name;
    std::int32_t type;
    std::u16string text;
    std::u16string supplement;
    // Tells how far the painting got. The centre guard follows the left half, so a letter in the
    // right half leaves its end recorded, and one in the left half does not. UPC-E has no such
    // guard, so its row expects none.
    bool centreEndWritten;
    bool mainComplete;  // right guard painted, add-on begun
  } cases[] = {
      {"EAN-13 letter in the eighth position", EAN13, u"4006381A33931", u"", true, false},
      {"EAN-8 letter in the left half", EAN8, u"73A13537", u"", false, false},
      {"UPC-A letter in the right half", UPCA, u"0360002914X2", u"", true, false},
      {"UPC-E letter among the data", UPCE, u"042100005A64", u"", false, false},
      {"add-on 1A", EAN13, u"4006381333931", u"1A", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.type);
    auto& s = f.state();
    s.barcode = c.text;
    s.barsupplement = c.supplement;
    s.barUPCEANSupplement2 = !c.supplement.empty();
    // No real position is -1, so a field that still holds it after the paint was not reached.
    s.barcenterGuardEnd = s.barrightGuardStart = s.barsupStart = s.barsupEnd = -1;
    EXPECT_EQ(errorOfPaint(f.control), common::kSubscriptOutOfRange);
    EXPECT_TRUE(f.anyInk());  // what was painted stays
    EXPECT_EQ(s.barcenterGuardEnd != -1, c.centreEndWritten);
    EXPECT_EQ(s.barrightGuardStart != -1, c.mainComplete);
    EXPECT_EQ(s.barsupStart != -1, c.mainComplete);
    // The end of the add-on is recorded only once its digits are done. The last row has a start
    // but no end, because its second character stops the drawing.
    EXPECT_EQ(s.barsupEnd, -1);
  }
}

// The zero-suppression rules, by the end of the manufacturer number; a number
// they cannot represent is refused with error 5 before anything is drawn.
TEST(UpceCompression, RulesAndRefusals) {
  // Digits are counted from 1, the number system being the first. For 012300000468 the
  // manufacturer number 12300 ends in 300: digits 2 to 4 give 123, digits 10 and 11 give 46, and a
  // final 3 names the rule, so the data is 123463. A reader needs that last digit to put the zeros
  // back, hence the refusal when a digit that would be dropped is not 0.
  struct Case {
    std::u16string upca;
    std::u16string data;  // empty: refused with error 5
  } cases[] = {
      {u"042100005264", u"425261"},  // manufacturer ends 100: digits 2, 3, 9, 10, 11, 4
      {u"012300000468", u"123463"},  // ends 300: 2, 3, 4, 10, 11, "3"
      {u"012340000053", u"123454"},  // ends 40: 2, 3, 4, 5, 11, "4"
      {u"012345000058", u"123455"},  // ends 5: 2 to 6, 11
      {u"012345000096", u"123459"},
      {u"042100105264", u""},  // product digits 7 and 8 must be 0
      {u"012300001468", u""},  // 7 to 9
      {u"012340000153", u""},  // 7 to 10
      {u"012345100058", u""},  // 7 to 10
      {u"012345000048", u""},  // last digit 0 to 4 with a manufacturer not ending in 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.upca.begin(), c.upca.end()));
    Fixture f(UPCE);
    f.state().barcode = c.upca;
    f.state().barUPCESytem = u"0";
    if (c.data.empty()) {
      EXPECT_EQ(errorOfPaint(f.control), common::kInvalidArgument);
      // Unlike the error for a letter, which leaves a partly painted symbol, this refusal comes
      // before the first bar.
      EXPECT_FALSE(f.anyInk());
    } else {
      f.control.paintBarcode();
      EXPECT_EQ(f.state().displayText, c.data);
    }
  }
}

// With letters in the manufacturer number no rule applies, and that is not an error: the start and
// end guards are drawn next to each other, 3 + 6 = 9 modules, and all twelve characters count as
// skipped.
TEST(UpceCompression, NoRuleForNonDigitsDrawsTheGuardsOnly) {
  Fixture f(UPCE);
  f.state().barcode = u"012AB0000058";
  f.control.paintBarcode();
  EXPECT_EQ(f.barRow(9), kNormalGuard + kUpceGuard);
  EXPECT_EQ(f.state().displayText, u"012AB0000058");  // no data: the control shows barcode
  EXPECT_EQ(f.state().skippedCharacters, 12);
}

TEST(UpceanWarnings, WhenBarUpceSystemDisagreesWithTheNumber) {
  struct Case {
    std::u16string code;
    std::int32_t system;
    bool warns;
  } cases[] = {
      {u"042100005264", 0, false}, {u"042100005264", 1, true}, {u"142100005261", 1, false},
      {u"142100005261", 0, true},  {u"242100005268", 1, true}, {u"04210000526", 1, false},  // nothing drawn
  };
  for (const auto& c : cases) {
    Fixture f(UPCE);
    f.state().barcode = c.code;
    // Off, so that the 11-digit row stays too short and draws nothing; with it on, the number
    // would be completed, drawn with system 1 and warned about.
    f.state().barcheckCharacter = false;
    f.state().barUPCESytem = c.system == 0 ? u"0" : u"1";
    f.control.paintBarcode();
    const auto w = barcode::upceanWarnings(f.control);
    ASSERT_EQ(w.size(), c.warns ? 1u : 0u) << std::string(c.code.begin(), c.code.end()) << " " << c.system;
    if (c.warns) {
      EXPECT_NE(w[0].find("barUPCESytem"), std::string::npos) << w[0];
    }
  }
  // The same kind of mismatch, a leading 0 against system 1, means nothing for an EAN-13, which
  // does not use barUPCESytem.
  Fixture other(EAN13);
  other.state().barcode = u"0036000291452";
  other.state().barUPCESytem = u"1";
  other.control.paintBarcode();
  EXPECT_TRUE(barcode::upceanWarnings(other.control).empty());
}

// Symbols that draw but will not scan as meant: a UPC-E whose check digit
// is not the one its digits give (as for EAN-13), and an add-on further
// than the 12 modules GS1 allows.
TEST(UpceanWarnings, AWrongUpceCheckDigitAndAFarAddOn) {
  struct Case {
    const char* name;
    std::int32_t type;
    std::u16string code;
    // The separation is in surface units and the limit in modules, so Xsize decides: 24 units at
    // Xsize 2 are exactly 12 modules and still allowed, while 25 are 12.5 and bring the warning.
    std::int16_t xsize, separation;
    bool addOn;
    const char* warning;  // nullptr: none
  } cases[] = {
      {"UPC-E right", UPCE, u"042100005264", 1, 10, false, nullptr},
      {"UPC-E wrong", UPCE, u"042100005263", 1, 10, false, "check digit should be 4, not 3"},
      {"UPC-E wrong, characters after 12", UPCE, u"0421000052631", 1, 10, false, "check digit should be 4, not 3"},
      {"UPC-E completed", UPCE, u"04210000526", 1, 10, false, nullptr},
      {"gap 12 modules", EAN13, u"4006381333931", 1, 12, true, nullptr},
      {"gap 13 modules", EAN13, u"4006381333931", 1, 13, true,
       "the add-on is drawn 13 modules after the symbol (barsupSeparation 13); beyond 12 modules readers may miss "
       "the add-on"},
      {"gap 12 modules at Xsize 2", UPCA, u"036000291452", 2, 24, true, nullptr},
      {"gap 12 and a half", UPCA, u"036000291452", 2, 25, true,
       "the add-on is drawn 12 and a part modules after the symbol (barsupSeparation 25); beyond 12 modules "
       "readers may miss the add-on"},
      {"no add-on, far", EAN13, u"4006381333931", 1, 40, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.type, 600);
    f.state().barcode = c.code;
    f.state().Xsize = c.xsize;
    f.state().barsupSeparation = c.separation;
    f.state().barUPCEANSupplement2 = c.addOn;
    f.state().barUPCESytem = u"0";
    f.control.paintBarcode();
    const auto w = barcode::upceanWarnings(f.control);
    if (!c.warning) {
      EXPECT_TRUE(w.empty()) << (w.empty() ? "" : w[0]);
    } else {
      ASSERT_EQ(w.size(), 1u);
      EXPECT_EQ(w[0], c.warning);
    }
  }
}

// Add-ons: parity, widths, the gap, bars as tall as the guards, and where the
// digits come from without barsupplement.
TEST(UpceanAddOns, ParityWidthAndDigits) {
  // The fixed parts of an add-on. With digits of 7 modules, two digits take 4 + 7 + 2 + 7 = 20
  // modules and five take 4 + 35 + 4 x 2 = 47; there is no guard at the end.
  const std::string start = "1011", delineator = "01";
  // Takes the digits and their parities, one letter each. The parities follow from the value
  // modulo 4: 34 leaves 2, which is EO, and 15 leaves 3, which is EE.
  auto two = [&](const std::string& d, const std::string& p) {
    return start + digitsModules(d.substr(0, 1), p.substr(0, 1)) + delineator +
           digitsModules(d.substr(1, 1), p.substr(1, 1));
  };
  // Here a weighted sum picks the parities: the first, third and fifth digits count 3, the others
  // 9. For 24695 that is 3 x 13 + 9 x 13 = 156, and its last digit, 6, stands for OOOEE.
  auto five = [&](const std::string& d, const std::string& p) {
    std::string m = start;
    for (int i = 0; i < 5; ++i) {
      if (i > 0) m += delineator;
      m += digitsModules(d.substr(i, 1), p.substr(i, 1));
    }
    return m;
  };
  struct Case {
    const char* name;
    std::int32_t type;
    std::u16string code;
    bool sup2, sup5;
    // When empty, the control takes the digits from the main number, starting at the third. UPC-E
    // takes them from its six data digits instead, starting at the first: 425261 gives 42.
    std::u16string supplement;
    std::u16string shownText;
    std::string modules;  // empty: no add-on drawn
  } cases[] = {
      {"12 OO", EAN13, u"4006381333931", true, false, u"12", u"12", two("12", "OO")},
      {"13 OE", EAN13, u"4006381333931", true, false, u"13", u"13", two("13", "OE")},
      {"34 EO", EAN13, u"4006381333931", true, false, u"34", u"34", two("34", "EO")},
      {"15 EE", EAN13, u"4006381333931", true, false, u"15", u"15", two("15", "EE")},
      {"24695 OOOEE", UPCA, u"036000291452", false, true, u"24695", u"24695", five("24695", "OOOEE")},
      {"52495 EOEOO", UPCA, u"036000291452", false, true, u"52495", u"52495", five("52495", "EOEOO")},
      {"both flags: two digits", EAN13, u"4006381333931", true, true, u"12", u"12", two("12", "OO")},
      {"EAN-13 digits 3 and 4", EAN13, u"4006381333931", true, false, u"", u"06", two("06", "EO")},
      {"EAN-13 digits 3 to 7", EAN13, u"4006381333931", false, true, u"", u"06381", five("06381", "OEOOE")},
      {"EAN-8 digits 3 and 4", EAN8, u"73513537", true, false, u"", u"51", two("51", "EE")},
      {"UPC-A digits 3 and 4", UPCA, u"036000291452", true, false, u"", u"60", two("60", "OO")},
      {"UPC-A digits 3 to 7", UPCA, u"036000291452", false, true, u"", u"60002", five("60002", "OEEOO")},
      {"UPC-E data 1 and 2", UPCE, u"042100005264", true, false, u"", u"42", two("42", "EO")},
      {"wrong length", EAN13, u"4006381333931", true, false, u"123", u"123", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::int16_t x : {1, 2}) {
      Fixture f(c.type, 600);
      auto& s = f.state();
      s.Xsize = x;
      s.barcode = c.code;
      s.barUPCESytem = u"0";
      s.barUPCEANSupplement2 = c.sup2;
      s.barUPCEANSupplement5 = c.sup5;
      s.barsupplement = c.supplement;
      s.barsupStart = s.barsupEnd = -1;
      f.control.paintBarcode();
      // The text is set even when its length is wrong and no add-on is drawn, so it does not prove
      // that there are bars; barsupStart does.
      EXPECT_EQ(s.supplementText, c.shownText);
      const auto warnings = barcode::upceanWarnings(f.control);
      if (c.modules.empty()) {
        EXPECT_EQ(s.barsupStart, -1);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("add-on"), std::string::npos) << warnings[0];
        continue;
      }
      EXPECT_TRUE(warnings.empty());
      const int n = static_cast<int>(c.modules.size());
      // Testing sup2 first matches the control: with both switches on, the 2-digit add-on wins.
      EXPECT_EQ(n, c.sup2 ? 20 : 47);
      const int gap = std::max<int>(s.barsupSeparation, 7 * x);  // at least 7 modules
      EXPECT_EQ(s.barsupStart, s.barsymbolEnd + gap);
      EXPECT_EQ(s.barsupEnd, s.barsupStart + n * x);
      // The gap is counted in surface units, so it is read one pixel at a time: 14 zeros at Xsize
      // 2 with the default separation of 10.
      EXPECT_EQ(f.modules(s.barsymbolEnd, gap, s.bartopMargin + 20), std::string(gap, '0'));
      EXPECT_EQ(f.modules(s.barsupStart, n, s.bartopMargin + 20, x), c.modules) << "Xsize " << x;
      // The second row lies below the normal bars. Finding the same modules there shows that the
      // add-on's bars reach down as far as the guards.
      EXPECT_EQ(f.modules(s.barsupStart, n, s.bartopMargin + 45, x), c.modules) << "Xsize " << x;
      EXPECT_EQ(s.barsuplementTopMargin, 0);
    }
  }
}

TEST(UpceanAddOns, GapIsAtLeastSevenModules) {
  struct Case {
    // The larger of the separation and 7 x Xsize wins: 10 at Xsize 4 is raised to 28, 30 at Xsize
    // 2 stays, and 21 at Xsize 3 is exactly the minimum.
    std::int16_t xsize, separation, gap;
  } cases[] = {{1, 10, 10}, {2, 10, 14}, {4, 10, 28}, {2, 30, 30}, {3, 21, 21}, {1, 0, 7}};
  for (const auto& c : cases) {
    // Wider than the default surface because at Xsize 4 the symbol and its add-on end at 20 + 380
    // + 28 + 188 = 616.
    Fixture f(EAN13, 800);
    auto& s = f.state();
    s.Xsize = c.xsize;
    s.barsupSeparation = c.separation;
    s.barcode = u"4006381333931";
    s.barUPCEANSupplement5 = true;
    f.control.paintBarcode();
    EXPECT_EQ(s.barsupStart - s.barsymbolEnd, c.gap) << c.xsize << " " << c.separation;
    EXPECT_EQ(s.barsupSeparation, c.separation);  // the setting itself is kept
  }
}

TEST(UpceanAddOns, TextOffsetFollowsBarsupHeight) {
  Fixture f(EAN8);
  f.state().barcode = u"73513537";
  f.state().barUPCEANSupplement5 = true;
  f.state().barsupHeight = 0;
  f.control.paintBarcode();
  // Both results fit (1 - barsupHeight) x barDrawHeight: 0 moves the text down by one bar height,
  // 3 moves it up by two. The second paint on the same control also shows that the offset is
  // worked out afresh.
  EXPECT_EQ(f.state().barsuplementTopMargin, f.state().barDrawHeight);
  f.state().barsupHeight = 3;
  f.control.paintBarcode();
  EXPECT_EQ(f.state().barsuplementTopMargin, -2 * f.state().barDrawHeight);
}

// The split text layouts placed by the real encoders' guard positions, with
// "X" 7 units wide: margin 20, bottom row 20 + 40 + 4 = 64, add-on row
// 20 + 0 - 2 = 18.
TEST(UpceanText, SplitLayoutsAndAddOnRow) {
  using P = std::vector<testsupport::Printed>;
  struct Case {
    const char* name;
    std::int32_t type;
    std::u16string code;
    bool sup2, sup5;
    std::u16string supplement;
    std::int16_t xsize;
    // In the order of printing, the add-on's text first. A centring offset ending in a half goes
    // to the even neighbour, and it is rounded before the start is added: 3.5 becomes 4 and 23 + 4
    // = 27, whereas rounding 26.5 itself that way would give 26.
    P prints;
  } cases[] = {
      // halves 23..65 and 70..112; add-on 125..172: (47 - 35) / 2 = 6
      {"EAN-13", EAN13, u"400638133393", false, true, u"24695", 1,
       P{{131, 18, u"24695"}, {11, 64, u"4"}, {23, 64, u"006381"}, {70, 64, u"333931"}}},
      // halves 26..110 and 120..204: (84 - 42) / 2 = 21; add-on 224..318 after
      // the 7-module gap of 14 units: 29.5 -> 30
      {"EAN-13 Xsize 2", EAN13, u"400638133393", false, true, u"24695", 2,
       P{{254, 18, u"24695"}, {11, 64, u"4"}, {47, 64, u"006381"}, {141, 64, u"333931"}}},
      // (42 - 35) / 2 = 3.5 -> 4; the check digit at the end 115 + 3
      {"UPC-A", UPCA, u"03600029145", false, false, u"", 1,
       P{{13, 64, u"0"}, {27, 64, u"36000"}, {74, 64, u"29145"}, {118, 64, u"2"}}},
      // (84 - 35) / 2 = 24.5 -> 24
      {"UPC-A Xsize 2", UPCA, u"03600029145", false, false, u"", 2,
       P{{13, 64, u"0"}, {50, 64, u"36000"}, {144, 64, u"29145"}, {213, 64, u"2"}}},
      {"EAN-8", EAN8, u"7351353", false, false, u"", 1, P{{23, 64, u"7351"}, {56, 64, u"3537"}}},
      {"EAN-8 Xsize 2", EAN8, u"7351353", false, false, u"", 2, P{{40, 64, u"7351"}, {106, 64, u"3537"}}},
      // digits centred in 23..65; add-on 81..101: (20 - 14) / 2 = 3
      {"UPC-E", UPCE, u"04210000526", true, false, u"", 1, P{{84, 18, u"42"}, {11, 64, u"0"}, {23, 64, u"425261"}}},
      {"UPC-E Xsize 2", UPCE, u"04210000526", true, false, u"", 2,
       P{{149, 18, u"42"}, {11, 64, u"0"}, {47, 64, u"425261"}}},  // gap 14
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.type);
    // Set before painting, as the layout measures its texts while it paints. A constant width
    // keeps the expected positions independent of the fonts installed.
    f.surface.fixedWidth = 7;
    auto& s = f.state();
    s.Xsize = c.xsize;
    s.barcode = c.code;
    s.barUPCESytem = u"0";
    s.barUPCEANSupplement2 = c.sup2;
    s.barUPCEANSupplement5 = c.sup5;
    s.barsupplement = c.supplement;
    f.control.paintBarcode();
    EXPECT_EQ(f.surface.prints, c.prints);
  }
}

}  // namespace
