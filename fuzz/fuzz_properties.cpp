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
#include "fuzz/settings.h"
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
  // 13, 6, 438 ...: a refused setter keeps the property's value.
  fuzz::eachSetting(rest, [&](std::string_view name, const common::Variant& value) {
    barcode::setProperty(control, name, value);
    (void)barcode::getProperty(control, name);
  });
  try {
    control.paintBarcode();
    control.paintBarcode();  // a second paint starts from what the first left
  } catch (const common::RuntimeError&) {
  }
  return 0;
}
