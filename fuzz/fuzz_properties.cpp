// setProperty by name with arbitrary values, then a paint, for every barType.
// The input is lines "name=value" (a value starting with '#' is a number, the
// rest of it parsed as one; otherwise a text); the first byte picks the
// symbology, so every encoder sees every kind of value.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "barcode/core/dispatch.h"
#include "barcode/core/linovarx.h"
#include "common/error.h"
#include "common/text.h"
#include "common/variant.h"
#include "host/cairo/cairo_surface.h"
#include "host/container.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  host::CairoSurface surface(240, 120);
  host::RecordingContainer container(data[0] & 0x80);  // design or run mode
  barcode::LinovarX control(surface, container);
  // 0..15 are the linear symbologies, 16..19 the 2-D ones, 20 selects no
  // encoder.
  std::int32_t type = data[0] % 18;
  if (type >= 16) type = 16 + (data[0] / 18) % 5;
  control.barType(type);
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, eq), raw = line.substr(eq + 1);
    common::Variant value;
    try {
      if (!raw.empty() && raw[0] == '#')
        value = common::Variant(common::parseNumber(common::toUtf16(raw.substr(1))));
      else
        value = common::Variant(common::toUtf16(raw));
      barcode::setProperty(control, name, value);
      (void)barcode::getProperty(control, name);
    } catch (const common::RuntimeError&) {
      // 13, 6, 438 ...: the setter refuses and the property keeps its value.
    }
  }
  try {
    control.paintBarcode();
    control.paintBarcode();  // a second paint starts from what the first left
  } catch (const common::RuntimeError&) {
  }
  return 0;
}
