// PDF417 (ISO/IEC 15438) and Aztec Code (ISO/IEC 24778) through libzint.
// PDF417: error-correction levels 0 to 8, 1 to 30 data columns, 3 to 90
// rows of 3 modules' height. Aztec: the four error-correction levels libzint
// offers (10, 23, 36 and 50 % of the symbol plus 3 codewords), compact and
// full-range symbols, GS1 with FNC1. Text that ISO/IEC 8859-1 cannot write
// goes in as UTF-8 behind ECI 26, as libzint adds it.

#include <zint.h>

#include "barcode/matrix/common.h"
#include "common/error.h"

namespace barcode::matrix {

ModuleMatrix encodePDF417(const State& s) {
  if (s.barGS1) fail(common::kInvalidPropertyValue, "barGS1: PDF417 carries no GS1 element strings; use Data Matrix, QR Code or Aztec");
  const std::string level = levelSetting(s), size = sizeSetting(s);
  int ecc = -1, columns = 0;
  if (!level.empty()) {
    const auto n = numberIn(level, 0, 8);
    if (!n) fail(common::kInvalidPropertyValue, "barECLevel \"" + level + "\" is no PDF417 error-correction level (0 to 8)");
    ecc = *n;
  }
  if (!size.empty()) {
    const auto n = numberIn(size, 1, 30);
    if (!n) fail(common::kInvalidPropertyValue, "barSymbolSize \"" + size + "\" is no number of PDF417 data columns (1 to 30)");
    columns = *n;
  }
  ModuleMatrix m = zintEncode(s, {BARCODE_PDF417, ecc, columns, 0, 2, "PDF417",
                                   "a PDF417 symbol holds at most 925 data codewords less its error correction (about 1,100 bytes at level 5)"});
  m.rowHeight = 3;  // the row height ISO/IEC 15438 asks at least: 3 modules
  return m;
}

ModuleMatrix encodeAztec(const State& s) {
  const std::string level = levelSetting(s), size = sizeSetting(s);
  int ecc = -1;
  if (!level.empty()) {
    const auto p = numberIn(level, 1, 50);
    if (!p) fail(common::kInvalidPropertyValue, "barECLevel \"" + level + "\" is no Aztec error-correction percentage (1 to 50; libzint makes 10, 23, 36 or 50)");
    ecc = *p <= 10 ? 1 : *p <= 23 ? 2 : *p <= 36 ? 3 : 4;  // the smallest level that gives at least that much
  }
  if (!size.empty()) fail(common::kInvalidPropertyValue, "barSymbolSize \"" + size + "\": Aztec sizes are chosen by the text; leave it empty");
  return zintEncode(s, {BARCODE_AZTEC, ecc, 0, 0, 0, "Aztec",
                        "an Aztec symbol holds at most 1,914 bytes at 23 % error correction (fewer at higher levels)"});
}

}  // namespace barcode::matrix
