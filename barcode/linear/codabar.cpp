// Codabar (ANSI/AIM BC3, USS-Codabar), framed by the start and stop
// characters of the control's properties, with a modulo-16 check character.

#include <string>
#include <string_view>

#include "barcode/core/linovarx.h"
#include "barcode/core/tables.h"
#include "barcode/linear/rows.h"
#include "common/int16.h"
#include "common/error.h"
#include "common/text.h"

namespace barcode {

namespace {

// Codabar character patterns, USS-Codabar (the character set table): seven
// widths (bar, space, ... bar), "n" narrow, "w" wide. The pair index is the
// character's value in the check sum; "A" to "D" are the start/stop
// characters.
constexpr std::u16string_view kCodabar =
    u"0ünnnnnwwü1ünnnnwwnü2ünnnwnnwü3üwwnnnnnü4ünnwnnwnü5üwnnnnwnü6ünwnnnnwü"
    u"7ünwnnwnnü8ünwwnnnnü9üwnnwnnnü"
    u"-ünnnwwnnü$ünnwwnnnü:üwnnnwnwü/üwnwnnnwü.üwnwnwnnü+ünnwnwnwü"
    u"AünnwwnwnüBünwnwnnwüCünnnwnwwüDünnnwwwn";
static_assert(entriesIn(kCodabar) == 2 * 20);

constexpr i16 kCodabarCount = 20;

}  // namespace

const PatternTable& codabarTable() {
  static const PatternTable t = buildTable(kCodabar, kCodabarCount);
  return t;
}

// Each character counts as 3 wide and 4 narrow elements: the data, the
// check character, start and stop.
i16 codabarLength(const LengthTerms& t) {
  constexpr std::int64_t kStartStop = 2;
  const std::int64_t characterWidth = 3 * t.N + 4;
  return common::to16(characterWidth * (t.n + t.c + kStartStop) * t.X);
}

void LinovarX::paintCODABAR() {
  const PatternTable& table = codabarTable();
  // Every character but the stop ends in a narrow inter-character space.
  const std::u16string colours = u"bwbwbwbw";
  const i16 start = findChar(table, kCodabarCount, s_.barCODABARStartChar);
  const i16 stop = findChar(table, kCodabarCount, s_.barCODABARStopChar);
  // A start or stop property that is not exactly one Codabar character has no
  // pattern: no bar is drawn and the paint fails with error 5, so the host
  // learns of it. The text is still printed first, where the pipeline prints
  // it for a symbol that drew nothing (the error ends the pipeline before its
  // own text step).
  if (start < 0 || stop < 0) {
    s_.barsymbolEnd = s_.currentX;
    s_.displayText = s_.barcode;
    printText();
    const char* property = start < 0 ? "barCODABARStartChar" : "barCODABARStopChar";
    const std::u16string& value = start < 0 ? s_.barCODABARStartChar : s_.barCODABARStopChar;
    common::raise(common::kInvalidArgument, std::string(common::errorDescription(common::kInvalidArgument)) + ": " +
                                                property + " \"" + common::toUtf8(value) +
                                                "\" is not one Codabar character");
  }

  paintChar(colours, table.pattern(start) + u"n");
  const std::u16string text = s_.barcode;
  long sum = start + stop;
  for (char16_t ch : text) {
    const i16 value = findChar(table, kCodabarCount, std::u16string(1, ch));
    if (value < 0) {  // not a Codabar character: dropped
      ++s_.skippedCharacters;
      continue;
    }
    sum += value;
    paintChar(colours, table.pattern(value) + u"n");
  }
  if (s_.barcheckCharacter) {
    const long check = (16 - sum % 16) % 16;
    s_.displayText = s_.barcode + table.key(check);
    paintChar(colours, table.pattern(check) + u"n");
  }
  paintChar(u"bwbwbwb", table.pattern(stop));
}

}  // namespace barcode
