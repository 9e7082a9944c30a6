#pragma once
// What the last paint drew other than the user most likely meant, as texts a
// host shows (a command line on stderr, a designer in its status bar).

#include <string>
#include <vector>

#include "barcode/core/linovarx.h"
#include "barcode/core/export.h"

namespace barcode {

// The warnings about the control's last paint (UTF-8, one sentence each, no
// prefix), empty when nothing is amiss: characters of `barcode` the
// symbology cannot encode and left out; an EAN-13, UPC-A or EAN-8 whose
// check digit is not the one its digits give, or whose length is not one the
// symbology takes; a UPC-E number system that disagrees with barUPCESytem; an
// add-on text of the wrong length.
LINOVARX_API std::vector<std::string> paintWarnings(const LinovarX& control);

// What an SVG of the control's last paint cannot show as drawn: XML 1.0
// allows no U+FFFE or U+FFFF, so a shown text or font name holding one has
// it as U+FFFD in the document. Empty when nothing is amiss.
LINOVARX_API std::vector<std::string> svgWarnings(const LinovarX& control);

// A property value that can only draw nothing: the setters and a property
// store take it as the control's interface does, a host says what is wrong.
struct UnusableValue {
  std::string key;      // the property, "Xsize"
  std::string value;    // its value as text, "-3"
  std::string problem;  // what it takes, after "KEY VALUE": " is below 1: the bars would have no width"
};

// Every such value in `s`: a barType outside the enumeration, an Xsize below
// 1, a negative barHeight or Hsize.
LINOVARX_API std::vector<UnusableValue> unusableValues(const State& s);

}  // namespace barcode
