// Draws a Code 128 barcode to code128.png and a bar chart with its legend to
// chart.png, in the folder given (default: the current one).

#include <linovarx/linovarx.h>
#include <stelo/stelo.h>

#include <cstdint>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? std::string(argv[1]) + "/" : "";
  try {
    barcode::BarcodeImage label;
    label.control().barType(barcode::CODE128);
    label.control().barcode("LSK-2026-0042");  // UTF-8, or UTF-16 as u"..."
    label.control().Xsize(2);
    label.write(dir + "code128.png");  // the format by the extension

    chart::ChartImage sales(486, 266);  // the control's outer size in pixels
    const struct { std::int32_t value, colour; const char* label; } columns[] = {  // colours 0x00BBGGRR
        {40, 0x0000C0, "North"}, {25, 0x00A000, "South"}, {32, 0xC00000, "East"}, {18, 0x00C0C0, "West"}};
    chart::Stelo& c = sales.control();
    c.Columns(4);
    for (int k = 0; k < 4; ++k)
      c.CurrentColumn(k + 1), c.Value(columns[k].value), c.BarColour(columns[k].colour), c.LegendLabel(columns[k].label);
    sales.write(dir + "chart.png");
  } catch (const common::RuntimeError& e) {
    std::cerr << "error " << e.number() << ": " << e.description() << "\n";
    return 1;
  }
  std::cout << "LinovarX " << barcode::versionString() << ": wrote " << dir << "code128.png and " << dir << "chart.png\n";
}
