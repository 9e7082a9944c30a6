#pragma once
// The pattern tables of the barcode control. Each table is built once from a
// text literal whose entries are joined by the separator U+00FC; a pair list
// alternates key and pattern, a plain list holds one entry per value.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace barcode {

inline constexpr char16_t kTableSeparator = u'\u00FC';

struct PatternTable {
  // Index of a character below 128, for single-character lookups in O(1).
  using CharIndex = std::array<std::int16_t, 128>;
  static constexpr CharIndex kNoIndex = [] {
    CharIndex none{};
    none.fill(-1);
    return none;
  }();

  std::vector<std::u16string> entries;
  std::int16_t count = 0;  // pairs for a pair list, entries for a plain list
  // The first pair whose key, and the first entry that, is the one character
  // c; -1 where none is. buildTable fills them from `entries`.
  CharIndex firstKey = kNoIndex;
  CharIndex firstEntry = kNoIndex;

  // Entry i; raises 9 (Subscript out of range) outside the table.
  const std::u16string& at(std::int64_t i) const;
  // Pattern of pair i (entry 2i + 1), key of pair i (entry 2i); raise 9 for a
  // pair outside the table, such as the -1 of a failed lookup.
  const std::u16string& pattern(std::int64_t pair) const { return at(2 * pair + 1); }
  const std::u16string& key(std::int64_t pair) const { return at(2 * pair); }

  // The pair among the first `length` whose key is the one character c, else
  // -1: what a linear search of the keys finds, raising 9 as it would when
  // `length` runs past the table without a match.
  std::int16_t findKey(char16_t c, std::int64_t length) const;
  // The same over the entries of a plain list.
  std::int16_t findEntry(char16_t c, std::int64_t length) const;
};

// Splits `literal` at every separator; `count` is the catalogued entry count.
PatternTable buildTable(std::u16string_view literal, std::int16_t count);

// Number of entries a literal splits into, for compile-time size checks.
constexpr std::size_t entriesIn(std::u16string_view literal) {
  std::size_t n = 1;
  for (char16_t c : literal) n += (c == kTableSeparator);
  return n;
}

// The catalogue. Each accessor builds its table on first use and keeps it for
// the life of the process; every control shares the one list.
const PatternTable& code39Table();
const PatternTable& code39ExtTable();
const PatternTable& code93Table();
const PatternTable& code93ExtTable();
const PatternTable& int25Table();
const PatternTable& msiTable();
const PatternTable& code11Table();
const PatternTable& codabarTable();
const PatternTable& postnetTable();
const PatternTable& code128Table();
const PatternTable& code128SetATable();
const PatternTable& code128SetBTable();
const PatternTable& code128SetCTable();
const PatternTable& eanSetATable();
const PatternTable& eanSetCTable();
const PatternTable& eanSetBTable();
const PatternTable& ean13ParityTable();
const PatternTable& upceParity0Table();
const PatternTable& upceParity1Table();
const PatternTable& sup5ParityTable();

// A catalogued table by its name ("code39Table"), or nullptr.
const PatternTable* tableByName(std::u16string_view name);

}  // namespace barcode
