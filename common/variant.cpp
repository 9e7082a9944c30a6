#include "common/variant.h"

#include <charconv>
#include <cmath>
#include <string>

#include "common/error.h"
#include "common/int16.h"
#include "common/text.h"

namespace common {

// Numbers are read and written with std::from_chars and std::to_chars, which
// never look at the process locale: a Qt host sets LC_NUMERIC from the
// environment, and under de_DE strtod would read "0.45" as 0 and printf
// would write "0,45".

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

double parseNumber(std::u16string_view text) {
  auto s = trim(text);
  if (s.empty()) raise(kTypeMismatch);
  std::string ascii;
  for (char16_t c : s) {
    if (c > 0x7F) raise(kTypeMismatch);
    ascii.push_back(static_cast<char>(c));
  }
  if (ascii.size() > 2 && ascii[0] == '&' && (ascii[1] == 'H' || ascii[1] == 'h' || ascii[1] == 'O' || ascii[1] == 'o')) {
    const int base = (ascii[1] == 'H' || ascii[1] == 'h') ? 16 : 8;
    const char* first = ascii.data() + 2;
    const char* last = ascii.data() + ascii.size();
    unsigned long long v = 0;
    const auto [end, ec] = std::from_chars(first, last, v, base);
    if (ec == std::errc::result_out_of_range) raise(kOverflow);
    if (ec != std::errc() || end != last) raise(kTypeMismatch);
    // &H / &O literals are two's complement, as the platform reads them: up to
    // four hex (six octal) digits are 16-bit, up to eight hex (eleven octal)
    // 32-bit, so "&HFFFF" is -1 and the system colour "&H8000000F" is negative.
    const std::size_t digits = ascii.size() - 2;
    if (digits <= (base == 16 ? 4u : 6u) && v <= 0xFFFF && v > 0x7FFF) return static_cast<double>(v) - 0x10000;
    if (digits <= (base == 16 ? 8u : 11u) && v <= 0xFFFFFFFFull && v > 0x7FFFFFFFull)
      return static_cast<double>(v) - 0x100000000LL;
    return static_cast<double>(v);
  }
  // Only plain decimal syntax: no hex floats, no inf/nan words.
  std::size_t i = 0;
  const bool negative = ascii[i] == '-';
  if (ascii[i] == '+' || ascii[i] == '-') ++i;
  const std::size_t start = i;
  // The decimal exponent of the first significant digit, to tell an overflow
  // from an underflow (which reads as zero).
  long long magnitude = 0;
  bool significant = false;
  std::size_t digits = 0;
  for (; i < ascii.size() && isDigit(ascii[i]); ++i, ++digits) {
    if (significant) ++magnitude;
    else if (ascii[i] != '0') significant = true;
  }
  if (i < ascii.size() && ascii[i] == '.') {
    ++i;
    for (; i < ascii.size() && isDigit(ascii[i]); ++i, ++digits) {
      if (!significant) {
        --magnitude;
        if (ascii[i] != '0') significant = true;
      }
    }
  }
  if (digits == 0) raise(kTypeMismatch);
  if (i < ascii.size() && (ascii[i] == 'e' || ascii[i] == 'E' || ascii[i] == 'd' || ascii[i] == 'D')) {
    ascii[i] = 'e';
    ++i;
    const bool negativeExp = i < ascii.size() && ascii[i] == '-';
    if (i < ascii.size() && (ascii[i] == '+' || ascii[i] == '-')) ++i;
    std::size_t expDigits = 0;
    long long exponent = 0;
    for (; i < ascii.size() && isDigit(ascii[i]); ++i, ++expDigits)
      if (exponent < 1000000) exponent = exponent * 10 + (ascii[i] - '0');
    if (expDigits == 0) raise(kTypeMismatch);
    magnitude += negativeExp ? -exponent : exponent;
  }
  if (i != ascii.size()) raise(kTypeMismatch);
  if (!significant) return negative ? -0.0 : 0.0;
  double v = 0;
  const auto [end, ec] = std::from_chars(ascii.data() + start, ascii.data() + ascii.size(), v);
  if (ec == std::errc::result_out_of_range) {
    if (magnitude < 0) return negative ? -0.0 : 0.0;  // too small for a double: zero
    raise(kOverflow);
  }
  if (ec != std::errc() || end != ascii.data() + ascii.size()) raise(kTypeMismatch);
  if (!std::isfinite(v)) raise(kOverflow);
  return negative ? -v : v;
}

std::u16string formatNumber(double v) {
  if (v == 0) return u"0";
  if (!std::isfinite(v)) raise(kOverflow);
  // Fifteen significant digits, as printf's %.15G would give them.
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  if (ec != std::errc()) raise(kOverflow);
  std::string s(buf, end);
  // Split mantissa and exponent, trim trailing zeros of the fraction.
  std::string mant = s, exp;
  if (const auto e = s.find_first_of("eE"); e != std::string::npos) {
    mant = s.substr(0, e);
    exp = s.substr(e + 1);
  }
  if (mant.find('.') != std::string::npos) {
    while (!mant.empty() && mant.back() == '0') mant.pop_back();
    if (!mant.empty() && mant.back() == '.') mant.pop_back();
  }
  if (!exp.empty()) {
    const char sign = exp[0] == '-' ? '-' : '+';
    std::size_t k = (exp[0] == '-' || exp[0] == '+') ? 1 : 0;
    while (k + 1 < exp.size() && exp[k] == '0') ++k;
    std::string digits = exp.substr(k);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    mant += "E";
    mant += sign;
    mant += digits;
  }
  return widen(mant);
}

std::int16_t Variant::toI16() const {
  switch (kind()) {
    case Kind::Empty: return 0;
    case Kind::I16: return std::get<std::int16_t>(v_);
    case Kind::I32: return to16(std::get<std::int32_t>(v_));
    case Kind::F64: return round16(std::get<double>(v_));
    case Kind::Bool: return std::get<bool>(v_) ? -1 : 0;
    case Kind::Text: return round16(parseNumber(std::get<std::u16string>(v_)));
    case Kind::Font: break;
  }
  raise(kTypeMismatch);
}

std::int32_t Variant::toI32() const {
  switch (kind()) {
    case Kind::Empty: return 0;
    case Kind::I16: return std::get<std::int16_t>(v_);
    case Kind::I32: return std::get<std::int32_t>(v_);
    case Kind::F64: return round32(std::get<double>(v_));
    case Kind::Bool: return std::get<bool>(v_) ? -1 : 0;
    case Kind::Text: return round32(parseNumber(std::get<std::u16string>(v_)));
    case Kind::Font: break;
  }
  raise(kTypeMismatch);
}

double Variant::toF64() const {
  switch (kind()) {
    case Kind::Empty: return 0;
    case Kind::I16: return std::get<std::int16_t>(v_);
    case Kind::I32: return std::get<std::int32_t>(v_);
    case Kind::F64: return std::get<double>(v_);
    case Kind::Bool: return std::get<bool>(v_) ? -1 : 0;
    case Kind::Text: return parseNumber(std::get<std::u16string>(v_));
    case Kind::Font: break;
  }
  raise(kTypeMismatch);
}

bool Variant::toBool() const {
  switch (kind()) {
    case Kind::Empty: return false;
    case Kind::I16: return std::get<std::int16_t>(v_) != 0;
    case Kind::I32: return std::get<std::int32_t>(v_) != 0;
    case Kind::F64: return std::get<double>(v_) != 0;
    case Kind::Bool: return std::get<bool>(v_);
    case Kind::Text: {
      const auto t = trim(std::get<std::u16string>(v_));
      if (equalsIgnoreCase(t, u"True")) return true;
      if (equalsIgnoreCase(t, u"False")) return false;
      return parseNumber(t) != 0;
    }
    case Kind::Font: break;
  }
  raise(kTypeMismatch);
}

std::u16string Variant::toText() const {
  switch (kind()) {
    case Kind::Empty: return {};
    case Kind::I16: return widen(std::to_string(std::get<std::int16_t>(v_)));
    case Kind::I32: return widen(std::to_string(std::get<std::int32_t>(v_)));
    case Kind::F64: return formatNumber(std::get<double>(v_));
    case Kind::Bool: return std::get<bool>(v_) ? u"True" : u"False";
    case Kind::Text: return std::get<std::u16string>(v_);
    case Kind::Font: break;
  }
  raise(kTypeMismatch);
}

FontRef Variant::toFont() const {
  if (kind() == Kind::Font && std::get<FontRef>(v_)) return std::get<FontRef>(v_);
  if (kind() == Kind::Font) raise(kObjectNotSet);
  raise(kTypeMismatch);
}

std::string Variant::display() const {
  if (kind() == Kind::Font) {
    const auto& f = std::get<FontRef>(v_);
    return f ? f->name : std::string();
  }
  return toUtf8(toText());
}

}  // namespace common
