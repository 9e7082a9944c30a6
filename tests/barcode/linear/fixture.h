#pragma once
// Draws one symbol with a real control on a raster surface and reads its
// bar/space runs back from the picture, so tests compare what was painted
// with runs built from the published patterns.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "barcode/core/linovarx.h"
#include "common/error.h"
#include "host/cairo/cairo_surface.h"
#include "host/container.h"

namespace lineartest {

// One element: a bar (true) or a space, and its width in pixels.
struct Run {
  bool bar;
  int width;
  bool operator==(const Run&) const = default;
};
using Runs = std::vector<Run>;

inline std::string show(const Runs& runs) {
  std::string s;
  for (const Run& r : runs) s += (r.bar ? "b" : "w") + std::to_string(r.width) + " ";
  return s;
}

// Builds expected runs from pattern pieces: a colour string ("b" bar, any
// other letter space) and a width string ("n" narrow, "w" wide, "1".."4"
// modules). Adjacent elements of one colour merge, as they do on paper.
class Expected {
 public:
  Expected(int narrow, int wide) : narrow_(narrow), wide_(wide) {}
  Expected& add(std::string_view colours, std::string_view widths) {
    for (std::size_t k = 0; k < colours.size() && k < widths.size(); ++k) {
      const char m = widths[k];
      const int w = m == 'n' ? narrow_ : m == 'w' ? wide_ : (m - '0') * narrow_;
      push(colours[k] == 'b', w);
    }
    return *this;
  }
  // The trailing space of a symbol is not visible against the background.
  Runs runs() const {
    Runs r = runs_;
    while (!r.empty() && !r.back().bar) r.pop_back();
    return r;
  }

 private:
  void push(bool bar, int w) {
    if (w == 0) return;
    if (!runs_.empty() && runs_.back().bar == bar)
      runs_.back().width += w;
    else
      runs_.push_back({bar, w});
  }
  int narrow_, wide_;
  Runs runs_;
};

struct Drawn {
  host::Picture picture;
  barcode::State state;
  std::optional<int> error;  // the run-time error number paintBarcode raised
};

// Paints the control once, text off and bars 40 pixels tall, after `setup`
// set its properties, on a surface wide enough for any symbol here. Errors
// are caught and recorded.
inline Drawn draw(const std::function<void(barcode::LinovarX&)>& setup, int width = 2400, int height = 160) {
  host::CairoSurface surface(width, height);
  host::RunModeContainer container;
  barcode::LinovarX control(surface, container);
  control.bardrawText(false);
  control.barHeight(40);
  setup(control);
  Drawn d;
  try {
    control.paintBarcode();
  } catch (const common::RuntimeError& e) {
    d.error = e.number();
  }
  d.picture = surface.image();
  d.state = control.state();
  return d;
}

inline bool dark(std::uint32_t pixel) {
  const unsigned r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  return r + g + b < 3 * 128;
}

// Runs of row `y` from x = `from` to the last dark pixel.
inline Runs runsOfRow(const host::Picture& p, int y, int from) {
  Runs runs;
  int last = -1;
  for (int x = from; x < p.width(); ++x)
    if (dark(p.pixel(x, y))) last = x;
  for (int x = from; x <= last; ++x) {
    const bool bar = dark(p.pixel(x, y));
    if (!runs.empty() && runs.back().bar == bar)
      ++runs.back().width;
    else
      runs.push_back({bar, 1});
  }
  return runs;
}

// Runs across the middle of the bars of a drawn symbol.
inline Runs runsOf(const Drawn& d) {
  return runsOfRow(d.picture, d.state.bartopMargin + d.state.barDrawHeight / 2, d.state.barleftMargin);
}

inline bool blank(const host::Picture& p) {
  for (std::uint32_t px : p.pixels())
    if (dark(px)) return false;
  return true;
}

}  // namespace lineartest
