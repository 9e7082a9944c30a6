#pragma once
// Two-dimensional symbols: a kept encoder turns the text into a module
// matrix, and the control's primitives draw it. Each family file wraps one
// encoder (qrcode.cpp: libqrencode; datamatrix.cpp: libdmtx; stacked.cpp:
// libzint for PDF417 and Aztec) and reports what the symbol cannot hold as a
// run-time error with its cause, before anything is drawn.

#include <cstdint>
#include <string>
#include <vector>

#include "barcode/core/linovarx.h"

namespace barcode::matrix {

// The modules of one symbol, row by row from the top, without its quiet
// zone. A module is `rowHeight` modules tall (PDF417's rows; 1 otherwise).
struct ModuleMatrix {
  int columns = 0;
  int rows = 0;
  int rowHeight = 1;
  int quietZone = 0;  // in modules, on every side, as the symbol's standard asks
  std::vector<std::uint8_t> dark;  // rows x columns, 1 = a dark module

  bool at(int row, int column) const { return dark[static_cast<std::size_t>(row) * columns + column] != 0; }
};

// The encoders. Each reads barcode, barECLevel, barSymbolSize and barGS1 and
// raises 6 for a text the symbol cannot hold, 9 for characters it cannot
// take, 5 for a bad GS1 element string and 380 for a setting it does not
// know, each with the cause.
ModuleMatrix encodeQRCode(const State& s);
ModuleMatrix encodeDataMatrix(const State& s);
ModuleMatrix encodePDF417(const State& s);
ModuleMatrix encodeAztec(const State& s);

// The text as UTF-8 bytes; 9 for a lone surrogate, which has none.
std::string utf8Of(const std::u16string& text);

// "3,200": a count as the messages print it.
std::string counted(long long n);

}  // namespace barcode::matrix
