#pragma once
// The barcode widget's drawing surface at a device pixel ratio above 1. The
// control draws on its own surface in pixels, as it always does: every call
// goes to that surface, which answers every question (text extents, fonts,
// colours, sizes, the picture saveToBMP saves). While a screen paint at an
// integer ratio k > 1 is under way, the drawing calls are also made on a
// device surface k times as large: boxes at k times their pixel corners (so
// every bar and space is exactly k device pixels per pixel), text at the
// same places in a font k times as large, so it is drawn sharp instead of
// pixel-doubled. The layout is the one the control computed in its own
// pixels, so nothing the control keeps depends on the screen. Internal to
// the widget library (not installed).

#include <memory>
#include <vector>

#include "host/cairo/cairo_surface.h"

namespace host::qt {

class ScaledSurface final : public host::DrawingSurface {
 public:
  // `own` must outlive this surface.
  explicit ScaledSurface(host::CairoSurface& own) : own_(own) {}

  // Mirrors drawing onto `device` (its size k times the own surface's) until
  // detached with nullptr; pixel scale only.
  void attach(host::CairoSurface* device, int ratio);

  void setScaleMode(ScaleMode mode) override { own_.setScaleMode(mode); }
  ScaleMode scaleMode() const override { return own_.scaleMode(); }
  void setUserScale(double l, double t, double r, double b) override { own_.setUserScale(l, t, r, b); }
  double scaleWidth() const override { return own_.scaleWidth(); }
  double scaleHeight() const override { return own_.scaleHeight(); }

  void clear() override;
  void filledBox(double x1, double y1, double x2, double y2, Colour colour) override;
  void filledBoxes(const Box* boxes, std::size_t count) override;
  void line(double x1, double y1, double x2, double y2, Colour colour) override;
  void setFillColour(Colour colour) override;
  void setFillSolid(bool solid) override;
  void circleSector(double cx, double cy, double radius, Colour outline, double start, double end) override;

  void setCurrentX(double x) override { own_.setCurrentX(x); }
  void setCurrentY(double y) override { own_.setCurrentY(y); }
  double currentX() const override { return own_.currentX(); }
  double currentY() const override { return own_.currentY(); }
  void setTextTransparent(bool transparent) override;
  void setTextColour(Colour colour) override;
  void print(std::u16string_view text) override;
  double textWidth(std::u16string_view text) override { return own_.textWidth(text); }
  double textHeight(std::u16string_view text) override { return own_.textHeight(text); }

  common::FontRef font() const override { return own_.font(); }
  void setFont(common::FontRef font) override { own_.setFont(std::move(font)); }
  Colour backColour() const override { return own_.backColour(); }
  void setBackColour(Colour colour) override;
  Colour foreColour() const override { return own_.foreColour(); }
  void setForeColour(Colour colour) override;

  void refresh() override { own_.refresh(); }
  void setPersistentImage(bool on) override { own_.setPersistentImage(on); }
  bool persistentImage() const override { return own_.persistentImage(); }
  Picture image() const override { return own_.image(); }
  void writeImageBMP(const std::string& path) const override { own_.writeImageBMP(path); }

  int pixelWidth() const override { return own_.pixelWidth(); }
  int pixelHeight() const override { return own_.pixelHeight(); }
  void resize(int widthPx, int heightPx) override { own_.resize(widthPx, heightPx); }
  int left() const override { return own_.left(); }
  int top() const override { return own_.top(); }
  void move(int leftPx, int topPx) override { own_.move(leftPx, topPx); }
  bool visible() const override { return own_.visible(); }
  void setVisible(bool on) override { own_.setVisible(on); }

 private:
  // The device box of the pixels a filledBox from (x1, y1) to (x2, y2) covers.
  Box deviceBox(double x1, double y1, double x2, double y2, Colour colour) const;
  // The device surface's font: the own font, k times as large.
  void syncFont();

  host::CairoSurface& own_;
  host::CairoSurface* device_ = nullptr;
  int ratio_ = 1;
  // What the device surface is given when it is attached (CairoSurface does
  // not report these back).
  // Their starting values are a new CairoSurface's.
  Colour textColour_ = 0, fillColour_ = 0;
  bool transparent_ = true, fillSolid_ = false;
  common::Font deviceFontOf_;  // the own font the device font was made from
  common::FontRef deviceFont_;
  std::vector<Box> boxes_;
};

}  // namespace host::qt
