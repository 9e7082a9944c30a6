// libzint, the encoder of PDF417 and Aztec, and of the symbols the other
// encoders cannot make as their standards ask (GS1 QR codes, 144 x 144 Data
// Matrix): its module rows as a module matrix, its failures as run-time
// errors with their causes.

#include <zint.h>

#include <cctype>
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

}  // namespace

ModuleMatrix zintEncode(const State& s, const ZintRequest& q) {
  const std::string& name = q.name;
  std::unique_ptr<zint_symbol, ZintFree> z(ZBarcode_Create());
  if (!z) common::raise(common::kOutOfMemory);
  z->symbology = q.symbology;
  z->option_1 = q.option1;
  z->option_2 = q.option2;
  z->option_3 = q.option3;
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
  const int r = ZBarcode_Encode(z.get(), reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  if (r >= ZINT_ERROR) {
    if (r == ZINT_ERROR_TOO_LONG) fail(common::kOverflow, "the text needs " + counted(static_cast<long long>(data.size())) + " bytes; " + q.tooLong);
    if (r == ZINT_ERROR_INVALID_DATA) fail(common::kSubscriptOutOfRange, name + " cannot take the text: " + causeOf(*z));
    if (r == ZINT_ERROR_INVALID_OPTION) fail(common::kInvalidPropertyValue, causeOf(*z));
    if (r == ZINT_ERROR_MEMORY) common::raise(common::kOutOfMemory);
    fail(common::kInvalidArgument, name + ": " + causeOf(*z));
  }
  ModuleMatrix m;
  m.columns = z->width;
  m.rows = z->rows;
  m.quietZone = q.quietZone;
  m.dark.resize(static_cast<std::size_t>(m.rows) * m.columns);
  for (int r2 = 0; r2 < m.rows; ++r2)
    for (int c = 0; c < m.columns; ++c)
      m.dark[static_cast<std::size_t>(r2) * m.columns + c] = (z->encoded_data[r2][c >> 3] >> (c & 7)) & 1;
  return m;
}

}  // namespace barcode::matrix
