// Helpers of the 2-D family files.

#include "barcode/matrix/common.h"

#include "common/error.h"
#include "common/text.h"

namespace barcode::matrix {

void fail(int number, const std::string& cause) {
  common::raise(number, std::string(common::errorDescription(number)) + ": " + cause);
}

std::string utf8Of(const std::u16string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      ++i;
      continue;
    }
    if (c >= 0xD800 && c <= 0xDFFF)
      fail(common::kSubscriptOutOfRange, "character " + std::to_string(i + 1) + " of the text is half a surrogate pair, no character");
  }
  return common::toUtf8(text);
}

std::string counted(long long n) {
  std::string digits = std::to_string(n < 0 ? -n : n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

namespace {
std::string trimmed(const std::u16string& v) { return common::toUtf8(common::trim(v)); }
}  // namespace

std::string levelSetting(const State& s) { return trimmed(s.barECLevel); }
std::string sizeSetting(const State& s) { return trimmed(s.barSymbolSize); }

std::optional<int> numberIn(const std::string& text, int lo, int hi) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

}  // namespace barcode::matrix
