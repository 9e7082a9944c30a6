// Draws an EAN-13 with a five-digit add-on to ean13.png and ean13.svg in the
// folder given (default: the current one).

#include <linovarx/linovarx.h>

#include <iostream>
#include <string>

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? std::string(argv[1]) + "/" : "";
  std::cout << "LinovarX " << barcode::versionString() << " (built against " << LINOVARX_VERSION_STRING << ")\n";
  try {
    barcode::BarcodeImage image;
    barcode::LinovarX& control = image.control();
    control.barType(barcode::EAN13);
    control.barcode(u"590123412345");  // the check digit (7) is added by the first paint
    control.barUPCEANSupplement5(u"True");
    control.barsupplement(u"24695");
    control.Xsize(2);
    image.write(dir + "ean13.png");
    image.write(dir + "ean13.svg");
    std::cout << "wrote " << dir << "ean13.png and " << dir << "ean13.svg\n";
  } catch (const common::RuntimeError& e) {
    std::cerr << "error " << e.number() << ": " << e.description() << "\n";
    return 1;
  }
  return 0;
}
