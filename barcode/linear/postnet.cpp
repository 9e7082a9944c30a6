// POSTNET, the United States postal bar code of tall and short bars (USPS
// Publication 25), with its modulo-10 check digit.

#include <string>
#include <string_view>

#include "barcode/core/linovarx.h"
#include "barcode/core/tables.h"
#include "barcode/linear/rows.h"
#include "common/int16.h"
#include "common/text.h"

namespace barcode {

namespace {

// POSTNET digit patterns, USPS Publication 25: five bars, "1" tall and "0"
// short, two tall in each (weights 7, 4, 2, 1, 0; 0 is 7 + 4).
constexpr std::u16string_view kPostnet =
    u"0ü11000ü1ü00011ü2ü00101ü3ü00110ü4ü01001ü5ü01010ü6ü01100ü7ü10001ü8ü10010ü9ü10100";
static_assert(entriesIn(kPostnet) == 2 * 10);

constexpr i16 kPostnetCount = 10;

}  // namespace

const PatternTable& postnetTable() {
  static const PatternTable t = buildTable(kPostnet, kPostnetCount);
  return t;
}

// One bar position per pattern character: "1" a tall bar, "0" a short bar on
// the same baseline, anything else no bar; each position is a bar of
// narrowWidth and a space of wideWidth.
void LinovarX::paintPostNetChar(const std::u16string& pattern, i16 Y) {
  using common::add16;
  const auto fore = static_cast<host::Colour>(s_.barForeColor);
  for (char16_t bar : pattern) {
    // Bar coordinates are computed only where a bar is painted: a position
    // without one just advances.
    if (bar == u'1' || bar == u'0') {
      const i16 top = bar == u'1' ? Y : common::sub16(add16(Y, s_.barpostnetHeightTallBar), s_.barpostnetHeightShortBar);
      const i16 right = add16(add16(s_.currentX, s_.narrowWidth), -1);
      const i16 bottom = add16(add16(Y, s_.barpostnetHeightTallBar), -1);
      surface_.filledBox(s_.currentX, top, right, bottom, fore);
    }
    s_.currentX = add16(s_.currentX, s_.narrowWidth);
    s_.currentX = add16(s_.currentX, s_.wideWidth);
  }
}

// POSTNET's length rule is ten narrow widths whatever the text.
i16 postnetLength(const LengthTerms& t) {
  constexpr std::int64_t kNarrows = 10;
  return common::to16(kNarrows * t.X);
}

// The text goes below the tall bars, whose height is a property of its own:
// at tall bar height + text height + 1 below the top margin.
bool postnetText(TextPen& pen, const State& s) {
  pen.centred(s.barleftMargin, s.barsymbolEnd,
              static_cast<std::int64_t>(s.barpostnetHeightTallBar) + pen.textHeight() + 1 + s.bartopMargin,
              s.displayText);
  return true;
}

void LinovarX::paintPOSTNET() {
  const PatternTable& table = postnetTable();
  std::u16string working = s_.barcode;  // barcode itself never gets the check digit
  paintPostNetChar(u"1", s_.barTop);    // frame bar

  // The check digit makes the sum of all digits a multiple of 10. A character
  // that is not a digit counts -1 here and fails the drawing below.
  i16 sum = 0;
  for (auto it = s_.barcode.rbegin(); it != s_.barcode.rend(); ++it)
    sum = common::add16(sum, findChar(table, kPostnetCount, std::u16string(1, *it)));
  if (s_.barcheckCharacter) {
    const int r = sum % 10;  // with the sign of the sum
    working += common::toUtf16(std::to_string(r == 0 ? 0 : 10 - r));
  }
  // A hyphen or space (as in a written ZIP+4 number) has no pattern: error 9,
  // with what was drawn before it left standing.
  for (char16_t ch : working) paintPostNetChar(table.pattern(findChar(table, kPostnetCount, std::u16string(1, ch))), s_.barTop);
  paintPostNetChar(u"1", s_.barTop);  // frame bar
}

}  // namespace barcode
