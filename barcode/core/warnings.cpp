#include "barcode/core/warnings.h"

#include "barcode/upcean/upcean.h"
#include "common/text.h"

namespace barcode {

std::vector<std::string> paintWarnings(const LinovarX& control) {
  std::vector<std::string> out;
  const State& s = control.state();
  // Too short a number draws nothing and every character counts as left
  // out; upceanWarnings names the length, which says more.
  const bool lengthNamed = (s.barType == EAN13 && s.barcode.size() < 13) || (s.barType == EAN8 && s.barcode.size() < 8);
  if (s.skippedCharacters > 0 && !lengthNamed) {
    const std::u16string_view type = barTypeName(s.barType);
    out.push_back(std::to_string(s.skippedCharacters) + " character" + (s.skippedCharacters == 1 ? "" : "s") +
                  " of \"" + common::toUtf8(s.barcode) + "\" cannot be encoded in " +
                  (type.empty() ? std::string("this symbology") : common::toUtf8(type)) + " and " +
                  (s.skippedCharacters == 1 ? "was" : "were") + " left out");
  }
  for (std::string& w : upceanWarnings(control)) out.push_back(std::move(w));
  return out;
}

}  // namespace barcode
