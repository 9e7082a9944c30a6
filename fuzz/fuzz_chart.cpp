// The chart: its CSV reader through the command line's render (both chart
// types, with and without the legend), and its setters by name with arbitrary
// values followed by Graph_It. The first byte picks the road; the rest is the
// CSV text or lines "name=value" ("Graph_It", "About" and "Refresh" alone run
// the method; a value starting with '#' is a number).

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "apps/stelo/render.h"
#include "chart/dispatch.h"
#include "chart/stelo.h"
#include "common/error.h"
#include "common/text.h"
#include "common/variant.h"
#include "fuzz/settings.h"
#include "host/cairo/cairo_surface.h"
#include "host/container.h"

namespace {

// One folder per process for the pictures render writes, removed at exit.
const std::string& outputFolder() {
  static const std::string folder = [] {
    std::string tmpl = (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/lsk-fuzz-chart-XXXXXX");
    if (!::mkdtemp(tmpl.data())) std::abort();
    static std::string remove = tmpl;
    std::atexit([] {
      ::unlink((remove + "/chart.bmp").c_str());
      ::rmdir(remove.c_str());
    });
    return tmpl;
  }();
  return folder;
}

void render(std::uint8_t how, std::string_view csv) {
  std::vector<std::string> args = {"render", "--data", "-", "--type", (how & 2) ? "pie" : "bar"};
  if (how & 4) args.push_back("--no-legend");
  args.push_back("-o");
  args.push_back(outputFolder() + "/chart.bmp");
  std::istringstream in{std::string(csv)};
  std::ostringstream out, err;
  stelo_cli::run(args, in, out, err);
}

void setters(std::uint8_t how, std::string_view rest) {
  host::CairoSurface self(480, 260), graph(320, 260), legend(160, 260);
  host::RecordingContainer container(how & 2);
  chart::Stelo control(self, graph, legend, container);
  if (how & 4) control.initProperties();
  fuzz::eachLine(
      rest,
      [&](std::string_view name, const common::Variant& value) {
        chart::setProperty(control, name, value);
        (void)chart::getProperty(control, name);
      },
      [&](std::string_view line) {
        if (line == "resize")
          control.onResize();
        else
          chart::callMethod(control, line);
      });
  // Both chart types, whatever the input chose.
  for (const std::int32_t type : {chart::Bar_Chart, chart::Pie_Chart}) {
    try {
      control.ChartType(type);
      control.onResize();
      control.Graph_It();
    } catch (const common::RuntimeError&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1)
    setters(data[0], rest);
  else
    render(data[0], rest);
  return 0;
}
