// Both SVG writers parsed back as XML: the barcode's (its own document of
// rectangles and <text> elements) and the chart's (cairo's SVG surface). Any
// document libxml2 finds ill-formed is a crash. The first byte picks the
// writer (bit 0) and, for the barcode, the symbology; the rest is lines
// "name=value" set by name on the control (a value starting with '#' is a
// number), as in the properties and chart targets.

#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "barcode/core/dispatch.h"
#include "barcode/core/drawing.h"
#include "chart/dispatch.h"
#include "chart/image.h"
#include "common/error.h"
#include "common/text.h"
#include "common/variant.h"
#include "fuzz/settings.h"

namespace {

// Silences libxml2's own messages: the check below says what failed.
void quiet(void*, const char*, ...) {}

void mustBeWellFormed(const std::vector<std::uint8_t>& document) {
  static const bool ready = [] {
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, quiet);
    return true;
  }();
  (void)ready;
  xmlDocPtr doc = xmlReadMemory(reinterpret_cast<const char*>(document.data()), static_cast<int>(document.size()),
                                "fuzz.svg", nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) {
    const xmlError* e = xmlGetLastError();
    std::fprintf(stderr, "ill-formed SVG: %s\n%.*s\n", e && e->message ? e->message : "?",
                 static_cast<int>(document.size() < 4000 ? document.size() : 4000),
                 reinterpret_cast<const char*>(document.data()));
    std::abort();
  }
  xmlFreeDoc(doc);
}

void barcodeSvg(std::uint8_t how, std::string_view rest) {
  barcode::BarcodeImage image;
  barcode::LinovarX& control = image.control();
  control.barType(static_cast<std::int32_t>((how >> 1) % 16));
  fuzz::eachSetting(rest, [&](std::string_view name, const common::Variant& value) {
    barcode::setProperty(control, name, value);
  });
  try {
    const barcode::ImageSize size = image.naturalSize();
    // A picture the size of a wall says nothing more and takes seconds.
    if (static_cast<long long>(size.width) * size.height > 4'000'000) return;
    mustBeWellFormed(image.bytes(barcode::ImageFormat::SVG));
  } catch (const common::RuntimeError&) {
  }
}

void chartSvg(std::uint8_t how, std::string_view rest) {
  // Raster boxes, as the Python module keeps them: the SVG is drawn on
  // recording boxes made for it, the same document as from boxes that
  // record (which keep what cairo's SVG writer leaves on them).
  chart::ChartImage image(160 + (how >> 1) % 8 * 40, 120 + (how >> 4) % 8 * 30, chart::ChartBoxes::Raster);
  chart::Stelo& control = image.control();
  fuzz::eachSetting(rest, [&](std::string_view name, const common::Variant& value) {
    chart::setProperty(control, name, value);
  });
  try {
    mustBeWellFormed(image.bytes(host::ImageFormat::SVG));
  } catch (const common::RuntimeError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1)
    chartSvg(data[0], rest);
  else
    barcodeSvg(data[0], rest);
  return 0;
}
