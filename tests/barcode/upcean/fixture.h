#pragma once
// A control on the recording test surface (real cairo pixels, recorded
// prints), and helpers that read the drawn modules back from the pixels, so
// tests compare with module strings built from the standard.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "barcode/core/linovarx.h"
#include "host/container.h"
#include "tests/support/recording_surface.h"

namespace upcean_test {

// A control at design time (so a setter would refresh and notify), with
// barHeight 40, guards 10 longer and margins of 20 units, ready for one type.
struct Fixture {
  explicit Fixture(std::int32_t type, int w = 400, int h = 120) : surface(w, h), container(false), control(surface, container) {
    auto& s = control.state();
    s.barType = type;
    s.barHeight = 40;
    s.barleftMargin = 20;
    s.bartopMargin = 20;
  }
  barcode::State& state() { return control.state(); }

  // The modules along row y, from x0 for n modules of `module` pixels: "1"
  // for a bar-coloured module, "0" for a space. A module must be uniform.
  std::string modules(int x0, int n, int y, int module = 1) {
    const host::Picture p = surface.image();
    std::string out;
    for (int i = 0; i < n; ++i) {
      const int x = x0 + i * module;
      const std::uint32_t px = p.pixel(x, y);
      for (int k = 1; k < module; ++k)
        if (p.pixel(x + k, y) != px) ADD_FAILURE() << "module " << i << " is not uniform";
      out += px == 0x000000 ? '1' : '0';
    }
    return out;
  }
  // Modules of the main symbol in a row through the normal bars and in a row
  // that only the guard bars reach.
  std::string barRow(int n) { return modules(state().barleftMargin, n, state().bartopMargin + 20, state().Xsize); }
  std::string guardRow(int n) { return modules(state().barleftMargin, n, state().bartopMargin + 45, state().Xsize); }
  // Whether anything was drawn in the bar colour.
  bool anyInk() {
    const host::Picture p = surface.image();
    for (std::uint32_t px : p.pixels())
      if (px == 0x000000) return true;
    return false;
  }

  testsupport::RecordingSurface surface;
  host::RecordingContainer container;
  barcode::LinovarX control;
};

// Modules of one digit in number set A, B or C, ISO/IEC 15420 (set B is set
// A's complement reversed, set C set A's complement).
inline std::string digitModules(char set, char digit) {
  static const char* const kA[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                   "0110001", "0101111", "0111011", "0110111", "0001011"};
  std::string a = kA[digit - '0'];
  std::string c = a;
  for (char& m : c) m = m == '1' ? '0' : '1';
  if (set == 'A') return a;
  if (set == 'C') return c;
  return std::string(c.rbegin(), c.rend());  // B
}

// Digits in the sets given letter by letter ("O" and "A" odd, "E" and "B"
// even, "C" right half).
inline std::string digitsModules(const std::string& digits, const std::string& sets) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const char s = sets[i] == 'O' ? 'A' : sets[i] == 'E' ? 'B' : sets[i];
    out += digitModules(s, digits[i]);
  }
  return out;
}

inline const std::string kNormalGuard = "101";
inline const std::string kCentreGuard = "01010";
inline const std::string kUpceGuard = "010101";

}  // namespace upcean_test
