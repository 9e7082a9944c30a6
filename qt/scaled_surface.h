#pragma once
// A control's drawing surface at a device pixel ratio above 1. The control
// draws on its own surface as it always does: every call goes to that
// surface, which answers every question (text extents, fonts, colours,
// sizes, the picture saveToBMP saves). While a device surface k times as
// large is attached (k a whole number above 1), the drawing calls are also
// made on it, so the screen can show the drawing at its device pixels
// instead of pixel-doubled:
// - in pixels (the barcode), boxes at k times their pixel corners, so every
//   bar and space is exactly k device pixels per pixel;
// - in twips or a user scale (the chart's boxes), the device surface takes
//   the same coordinate system over its larger size;
// - text at the same places in a font k times as large, so it is sharp;
//   lines k device pixels thick.
// The layout is the one the control computed on its own surface, so nothing
// the control keeps depends on the screen. Internal to the widget libraries
// (not installed).

#include <memory>
#include <vector>

#include "host/cairo/cairo_surface.h"

namespace host::qt {

class ScaledSurface final : public host::DrawingSurface {
 public:
  // `own` must outlive this surface.
  explicit ScaledSurface(host::CairoSurface& own) : own_(own) {}

  // Mirrors drawing onto `device` (resized to k times the own surface's
  // size) until detached with nullptr.
  void attach(host::CairoSurface* device, int ratio);
  host::CairoSurface* device() const { return device_; }
  int ratio() const { return ratio_; }

  void setScaleMode(ScaleMode mode) override;
  ScaleMode scaleMode() const override { return own_.scaleMode(); }
  void setUserScale(double l, double t, double r, double b) override;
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
  void resize(int widthPx, int heightPx) override;
  int left() const override { return own_.left(); }
  int top() const override { return own_.top(); }
  void move(int leftPx, int topPx) override { own_.move(leftPx, topPx); }
  bool visible() const override { return own_.visible(); }
  void setVisible(bool on) override { own_.setVisible(on); }

 private:
  // The device box of the pixels a filledBox from (x1, y1) to (x2, y2) covers.
  Box deviceBox(double x1, double y1, double x2, double y2, Colour colour) const;
  // Gives the device surface the own surface's coordinate system: pixels k
  // times as large, or the twips or user scale over the whole device size.
  void syncScale();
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
  double userLeft_ = 0, userTop_ = 0, userRight_ = 1, userBottom_ = 1;  // the own surface's user scale
};

}  // namespace host::qt
