// lsk_decode FILE.png|FILE.bmp...: prints what zxing-cpp reads in each
// picture, one "FORMAT TEXT" line per symbol (EAN/UPC add-ons are read and
// follow the main text after a space). Exits 1 when a file holds none. For
// scripts that check pictures drawn outside the tests (the examples built
// against an installed prefix).

#include <iostream>
#include <string>

#include "tests/support/decode.h"
#include "tests/support/read_picture.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: lsk_decode FILE...\n";
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    std::string why;
    host::Picture picture = testsupport::readPicture(argv[i], &why);
    if (picture.width() == 0) {
      std::cerr << argv[i] << ": " << why << "\n";
      status = 1;
      continue;
    }
    testsupport::DecodeOptions options;
    options.addOns = true;
    options.quietZone = 40;
    const auto decoded = testsupport::decodeZXing(picture, options);
    if (decoded.empty()) {
      std::cerr << argv[i] << ": no barcode read\n";
      status = 1;
    }
    for (const auto& d : decoded) std::cout << d.format << " " << d.text << "\n";
  }
  return status;
}
