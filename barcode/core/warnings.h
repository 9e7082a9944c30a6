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

}  // namespace barcode
