/*
 * Splits a surface's calls in two: the five drawing calls end here in empty bodies, and each other
 * call is passed to the wrapped surface with its arguments and result unchanged. No state is kept
 * here beyond the reference to that surface, so a value set through this object is set on the
 * wrapped one and outlasts the measuring paint.
 */
#include "host/measuring_surface.h"

namespace host {

// The wrapped surface is held by reference, so it is neither destroyed nor put back to its earlier
// settings here.
MeasuringSurface::~MeasuringSurface() = default;

void MeasuringSurface::clear() {}
void MeasuringSurface::filledBox(double, double, double, double, Colour) {}
void MeasuringSurface::line(double, double, double, double, Colour) {}
void MeasuringSurface::circleSector(double, double, double, Colour, double, double) {}
// Since nothing is forwarded, currentX() and currentY() give the same values after a print as
// before it; code that places its next text from them must move the position itself, for example
// by textWidth().
void MeasuringSurface::print(std::u16string_view) {}

void MeasuringSurface::setScaleMode(ScaleMode mode) { inner_.setScaleMode(mode); }
ScaleMode MeasuringSurface::scaleMode() const { return inner_.scaleMode(); }
// The scale has to reach the wrapped surface, because scaleWidth(), scaleHeight() and the text
// extents are answered there.
void MeasuringSurface::setUserScale(double left, double top, double right, double bottom) {
  inner_.setUserScale(left, top, right, bottom);
}
double MeasuringSurface::scaleWidth() const { return inner_.scaleWidth(); }
double MeasuringSurface::scaleHeight() const { return inner_.scaleHeight(); }
void MeasuringSurface::setFillColour(Colour colour) { inner_.setFillColour(colour); }
void MeasuringSurface::setFillSolid(bool solid) { inner_.setFillSolid(solid); }
void MeasuringSurface::setCurrentX(double x) { inner_.setCurrentX(x); }
void MeasuringSurface::setCurrentY(double y) { inner_.setCurrentY(y); }
double MeasuringSurface::currentX() const { return inner_.currentX(); }
double MeasuringSurface::currentY() const { return inner_.currentY(); }
void MeasuringSurface::setTextTransparent(bool transparent) { inner_.setTextTransparent(transparent); }
void MeasuringSurface::setTextColour(Colour colour) { inner_.setTextColour(colour); }
double MeasuringSurface::textWidth(std::u16string_view text) { return inner_.textWidth(text); }
double MeasuringSurface::textHeight(std::u16string_view text) { return inner_.textHeight(text); }
common::FontRef MeasuringSurface::font() const { return inner_.font(); }
// The reference taken by value is moved on, which spares a second copy.
void MeasuringSurface::setFont(common::FontRef font) { inner_.setFont(std::move(font)); }
Colour MeasuringSurface::backColour() const { return inner_.backColour(); }
void MeasuringSurface::setBackColour(Colour colour) { inner_.setBackColour(colour); }
Colour MeasuringSurface::foreColour() const { return inner_.foreColour(); }
void MeasuringSurface::setForeColour(Colour colour) { inner_.setForeColour(colour); }
void MeasuringSurface::refresh() { inner_.refresh(); }
void MeasuringSurface::setPersistentImage(bool on) { inner_.setPersistentImage(on); }
bool MeasuringSurface::persistentImage() const { return inner_.persistentImage(); }
// Gives the wrapped surface's own picture, in which nothing drawn through this object appears.
Picture MeasuringSurface::image() const { return inner_.image(); }
void MeasuringSurface::writeImageBMP(const std::string& path) const { inner_.writeImageBMP(path); }
int MeasuringSurface::pixelWidth() const { return inner_.pixelWidth(); }
int MeasuringSurface::pixelHeight() const { return inner_.pixelHeight(); }
// Not simulated: resizing, moving or hiding through this object acts on the wrapped surface
// itself.
void MeasuringSurface::resize(int widthPx, int heightPx) { inner_.resize(widthPx, heightPx); }
int MeasuringSurface::left() const { return inner_.left(); }
int MeasuringSurface::top() const { return inner_.top(); }
void MeasuringSurface::move(int leftPx, int topPx) { inner_.move(leftPx, topPx); }
bool MeasuringSurface::visible() const { return inner_.visible(); }
void MeasuringSurface::setVisible(bool on) { inner_.setVisible(on); }

}  // namespace host
