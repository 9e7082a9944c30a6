#pragma once
// The drawing surface on cairo and pango: an image surface for the screen and
// raster files, or any cairo target (SVG, PDF) for vector output. Boxes and
// lines are drawn with antialiasing off at whole pixels, so a box covers
// exactly the pixels between its corners.
//
// Its state is private (one pointer to it), so the way it draws can change
// without changing this class's layout.

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "host/surface.h"
#include "common/export.h"

// cairo appears here only as pointers, so a program using the surface needs
// neither cairo's nor pango's headers.
typedef struct _cairo_surface cairo_surface_t;

namespace host {

// The largest raster surface: 256 Mpixel (2^28 pixels, 1 GiB of pixels at 4
// bytes each; writing its BMP needs 3 bytes more per pixel). A raster size
// beyond it raises 7 (Out of memory) before anything is allocated; vector
// targets hold no pixels and have no such limit.
constexpr long long kMaxSurfacePixels = 1LL << 28;

class LSK_API CairoSurface final : public DrawingSurface {
 public:
  // A raster surface of the given size in pixels; raises 7 beyond
  // kMaxSurfacePixels.
  CairoSurface(int widthPx, int heightPx);
  // Draws onto `target` (owned from now on), whose size in pixels is given.
  // image() reads back only image targets.
  CairoSurface(cairo_surface_t* target, int widthPx, int heightPx);
  ~CairoSurface() override;
  CairoSurface(const CairoSurface&) = delete;
  CairoSurface& operator=(const CairoSurface&) = delete;

  // Called by refresh(); hosts set it to schedule a repaint.
  void setRefreshHandler(std::function<void()> handler);
  // Finishes a vector target (writes the file); raises 57 on a cairo failure.
  void finish();
  // The target, up to date with every pixel drawn, to read only (a cairo
  // source).
  cairo_surface_t* source() const;
  // The same, for a caller that may also draw on it.
  cairo_surface_t* target() const;

  // Right and bottom pixel (inclusive) of everything drawn since the last
  // clear in a colour other than the background, unclipped; -1 when nothing
  // was drawn. Hosts use it to size a surface to its content.
  int inkRight() const;
  int inkBottom() const;

  // One printed text, as a vector document shows it: left edge and baseline
  // in pixels, the width the surface measured, the font asked for and the
  // family that drew it.
  struct TextRun {
    double x = 0, baseline = 0, width = 0;
    std::string text;  // UTF-8
    Colour colour = 0;  // resolved, 0x00BBGGRR
    common::Font font;
    double sizePx = 0;
    std::string family;  // the family the font map chose for font.name
  };
  // While set, printing records its texts here instead of drawing glyphs
  // (an opaque text background is still drawn); boxes draw as ever.
  void recordText(std::vector<TextRun>* runs);

  // Text in one font and direction is shaped as one run of glyphs instead of
  // a full layout, for the same pixels and extents at a fraction of the cost;
  // off, every text is laid out in full (to compare the two).
  void setFastText(bool on);

  // Boxes, clears and plain text are written straight into an image
  // target's pixels, bit-exact with what cairo draws; off, cairo draws
  // everything (to check a cairo or pango version against our own pixels).
  // New surfaces start on unless the environment variable
  // LSK_CAIRO_ONLY is set to a value other than 0.
  void setDirectPixels(bool on);
  bool directPixels() const;
  // Whether LSK_CAIRO_ONLY asks for cairo alone, read once per process.
  static bool cairoOnlyByEnvironment();

  // Monochrome, for pictures of two colours (label printers): text and
  // circle sectors are drawn without antialiasing, and the pixels handed out
  // (image, pixelRows, writeImageBMP) are each either `ink` or the back
  // colour: whichever is nearer in luminance, or with `dither`, a pattern of
  // both in the proportion of the pixel's luminance between theirs (ordered
  // dithering: the areas of a chart keep their shades). Off by default.
  void setMonochrome(bool on, Colour ink = 0, bool dither = false);
  bool monochrome() const;

  void setScaleMode(ScaleMode mode) override;
  ScaleMode scaleMode() const override;
  void setUserScale(double left, double top, double right, double bottom) override;
  double scaleWidth() const override;
  double scaleHeight() const override;

  void clear() override;
  void filledBox(double x1, double y1, double x2, double y2, Colour colour) override;
  // Into an image target's pixels, the run's boxes go in one pass.
  void filledBoxes(const Box* boxes, std::size_t count) override;
  void line(double x1, double y1, double x2, double y2, Colour colour) override;
  void setFillColour(Colour colour) override;
  void setFillSolid(bool solid) override;
  void circleSector(double cx, double cy, double radius, Colour outline, double start, double end) override;

  void setCurrentX(double x) override;
  void setCurrentY(double y) override;
  double currentX() const override;
  double currentY() const override;
  void setTextTransparent(bool transparent) override;
  void setTextColour(Colour colour) override;
  void print(std::u16string_view text) override;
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
  // Straight from the image target's pixels.
  void writeImageBMP(const std::string& path) const override;
  // The top left widthPx x heightPx pixels (at most the whole surface).
  Picture image(int widthPx, int heightPx) const;
  // The same pixels where they are, for writing without a copy: valid until
  // the next drawing call or resize. Image targets only.
  PixelRows pixelRows(int widthPx, int heightPx) const;

  int pixelWidth() const override;
  int pixelHeight() const override;
  // Raises 7 for a raster surface beyond kMaxSurfacePixels, keeping the
  // surface as it was.
  void resize(int widthPx, int heightPx) override;
  int left() const override;
  int top() const override;
  void move(int leftPx, int topPx) override;
  bool visible() const override;
  void setVisible(bool on) override;

  struct Impl;  // host/cairo/surface_impl.h, not installed

 private:
  std::unique_ptr<Impl> impl_;
};

// The font a new surface starts with: a sans family at 8.25 pt.
LSK_API common::FontRef defaultFont();

// Draws a control as its container shows it onto `dst`: `back` over the
// whole target, then each visible box (a CairoSurface) at its place, clipped
// to its size. Raises 7 when cairo runs out of memory, 57 on any other
// failure.
LSK_API void composeBoxes(cairo_surface_t* dst, Colour back, std::initializer_list<const DrawingSurface*> boxes);

}  // namespace host
