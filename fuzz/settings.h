#pragma once
// The input format the control targets share: lines "name=value", a value
// starting with '#' a number (the rest of it parsed as one), any other a text.

#include <string_view>

#include "common/error.h"
#include "common/text.h"
#include "common/variant.h"

namespace fuzz {

// Calls set(name, value) for every line "name=value" of `rest` and other(line)
// for every other line. A run-time error of either, or of parsing the value,
// is the control refusing: the property keeps its value and the next line
// follows.
template <class Set, class Other>
void eachLine(std::string_view rest, Set&& set, Other&& other) {
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    try {
      const auto eq = line.find('=');
      if (eq == std::string_view::npos) {
        other(line);
        continue;
      }
      const std::string_view name = line.substr(0, eq), raw = line.substr(eq + 1);
      set(name, !raw.empty() && raw[0] == '#' ? common::Variant(common::parseNumber(common::toUtf16(raw.substr(1))))
                                              : common::Variant(common::toUtf16(raw)));
    } catch (const common::RuntimeError&) {
    }
  }
}

// The same, skipping lines without '='.
template <class Set>
void eachSetting(std::string_view rest, Set&& set) {
  eachLine(rest, set, [](std::string_view) {});
}

}  // namespace fuzz
