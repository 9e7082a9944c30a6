#pragma once
// A value that crosses the dispatch interface and the property store, with the
// platform's conversion rules: text to number parses and rounds half to even;
// a text that is not a number is a type mismatch (13); a value outside the
// target range is an overflow (6).

#include <cstdint>
#include <string>
#include <variant>

#include "common/font.h"
#include "common/export.h"

namespace common {

class LSK_API Variant {
 public:
  enum class Kind { Empty, I16, I32, F64, Bool, Text, Font };

  Variant() = default;
  Variant(std::int16_t v) : v_(v) {}
  Variant(std::int32_t v) : v_(v) {}
  Variant(double v) : v_(v) {}
  Variant(bool v) : v_(v) {}
  Variant(std::u16string v) : v_(std::move(v)) {}
  Variant(const char16_t* v) : v_(std::u16string(v)) {}
  Variant(FontRef v) : v_(std::move(v)) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool isEmpty() const { return kind() == Kind::Empty; }

  std::int16_t toI16() const;
  std::int32_t toI32() const;
  double toF64() const;
  bool toBool() const;
  std::u16string toText() const;
  FontRef toFont() const;

  // UTF-8 rendering for hosts: same as toText, fonts shown as their name.
  std::string display() const;

  friend bool operator==(const Variant& a, const Variant& b) { return a.v_ == b.v_; }

 private:
  std::variant<std::monostate, std::int16_t, std::int32_t, double, bool, std::u16string, FontRef> v_;
};

// Parses a text as the platform's numeric conversion does: surrounding blanks,
// sign, digits with an optional decimal point and exponent, or &H / &O
// prefixed integers. Raises 13 when the text is not a number.
LSK_API double parseNumber(std::u16string_view text);

// Formats a double with up to 15 significant digits, as the platform shows it
// ("0.45", "118", "1E+20", "-2.5E-07").
LSK_API std::u16string formatNumber(double v);

}  // namespace common
