#pragma once
// What the 2-D family files share: raising a run-time error with its cause,
// and reading the 2-D properties.

#include <optional>
#include <string>

#include "barcode/matrix/matrix.h"

namespace barcode::matrix {

// Raises `number` with its standard description followed by the cause.
[[noreturn]] void fail(int number, const std::string& cause);

// barECLevel / barSymbolSize as UTF-8, with spaces around them dropped.
std::string levelSetting(const State& s);
std::string sizeSetting(const State& s);

// A whole number lo..hi written in `text`, or nullopt.
std::optional<int> numberIn(const std::string& text, int lo, int hi);

// A symbol made by libzint: its symbology and options (libzint's
// option_1..3), the quiet zone to draw, the symbol's name and what to say
// after "the text needs N bytes; " when it does not fit. barcode and barGS1
// come from the state.
struct ZintRequest {
  int symbology;
  int option1 = -1;
  int option2 = 0;
  int option3 = 0;
  int quietZone = 0;
  std::string name;
  std::string tooLong;
};
ModuleMatrix zintEncode(const State& s, const ZintRequest& request);

}  // namespace barcode::matrix
