// The table lookups findChar, findInArray and myMid.

#include "barcode/core/linovarx.h"
#include "barcode/core/tables.h"
#include "common/error.h"

namespace barcode {

i16 LinovarX::findChar(const PatternTable& table, i16 length, const std::u16string& C) const {
  if (C.size() == 1) return table.findKey(C[0], length);
  for (i16 i = 0; i < length; ++i)
    if (table.key(i) == C) return i;
  return -1;
}

i16 LinovarX::findInArray(const PatternTable& s1, i16 L, const std::u16string& C) const {
  if (C.size() == 1) return s1.findEntry(C[0], L);
  for (i16 j = 0; j < L; ++j)
    if (s1.at(j) == C) return j;
  return -1;
}

std::u16string LinovarX::myMid(const std::u16string& s, i16 i, i16 L) const {
  if (i < 0 || L < 0) common::raise(common::kInvalidArgument);
  // The 1-based start position i + 1 must itself be a 16-bit value.
  common::add16(i, 1);
  if (static_cast<std::size_t>(i) >= s.size()) return {};
  return s.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(L));
}

}  // namespace barcode
