// Data Matrix ECC 200 (ISO/IEC 16022) through libdmtx: the 24 square sizes
// from 10 x 10 to 144 x 144 and the 6 rectangles, the encodation chosen by
// libdmtx's best-of search, and GS1 with a leading FNC1. libzint makes the
// 144 x 144 symbols.

#include <dmtx.h>
#include <zint.h>

#include <memory>

#include "barcode/matrix/common.h"
#include "barcode/matrix/gs1.h"
#include "common/error.h"

namespace barcode::matrix {

namespace {

constexpr int kSizes = DmtxSymbol16x48 + 1;  // 24 squares, then 6 rectangles
constexpr char kFnc1 = '\x1d';               // the byte libdmtx writes as FNC1

int rowsOf(int idx) { return dmtxGetSymbolAttribute(DmtxSymAttribSymbolRows, idx); }
int colsOf(int idx) { return dmtxGetSymbolAttribute(DmtxSymAttribSymbolCols, idx); }
std::string nameOf(int idx) { return std::to_string(rowsOf(idx)) + " x " + std::to_string(colsOf(idx)); }

// DmtxSymbolSquareAuto, DmtxSymbolRectAuto or one size index.
int sizeRequest(const State& s) {
  const std::string v = sizeSetting(s);
  if (v.empty() || v == "square") return DmtxSymbolSquareAuto;
  if (v == "rectangle") return DmtxSymbolRectAuto;
  const auto x = v.find_first_of("xX");
  if (x != std::string::npos) {
    const auto r = numberIn(v.substr(0, x), 1, 144), c = numberIn(v.substr(x + 1), 1, 144);
    for (int i = 0; r && c && i < kSizes; ++i)
      if (rowsOf(i) == *r && colsOf(i) == *c) return i;
  }
  fail(common::kInvalidPropertyValue, "barSymbolSize \"" + v +
                                          "\" is no Data Matrix size: square, rectangle or ROWSxCOLUMNS of ECC 200 (10x10 to "
                                          "144x144, 8x18, 8x32, 12x26, 12x36, 16x36, 16x48)");
}

struct Encoding {
  DmtxEncode* enc = nullptr;
  ~Encoding() { dmtxEncodeDestroy(&enc); }
};

int dataWords(int idx) { return dmtxGetSymbolAttribute(DmtxSymAttribSymbolDataWords, idx); }

// Encodes `data` at `size`; false where it does not fit. A text longer than
// twice the data codewords (two digits a codeword, the densest encodation)
// cannot fit and is not searched: libdmtx takes seconds over megabytes.
bool encode(Encoding& e, const std::string& data, int size, bool gs1) {
  const int largest = size == DmtxSymbolSquareAuto ? DmtxSymbol144x144 : size == DmtxSymbolRectAuto ? DmtxSymbol16x48 : size;
  if (data.size() > 2 * static_cast<std::size_t>(dataWords(largest))) return false;
  e.enc = dmtxEncodeCreate();
  if (!e.enc) common::raise(common::kOutOfMemory);
  dmtxEncodeSetProp(e.enc, DmtxPropScheme, DmtxSchemeAutoBest);
  dmtxEncodeSetProp(e.enc, DmtxPropSizeRequest, size);
  dmtxEncodeSetProp(e.enc, DmtxPropModuleSize, 1);
  dmtxEncodeSetProp(e.enc, DmtxPropMarginSize, 0);
  if (gs1) dmtxEncodeSetProp(e.enc, DmtxPropFnc1, static_cast<unsigned char>(kFnc1));
  std::string bytes = data;
  return dmtxEncodeDataMatrix(e.enc, static_cast<int>(bytes.size()), reinterpret_cast<unsigned char*>(bytes.data())) == DmtxPass;
}

std::string capacity(int idx) {
  const int words = dataWords(idx);
  const int bytes = words - (words > 249 ? 3 : 2);  // behind the Base 256 latch and length
  return counted(words) + " codewords: " + counted(2 * words) + " digits or " + counted(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace

ModuleMatrix encodeDataMatrix(const State& s) {
  const int size = sizeRequest(s);
  std::string data;
  if (s.barGS1)
    data = kFnc1 + gs1Data(parseGs1(utf8Of(s.barcode)), kFnc1);
  else
    data = utf8Of(s.barcode);
  Encoding e;
  if (!encode(e, data, size, s.barGS1)) {
    if (size == DmtxSymbolSquareAuto)
      fail(common::kOverflow, "the text needs " + counted(static_cast<long long>(data.size())) +
                                  " bytes, more than the largest Data Matrix, 144 x 144, holds (" + capacity(DmtxSymbol144x144) + ")");
    if (size == DmtxSymbolRectAuto)
      fail(common::kOverflow, "the text does not fit the largest rectangular Data Matrix, 16 x 48 (" + capacity(DmtxSymbol16x48) + ")");
    Encoding any;
    const std::string needs = encode(any, data, DmtxSymbolSquareAuto, s.barGS1) ? "; it needs " + nameOf(any.enc->region.sizeIdx)
                                                                              : "; it does not fit the largest, 144 x 144";
    fail(common::kOverflow, "the text does not fit a " + nameOf(size) + " Data Matrix (" + capacity(size) + ")" + needs);
  }
  const int idx = e.enc->region.sizeIdx;
  if (idx == DmtxSymbol144x144) {
    // libdmtx 0.7.7 places the codewords of 144 x 144 symbols otherwise than
    // ISO/IEC 16022 does for that size's ten interleaved blocks, and other
    // readers cannot read them: that size comes from libzint.
    return zintEncode(s, {BARCODE_DATAMATRIX, -1, 24, DM_SQUARE, 1, "Data Matrix",
                          "a 144 x 144 Data Matrix holds at most " + capacity(DmtxSymbol144x144)});
  }
  ModuleMatrix m;
  m.rows = rowsOf(idx);
  m.columns = colsOf(idx);
  m.quietZone = 1;
  m.dark.resize(static_cast<std::size_t>(m.rows) * m.columns);
  // libdmtx counts symbol rows from the bottom.
  for (int r = 0; r < m.rows; ++r)
    for (int c = 0; c < m.columns; ++c)
      m.dark[static_cast<std::size_t>(r) * m.columns + c] =
          (dmtxSymbolModuleStatus(e.enc->message, idx, m.rows - 1 - r, c) & DmtxModuleOnRGB) != 0;
  return m;
}

}  // namespace barcode::matrix
