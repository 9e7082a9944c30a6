// Draws a Code 128 barcode to code128.png and a bar chart with its legend to
// chart.png, in the folder given (default: the current one).

#include <linovarx/linovarx.h>
#include <stelo/stelo.h>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The whole chart control as its container shows it: the control's
// background, then each visible box (graph, legend) at its place.
host::Picture controlPicture(chart::Stelo& control) {
  const int w = control.self().pixelWidth(), h = control.self().pixelHeight();
  const host::Colour back = host::resolveColour(control.self().backColour());
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, host::red(back) << 16 | host::green(back) << 8 | host::blue(back));
  for (host::DrawingSurface* box : {&control.picGraph(), &control.picLegend()}) {
    if (!box->visible()) continue;
    const host::Picture p = box->image();
    for (int y = 0; y < p.height() && box->top() + y < h; ++y)
      for (int x = 0; x < p.width() && box->left() + x < w; ++x)
        if (box->left() + x >= 0 && box->top() + y >= 0)
          pixels[static_cast<std::size_t>(box->top() + y) * w + box->left() + x] = p.pixel(x, y);
  }
  return host::Picture(w, h, std::move(pixels));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? std::string(argv[1]) + "/" : "";
  std::cout << "LinovarX " << barcode::versionString() << ", Stelo " << chart::version().major << "."
            << chart::version().minor << "." << chart::version().revision << "\n";
  try {
    barcode::BarcodeImage image;
    image.control().barType(barcode::CODE128);
    image.control().barcode(u"LSK-2026-0042");
    image.control().Xsize(2);
    image.write(dir + "code128.png");

    // The chart draws on its own surface and two boxes: raster surfaces here.
    host::CairoSurface self(486, 266), graph(1, 1), legend(1, 1);
    host::RunModeContainer container;
    chart::Stelo control(self, graph, legend, container);
    control.initProperties();
    control.ChartType(chart::Bar_Chart);
    const struct {
      int value;
      std::int32_t colour;  // 0x00BBGGRR
      const char16_t* label;
    } columns[] = {{40, 0x0000C0, u"North"}, {25, 0x00A000, u"South"}, {32, 0xC00000, u"East"}, {18, 0x00C0C0, u"West"}};
    control.Columns(4);
    for (int k = 0; k < 4; ++k) {
      control.CurrentColumn(static_cast<chart::i16>(k + 1));
      control.Value(columns[k].value);
      control.BarColour(columns[k].colour);
      control.LegendLabel(columns[k].label);
    }
    control.onResize();
    controlPicture(control).writePNG(dir + "chart.png");
    std::cout << "wrote " << dir << "code128.png and " << dir << "chart.png\n";
  } catch (const common::RuntimeError& e) {
    std::cerr << "error " << e.number() << ": " << e.description() << "\n";
    return 1;
  }
  return 0;
}
