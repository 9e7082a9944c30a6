// PDF417 (ISO/IEC 15438) and Aztec Code (ISO/IEC 24778) through libzint.
// PDF417: error-correction levels 0 to 8, 1 to 30 data columns, 3 to 90
// rows of 3 modules' height. Aztec: the four error-correction levels libzint
// offers (10, 23, 36 and 50 % of the symbol plus 3 codewords), compact and
// full-range symbols, GS1 with FNC1. Text that ISO/IEC 8859-1 cannot write
// goes in as UTF-8 behind ECI 26, as libzint adds it.

#include <zint.h>

#include <cstring>
#include <memory>

#include "barcode/matrix/common.h"
#include "barcode/matrix/gs1.h"
#include "common/error.h"

namespace barcode::matrix {

namespace {

struct ZintFree {
  void operator()(zint_symbol* z) const { ZBarcode_Delete(z); }
};

// libzint's message without its "Error NNN: " number.
std::string causeOf(const zint_symbol& z) {
  std::string t(z.errtxt, strnlen(z.errtxt, sizeof z.errtxt));
  const auto colon = t.find(": ");
  if (t.rfind("Error ", 0) == 0 && colon != std::string::npos) t = t.substr(colon + 2);
  if (!t.empty()) t[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(t[0])));
  return t;
}

ModuleMatrix encode(const State& s, int symbology, int option1, int option2, int quiet, const std::string& name,
                    const std::string& tooLong) {
  std::unique_ptr<zint_symbol, ZintFree> z(ZBarcode_Create());
  if (!z) common::raise(common::kOutOfMemory);
  z->symbology = symbology;
  z->option_1 = option1;
  z->option_2 = option2;
  std::string data = utf8Of(s.barcode);
  if (s.barGS1) {
    // Checked here as for the other symbols; libzint takes the identifiers in
    // square brackets.
    std::string bracketed;
    for (const auto& e : parseGs1(data)) bracketed += "[" + e.ai + "]" + e.data;
    data = bracketed;
    z->input_mode = GS1_MODE;
  } else {
    z->input_mode = UNICODE_MODE;
  }
  if (data.empty()) fail(common::kInvalidArgument, "an empty text makes no " + name + " symbol");
  const int r = ZBarcode_Encode(z.get(), reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  if (r >= ZINT_ERROR) {
    if (r == ZINT_ERROR_TOO_LONG) fail(common::kOverflow, "the text needs " + counted(static_cast<long long>(data.size())) + " bytes; " + tooLong);
    if (r == ZINT_ERROR_INVALID_DATA) fail(common::kSubscriptOutOfRange, name + " cannot take the text: " + causeOf(*z));
    if (r == ZINT_ERROR_INVALID_OPTION) fail(common::kInvalidPropertyValue, causeOf(*z));
    if (r == ZINT_ERROR_MEMORY) common::raise(common::kOutOfMemory);
    fail(common::kInvalidArgument, name + ": " + causeOf(*z));
  }
  ModuleMatrix m;
  m.columns = z->width;
  m.rows = z->rows;
  m.quietZone = quiet;
  m.dark.resize(static_cast<std::size_t>(m.rows) * m.columns);
  for (int r2 = 0; r2 < m.rows; ++r2)
    for (int c = 0; c < m.columns; ++c)
      m.dark[static_cast<std::size_t>(r2) * m.columns + c] = (z->encoded_data[r2][c >> 3] >> (c & 7)) & 1;
  return m;
}

}  // namespace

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
  ModuleMatrix m = encode(s, BARCODE_PDF417, ecc, columns, 2, "PDF417",
                          "a PDF417 symbol holds at most 925 data codewords less its error correction (about 1,100 bytes at level 5)");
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
  return encode(s, BARCODE_AZTEC, ecc, 0, 0, "Aztec",
                "an Aztec symbol holds at most 1,914 bytes at 23 % error correction (fewer at higher levels)");
}

}  // namespace barcode::matrix
