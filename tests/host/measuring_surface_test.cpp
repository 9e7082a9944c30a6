#include <gtest/gtest.h>

#include <memory>

#include "host/cairo/cairo_surface.h"
#include "host/colour.h"
#include "host/measuring_surface.h"

namespace {

using host::CairoSurface;
using host::MeasuringSurface;
using host::rgb;

// Drawing through the measuring surface leaves the wrapped one exactly as it
// was: its pixels, its ink extent and its text position.
TEST(MeasuringSurfaceTest, DrawingCallsLeavePixelsInkAndPositionAlone) {
  CairoSurface inner(80, 40);
  inner.filledBox(2, 3, 5, 30, rgb(0, 0, 0));
  inner.setCurrentX(7);
  inner.setCurrentY(9);
  const host::Picture before = inner.image();

  MeasuringSurface m(inner);
  m.setBackColour(rgb(0, 255, 0));
  m.clear();
  m.filledBox(10, 2, 60, 35, rgb(255, 0, 0));
  m.line(0, 39, 79, 0, rgb(0, 0, 255));
  m.setFillSolid(true);
  m.circleSector(60, 20, 5, rgb(0, 0, 255), -0.5, -3);
  m.setTextTransparent(false);
  m.print(u"Xy");

  EXPECT_EQ(inner.image().pixels(), before.pixels());
  EXPECT_EQ(inner.inkRight(), 5);
  EXPECT_EQ(inner.inkBottom(), 30);
  EXPECT_EQ(inner.currentX(), 7);
  EXPECT_EQ(inner.currentY(), 9);
}

// What a paint reads and sets besides drawing is the wrapped surface's, so a
// paint on it takes the same decisions as a paint on the real one.
TEST(MeasuringSurfaceTest, MeasuresAndSetsStateOnTheWrappedSurface) {
  CairoSurface inner(80, 40);
  MeasuringSurface m(inner);
  auto big = std::make_shared<common::Font>(*inner.font());
  big->size = 20;
  m.setFont(big);
  EXPECT_EQ(inner.font(), big);
  EXPECT_EQ(m.textWidth(u"WWW"), inner.textWidth(u"WWW"));
  EXPECT_EQ(m.textHeight(u"X"), inner.textHeight(u"X"));
  EXPECT_GT(m.textHeight(u"X"), 20);

  m.setScaleMode(host::ScaleMode::Twips);
  EXPECT_EQ(inner.scaleMode(), host::ScaleMode::Twips);
  EXPECT_EQ(m.scaleWidth(), 80 * host::kTwipsPerPixel);
  m.setCurrentX(30);
  EXPECT_EQ(inner.currentX(), 30);
  m.setForeColour(rgb(1, 2, 3));
  EXPECT_EQ(inner.foreColour(), rgb(1, 2, 3));
  m.resize(50, 20);
  EXPECT_EQ(inner.pixelWidth(), 50);
  EXPECT_EQ(m.pixelHeight(), 20);
}

}  // namespace
