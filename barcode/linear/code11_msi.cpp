// Code 11 (USD-8) with its C and K check characters, and MSI (Modified
// Plessey) with the modulo-10 check digit.

#include <string>
#include <string_view>
#include <vector>

#include "barcode/core/linovarx.h"
#include "barcode/core/tables.h"
#include "barcode/linear/rows.h"
#include "common/int16.h"

namespace barcode {

namespace {

// Code 11 character patterns, USD-8 (the character set table): five
// widths (bar, space, bar, space, bar), "n" narrow, "w" wide. The pair index
// is the character's value in the check sums.
constexpr std::u16string_view kCode11 =
    u"0ünnnnwü1üwnnnwü2ünwnnwü3üwwnnnü4ünnwnwü5üwnwnnü6ünwwnnü7ünnnwwü8üwnnwnü9üwnnnnü-ünnwnn";
static_assert(entriesIn(kCode11) == 2 * 11);

// MSI digit patterns: the digit's four bits, most significant first, a 1 as
// wide bar + narrow space ("wn"), a 0 as narrow bar + wide space ("nw").
constexpr std::u16string_view kMsi =
    u"0ünwnwnwnwü1ünwnwnwwnü2ünwnwwnnwü3ünwnwwnwnü4ünwwnnwnwü"
    u"5ünwwnnwwnü6ünwwnwnnwü7ünwwnwnwnü8üwnnwnwnwü9üwnnwnwwn";
static_assert(entriesIn(kMsi) == 2 * 10);

constexpr i16 kCode11Count = 11;
constexpr i16 kMsiCount = 10;

// Weighted modulo-11 sum of Code 11: the rightmost value has weight 1, the
// weights rise to `maxWeight` and start again at 1.
long weightedMod11(const std::vector<i16>& values, long maxWeight) {
  long sum = 0, weight = 1;
  for (auto it = values.rbegin(); it != values.rend(); ++it) {
    sum = (sum + weight * *it) % 11;
    weight = weight == maxWeight ? 1 : weight + 1;
  }
  return sum;
}

// The MSI modulo-10 check digit for the digits of `text` (other characters
// take no part). The digits at odd places from the right form a number N;
// the digit sum of 2 x N is taken digit by digit (the digit sum of 2 x d for
// each digit d of N, carries included), so any length is exact.
int msiCheck(const std::u16string& text) {
  std::vector<int> digits;
  for (char16_t ch : text)
    if (ch >= u'0' && ch <= u'9') digits.push_back(ch - u'0');
  long s = 0;
  bool odd = true;  // the rightmost digit is at place 1
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    s += odd ? (2 * *it) / 10 + (2 * *it) % 10 : *it;
    odd = !odd;
  }
  return static_cast<int>((10 - s % 10) % 10);
}

}  // namespace

const PatternTable& code11Table() {
  static const PatternTable t = buildTable(kCode11, kCode11Count);
  return t;
}

const PatternTable& msiTable() {
  static const PatternTable t = buildTable(kMsi, kMsiCount);
  return t;
}

// Each character counts as 2 wide and 3 narrow elements. The rule counts the
// data, start, stop and one character more, and another (d) when there is a
// check character or more than ten characters.
i16 code11Length(const LengthTerms& t) {
  constexpr std::int64_t kFrameCharacters = 3;
  const std::int64_t d = (t.n > 10 || t.state.barcheckCharacter) ? 1 : 0;
  const std::int64_t characterWidth = 2 * t.N + 3;
  return common::to16(characterWidth * (t.n + d + kFrameCharacters) * t.X);
}

// Each digit is four bits of a wide and a narrow element; start is a 1 bit
// (wide bar, narrow space), stop narrow bar, wide space, narrow bar.
i16 msiLength(const LengthTerms& t) {
  const std::int64_t digitWidth = 4 * t.N + 4;
  const std::int64_t start = t.N + 1;
  const std::int64_t stop = t.N + 2;
  return common::to16(digitWidth * (t.n + t.c) * t.X + start * t.X + stop * t.X);
}

void LinovarX::paintCODE11() {
  const PatternTable& table = code11Table();
  // Every data and check character ends in a narrow inter-character space.
  const std::u16string colours = u"bwbwbw";
  paintChar(u"bwbwbw", u"nnwwnn");  // start and its space

  const std::u16string text = s_.barcode;
  std::vector<i16> values;
  for (char16_t ch : text) {
    const i16 value = findChar(table, kCode11Count, std::u16string(1, ch));
    if (value >= 0) values.push_back(value);
  }
  const auto checkC = static_cast<i16>(weightedMod11(values, 10));
  values.push_back(checkC);
  const auto checkK = static_cast<i16>(weightedMod11(values, 9));
  values.pop_back();

  for (char16_t ch : text) {
    const i16 value = findChar(table, kCode11Count, std::u16string(1, ch));
    if (value < 0) {  // not a Code 11 character: dropped
      ++s_.skippedCharacters;
      continue;
    }
    paintChar(colours, table.pattern(value) + u"n");
  }
  if (s_.barcheckCharacter) {
    paintChar(colours, table.pattern(checkC) + u"n");
    s_.displayText = s_.barcode + table.key(checkC);
    // K only for texts of more than ten characters (every character counts).
    if (text.size() > 10) {
      paintChar(colours, table.pattern(checkK) + u"n");
      s_.displayText += table.key(checkK);
    }
  }
  paintChar(u"bwbwb", u"nnwwn");  // stop
}

void LinovarX::paintMSI() {
  const PatternTable& table = msiTable();
  const std::u16string colours = u"bwbwbwbw";
  paintChar(u"bw", u"wn");  // start: a 1 bit

  const std::u16string text = s_.barcode;
  for (char16_t ch : text) {
    const i16 value = findChar(table, kMsiCount, std::u16string(1, ch));
    if (value < 0) {  // not a digit: dropped
      ++s_.skippedCharacters;
      continue;
    }
    paintChar(colours, table.pattern(value));
  }
  if (s_.barcheckCharacter) {
    const int check = msiCheck(text);
    paintChar(colours, table.pattern(check));
    s_.displayText = s_.barcode + table.key(check);
  }
  paintChar(u"bwb", u"nwn");  // stop
}

}  // namespace barcode
