// UPC-E, the zero-suppressed UPC-A (ISO/IEC 15420; GS1 General
// Specifications, UPC-E): the full UPC-A number in `barcode` is compressed to
// six data digits, whose number sets encode the check digit and the number
// system; left guard, six digits, special guard, 3 + 6 * 7 + 6 = 51 modules.

#include <initializer_list>
#include <string>
#include <string_view>

#include "barcode/core/linovarx.h"
#include "barcode/core/tables.h"
#include "barcode/upcean/patterns.h"
#include "barcode/upcean/rows.h"
#include "common/int16.h"
#include "common/error.h"
#include "common/text.h"

namespace barcode {

using namespace upcean;

namespace {

bool isOneOf(std::u16string_view s, std::initializer_list<std::u16string_view> set) {
  for (auto v : set)
    if (s == v) return true;
  return false;
}

// The six data digits of a UPC-A number (`code`, 12 characters or more; p(n)
// is its n-th character) and the product digits their rule leaves out.
struct Suppressed {
  std::u16string data;
  std::size_t zerosFrom = 0, zerosTo = 0;  // positions (1-based) that must be 0
  bool lastDigitFiveToNine = false;        // position 11 must be 5 to 9 (manufacturer not ending in 0)
};

// Zero-suppression: the rule is chosen by the end of the manufacturer number
// (positions 4 to 6) alone; for digit input exactly one holds, and for none
// (non-digits there) the data stays empty.
Suppressed suppress(const std::u16string& code) {
  auto p = [&](std::size_t n) { return code[n - 1]; };
  const std::u16string_view manufacturerEnd = std::u16string_view(code).substr(3, 3);
  const std::u16string_view lastTwo = std::u16string_view(code).substr(4, 2);
  Suppressed r;
  if (isOneOf(manufacturerEnd, {u"000", u"100", u"200"}))
    r = {{p(2), p(3), p(9), p(10), p(11), p(4)}, 7, 8, false};
  if (isOneOf(manufacturerEnd, {u"300", u"400", u"500", u"600", u"700", u"800", u"900"}))
    r = {{p(2), p(3), p(4), p(10), p(11), u'3'}, 7, 9, false};
  if (isOneOf(lastTwo, {u"10", u"20", u"30", u"40", u"50", u"60", u"70", u"80", u"90"}))
    r = {{p(2), p(3), p(4), p(5), p(11), u'4'}, 7, 10, false};
  if (p(6) != u'0') r = {{p(2), p(3), p(4), p(5), p(6), p(11)}, 7, 10, true};
  return r;
}

// A number the rule cannot represent would be drawn as a different product
// number (its expansion differs from `code`): refused with error 5 before
// anything is painted.
void refuseUnrepresentable(const std::u16string& code, const Suppressed& r) {
  if (r.data.empty()) return;
  for (std::size_t n = r.zerosFrom; n <= r.zerosTo; ++n) {
    if (code[n - 1] != u'0') {
      common::raise(common::kInvalidArgument,
                    std::string(common::errorDescription(common::kInvalidArgument)) + ": UPC-E cannot represent " +
                        common::toUtf8(code.substr(0, 12)) + ", positions " + std::to_string(r.zerosFrom) + " to " +
                        std::to_string(r.zerosTo) + " must be 0");
    }
  }
  const char16_t last = code[10];
  if (r.lastDigitFiveToNine && last >= u'0' && last <= u'4') {
    common::raise(common::kInvalidArgument, std::string(common::errorDescription(common::kInvalidArgument)) +
                                                ": UPC-E cannot represent " + common::toUtf8(code.substr(0, 12)) +
                                                ", position 11 must be 5 to 9 when position 6 is not 0");
  }
}

}  // namespace

// 3 guard + 6 x 7 data + 6 special guard modules, whatever the text.
i16 upceLength(const LengthTerms& t) { return common::to16(kUpceModules * t.X); }

// The first character of `barcode` (the number system as given, which the
// symbol's data digits do not show) left of the symbol; the six data digits
// between the guards.
bool upceText(TextPen& pen, const State& s) {
  if (!s.barguardBars) return false;
  const std::int64_t bottom = pen.bottomRow();
  pen.at(static_cast<std::int64_t>(s.barleftMargin) - pen.charWidth() - 2, bottom, textPiece(s.barcode, 1, 1));
  pen.centred(s.barleftGuardBar, s.barrightGuardStart, bottom, s.displayText);
  return true;
}

void LinovarX::paintUPCE() {
  appendCheckDigit(*this, 11);
  const std::u16string code = s_.barcode;
  if (code.size() <= 11) {  // too short: nothing is drawn
    s_.skippedCharacters += static_cast<i32>(code.size());
    return;
  }
  const int check = digitValue(code[11]);
  const Suppressed r = suppress(code);
  refuseUnrepresentable(code, r);
  s_.displayText = r.data;

  paintGuard(*this, kNormalGuardColours, kNormalGuardWidths);
  s_.barleftGuardBar = s_.currentX;
  // The number system comes from barUPCESytem; the first digit of `barcode`
  // is not consulted (hosts can warn, upceanWarnings).
  const PatternTable& parities = barUPCESytem() == 1 ? upceParity1Table() : upceParity0Table();
  const std::u16string& parity = parities.at(check);
  for (std::size_t k = 0; k < r.data.size(); ++k)
    paintDigit(*this, parity[k] == u'E' ? eanSetBTable() : eanSetATable(), kLeftColours, r.data, k,
               " of the UPC-E data \"" + common::toUtf8(r.data) + "\"");
  s_.barrightGuardStart = s_.currentX;
  paintGuard(*this, kUpceGuardColours, kUpceGuardWidths);
  s_.barsymbolEnd = s_.currentX;
  // Characters beyond the check digit are ignored; with no data (no rule
  // holds) nothing of the number is encoded at all.
  s_.skippedCharacters += static_cast<i32>(r.data.empty() ? code.size() : code.size() - 12);

  paintSelectedAddOn(*this, myMid(r.data, 0, 2), myMid(r.data, 0, 5));
}

}  // namespace barcode
