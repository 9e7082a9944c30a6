// Code 39 and its full-ASCII form (ISO/IEC 16388).

#include <array>
#include <string_view>

#include "barcode/core/linovarx.h"
#include "barcode/core/tables.h"
#include "barcode/linear/rows.h"
#include "common/int16.h"

namespace barcode {

namespace {

// Code 39 character patterns, ISO/IEC 16388 Table 1: nine elements (bar,
// space, ... bar), "n" narrow, "w" wide, three wide in each. The pair index is
// the character's value in the modulo-43 check sum; "*" is start/stop.
constexpr std::u16string_view kCode39 =
    u"0ünnnwwnwnnü1üwnnwnnnnwü2ünnwwnnnnwü3üwnwwnnnnnü4ünnnwwnnnwü5üwnnwwnnnnü"
    u"6ünnwwwnnnnü7ünnnwnnwnwü8üwnnwnnwnnü9ünnwwnnwnnü"
    u"AüwnnnnwnnwüBünnwnnwnnwüCüwnwnnwnnnüDünnnnwwnnwüEüwnnnwwnnnüFünnwnwwnnnü"
    u"GünnnnnwwnwüHüwnnnnwwnnüIünnwnnwwnnüJünnnnwwwnnüKüwnnnnnnwwüLünnwnnnnwwü"
    u"MüwnwnnnnwnüNünnnnwnnwwüOüwnnnwnnwnüPünnwnwnnwnüQünnnnnnwwwüRüwnnnnnwwnü"
    u"SünnwnnnwwnüTünnnnwnwwnüUüwwnnnnnnwüVünwwnnnnnwüWüwwwnnnnnnüXünwnnwnnnwü"
    u"YüwwnnwnnnnüZünwwnwnnnnü"
    u"-ünwnnnnwnwü.üwwnnnnwnnü ünwwnnnwnnü$ünwnwnwnnnü/ünwnwnnnwnü+ünwnnnwnwnü"
    u"%ünnnwnwnwnü*ünwnnwnwnn";
static_assert(entriesIn(kCode39) == 2 * 44);

// Full-ASCII Code 39, ISO/IEC 16388 Annex (the full ASCII table): the Code 39
// text for each character code 0..127.
constexpr std::u16string_view kCode39Ext =
    u"%Uü$Aü$Bü$Cü$Dü$Eü$Fü$Gü$Hü$Iü$Jü$Kü$Lü$Mü$Nü$Oü"  // codes 0..15
    u"$Pü$Qü$Rü$Sü$Tü$Uü$Vü$Wü$Xü$Yü$Zü%Aü%Bü%Cü%Dü%Eü"  // codes 16..31
    u" ü/Aü/Bü/Cü/Dü/Eü/Fü/Gü/Hü/Iü/Jü/Kü/Lü-ü.ü/Oü"  // codes 32..47
    u"0ü1ü2ü3ü4ü5ü6ü7ü8ü9ü/Zü%Fü%Gü%Hü%Iü%Jü"  // codes 48..63
    u"%VüAüBüCüDüEüFüGüHüIüJüKüLüMüNüOü"  // codes 64..79
    u"PüQüRüSüTüUüVüWüXüYüZü%Kü%Lü%Mü%Nü%Oü"  // codes 80..95
    u"%Wü+Aü+Bü+Cü+Dü+Eü+Fü+Gü+Hü+Iü+Jü+Kü+Lü+Mü+Nü+Oü"  // codes 96..111
    u"+Pü+Qü+Rü+Sü+Tü+Uü+Vü+Wü+Xü+Yü+Zü%Pü%Qü%Rü%Sü%T";  // codes 112..127
static_assert(entriesIn(kCode39Ext) == 128);

// The number of Code 39 characters of each full-ASCII entry, counted in
// kCode39Ext at compile time: one for space, hyphen, full stop, digits and
// capitals, two for the rest.
constexpr auto kFullAsciiLengths = [] {
  std::array<std::int8_t, 128> lengths{};
  std::size_t entry = 0;
  for (char16_t ch : kCode39Ext) {
    if (ch == kTableSeparator) {
      ++entry;
    } else {
      ++lengths[entry];
    }
  }
  return lengths;
}();
static_assert(kFullAsciiLengths[u' '] == 1 && kFullAsciiLengths[u'A'] == 1 && kFullAsciiLengths[u'a'] == 2 &&
              kFullAsciiLengths[0] == 2 && kFullAsciiLengths[127] == 2);

constexpr i16 kCode39Count = 44;
constexpr std::u16string_view kColours = u"bwbwbwbwb";

// Lsize of `characters` data and check characters between start and stop:
// each character has 3 wide and 6 narrow elements, and an inter-character gap
// of Isize narrow widths stands between neighbours.
i16 code39SymbolLength(std::int64_t characters, const LengthTerms& t) {
  constexpr std::int64_t kStartStop = 2;
  const std::int64_t symbolCharacters = characters + kStartStop;
  const std::int64_t characterWidth = 3 * t.N + 6;
  const std::int64_t gaps = symbolCharacters - 1;
  return common::to16(characterWidth * symbolCharacters * t.X + gaps * t.I * t.X);
}

}  // namespace

std::int64_t fullAsciiLength(char16_t c) { return c < kFullAsciiLengths.size() ? kFullAsciiLengths[c] : 0; }

i16 code39Length(const LengthTerms& t) { return code39SymbolLength(t.n + t.c, t); }

// Each character counts the Code 39 characters of its full-ASCII entry.
i16 code39ExtLength(const LengthTerms& t) {
  std::int64_t characters = t.c;
  for (char16_t ch : t.state.barcode) characters += fullAsciiLength(ch);
  return code39SymbolLength(characters, t);
}

const PatternTable& code39Table() {
  static const PatternTable t = buildTable(kCode39, kCode39Count);
  return t;
}

const PatternTable& code39ExtTable() {
  static const PatternTable t = buildTable(kCode39Ext, 128);
  return t;
}

namespace {

// Shared by both encoders: start, the symbol characters produced by `each`,
// the optional modulo-43 check character, stop. Every character but the stop
// is followed by the inter-character gap, which is left unpainted.
template <class EachSymbol>
void paintCode39(LinovarX& c, EachSymbol each) {
  State& s = c.state();
  const PatternTable& table = code39Table();
  const std::u16string colours(kColours);
  const i16 gap = s.Isize * s.Xsize == 0 ? 1 : common::mul16(s.Isize, s.Xsize);

  const std::u16string& star = table.pattern(table.findKey(u'*', kCode39Count));
  c.paintChar(colours, star);
  s.currentX = common::add16(s.currentX, gap);
  long sum = 0;
  each([&](char16_t symbol) {
    const i16 value = table.findKey(symbol, kCode39Count);
    if (value < 0) {  // not a Code 39 character: dropped
      ++s.skippedCharacters;
      return;
    }
    sum += value;
    c.paintChar(colours, table.pattern(value));
    s.currentX = common::add16(s.currentX, gap);
  });
  if (s.barcheckCharacter) {
    const long check = sum % 43;
    c.paintChar(colours, table.pattern(check));
    s.currentX = common::add16(s.currentX, gap);
    s.displayText = s.barcode + table.key(check);
  }
  c.paintChar(colours, star);
}

}  // namespace

void LinovarX::paintBAR39() {
  paintCode39(*this, [&](auto draw) {
    const std::u16string& text = s_.barcode;
    for (char16_t ch : text) draw(ch);
  });
}

void LinovarX::paintBAR39Ext() {
  paintCode39(*this, [&](auto draw) {
    const PatternTable& ext = code39ExtTable();
    const std::u16string& text = s_.barcode;
    for (char16_t ch : text) {
      if (ch > 127) {  // no ASCII character: skipped
        ++s_.skippedCharacters;
        continue;
      }
      for (char16_t symbol : ext.at(ch)) draw(symbol);
    }
  });
}

}  // namespace barcode
