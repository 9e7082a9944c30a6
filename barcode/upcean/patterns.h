#pragma once
// Patterns and drawing steps shared by the EAN/UPC family (ISO/IEC 15420,
// GS1 General Specifications section 5.2). The digit and parity tables are
// catalogue tables (barcode/core/tables.h, built in check.cpp); the literals
// here are the guard patterns, always painted with paintGuardChar so their bars
// are barextraHeight longer than digit bars.
//
// Widths are in modules of narrowWidth: "n" and "1" one module, "2" two.
// Colours: "b" a bar, "w" a space.

#include <string>
#include <string_view>

#include "barcode/core/linovarx.h"
#include "barcode/core/tables.h"

namespace barcode::upcean {

// Number of keys ("0".."9") of the digit tables, the length findChar searches.
inline constexpr i16 kDigitCount = 10;

// Colours of a digit of a left half, of UPC-E and of the add-ons (number sets
// A and B): space, bar, space, bar.
inline constexpr std::u16string_view kLeftColours = u"wbwb";
// Colours of a right-half digit (number set C): bar, space, bar, space.
inline constexpr std::u16string_view kRightColours = u"bwbw";

// Normal guard, bar-space-bar: both ends of EAN-13, UPC-A and EAN-8, left end
// of UPC-E.
inline constexpr std::u16string_view kNormalGuardColours = u"bwb";
inline constexpr std::u16string_view kNormalGuardWidths = u"nnn";
// Centre guard, space-bar-space-bar-space, between the two halves.
inline constexpr std::u16string_view kCentreGuardColours = u"wbwbw";
inline constexpr std::u16string_view kCentreGuardWidths = u"nnnnn";
// UPC-E special guard, six modules ending in a bar: the right end of UPC-E.
inline constexpr std::u16string_view kUpceGuardColours = u"wbwbwb";
inline constexpr std::u16string_view kUpceGuardWidths = u"nnnnnn";
// Add-on start: bar 1, space 1, bar 2 modules.
inline constexpr std::u16string_view kAddOnStartColours = u"bwb";
inline constexpr std::u16string_view kAddOnStartWidths = u"112";
// Add-on delineator between two add-on digits: space 1, bar 1.
inline constexpr std::u16string_view kDelineatorColours = u"wb";
inline constexpr std::u16string_view kDelineatorWidths = u"11";

// Module widths, spelled out once for the layouts above.
inline constexpr int kEan13Modules = 3 /*guard*/ + 6 * 7 /*left*/ + 5 /*centre*/ + 6 * 7 /*right*/ + 3;
inline constexpr int kEan8Modules = 3 /*guard*/ + 4 * 7 /*left*/ + 5 /*centre*/ + 4 * 7 /*right*/ + 3;
inline constexpr int kUpceModules = 3 /*guard*/ + 6 * 7 /*digits*/ + 6 /*special guard*/;
inline constexpr int kAddOn2Modules = 4 /*start*/ + 7 + 2 /*delineator*/ + 7;
inline constexpr int kAddOn5Modules = 4 /*start*/ + 5 * 7 + 4 * 2 /*delineators*/;
static_assert(kEan13Modules == 95 && kEan8Modules == 67 && kUpceModules == 51);
static_assert(kAddOn2Modules == 20 && kAddOn5Modules == 47);
// Modules of one digit, and of the three guards of EAN-13, UPC-A and EAN-8
// (normal, centre, normal), as the length rules count them.
inline constexpr int kDigitModules = 7;
inline constexpr int kGuardModules = 3 /*guard*/ + 5 /*centre*/ + 3 /*guard*/;
static_assert(kEan13Modules == 12 * kDigitModules + kGuardModules);

// Value of a digit character, 0 for anything else (a non-digit selects the
// first parity entry, as a missing digit would).
constexpr int digitValue(char16_t c) { return c >= u'0' && c <= u'9' ? c - u'0' : 0; }

// Draws one digit: looks `digit` up in `table` (a digit table) and paints its
// widths with `colours` through paintChar. A character that is no key raises 9
// (Subscript out of range), leaving what was painted before.
// `text` and `index` name the character for the error's cause ("'X' at
// position 12 is not a digit", positions counted from 1).
void paintDigit(LinovarX& c, const PatternTable& table, std::u16string_view colours, const std::u16string& text,
                std::size_t index, const std::string& what = {});
// Raises error 9 for the character at `index` of `text` that is no digit;
// `what` names the text when it is not `barcode` (" of the add-on").
[[noreturn]] void notADigit(const std::u16string& text, std::size_t index, const std::string& what = {});

// Paints one guard or add-on element pattern with paintGuardChar.
void paintGuard(LinovarX& c, std::u16string_view colours, std::u16string_view widths);

// Completes `barcode` with its check digit when it holds exactly `dataLength`
// characters and barcheckCharacter is on. The stored text is written directly,
// so no change notification or refresh follows; later paints, reads and saves
// see the completed number and do not append again.
void appendCheckDigit(LinovarX& c, std::size_t dataLength);

// Draws the add-on the flags select, two digits winning over five:
// paintSup2(two) or paintSup5(five). Both replace the text by barsupplement
// when that is not empty.
void paintSelectedAddOn(LinovarX& c, std::u16string two, std::u16string five);

}  // namespace barcode::upcean
