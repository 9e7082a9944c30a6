#pragma once
// UTF-16 text helpers. The controls hold texts as UTF-16 because their rules
// count characters as UTF-16 code units; every outer boundary uses UTF-8.

#include <string>
#include <string_view>
#include "common/export.h"

namespace common {

// UTF-8 to UTF-16. Invalid sequences become U+FFFD.
LSK_API std::u16string toUtf16(std::string_view utf8);
// UTF-16 to UTF-8. Unpaired surrogates become U+FFFD.
LSK_API std::string toUtf8(std::u16string_view utf16);

// Latin-1/ASCII literal to UTF-16 (for table literals and short constants).
LSK_API std::u16string widen(std::string_view latin1);

// Splits at every occurrence of `sep`, with no limit; adjacent separators give
// empty pieces.
template <class Out>
void splitInto(std::u16string_view s, char16_t sep, Out& out) {
  std::size_t start = 0;
  for (;;) {
    const auto pos = s.find(sep, start);
    if (pos == std::u16string_view::npos) {
      out.emplace_back(s.substr(start));
      return;
    }
    out.emplace_back(s.substr(start, pos - start));
    start = pos + 1;
  }
}

// Case-insensitive comparison for ASCII letters.
LSK_API bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b);

// Removes leading and trailing spaces and tabs.
LSK_API std::u16string_view trim(std::u16string_view s);

}  // namespace common
