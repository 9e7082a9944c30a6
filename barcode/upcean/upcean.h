#pragma once
// What hosts of the control need from the EAN/UPC encoders beyond the
// control's own interface.

#include <string>
#include <vector>

#include "barcode/core/linovarx.h"
#include "barcode/core/export.h"

namespace barcode {

// Warnings (UTF-8, one line each) about the last paint of an EAN/UPC symbol
// that drew something other than the user most likely meant:
// - an EAN-13, UPC-A or EAN-8 whose check digit is not the one its digits
//   give ("check digit should be 7, not 8"), or whose length the symbology
//   does not take;
// - UPC-E takes its number system from barUPCESytem, not from the first digit
//   of `barcode`; when the two disagree the symbol encodes another number and
//   does not scan as the one given;
// - an add-on is switched on but its text (barsupplement, or the digits the
//   encoder proposes) has not two or five characters, so none is drawn.
// Empty for every other symbology and when nothing is amiss.
LINOVARX_API std::vector<std::string> upceanWarnings(const LinovarX& control);

}  // namespace barcode
