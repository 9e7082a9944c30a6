#pragma once
// The drawing surface both controls draw on. Coordinates are in the surface's
// current scale: pixels, twips (15 twips = 1 pixel at 96 dpi) or a user
// coordinate system. Every call succeeds or throws common::RuntimeError.

#include <cstddef>
#include <functional>
#include <string_view>

#include "common/font.h"
#include "common/twips.h"
#include "host/colour.h"
#include "host/picture.h"
#include "common/export.h"

namespace host {

enum class ScaleMode { User = 0, Twips = 1, Pixels = 3 };

constexpr double kTwipsPerPixel = common::kTwipsPerPixel;

class LSK_API DrawingSurface {
 public:
  virtual ~DrawingSurface();  // out of line: liblsk holds the one vtable and type_info

  // Scale. Setting pixels or twips drops any user coordinate system.
  virtual void setScaleMode(ScaleMode mode) = 0;
  virtual ScaleMode scaleMode() const = 0;
  // Maps later coordinates so that these values fall on the surface's edges
  // (top > bottom makes y grow upwards).
  virtual void setUserScale(double left, double top, double right, double bottom) = 0;
  // Size of the drawing area in the current scale.
  virtual double scaleWidth() const = 0;
  virtual double scaleHeight() const = 0;

  // Fills the whole surface with the background colour (and the persistent
  // image, which is the same pixels here).
  virtual void clear() = 0;
  // Every pixel from (x1, y1) to (x2, y2), both corners included.
  virtual void filledBox(double x1, double y1, double x2, double y2, Colour colour) = 0;
  // A run of boxes drawn in order, each as filledBox draws it: the same
  // calls one by one unless a surface draws a run faster. A symbol's
  // character is one run, given in one call instead of one per element.
  struct Box {
    double x1, y1, x2, y2;
    Colour colour;
  };
  virtual void filledBoxes(const Box* boxes, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k)
      filledBox(boxes[k].x1, boxes[k].y1, boxes[k].x2, boxes[k].y2, boxes[k].colour);
  }
  // A one-pixel line from (x1, y1) to (x2, y2).
  virtual void line(double x1, double y1, double x2, double y2, Colour colour) = 0;
  // Fill used by circleSector.
  virtual void setFillColour(Colour colour) = 0;
  virtual void setFillSolid(bool solid) = 0;
  // A circle or arc; radius in horizontal units; angles in radians measured
  // counter-clockwise from the positive x axis. A negative angle draws the
  // radius to that angle, so two negative angles give a closed wedge, filled
  // when the fill is solid.
  virtual void circleSector(double cx, double cy, double radius, Colour outline, double start, double end) = 0;

  // Text: printed with its top left corner at the current position; after a
  // print the position moves to the start of the next line.
  virtual void setCurrentX(double x) = 0;
  virtual void setCurrentY(double y) = 0;
  virtual double currentX() const = 0;
  virtual double currentY() const = 0;
  virtual void setTextTransparent(bool transparent) = 0;
  virtual void setTextColour(Colour colour) = 0;
  virtual void print(std::u16string_view text) = 0;
  virtual double textWidth(std::u16string_view text) = 0;
  virtual double textHeight(std::u16string_view text) = 0;

  // The font object, by reference: the surface uses the very object given.
  virtual common::FontRef font() const = 0;
  virtual void setFont(common::FontRef font) = 0;

  virtual Colour backColour() const = 0;
  virtual void setBackColour(Colour colour) = 0;
  virtual Colour foreColour() const = 0;
  virtual void setForeColour(Colour colour) = 0;

  // Asks the host to paint the control again soon.
  virtual void refresh() = 0;

  // Persistent-image mode: drawing is kept in an image the surface shows by
  // itself; image() reads it as a picture of the whole surface.
  virtual void setPersistentImage(bool on) = 0;
  virtual bool persistentImage() const = 0;
  virtual Picture image() const = 0;
  // Writes the persistent image as a BMP file (raising the file's run-time
  // error). Surfaces that keep their pixels in memory write them from where
  // they are, without a copy of the picture; others write image().
  virtual void writeImageBMP(const std::string& path) const { image().writeBMP(path); }

  // Outer size and place in pixels of the host window.
  virtual int pixelWidth() const = 0;
  virtual int pixelHeight() const = 0;
  virtual void resize(int widthPx, int heightPx) = 0;
  virtual int left() const = 0;
  virtual int top() const = 0;
  virtual void move(int leftPx, int topPx) = 0;
  virtual bool visible() const = 0;
  virtual void setVisible(bool on) = 0;
};

}  // namespace host
