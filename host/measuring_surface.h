#pragma once
// A drawing surface that measures and draws nothing: a paint made on it asks
// the wrapped surface for text extents, fonts, colours, scale and size as a
// real paint would, while clear, boxes, lines, sectors and print leave the
// wrapped surface's pixels, ink extent and text position alone. For a paint
// whose picture would be thrown away (a host painting once to let a control
// settle), at a fraction of the cost.

#include "host/surface.h"
#include "common/export.h"

namespace host {

class LSK_API MeasuringSurface final : public DrawingSurface {
 public:
  // `inner` must outlive this surface.
  explicit MeasuringSurface(DrawingSurface& inner) : inner_(inner) {}
  ~MeasuringSurface() override;

  // Drawing: nothing.
  void clear() override;
  void filledBox(double x1, double y1, double x2, double y2, Colour colour) override;
  void line(double x1, double y1, double x2, double y2, Colour colour) override;
  void circleSector(double cx, double cy, double radius, Colour outline, double start, double end) override;
  void print(std::u16string_view text) override;

  // Everything else is the wrapped surface's.
  void setScaleMode(ScaleMode mode) override;
  ScaleMode scaleMode() const override;
  void setUserScale(double left, double top, double right, double bottom) override;
  double scaleWidth() const override;
  double scaleHeight() const override;
  void setFillColour(Colour colour) override;
  void setFillSolid(bool solid) override;
  void setCurrentX(double x) override;
  void setCurrentY(double y) override;
  double currentX() const override;
  double currentY() const override;
  void setTextTransparent(bool transparent) override;
  void setTextColour(Colour colour) override;
  double textWidth(std::u16string_view text) override;
  double textHeight(std::u16string_view text) override;
  common::FontRef font() const override;
  void setFont(common::FontRef font) override;
  Colour backColour() const override;
  void setBackColour(Colour colour) override;
  Colour foreColour() const override;
  void setForeColour(Colour colour) override;
  void refresh() override;
  void setPersistentImage(bool on) override;
  bool persistentImage() const override;
  Picture image() const override;
  void writeImageBMP(const std::string& path) const override;
  int pixelWidth() const override;
  int pixelHeight() const override;
  void resize(int widthPx, int heightPx) override;
  int left() const override;
  int top() const override;
  void move(int leftPx, int topPx) override;
  bool visible() const override;
  void setVisible(bool on) override;

 private:
  DrawingSurface& inner_;
};

}  // namespace host
