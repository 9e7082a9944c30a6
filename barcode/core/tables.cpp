/*
 * Splits separator-joined literals into entry lists and answers lookups over them. buildTable
 * fills the entries and, from them, two indexes by character, so the entries must not change
 * afterwards without rebuilding both. findKey and findEntry use an index for characters below 128
 * and scan for the others, with the same results and errors either way. tableByName reaches the
 * catalogued tables by their text names.
 */
#include "barcode/core/tables.h"

#include <utility>

#include "common/error.h"
#include "common/text.h"

namespace barcode {

// The index is signed so that a failed lookup can be caught here: pattern(-1) asks for entry -1
// and key(-1) for entry -2, and both raise.
const std::u16string& PatternTable::at(std::int64_t i) const {
  if (i < 0 || i >= static_cast<std::int64_t>(entries.size())) common::raise(common::kSubscriptOutOfRange);
  return entries[static_cast<std::size_t>(i)];
}

namespace {

// The result of a single-character lookup whose index gave `first` (-1 for no
// such key), over `length` of the `available` keys or entries.
std::int16_t indexed(std::int16_t first, std::int64_t length, std::int64_t available) {
  // A match at or beyond length counts as a miss: first 12 with length 10 gives -1, as a search of
  // ten keys would.
  if (first >= 0 && first < length) return first;
  // With 10 keys and length 12, a match at 5 has already returned; only a miss raises.
  if (length > available) common::raise(common::kSubscriptOutOfRange);  // the search reads past the end
  return -1;
}

}  // namespace

std::int16_t PatternTable::findKey(char16_t c, std::int64_t length) const {
  // Keys stand at the even entries: a last key without its pattern still counts.
  const auto keys = static_cast<std::int64_t>((entries.size() + 1) / 2);
  if (c >= firstKey.size()) {
    // Here key(i) does the range check, raising once i passes the last key.
    for (std::int64_t i = 0; i < length; ++i)
      if (key(i).size() == 1 && key(i)[0] == c) return static_cast<std::int16_t>(i);
    return -1;
  }
  return indexed(firstKey[c], length, keys);
}

std::int16_t PatternTable::findEntry(char16_t c, std::int64_t length) const {
  if (c >= firstEntry.size()) {
    for (std::int64_t i = 0; i < length; ++i)
      if (at(i).size() == 1 && at(i)[0] == c) return static_cast<std::int16_t>(i);
    return -1;
  }
  return indexed(firstEntry[c], length, static_cast<std::int64_t>(entries.size()));
}

PatternTable buildTable(std::u16string_view literal, std::int16_t count) {
  PatternTable t;
  common::splitInto(literal, kTableSeparator, t.entries);
  // The count is the caller's figure and is not checked against the number of entries split.
  t.count = count;
  // Scanning from the end leaves the first occurrence of each character.
  for (std::size_t i = t.entries.size(); i-- > 0;) {
    const std::u16string& e = t.entries[i];
    // Empty and longer entries stay out of the indexes, which hold single characters below 128
    // only.
    if (e.size() != 1 || e[0] >= t.firstEntry.size()) continue;
    t.firstEntry[e[0]] = static_cast<std::int16_t>(i);
    // Entry 6 is the key of pair 3, while entry 7 is that pair's pattern and must not be found as
    // a key.
    if (i % 2 == 0) t.firstKey[e[0]] = static_cast<std::int16_t>(i / 2);
  }
  return t;
}

const PatternTable* tableByName(std::u16string_view name) {
  using Accessor = const PatternTable& (*)();
  // The list holds accessors, not tables, so a lookup calls only the one whose name matches
  // exactly.
  static const std::pair<std::u16string_view, Accessor> kAll[] = {
      {u"code39Table", code39Table},           {u"code39ExtTable", code39ExtTable},
      {u"code93Table", code93Table},           {u"code93ExtTable", code93ExtTable},
      {u"int25Table", int25Table},             {u"msiTable", msiTable},
      {u"code11Table", code11Table},           {u"codabarTable", codabarTable},
      {u"postnetTable", postnetTable},         {u"code128Table", code128Table},
      {u"code128SetATable", code128SetATable}, {u"code128SetBTable", code128SetBTable},
      {u"code128SetCTable", code128SetCTable}, {u"eanSetATable", eanSetATable},
      {u"eanSetCTable", eanSetCTable},         {u"eanSetBTable", eanSetBTable},
      {u"ean13ParityTable", ean13ParityTable}, {u"upceParity0Table", upceParity0Table},
      {u"upceParity1Table", upceParity1Table}, {u"sup5ParityTable", sup5ParityTable},
  };
  for (const auto& [n, get] : kAll)
    if (n == name) return &get();
  return nullptr;
}

}  // namespace barcode
