// Store and design files as a host reads them: parse, hand every store to the
// control it belongs to, paint, and write the settings back. Whatever the
// bytes, the outcome is a run-time error or a drawing, never a crash.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "barcode/core/linovarx.h"
#include "chart/stelo.h"
#include "common/error.h"
#include "host/cairo/cairo_surface.h"
#include "host/container.h"
#include "host/json_store.h"

namespace {

void paintBarcode(host::JsonStore& store) {
  host::CairoSurface surface(240, 120);
  host::RecordingContainer container(false);
  barcode::LinovarX control(surface, container);
  control.readProperties(store);
  try {
    control.paintBarcode();
  } catch (const common::RuntimeError&) {
    // A stored value the encoder rejects (error 5, 6 ...) fails the paint.
  }
  host::JsonStore written;
  control.writeProperties(written);
  (void)host::JsonStore::parse(written.dump());
}

void drawChart(host::JsonStore& store) {
  host::CairoSurface self(480, 260), graph(320, 260), legend(160, 260);
  host::RunModeContainer container;
  chart::Stelo control(self, graph, legend, container);
  control.readProperties(store);
  try {
    control.onResize();
    control.Graph_It();
  } catch (const common::RuntimeError&) {
  }
  host::JsonStore written;
  control.writeProperties(written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    host::JsonStore store = host::JsonStore::parse(text, "fuzz");
    (void)host::JsonStore::parse(store.dump(), "dump");  // what is read prints and reads back
    host::JsonStore copy = store;
    paintBarcode(store);
    drawChart(copy);
  } catch (const common::RuntimeError&) {
  }
  try {
    host::DesignFile design = host::DesignFile::parse(text, "fuzz");
    (void)host::DesignFile::parse(design.dump(), "dump");
    for (const auto& c : design.controls()) {
      host::JsonStore store = c.store;
      if (c.controlClass == "Stelo")
        drawChart(store);
      else
        paintBarcode(store);
    }
  } catch (const common::RuntimeError&) {
  }
  return 0;
}
