// Code 93 and its full-ASCII form (AIM USS-93), with the check characters C
// and K.

#include <string_view>
#include <vector>

#include "barcode/core/linovarx.h"
#include "barcode/core/tables.h"
#include "barcode/linear/rows.h"
#include "common/int16.h"

namespace barcode {

namespace {

// Code 93 character patterns, AIM USS-93 (the character set table): six
// element widths in modules (bar, space, bar, space, bar, space), 9 modules in
// each. The pair index is the character's value in the check sums; "_1" to
// "_4" are the four shift characters ($), (%), (/), (+).
constexpr std::u16string_view kCode93 =
    u"0ü131112ü1ü111213ü2ü111312ü3ü111411ü4ü121113ü5ü121212ü6ü121311ü7ü111114ü"
    u"8ü131211ü9ü141111ü"
    u"Aü211113üBü211212üCü211311üDü221112üEü221211üFü231111üGü112113üHü112212ü"
    u"Iü112311üJü122112üKü132111üLü111123üMü111222üNü111321üOü121122üPü131121ü"
    u"Qü212112üRü212211üSü211122üTü211221üUü221121üVü222111üWü112122üXü112221ü"
    u"Yü122121üZü123111ü"
    u"-ü121131ü.ü311112ü ü311211ü$ü321111ü/ü112131ü+ü113121ü%ü211131ü"
    u"_1ü121221ü_2ü312111ü_3ü311121ü_4ü122211";
static_assert(entriesIn(kCode93) == 2 * 47);

// Full-ASCII Code 93, AIM USS-93 (the full ASCII table): the Code 93 text
// for each character code 0..127, a shift character and a letter, or the
// character itself.
constexpr std::u16string_view kCode93Ext =
    u"_2Uü_1Aü_1Bü_1Cü_1Dü_1Eü_1Fü_1Gü_1Hü_1Iü_1Jü_1Kü_1Lü_1Mü_1Nü_1Oü"  // codes 0..15
    u"_1Pü_1Qü_1Rü_1Sü_1Tü_1Uü_1Vü_1Wü_1Xü_1Yü_1Zü_2Aü_2Bü_2Cü_2Dü_2Eü"  // codes 16..31
    u" ü_3Aü_3Bü_3Cü_3Dü_3Eü_3Fü_3Gü_3Hü_3Iü_3Jü_3Kü_3Lü-ü.ü_3Oü"  // codes 32..47
    u"0ü1ü2ü3ü4ü5ü6ü7ü8ü9ü_3Zü_2Fü_2Gü_2Hü_2Iü_2Jü"  // codes 48..63
    u"_2VüAüBüCüDüEüFüGüHüIüJüKüLüMüNüOü"  // codes 64..79
    u"PüQüRüSüTüUüVüWüXüYüZü_2Kü_2Lü_2Mü_2Nü_2Oü"  // codes 80..95
    u"_2Wü_4Aü_4Bü_4Cü_4Dü_4Eü_4Fü_4Gü_4Hü_4Iü_4Jü_4Kü_4Lü_4Mü_4Nü_4Oü"  // codes 96..111
    u"_4Pü_4Qü_4Rü_4Sü_4Tü_4Uü_4Vü_4Wü_4Xü_4Yü_4Zü_2Pü_2Qü_2Rü_2Sü_2T";  // codes 112..127
static_assert(entriesIn(kCode93Ext) == 128);

constexpr i16 kCode93Count = 47;
constexpr std::u16string_view kColours = u"bwbwbw";
// Start is the start/stop pattern; stop is the same pattern and the closing
// one-module bar: 6 + 1 elements, 9 + 1 modules.
constexpr std::u16string_view kStartWidths = u"111141";
constexpr std::u16string_view kStopWidths = u"1111411";
constexpr std::u16string_view kStopColours = u"bwbwbwb";

// Weighted modulo-47 sum of AIM USS-93: the rightmost value has weight 1, the
// weights rise to `maxWeight` and start again at 1.
long weightedMod47(const std::vector<i16>& values, long maxWeight) {
  long sum = 0, weight = 1;
  for (auto it = values.rbegin(); it != values.rend(); ++it) {
    sum = (sum + weight * *it) % 47;
    weight = weight == maxWeight ? 1 : weight + 1;
  }
  return sum;
}

// Shared by both encoders: start, the symbol characters produced by `each`,
// C and K, stop. Characters follow each other with no gap.
template <class EachSymbol>
void paintCode93(LinovarX& c, EachSymbol each) {
  State& s = c.state();
  const PatternTable& table = code93Table();
  const std::u16string colours(kColours);

  c.paintChar(colours, std::u16string(kStartWidths));
  std::vector<i16> values;
  each([&](const std::u16string& symbol) {
    const i16 value = c.findChar(table, kCode93Count, symbol);
    if (value < 0) {  // not a Code 93 character: dropped
      ++s.skippedCharacters;
      return;
    }
    values.push_back(value);
    c.paintChar(colours, table.pattern(value));
  });
  const auto checkC = static_cast<i16>(weightedMod47(values, 20));
  values.push_back(checkC);
  const auto checkK = static_cast<i16>(weightedMod47(values, 15));
  // The two check characters are mandatory in Code 93 (AIM USS-93): readers
  // verify and strip them, and refuse a symbol without them. They are drawn
  // whatever barcheckCharacter says; it only decides whether the shown text
  // carries them.
  c.paintChar(colours, table.pattern(checkC));
  c.paintChar(colours, table.pattern(checkK));
  if (s.barcheckCharacter) {
    // A shift character (value 43..46) is shown by the first letter of its
    // key, "_".
    s.displayText = s.barcode + table.key(checkC).substr(0, 1) + table.key(checkK).substr(0, 1);
  }
  c.paintChar(std::u16string(kStopColours), std::u16string(kStopWidths));
}

}  // namespace

const PatternTable& code93Table() {
  static const PatternTable t = buildTable(kCode93, kCode93Count);
  return t;
}

const PatternTable& code93ExtTable() {
  static const PatternTable t = buildTable(kCode93Ext, 128);
  return t;
}

// Both Code 93 types count each character by its full-ASCII length, as
// Code 39 Extended does, plus the check character term: m symbol characters
// of 9 modules between start and stop, and the gaps of Isize narrow widths
// the rule counts between neighbours (though Code 93 draws none).
i16 code93Length(const LengthTerms& t) {
  constexpr std::int64_t kModules = 9;
  constexpr std::int64_t kStartStop = 2;
  std::int64_t m = t.c;
  for (char16_t ch : t.state.barcode) m += fullAsciiLength(ch);
  const std::int64_t gaps = m + 1;
  return common::to16(gaps * t.I * t.X + kModules * t.X * (m + kStartStop));
}

void LinovarX::paintBAR93() {
  paintCode93(*this, [&](auto draw) {
    const std::u16string& text = s_.barcode;
    for (char16_t ch : text) draw(std::u16string(1, ch));
  });
}

void LinovarX::paintBAR93Ext() {
  paintCode93(*this, [&](auto draw) {
    const PatternTable& ext = code93ExtTable();
    const std::u16string& text = s_.barcode;
    for (char16_t ch : text) {
      if (ch > 127) {  // no ASCII character: skipped
        ++s_.skippedCharacters;
        continue;
      }
      const std::u16string& entry = ext.at(ch);
      if (entry.size() == 3) {  // shift character, then the letter
        draw(entry.substr(0, 2));
        draw(entry.substr(2, 1));
      } else {
        draw(entry);
      }
    }
  });
}

}  // namespace barcode
