/*
 * Forwards drawing calls to a cairo surface it owns and notes prints, clears, refreshes, resizes
 * and the latest text settings on the way. Scale, current position and font live in the inner
 * surface, and the getters answer from there. Text measuring can be overridden: fixed sizes or a
 * forced failure change what a caller measures, not how the inner surface draws. The records pile
 * up until the test itself resets these public members.
 */
#pragma once
// A drawing surface for tests: draws on a real cairo surface and records every
// print with its position, and can stand in fixed text metrics so text
// positions are exact numbers.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/cairo/cairo_surface.h"

namespace testsupport {

// Comparison is exact on the doubles, without tolerance, so expected positions must match to the
// last bit.
struct Printed {
  double x, y;
  std::u16string text;
  friend bool operator==(const Printed&, const Printed&) = default;
};

class RecordingSurface final : public host::DrawingSurface {
 public:
  RecordingSurface(int widthPx, int heightPx) : inner_(widthPx, heightPx) {}

  // Calls made directly on this surface draw as usual but bypass the records.
  host::CairoSurface& inner() { return inner_; }
  std::vector<Printed> prints;
  int clears = 0;
  int refreshes = 0;
  std::vector<std::pair<int, int>> resizes;  // (width, height) of each resize, in order

  // Fixed results for textWidth / textHeight; failWidth makes textWidth raise.
  std::optional<double> fixedWidth, fixedHeight;
  bool failWidth = false;

  void setScaleMode(host::ScaleMode m) override { inner_.setScaleMode(m); }
  host::ScaleMode scaleMode() const override { return inner_.scaleMode(); }
  void setUserScale(double l, double t, double r, double b) override { inner_.setUserScale(l, t, r, b); }
  double scaleWidth() const override { return inner_.scaleWidth(); }
  double scaleHeight() const override { return inner_.scaleHeight(); }
  // Only counts and forwards: prints recorded before a clear stay in the list.
  void clear() override {
    ++clears;
    inner_.clear();
  }
  void filledBox(double x1, double y1, double x2, double y2, host::Colour c) override {
    inner_.filledBox(x1, y1, x2, y2, c);
  }
  void line(double x1, double y1, double x2, double y2, host::Colour c) override { inner_.line(x1, y1, x2, y2, c); }
  void setFillColour(host::Colour c) override { inner_.setFillColour(c); }
  void setFillSolid(bool s) override { inner_.setFillSolid(s); }
  void circleSector(double cx, double cy, double r, host::Colour o, double a, double b) override {
    inner_.circleSector(cx, cy, r, o, a, b);
  }
  void setCurrentX(double x) override { inner_.setCurrentX(x); }
  void setCurrentY(double y) override { inner_.setCurrentY(y); }
  double currentX() const override { return inner_.currentX(); }
  double currentY() const override { return inner_.currentY(); }
  void setTextTransparent(bool t) override {
    transparent = t;
    inner_.setTextTransparent(t);
  }
  void setTextColour(host::Colour c) override {
    textColour = c;
    inner_.setTextColour(c);
  }
  void print(std::u16string_view text) override {
    // The position is read before the inner print, so a move caused by printing cannot alter the
    // recorded start.
    prints.push_back({inner_.currentX(), inner_.currentY(), std::u16string(text)});
    inner_.print(text);
  }
  double textWidth(std::u16string_view text) override {
    // Tested first, so the failure wins even when fixedWidth is set.
    if (failWidth) throw common::RuntimeError(common::kInvalidArgument);
    // The fixed width applies per UTF-16 unit: with fixedWidth 10, "AB12" measures 40, empty text
    // 0, and a surrogate pair counts as two.
    return fixedWidth ? *fixedWidth * static_cast<double>(text.size()) : inner_.textWidth(text);
  }
  // Unlike the width, a fixed height is the whole result, whatever the text holds.
  double textHeight(std::u16string_view text) override { return fixedHeight ? *fixedHeight : inner_.textHeight(text); }
  common::FontRef font() const override { return inner_.font(); }
  void setFont(common::FontRef f) override { inner_.setFont(std::move(f)); }
  host::Colour backColour() const override { return inner_.backColour(); }
  void setBackColour(host::Colour c) override { inner_.setBackColour(c); }
  host::Colour foreColour() const override { return inner_.foreColour(); }
  void setForeColour(host::Colour c) override { inner_.setForeColour(c); }
  void refresh() override {
    ++refreshes;
    inner_.refresh();
  }
  void setPersistentImage(bool on) override { inner_.setPersistentImage(on); }
  bool persistentImage() const override { return inner_.persistentImage(); }
  host::Picture image() const override { return inner_.image(); }
  int pixelWidth() const override { return inner_.pixelWidth(); }
  int pixelHeight() const override { return inner_.pixelHeight(); }
  void resize(int w, int h) override {
    // Noted on each call, even when the size stays the same.
    resizes.emplace_back(w, h);
    inner_.resize(w, h);
  }
  int left() const override { return inner_.left(); }
  int top() const override { return inner_.top(); }
  void move(int l, int t) override { inner_.move(l, t); }
  bool visible() const override { return inner_.visible(); }
  void setVisible(bool on) override { inner_.setVisible(on); }

  // Last value given to setTextTransparent; the starting value is set here, not read from the
  // inner surface.
  bool transparent = false;
  // Keeps this starting value until the first setTextColour; setForeColour does not touch it.
  host::Colour textColour = 0xFFFFFFFF;

 private:
  host::CairoSurface inner_;
};

}  // namespace testsupport
