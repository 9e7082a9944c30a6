#include "qt/scaled_surface.h"

#include <algorithm>
#include <cmath>

namespace host::qt {

void ScaledSurface::attach(host::CairoSurface* device, int ratio) {
  device_ = device;
  ratio_ = device ? std::max(ratio, 1) : 1;
  if (!device_) return;
  const int w = own_.pixelWidth() * ratio_, h = own_.pixelHeight() * ratio_;
  if (device_->pixelWidth() != w || device_->pixelHeight() != h) device_->resize(w, h);
  syncScale();
  device_->setBackColour(own_.backColour());
  device_->setForeColour(own_.foreColour());
  device_->setTextColour(textColour_);
  device_->setTextTransparent(transparent_);
  device_->setFillColour(fillColour_);
  device_->setFillSolid(fillSolid_);
  deviceFont_.reset();
}

void ScaledSurface::syncScale() {
  if (!device_) return;
  switch (own_.scaleMode()) {
    case ScaleMode::Pixels: device_->setScaleMode(ScaleMode::Pixels); break;
    case ScaleMode::Twips:
      device_->setUserScale(0, 0, own_.pixelWidth() * host::kTwipsPerPixel, own_.pixelHeight() * host::kTwipsPerPixel);
      break;
    case ScaleMode::User: device_->setUserScale(userLeft_, userTop_, userRight_, userBottom_); break;
  }
}

void ScaledSurface::setScaleMode(ScaleMode mode) {
  own_.setScaleMode(mode);
  syncScale();
}

void ScaledSurface::setUserScale(double l, double t, double r, double b) {
  own_.setUserScale(l, t, r, b);
  userLeft_ = l, userTop_ = t, userRight_ = r, userBottom_ = b;
  syncScale();
}

void ScaledSurface::resize(int widthPx, int heightPx) {
  own_.resize(widthPx, heightPx);
  if (!device_) return;
  device_->resize(own_.pixelWidth() * ratio_, own_.pixelHeight() * ratio_);
  syncScale();
}

ScaledSurface::Box ScaledSurface::deviceBox(double x1, double y1, double x2, double y2, Colour colour) const {
  // In twips or a user scale the device surface has the same coordinates.
  if (own_.scaleMode() != ScaleMode::Pixels) return {x1, y1, x2, y2, colour};
  // The own surface covers the whole pixels from the rounded corners to the
  // rounded corners, both included; the device box covers the same pixels,
  // each k x k device pixels.
  const double a = std::nearbyint(x1), b = std::nearbyint(y1), c = std::nearbyint(x2), d = std::nearbyint(y2);
  const double k = ratio_;
  return {std::min(a, c) * k, std::min(b, d) * k, (std::max(a, c) + 1) * k - 1, (std::max(b, d) + 1) * k - 1, colour};
}

void ScaledSurface::clear() {
  own_.clear();
  if (device_) device_->clear();
}

void ScaledSurface::filledBox(double x1, double y1, double x2, double y2, Colour colour) {
  own_.filledBox(x1, y1, x2, y2, colour);
  if (!device_) return;
  const Box box = deviceBox(x1, y1, x2, y2, colour);
  device_->filledBox(box.x1, box.y1, box.x2, box.y2, colour);
}

void ScaledSurface::filledBoxes(const Box* boxes, std::size_t count) {
  own_.filledBoxes(boxes, count);
  if (!device_) return;
  boxes_.clear();
  for (std::size_t k = 0; k < count; ++k)
    boxes_.push_back(deviceBox(boxes[k].x1, boxes[k].y1, boxes[k].x2, boxes[k].y2, boxes[k].colour));
  device_->filledBoxes(boxes_.data(), boxes_.size());
}

void ScaledSurface::line(double x1, double y1, double x2, double y2, Colour colour) {
  own_.line(x1, y1, x2, y2, colour);
  if (!device_) return;
  const bool pixels = own_.scaleMode() == ScaleMode::Pixels;
  const double k = pixels ? ratio_ : 1;
  // One device pixel in the device surface's units, across the line: k
  // lines side by side make it as thick as the own surface's one pixel.
  const double stepX = pixels ? 1 : device_->scaleWidth() / device_->pixelWidth();
  const double stepY = pixels ? 1 : device_->scaleHeight() / device_->pixelHeight();
  const bool across = std::abs(x2 - x1) >= std::abs(y2 - y1);  // mostly horizontal: step in y
  for (int i = 0; i < ratio_; ++i) {
    const double dx = across ? 0 : i * stepX, dy = across ? i * stepY : 0;
    device_->line(x1 * k + dx, y1 * k + dy, x2 * k + dx, y2 * k + dy, colour);
  }
}

void ScaledSurface::setFillColour(Colour colour) {
  fillColour_ = colour;
  own_.setFillColour(colour);
  if (device_) device_->setFillColour(colour);
}

void ScaledSurface::setFillSolid(bool solid) {
  fillSolid_ = solid;
  own_.setFillSolid(solid);
  if (device_) device_->setFillSolid(solid);
}

void ScaledSurface::circleSector(double cx, double cy, double radius, Colour outline, double start, double end) {
  own_.circleSector(cx, cy, radius, outline, start, end);
  const double k = own_.scaleMode() == ScaleMode::Pixels ? ratio_ : 1;
  if (device_) device_->circleSector(cx * k, cy * k, radius * k, outline, start, end);
}

void ScaledSurface::setTextTransparent(bool transparent) {
  transparent_ = transparent;
  own_.setTextTransparent(transparent);
  if (device_) device_->setTextTransparent(transparent);
}

void ScaledSurface::setTextColour(Colour colour) {
  textColour_ = colour;
  own_.setTextColour(colour);
  if (device_) device_->setTextColour(colour);
}

void ScaledSurface::setBackColour(Colour colour) {
  own_.setBackColour(colour);
  if (device_) device_->setBackColour(colour);
}

void ScaledSurface::setForeColour(Colour colour) {
  own_.setForeColour(colour);
  if (device_) device_->setForeColour(colour);
}

void ScaledSurface::syncFont() {
  // The font is shared by reference and may have been changed in place:
  // compare what it is now with what the device font was made from.
  const common::FontRef own = own_.font();
  const common::Font now = own ? *own : common::Font{};
  if (deviceFont_ && now == deviceFontOf_) return;
  deviceFontOf_ = now;
  auto scaled = std::make_shared<common::Font>(now);
  scaled->size *= ratio_;
  deviceFont_ = scaled;
  device_->setFont(deviceFont_);
}

void ScaledSurface::print(std::u16string_view text) {
  if (device_) {
    syncFont();
    if (own_.scaleMode() == ScaleMode::Pixels) {
      // The own surface prints at the rounded current position.
      device_->setCurrentX(std::round(own_.currentX()) * ratio_);
      device_->setCurrentY(std::round(own_.currentY()) * ratio_);
    } else {
      device_->setCurrentX(own_.currentX());
      device_->setCurrentY(own_.currentY());
    }
    device_->print(text);
  }
  own_.print(text);
}

}  // namespace host::qt
