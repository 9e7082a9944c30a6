#pragma once
// What hosts of the control need from the EAN/UPC encoders beyond the
// control's own interface.

#include <optional>
#include <string>

#include "barcode/core/linovarx.h"

namespace barcode {

// A UPC-E symbol takes its number system from barUPCESytem, not from the first
// digit of `barcode`; when the two disagree the symbol encodes a different
// number and does not scan as the one given. After a paint that drew a UPC-E
// symbol, returns a one-line message (UTF-8) saying so; otherwise nothing.
std::optional<std::string> upceSystemWarning(const LinovarX& control);

}  // namespace barcode
