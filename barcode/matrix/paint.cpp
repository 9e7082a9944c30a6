// Drawing a module matrix: the quiet zone of the symbol's standard is added
// to the margins, a module is Xsize x Xsize pixels, and the dark modules are
// filled boxes in barForeColor, merged into rectangles (runs of a row that
// continue the same runs of the rows above), so vector files have no seams
// between modules. The symbol is encoded completely before anything is
// drawn: a text it cannot hold draws nothing.

#include <vector>

#include "barcode/matrix/common.h"
#include "barcode/matrix/matrix.h"
#include "barcode/matrix/rows.h"
#include "common/error.h"
#include "common/int16.h"

namespace barcode {

using common::add16;
using common::mul16;

i16 matrixLength(const LengthTerms& t) { return t.state.Lsize; }

bool matrixText(TextPen& pen, const State& s) {
  pen.centred(s.barleftMargin, s.barsymbolEnd, pen.bottomRow(), s.displayText);
  return true;
}

namespace {

void paintMatrix(LinovarX& control, const matrix::ModuleMatrix& m) {
  State& s = control.state();
  host::DrawingSurface& surface = control.surface();
  if (s.Xsize < 1) matrix::fail(common::kInvalidPropertyValue, "Xsize " + std::to_string(s.Xsize) + ": a 2-D symbol needs modules of at least 1 pixel");
  const i16 x = s.Xsize;
  const i16 moduleRow = mul16(x, m.rowHeight);
  // The symbol's box with its quiet zone, then the symbol's top left corner.
  const i16 left = s.currentX, top = s.barTop;
  const i16 width = mul16(x, m.columns + 2 * m.quietZone);
  const i16 height = add16(mul16(moduleRow, m.rows), mul16(x, 2 * m.quietZone));
  const i16 right = add16(left, width), bottom = add16(top, height);
  const i16 x0 = add16(left, mul16(x, m.quietZone)), y0 = add16(top, mul16(x, m.quietZone));
  const auto fore = static_cast<host::Colour>(s.barForeColor);
  const auto back = static_cast<host::Colour>(s.barBackColor);
  surface.filledBox(left, top, right - 1, bottom - 1, back);

  // Open rectangles: a run [a, b) of modules started in row `from`.
  struct Open {
    int a, b, from;
  };
  std::vector<Open> open, next;
  std::vector<host::DrawingSurface::Box> boxes;
  auto emit = [&](const Open& o, int to) {
    boxes.push_back({static_cast<double>(x0 + o.a * x), static_cast<double>(y0 + o.from * moduleRow),
                     static_cast<double>(x0 + o.b * x - 1), static_cast<double>(y0 + to * moduleRow - 1), fore});
  };
  for (int r = 0; r <= m.rows; ++r) {
    next.clear();
    std::size_t k = 0;
    for (int c = 0; r < m.rows && c < m.columns;) {
      if (!m.at(r, c)) {
        ++c;
        continue;
      }
      int e = c;
      while (e < m.columns && m.at(r, e)) ++e;
      while (k < open.size() && open[k].a < c) emit(open[k++], r);  // ended above this row
      if (k < open.size() && open[k].a == c && open[k].b == e)
        next.push_back(open[k++]);
      else
        next.push_back({c, e, r});
      c = e;
    }
    while (k < open.size()) emit(open[k++], r);
    std::swap(open, next);
  }
  if (!boxes.empty()) surface.filledBoxes(boxes.data(), boxes.size());

  s.currentX = right;
  s.barsymbolEnd = right;
  s.Lsize = width;
  s.barDrawHeight = height;  // the text row is worked out from it
}

}  // namespace

namespace {
// The encoders' input: an empty text makes no symbol.
const State& encodable(const State& s, const char* name) {
  if (s.barcode.empty()) matrix::fail(common::kInvalidArgument, std::string("an empty text makes no ") + name + " symbol");
  return s;
}
}  // namespace

void LinovarX::paintQRCODE() { paintMatrix(*this, matrix::encodeQRCode(encodable(s_, "QR Code"))); }
void LinovarX::paintDATAMATRIX() { paintMatrix(*this, matrix::encodeDataMatrix(encodable(s_, "Data Matrix"))); }
void LinovarX::paintPDF417() { paintMatrix(*this, matrix::encodePDF417(encodable(s_, "PDF417"))); }
void LinovarX::paintAZTEC() { paintMatrix(*this, matrix::encodeAztec(encodable(s_, "Aztec"))); }

}  // namespace barcode
