// The two-of-five family: Interleaved 2 of 5 (ISO/IEC 16390), Industrial
// 2 of 5 and Matrix 2 of 5, all drawn from one digit table.

#include <string>
#include <string_view>

#include "barcode/core/linovarx.h"
#include "barcode/core/tables.h"
#include "barcode/linear/rows.h"
#include "common/int16.h"

namespace barcode {

namespace {

// Two-of-five digit patterns, the digit table of ISO/IEC 16390 (the same
// five widths serve Industrial and Matrix 2 of 5): "n" narrow, "w" wide, two
// wide in each.
constexpr std::u16string_view kTwoOfFive =
    u"0ünnwwnü1üwnnnwü2ünwnnwü3üwwnnnü4ünnwnwü5üwnwnnü6ünwwnnü7ünnnwwü8üwnnwnü9ünwnwn";
static_assert(entriesIn(kTwoOfFive) == 2 * 10);

constexpr i16 kDigitCount = 10;

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The two-of-five modulo-10 check digit, weights 3 and 1: from the last digit
// leftwards, digits alternate between the odd group (weight 3) and
// the even group. Characters that are not digits take no part.
char16_t check3131(const std::u16string& text) {
  long odd = 0, even = 0;
  bool oddPlace = true;
  for (auto it = text.rbegin(); it != text.rend(); ++it) {
    if (!isDigit(*it)) continue;
    (oddPlace ? odd : even) += *it - u'0';
    oddPlace = !oddPlace;
  }
  return static_cast<char16_t>(u'0' + (10 - (3 * odd + even) % 10) % 10);
}

// The length rules of the family count each digit as 2 wide and 3 narrow
// elements and start and stop together as 7 narrow ones.
constexpr std::int64_t kStartStopNarrows = 7;
std::int64_t digitWidth(const LengthTerms& t) { return 2 * t.N + 3; }

}  // namespace

// Digits in pairs: an odd count (with the check digit) gets the leading zero
// the encoder adds.
i16 interleaved25Length(const LengthTerms& t) {
  std::int64_t digits = t.n + t.c;
  if (digits % 2 != 0) ++digits;
  const double pairs = static_cast<double>(digits) / 2.0;
  return common::round16(pairs * static_cast<double>(digitWidth(t) * t.X) +
                         static_cast<double>(kStartStopNarrows * t.X));
}

i16 twoOfFiveLength(const LengthTerms& t) {
  return common::to16(digitWidth(t) * (t.n + t.c) * t.X + kStartStopNarrows * t.X);
}

const PatternTable& int25Table() {
  static const PatternTable t = buildTable(kTwoOfFive, kDigitCount);
  return t;
}

// Interleaved 2 of 5: digits in pairs, the first of a pair in the bars, the
// second in the spaces. A character that is not a digit is skipped and takes
// no part in the check digit or in the pairing; the shown text keeps it.
void LinovarX::paintInterleaved25() {
  const PatternTable& table = int25Table();
  std::u16string working = s_.barcode;
  paintChar(u"bwbw", u"nnnn");

  std::size_t digits = 0;
  for (char16_t ch : working) digits += isDigit(ch);
  // An even number of digits in the end: a leading zero when the count (with
  // the check digit, if any) would be odd.
  if ((digits + (s_.barcheckCharacter ? 1 : 0)) % 2 != 0) working.insert(0, 1, u'0');
  if (s_.barcheckCharacter) working += check3131(working);

  std::u16string pair;
  for (char16_t ch : working) {
    if (!isDigit(ch)) {
      ++s_.skippedCharacters;
      continue;
    }
    pair += ch;
    if (pair.size() < 2) continue;
    const std::u16string& bars = table.pattern(findChar(table, kDigitCount, pair.substr(0, 1)));
    const std::u16string& spaces = table.pattern(findChar(table, kDigitCount, pair.substr(1, 1)));
    for (std::size_t k = 0; k < 5; ++k) {
      paintChar(u"b", bars.substr(k, 1));
      paintChar(u"w", spaces.substr(k, 1));
    }
    pair.clear();
  }
  paintChar(u"bwb", u"wnn");
  s_.displayText = working;
}

// Industrial 2 of 5: the five widths are all bars, each followed by a wide
// space. The check digit is drawn but not shown.
void LinovarX::paintIND25() {
  const PatternTable& table = int25Table();
  std::u16string working = s_.barcode;
  paintChar(u"bwbwbw", u"wwwwnw");
  if (s_.barcheckCharacter) working += check3131(working);
  for (char16_t ch : working) {
    const i16 value = findChar(table, kDigitCount, std::u16string(1, ch));
    if (value < 0) {  // not a digit: dropped
      ++s_.skippedCharacters;
      continue;
    }
    for (char16_t width : table.pattern(value)) {
      paintChar(u"b", std::u16string(1, width));
      paintChar(u"w", u"w");
    }
  }
  paintChar(u"bwbwb", u"wwnww");
}

// Matrix 2 of 5: bar, space, bar, space, bar from the five widths, then a
// narrow space. It has no check digit.
void LinovarX::paintMAT25() {
  const PatternTable& table = int25Table();
  const std::u16string text = s_.barcode;
  paintChar(u"bwbwbw", u"wnnnnn");
  for (char16_t ch : text) {
    const i16 value = findChar(table, kDigitCount, std::u16string(1, ch));
    if (value < 0) {  // not a digit: dropped
      ++s_.skippedCharacters;
      continue;
    }
    paintChar(u"bwbwbw", table.pattern(value) + u"n");
  }
  paintChar(u"bwbwbw", u"wnnnnn");
}

}  // namespace barcode
