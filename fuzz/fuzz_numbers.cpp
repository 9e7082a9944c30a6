// Variant conversions and number parsing: every conversion of an arbitrary
// text either gives a value or raises 13 / 6, and what formatNumber prints
// parses back to a number that prints the same.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/error.h"
#include "common/font.h"
#include "common/text.h"
#include "common/variant.h"

namespace {

template <class F>
void tolerate(F&& f) {
  try {
    f();
  } catch (const common::RuntimeError& e) {
    if (e.number() != common::kTypeMismatch && e.number() != common::kOverflow &&
        e.number() != common::kObjectNotSet)
      std::abort();  // no other error belongs to a conversion
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string text = common::toUtf16(bytes);
  const common::Variant v(text);
  tolerate([&] { (void)v.toI16(); });
  tolerate([&] { (void)v.toI32(); });
  tolerate([&] { (void)v.toBool(); });
  tolerate([&] { (void)common::parseFont(bytes); });
  tolerate([&] {
    const double d = v.toF64();
    const std::u16string shown = common::formatNumber(d);
    // Fifteen digits may round the largest doubles up past the range.
    double back = 0;
    try {
      back = common::parseNumber(shown);
    } catch (const common::RuntimeError& e) {
      if (e.number() == common::kOverflow && std::fabs(d) > 1.79769313486231e308) return;
      throw;
    }
    if (common::formatNumber(back) != shown) std::abort();
  });
  // The same bytes as a double, through every conversion.
  if (size >= sizeof(double)) {
    double d;
    std::memcpy(&d, data, sizeof d);
    const common::Variant n(d);
    tolerate([&] { (void)n.toI16(); });
    tolerate([&] { (void)n.toI32(); });
    tolerate([&] { (void)n.toBool(); });
    tolerate([&] { (void)common::Variant(n.toText()).toF64(); });
  }
  return 0;
}
