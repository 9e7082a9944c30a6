#pragma once
// The modules of a symbol as the independent encoder zint draws it
// (`zint --dump`: one line of hexadecimal per row, 1 = dark module), for
// cross-checks of the symbologies no reader knows.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tests/barcode/linear/fixture.h"

namespace lineartest {

// The rows of `zint -b TYPE [--vers=V] -d DATA --dump`, as runs at one pixel
// per module; nothing when zint is not installed. DATA must be shell-safe
// (digits and "-" here).
inline std::optional<std::vector<Runs>> zintRows(const std::string& type, const std::string& data, int vers = 0) {
  std::string cmd = "zint -b " + type + (vers ? " --vers=" + std::to_string(vers) : "") + " -d '" + data +
                    "' --dump 2>/dev/null";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe)) out += buf;
  if (pclose(pipe) != 0 || out.empty()) return std::nullopt;

  std::vector<Runs> rows;
  std::string bits;
  auto endRow = [&] {
    while (!bits.empty() && bits.back() == '0') bits.pop_back();
    if (bits.empty()) return;
    Runs r;
    for (char b : bits) {
      if (!r.empty() && r.back().bar == (b == '1'))
        ++r.back().width;
      else
        r.push_back({b == '1', 1});
    }
    rows.push_back(r);
    bits.clear();
  };
  for (char ch : out) {
    if (ch == '\n') {
      endRow();
      continue;
    }
    int v = -1;
    if (ch >= '0' && ch <= '9') v = ch - '0';
    if (ch >= 'A' && ch <= 'F') v = ch - 'A' + 10;
    if (v < 0) continue;
    for (int bit = 3; bit >= 0; --bit) bits += (v >> bit) & 1 ? '1' : '0';
  }
  endRow();
  return rows;
}

}  // namespace lineartest
