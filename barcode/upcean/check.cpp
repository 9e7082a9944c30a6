// The EAN/UPC check digit, the digit and parity tables and the drawing steps
// the four retail symbols and their add-ons share.

#include <string>
#include <string_view>

#include "barcode/core/linovarx.h"
#include "barcode/core/tables.h"
#include "barcode/upcean/patterns.h"
#include "common/int16.h"
#include "common/text.h"

namespace barcode {

namespace {

// Number sets A and C (their widths are equal; A is painted space first in a
// left half, C bar first in a right half), ISO/IEC 15420 symbol character
// encodation: the widths of the four elements of each digit, 7 modules.
constexpr std::u16string_view kSetA =
    u"0ü3211ü1ü2221ü2ü2122ü3ü1411ü4ü1132ü5ü1231ü6ü1114ü7ü1312ü8ü1213ü9ü3112";
static_assert(entriesIn(kSetA) == 2 * upcean::kDigitCount);

// Number set B (even parity), ISO/IEC 15420: each entry is its set A entry
// reversed.
constexpr std::u16string_view kSetB =
    u"0ü1123ü1ü1222ü2ü2212ü3ü1141ü4ü2311ü5ü1321ü6ü4111ü7ü2131ü8ü3121ü9ü2113";
static_assert(entriesIn(kSetB) == 2 * upcean::kDigitCount);

// Number sets of the characters 3 to 7 of an EAN-13, indexed by its leading
// digit, ISO/IEC 15420 (the leading digit is encoded by the number sets of the
// left half). The second character is always set A and is left out here.
constexpr std::u16string_view kEan13Parity =
    u"AAAAAüABABBüABBABüABBBAüBAABBüBBAABüBBBAAüBABABüBABBAüBBABA";
static_assert(entriesIn(kEan13Parity) == 10);

// UPC-E parity by check digit, GS1 General Specifications (UPC-E symbol
// character sets): "E" even (set B), "O" odd (set A); number system 0 ...
constexpr std::u16string_view kUpceParity0 =
    u"EEEOOOüEEOEOOüEEOOEOüEEOOOEüEOEEOOüEOOEEOüEOOOEEüEOEOEOüEOEOOEüEOOEOE";
static_assert(entriesIn(kUpceParity0) == 10);
// ... and number system 1, its complement.
constexpr std::u16string_view kUpceParity1 =
    u"OOOEEEüOOEOEEüOOEEOEüOOEEEOüOEOOEEüOEEOOEüOEEEOOüOEOEOEüOEOEEOüOEEOEO";
static_assert(entriesIn(kUpceParity1) == 10);

// Five-digit add-on parity by its check value, GS1 General Specifications
// (add-on symbols): "E" set B, "O" set A.
constexpr std::u16string_view kSup5Parity =
    u"EEOOOüEOEOOüEOOEOüEOOOEüOEEOOüOOEEOüOOOEEüOEOEOüOEOOEüOOEOE";
static_assert(entriesIn(kSup5Parity) == 10);

}  // namespace

const PatternTable& eanSetATable() {
  static const PatternTable t = buildTable(kSetA, upcean::kDigitCount);
  return t;
}

const PatternTable& eanSetCTable() {
  static const PatternTable t = buildTable(kSetA, upcean::kDigitCount);
  return t;
}

const PatternTable& eanSetBTable() {
  static const PatternTable t = buildTable(kSetB, upcean::kDigitCount);
  return t;
}

const PatternTable& ean13ParityTable() {
  static const PatternTable t = buildTable(kEan13Parity, 10);
  return t;
}

const PatternTable& upceParity0Table() {
  static const PatternTable t = buildTable(kUpceParity0, 10);
  return t;
}

const PatternTable& upceParity1Table() {
  static const PatternTable t = buildTable(kUpceParity1, 10);
  return t;
}

// Indexed directly by the check value, never searched: no entry count.
const PatternTable& sup5ParityTable() {
  static const PatternTable t = buildTable(kSup5Parity, 0);
  return t;
}

// GS1 modulo-10 check digit: weights 3 and 1 alternating from the rightmost
// data character. Nothing is validated: every character adds its code minus
// that of "0", so a character below "0" can make the sum negative, and the
// result is then 10 minus a negative remainder, "11" to "19".
std::u16string LinovarX::UPCEANCheck(const std::u16string& s) const {
  i16 odd = 0, even = 0;
  bool isOdd = true;
  for (auto it = s.rbegin(); it != s.rend(); ++it, isOdd = !isOdd) {
    const std::int64_t v = static_cast<std::int64_t>(*it) - u'0';
    if (isOdd)
      odd = common::add16(odd, v);
    else
      even = common::add16(even, v);
  }
  const i16 r = static_cast<i16>(common::add16(common::mul16(3, odd), even) % 10);  // sign of the dividend
  const int check = r == 0 ? 0 : 10 - r;
  return common::widen(std::to_string(check));
}

namespace upcean {

void notADigit(const std::u16string& text, std::size_t index, const std::string& what) {
  common::raise(common::kSubscriptOutOfRange, "Subscript out of range: '" + common::toUtf8(text.substr(index, 1)) +
                                                  "' at position " + std::to_string(index + 1) + what +
                                                  " is not a digit");
}

void paintDigit(LinovarX& c, const PatternTable& table, std::u16string_view colours, const std::u16string& text,
                std::size_t index, const std::string& what) {
  const i16 pair = table.findKey(text[index], kDigitCount);
  if (pair < 0) notADigit(text, index, what);
  c.paintChar(std::u16string(colours), table.pattern(pair));
}

void paintGuard(LinovarX& c, std::u16string_view colours, std::u16string_view widths) {
  c.paintGuardChar(std::u16string(colours), std::u16string(widths), c.state().barTop);
}

void appendCheckDigit(LinovarX& c, std::size_t dataLength) {
  State& s = c.state();
  if (s.barcode.size() == dataLength && s.barcheckCharacter) s.barcode += c.UPCEANCheck(s.barcode);
}

void paintSelectedAddOn(LinovarX& c, std::u16string two, std::u16string five) {
  const State& s = c.state();
  if (s.barUPCEANSupplement2)
    c.paintSup2(two);
  else if (s.barUPCEANSupplement5)
    c.paintSup5(five);
}

}  // namespace upcean

}  // namespace barcode
