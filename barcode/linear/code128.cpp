// Code 128 (ISO/IEC 15417) in one fixed code set, with the modulo-103 check
// character.

#include <string>
#include <string_view>

#include "barcode/core/linovarx.h"
#include "barcode/core/tables.h"
#include "barcode/linear/rows.h"
#include "common/int16.h"

namespace barcode {

namespace {

using namespace std::literals;

// Code 128 symbol character patterns, ISO/IEC 15417 Table 1: six element
// widths in modules (bar, space, bar, space, bar, space), 11 modules in each,
// indexed by the symbol character value 0..102.
constexpr std::u16string_view kCode128 =
    u"212222ü222122ü222221ü121223ü121322ü131222ü122213ü122312ü132212ü221213ü"  // values 0..9
    u"221312ü231212ü112232ü122132ü122231ü113222ü123122ü123221ü223211ü221132ü"  // values 10..19
    u"221231ü213212ü223112ü312131ü311222ü321122ü321221ü312212ü322112ü322211ü"  // values 20..29
    u"212123ü212321ü232121ü111323ü131123ü131321ü112313ü132113ü132311ü211313ü"  // values 30..39
    u"231113ü231311ü112133ü112331ü132131ü113123ü113321ü133121ü313121ü211331ü"  // values 40..49
    u"231131ü213113ü213311ü213131ü311123ü311321ü331121ü312113ü312311ü332111ü"  // values 50..59
    u"314111ü221411ü431111ü111224ü111422ü121124ü121421ü141122ü141221ü112214ü"  // values 60..69
    u"112412ü122114ü122411ü142112ü142211ü241211ü221114ü413111ü241112ü134111ü"  // values 70..79
    u"111242ü121142ü121241ü114212ü124112ü124211ü411212ü421112ü421211ü212141ü"  // values 80..89
    u"214121ü412121ü111143ü111341ü131141ü114113ü114311ü411113ü411311ü113141ü"  // values 90..99
    u"114131ü311141ü411131";  // values 100..102
static_assert(entriesIn(kCode128) == 103);

// Code set A, ISO/IEC 15417 Table 1: values 0..63 are the characters 32..95,
// values 64..95 the control characters 0..31. Function and shift characters
// (96..102) are written "_" and their value, so no input character matches
// them. The literal holds NUL, hence the sv suffix.
constexpr std::u16string_view kSetA =
    u" ü!ü\"ü#ü$ü%ü&ü'ü(ü)ü*ü+ü,ü-ü.ü/ü"  // values 0..15
    u"0ü1ü2ü3ü4ü5ü6ü7ü8ü9ü:ü;ü<ü=ü>ü?ü"  // values 16..31
    u"@üAüBüCüDüEüFüGüHüIüJüKüLüMüNüOü"  // values 32..47
    u"PüQüRüSüTüUüVüWüXüYüZü[ü\\ü]ü^ü_ü"  // values 48..63
    u"\x00ü\x01ü\x02ü\x03ü\x04ü\x05ü\x06ü\x07ü\x08ü\x09ü\x0Aü\x0Bü\x0Cü\x0Dü\x0Eü\x0Fü"  // values 64..79
    u"\x10ü\x11ü\x12ü\x13ü\x14ü\x15ü\x16ü\x17ü\x18ü\x19ü\x1Aü\x1Bü\x1Cü\x1Dü\x1Eü\x1Fü"  // values 80..95
    u"_96ü_97ü_98ü_99ü_100ü_101ü_102"sv;  // values 96..102
static_assert(entriesIn(kSetA) == 103);

// Code set B, ISO/IEC 15417 Table 1: values 0..91 are the characters 32..123,
// 93 and 94 are "}" and "~". The control keeps the vertical bar (92) and DEL
// (95) out of its set B, like the function characters 96..102.
constexpr std::u16string_view kSetB =
    u" ü!ü\"ü#ü$ü%ü&ü'ü(ü)ü*ü+ü,ü-ü.ü/ü"  // values 0..15
    u"0ü1ü2ü3ü4ü5ü6ü7ü8ü9ü:ü;ü<ü=ü>ü?ü"  // values 16..31
    u"@üAüBüCüDüEüFüGüHüIüJüKüLüMüNüOü"  // values 32..47
    u"PüQüRüSüTüUüVüWüXüYüZü[ü\\ü]ü^ü_ü"  // values 48..63
    u"`üaübücüdüeüfügühüiüjükülümünüoü"  // values 64..79
    u"püqürüsütüuüvüwüxüyüzü{ü_92ü}ü~ü_95ü"  // values 80..95
    u"_96ü_97ü_98ü_99ü_100ü_101ü_102";  // values 96..102
static_assert(entriesIn(kSetB) == 103);

// Code set C, ISO/IEC 15417 Table 1: values 0..99 are the digit pairs; 100 is
// CODE B, 101 CODE A, 102 FNC1.
constexpr std::u16string_view kSetC =
    u"00ü01ü02ü03ü04ü05ü06ü07ü08ü09ü10ü11ü12ü13ü14ü15ü"  // values 0..15
    u"16ü17ü18ü19ü20ü21ü22ü23ü24ü25ü26ü27ü28ü29ü30ü31ü"  // values 16..31
    u"32ü33ü34ü35ü36ü37ü38ü39ü40ü41ü42ü43ü44ü45ü46ü47ü"  // values 32..47
    u"48ü49ü50ü51ü52ü53ü54ü55ü56ü57ü58ü59ü60ü61ü62ü63ü"  // values 48..63
    u"64ü65ü66ü67ü68ü69ü70ü71ü72ü73ü74ü75ü76ü77ü78ü79ü"  // values 64..79
    u"80ü81ü82ü83ü84ü85ü86ü87ü88ü89ü90ü91ü92ü93ü94ü95ü"  // values 80..95
    u"96ü97ü98ü99ü_100ü_101ü_102";  // values 96..102
static_assert(entriesIn(kSetC) == 103);
// The encoder reads a digit pair's value as the pair's number: entry v of
// kSetC must be v in two digits, for v = 0..99.
static_assert([] {
  for (int v = 0; v < 100; ++v) {
    const std::size_t at = static_cast<std::size_t>(3 * v);  // "NN" and the separator
    if (kSetC[at] != u'0' + v / 10 || kSetC[at + 1] != u'0' + v % 10 || kSetC[at + 2] != kTableSeparator) return false;
  }
  return kSetC.substr(300, 4) == u"_100";  // CODE B, drawn before an odd last digit
}());

constexpr i16 kSetCount = 103;
constexpr std::u16string_view kColours = u"bwbwbw";
// START A (103), START B (104), START C (105); STOP with its final bar: 13
// modules.
constexpr std::u16string_view kStartA = u"211412";
constexpr std::u16string_view kStartB = u"211214";
constexpr std::u16string_view kStartC = u"211232";
constexpr std::u16string_view kStopWidths = u"2331112";
constexpr std::u16string_view kStopColours = u"bwbwbwb";

constexpr i16 kCodeB = 100;  // the CODE B character, in sets A and C

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

// k = data characters and the check term, in symbol characters of 11
// modules, framed by START (11), the check character (11) and STOP (13). The
// rule counts a whole symbol character per character in set C and half of
// one in sets A and B.
i16 code128Length(const LengthTerms& t) {
  constexpr std::int64_t kModules = 11;
  constexpr std::int64_t kFrameModules = 11 /*start*/ + 11 /*check*/ + 13 /*stop*/;
  static_assert(kFrameModules == 35);
  const std::int64_t k = t.n + t.c;
  if (t.state.barCode128Set == Code128C) return common::to16((kModules * k + kFrameModules) * t.X);
  return common::round16((static_cast<double>(kModules) / 2.0 * static_cast<double>(k) + static_cast<double>(kFrameModules)) *
                         static_cast<double>(t.X));
}

const PatternTable& code128Table() {
  static const PatternTable t = buildTable(kCode128, kSetCount);
  return t;
}

const PatternTable& code128SetATable() {
  static const PatternTable t = buildTable(kSetA, kSetCount);
  return t;
}

const PatternTable& code128SetBTable() {
  static const PatternTable t = buildTable(kSetB, kSetCount);
  return t;
}

const PatternTable& code128SetCTable() {
  static const PatternTable t = buildTable(kSetC, kSetCount);
  return t;
}

void LinovarX::paintCode128() {
  const PatternTable& patterns = code128Table();
  const std::u16string colours(kColours);
  const PatternTable* set = &code128SetATable();
  std::u16string_view start = kStartA;
  long startValue = 103;
  if (s_.barCode128Set == code128B) {
    set = &code128SetBTable();
    start = kStartB;
    startValue = 104;
  } else if (s_.barCode128Set == Code128C) {
    set = &code128SetCTable();
    start = kStartC;
    startValue = 105;
  }
  paintChar(colours, std::u16string(start));

  // The check character is (start value + sum of value x position) mod 103.
  // The sum is reduced after every addition, so no text is too long for it.
  long sum = startValue % 103;
  long weight = 1;
  auto symbol = [&](i16 value) {
    paintChar(colours, patterns.at(value));
    sum = (sum + static_cast<long>(value) * (weight % 103)) % 103;
    ++weight;
  };

  const std::u16string& text = s_.barcode;
  if (set == &code128SetCTable()) {
    std::size_t i = 0;
    // Set C's value of a digit pair is the pair read as a number (kSetC);
    // nothing else of two characters is in the set.
    for (; i + 1 < text.size(); i += 2) {
      if (!isDigit(text[i]) || !isDigit(text[i + 1])) {  // not a digit pair: both characters dropped
        s_.skippedCharacters += 2;
        continue;
      }
      symbol(static_cast<i16>(10 * (text[i] - u'0') + (text[i + 1] - u'0')));
    }
    if (i < text.size()) {
      if (isDigit(text[i])) {
        // An odd digit at the end: CODE B (100), then the digit in set B,
        // whose value is the digit + 16.
        symbol(kCodeB);
        symbol(static_cast<i16>(text[i] - u'0' + 16));
      } else {
        ++s_.skippedCharacters;  // dropped like an invalid pair
      }
    }
  } else {
    for (char16_t ch : text) {
      const i16 value = set->findEntry(ch, kSetCount);
      if (value < 0) {  // not in this code set: dropped, no position taken
        ++s_.skippedCharacters;
        continue;
      }
      symbol(value);
    }
  }

  // ISO/IEC 15417 makes the check character mandatory: a reader takes the
  // last symbol character before STOP as the check, so without it the last
  // data character would be lost. It is drawn whatever barcheckCharacter
  // says; the shown text never holds it.
  paintChar(colours, patterns.at(sum));
  paintChar(std::u16string(kStopColours), std::u16string(kStopWidths));
}

}  // namespace barcode
