#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "common/error.h"
#include "host/cairo/cairo_surface.h"
#include "host/colour.h"
#include "tests/support/errors.h"

namespace {

using host::CairoSurface;
using host::rgb;

// Picture pixels are 0x00RRGGBB; surface colours are 0x00BBGGRR.
constexpr std::uint32_t kWhitePx = 0xFFFFFF;
constexpr std::uint32_t kBlackPx = 0x000000;
constexpr std::uint32_t kRedPx = 0xFF0000;

struct Box {
  int left, top, right, bottom;  // inclusive; right < left means none
};

// The smallest box holding every pixel that differs from `background`.
Box inkBox(const host::Picture& p, std::uint32_t background = kWhitePx) {
  Box b{p.width(), p.height(), -1, -1};
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x)
      if (p.pixel(x, y) != background) {
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

TEST(CairoSurfaceTest, FilledBoxIncludesBothCornersExactly) {
  CairoSurface s(40, 30);
  s.filledBox(5, 3, 9, 7, rgb(255, 0, 0));   // 5 x 5 pixels
  s.filledBox(20, 10, 20, 25, rgb(0, 0, 0));  // one column
  s.filledBox(32, 12, 30, 10, rgb(0, 0, 0));  // corners given in reverse order
  const host::Picture p = s.image();
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      std::uint32_t want = kWhitePx;
      if (x >= 5 && x <= 9 && y >= 3 && y <= 7) want = kRedPx;
      if (x == 20 && y >= 10 && y <= 25) want = kBlackPx;
      if (x >= 30 && x <= 32 && y >= 10 && y <= 12) want = kBlackPx;
      ASSERT_EQ(p.pixel(x, y), want) << "pixel " << x << "," << y;
    }
  EXPECT_EQ(s.inkRight(), 32);
  EXPECT_EQ(s.inkBottom(), 25);
}

// Boxes are written straight into an image's pixels; they must be the very
// pixels cairo's own unantialiased fill gives, clipped the same way, on both
// 32-bit image formats.
TEST(CairoSurfaceTest, BoxesMatchCairosOwnFillOnImageTargets) {
  struct Case {
    double x1, y1, x2, y2;
    host::Colour colour;
  };
  const Case boxes[] = {
      {3, 2, 9, 6, rgb(255, 0, 0)},       {12, 1, 12, 28, rgb(0, 0, 0)},      {30, 20, 25, 14, rgb(1, 128, 254)},
      {-5, -4, 2, 3, rgb(10, 20, 30)},    {35, 25, 60, 50, rgb(200, 100, 0)}, {-9, 10, 99, 10, rgb(77, 0, 77)},
      {50, 50, 60, 60, rgb(0, 255, 0)},   {4.4, 4.6, 7.5, 8.5, rgb(9, 9, 9)}, {0, 0, 0, 0, host::systemColour(2)},
  };
  const int w = 40, h = 30;
  for (const cairo_format_t format : {CAIRO_FORMAT_RGB24, CAIRO_FORMAT_ARGB32}) {
    CairoSurface s(cairo_image_surface_create(format, w, h), w, h);
    s.setBackColour(rgb(250, 240, 230));
    s.clear();
    for (const Case& b : boxes) s.filledBox(b.x1, b.y1, b.x2, b.y2, b.colour);

    cairo_surface_t* ref = cairo_image_surface_create(format, w, h);
    cairo_t* cr = cairo_create(ref);
    cairo_set_source_rgb(cr, 250 / 255.0, 240 / 255.0, 230 / 255.0);
    cairo_paint(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (const Case& b : boxes) {
      const double l = std::min(std::nearbyint(b.x1), std::nearbyint(b.x2));
      const double t = std::min(std::nearbyint(b.y1), std::nearbyint(b.y2));
      const double r = std::max(std::nearbyint(b.x1), std::nearbyint(b.x2));
      const double bo = std::max(std::nearbyint(b.y1), std::nearbyint(b.y2));
      const host::Colour c = host::resolveColour(b.colour);
      cairo_set_source_rgb(cr, host::red(c) / 255.0, host::green(c) / 255.0, host::blue(c) / 255.0);
      cairo_rectangle(cr, l, t, r - l + 1, bo - t + 1);
      cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(ref);
    cairo_surface_flush(s.target());
    auto row = [](cairo_surface_t* image, int y) {
      return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image) +
                                                    y * cairo_image_surface_get_stride(image));
    };
    for (int y = 0; y < h; ++y) {
      const std::uint32_t* got = row(s.target(), y);
      const std::uint32_t* want = row(ref, y);
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(got[x], want[x]) << "format " << format << ", pixel " << x << "," << y;
    }
    cairo_surface_destroy(ref);
  }
}

// Boxes wait to be written until their pixels are needed, and are then
// written row by row. Whatever the mix of rows (a symbol's bars and taller
// guards, or boxes anywhere, more row edges than are kept at once), overlaps,
// clipping, boxes in the background colour, cairo lines in between, reads
// half way and repaints of the same surface, the pixels must be those of
// cairo's own fills one by one.
TEST(CairoSurfaceTest, PendingBoxesGiveCairosFillsInOrder) {
  const int w = 64, h = 48;
  const host::Colour palette[] = {rgb(255, 255, 255), rgb(0, 0, 0), rgb(255, 0, 0), rgb(20, 90, 200)};
  std::mt19937 rnd(7);
  auto pick = [&](int n) { return static_cast<int>(rnd() % static_cast<unsigned>(n)); };
  CairoSurface s(w, h);
  cairo_surface_t* ref = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(ref);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  auto source = [&](host::Colour colour) {
    const host::Colour c = host::resolveColour(colour);
    cairo_set_source_rgb(cr, host::red(c) / 255.0, host::green(c) / 255.0, host::blue(c) / 255.0);
  };
  auto compare = [&](int paint) {
    const host::Picture p = s.image();
    cairo_surface_flush(ref);
    for (int y = 0; y < h; ++y) {
      const auto* want = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(ref) +
                                                                y * cairo_image_surface_get_stride(ref));
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(p.pixel(x, y), want[x] & 0xFFFFFFu) << "paint " << paint << ", pixel " << x << "," << y;
    }
  };
  for (int paint = 0; paint < 60; ++paint) {
    const host::Colour back = palette[pick(3) == 0 ? pick(4) : 0];
    s.setBackColour(back);
    s.clear();
    source(back);
    cairo_paint(cr);
    const bool anyRows = paint % 3 == 2;  // else a symbol's few row edges
    for (int n = pick(80); n > 0; --n) {
      const host::Colour colour = palette[pick(4)];
      if (pick(25) == 0) {
        const int x1 = pick(w), y1 = pick(h), x2 = pick(w), y2 = pick(h);
        s.line(x1, y1, x2, y2, colour);
        source(colour);
        cairo_move_to(cr, x1 + 0.5, y1 + 0.5);
        cairo_line_to(cr, x2 + 0.5, y2 + 0.5);
        cairo_stroke(cr);
        continue;
      }
      if (pick(40) == 0) {
        ASSERT_NO_FATAL_FAILURE(compare(paint));  // a read half way through a paint
        continue;
      }
      const int l = pick(w + 10) - 5, r = l + pick(12);
      const int t = anyRows ? pick(h + 10) - 5 : (pick(4) == 0 ? 3 : 6);
      const int b = anyRows ? t + pick(30) : (pick(3) == 0 ? 44 : 38);
      s.filledBox(l, t, r, b, colour);
      source(colour);
      cairo_rectangle(cr, l, t, r - l + 1, b - t + 1);
      cairo_fill(cr);
    }
    ASSERT_NO_FATAL_FAILURE(compare(paint));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(ref);
}

// A run of boxes given at once draws what the same boxes one by one draw:
// pixels and ink extents, in every scale (fractional coordinates round as a
// single box's do), with corners reversed, boxes cut at the edges or wholly
// outside, the whole surface, a system colour and the background colour.
TEST(CairoSurfaceTest, ARunOfBoxesDrawsAsItsBoxesOneByOne) {
  const int w = 60, h = 40;
  const host::Colour palette[] = {rgb(255, 255, 255), rgb(0, 0, 0), rgb(255, 0, 0), host::systemColour(5)};
  std::mt19937 rnd(5);
  auto pick = [&](int n) { return static_cast<int>(rnd() % static_cast<unsigned>(n)); };
  CairoSurface run(w, h), single(w, h);
  for (int paint = 0; paint < 80; ++paint) {
    const int scale = paint % 3;
    std::vector<host::DrawingSurface::Box> boxes;
    for (int n = 1 + pick(40); n > 0; --n) {
      const double x1 = pick(w + 20) - 10, y1 = pick(h + 20) - 10;
      const double x2 = pick(4) == 0 ? x1 - pick(6) : x1 + pick(12), y2 = pick(8) == 0 ? y1 - 3 : y1 + pick(30);
      boxes.push_back({x1 * (scale == 1 ? 15 : 1), y1, x2 * (scale == 1 ? 15 : 1), y2, palette[pick(4)]});
    }
    if (pick(10) == 0) boxes.push_back({0, 0, w - 1.0, h - 1.0, palette[pick(4)]});
    for (CairoSurface* s : {&run, &single}) {
      s->setScaleMode(scale == 1 ? host::ScaleMode::Twips : host::ScaleMode::Pixels);
      if (scale == 2) s->setUserScale(-3.3, 0.5, w / 1.7, h * 1.1);
      s->setBackColour(palette[paint % 2]);
      s->clear();
    }
    run.filledBoxes(boxes.data(), boxes.size());
    for (const auto& b : boxes) single.filledBox(b.x1, b.y1, b.x2, b.y2, b.colour);
    ASSERT_TRUE(run.image().pixels() == single.image().pixels()) << "paint " << paint;
    ASSERT_EQ(run.inkRight(), single.inkRight()) << "paint " << paint;
    ASSERT_EQ(run.inkBottom(), single.inkBottom()) << "paint " << paint;
  }
}

// Text goes through cairo, boxes past it: each must see what the other drew.
TEST(CairoSurfaceTest, BoxesAndTextDrawInCallOrder) {
  CairoSurface s(60, 30);
  s.setTextColour(rgb(0, 0, 0));
  s.print(u"XX");                            // glyphs at the top left
  s.filledBox(0, 0, 9, 29, rgb(0, 0, 255));  // then a box over the first one
  s.filledBox(30, 0, 59, 29, rgb(0, 0, 255));
  s.setCurrentX(35);
  s.setCurrentY(0);
  s.print(u"X");  // then a glyph over that box
  const host::Picture p = s.image();
  int glyphPixels = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 10; ++x) ASSERT_EQ(p.pixel(x, y), 0xFFu) << "pixel " << x << "," << y;
    for (int x = 30; x < 60; ++x) glyphPixels += p.pixel(x, y) != 0xFFu;
  }
  EXPECT_GT(glyphPixels, 10) << "the glyph drawn over the box is missing";
}

TEST(CairoSurfaceTest, ClearFillsWithTheBackgroundColourAndForgetsInk) {
  CairoSurface s(8, 4);
  s.filledBox(0, 0, 7, 3, rgb(0, 0, 0));
  s.setBackColour(rgb(0, 0, 255));
  s.clear();
  const host::Picture p = s.image();
  EXPECT_TRUE(std::all_of(p.pixels().begin(), p.pixels().end(), [](std::uint32_t px) { return px == 0x0000FF; }));
  EXPECT_EQ(s.inkRight(), -1);
  // A box in the background colour is no ink.
  s.filledBox(1, 1, 2, 2, rgb(0, 0, 255));
  EXPECT_EQ(s.inkRight(), -1);
}

// A surface painted again and again (as a control's is) skips what the last
// clear left alone and resets the rest as it draws: each paint must still
// give what it gives on a fresh surface, whatever came before it.
TEST(CairoSurfaceTest, RepaintsGiveWhatAFreshSurfaceGives) {
  struct Paint {
    host::Colour back;
    std::vector<std::array<int, 4>> bars;  // boxes in black, then a strip in the back colour
    std::u16string text;
    int textY;
    bool cairoLine;  // something drawn by cairo
  };
  const Paint paints[] = {
      {rgb(255, 255, 255), {{10, 5, 11, 40}, {14, 5, 17, 40}, {20, 5, 20, 46}}, u"5901234", 42, false},
      {rgb(255, 255, 255), {{10, 5, 11, 40}, {30, 5, 31, 40}, {50, 5, 50, 40}}, u"", 0, false},  // gaps
      {rgb(255, 255, 255), {{5, 5, 5, 40}, {40, 5, 41, 40}}, u"", 0, false},
      {rgb(255, 255, 255), {{12, 5, 13, 30}, {30, 2, 35, 40}}, u"AB", 10, false},  // fewer, other rows
      {rgb(255, 255, 255), {}, u"", 0, false},                                     // only a clear
      {rgb(255, 255, 255), {{0, 0, 69, 0}, {3, 44, 9, 49}}, u"Wy", 30, true},
      {rgb(255, 255, 255), {{40, 10, 41, 20}}, u"x", 2, false},
      {rgb(0, 0, 255), {{40, 10, 41, 20}}, u"x", 2, false},  // another background
      {rgb(0, 0, 255), {{5, 5, 60, 45}}, u"", 0, false},
      {rgb(255, 255, 255), {{10, 5, 11, 40}}, u"12", 20, false},
  };
  CairoSurface reused(70, 50);
  for (const Paint& paint : paints) {
    SCOPED_TRACE("paint " + std::to_string(&paint - paints));
    CairoSurface fresh(70, 50);
    for (CairoSurface* s : {&reused, &fresh}) {
      s->setBackColour(paint.back);
      s->clear();
      for (const auto& b : paint.bars) {
        s->filledBox(b[0], b[1], b[2], b[3], rgb(0, 0, 0));
        s->filledBox(b[2] + 1, b[1], b[2] + 4, b[3], paint.back);
      }
      if (paint.cairoLine) s->line(0, 49, 69, 20, rgb(255, 0, 0));
      s->setTextColour(rgb(200, 0, 0));
      s->setCurrentX(8);
      s->setCurrentY(paint.textY);
      s->print(paint.text);
    }
    ASSERT_TRUE(reused.image().pixels() == fresh.image().pixels());
  }
}

TEST(CairoSurfaceTest, SystemColourReferencesResolve) {
  EXPECT_EQ(host::resolveColour(host::systemColour(5)), rgb(255, 255, 255));  // window background
  EXPECT_EQ(host::resolveColour(host::systemColour(8)), rgb(0, 0, 0));        // window text
  EXPECT_EQ(host::resolveColour(host::systemColour(15)), rgb(212, 208, 200));  // button face
  EXPECT_EQ(host::resolveColour(0x8000FFFFu), 0u);                            // unknown index: black
  EXPECT_EQ(host::resolveColour(0x7F123456u), 0x123456u);                     // high byte ignored
  CairoSurface s(4, 4);
  s.setBackColour(host::systemColour(15));
  s.clear();
  s.filledBox(0, 0, 0, 0, host::systemColour(2));  // active caption
  const host::Picture p = s.image();
  EXPECT_EQ(p.pixel(3, 3), 0xD4D0C8u);
  EXPECT_EQ(p.pixel(0, 0), 0x0A246Au);
}

TEST(CairoSurfaceTest, TextIsPrintedByItsTopLeftCorner) {
  CairoSurface s(120, 60);
  const double w = s.textWidth(u"X");
  const double h = s.textHeight(u"X");
  // Default font: a sans family at 8.25 pt = 11 px at 96 dpi. "X" is a
  // little over half an em wide; a line is a little taller than the em.
  EXPECT_EQ(s.font()->size, 8.25);
  EXPECT_GT(w, 5.0);
  EXPECT_LT(w, 10.0);
  EXPECT_GT(h, 11.0);
  EXPECT_LT(h, 16.0);
  EXPECT_EQ(s.textWidth(u""), 0.0);
  EXPECT_NEAR(s.textWidth(u"XXXX"), 4 * w, 0.5);

  s.setTextColour(rgb(0, 0, 0));
  s.setCurrentX(30);
  s.setCurrentY(20);
  s.print(u"X");
  const Box ink = inkBox(s.image());
  ASSERT_GE(ink.right, ink.left) << "nothing printed";
  EXPECT_GE(ink.left, 30);
  EXPECT_LE(ink.left, 32);
  EXPECT_GE(ink.top, 20);
  EXPECT_LE(ink.top, 24);  // the cap height starts below the line's top
  EXPECT_LE(ink.right, 30 + static_cast<int>(w) + 1);
  EXPECT_LE(ink.bottom, 20 + static_cast<int>(h));
  // The position moves to the start of the next line.
  EXPECT_EQ(s.currentX(), 0.0);
  EXPECT_NEAR(s.currentY(), 20 + h, 1e-9);
}

// Text in one font is shaped as one glyph run instead of a full layout; the
// two must give the very same pixels and extents, in every font kind and for
// texts that kern, ligate, fall back to another font or run right to left.
TEST(CairoSurfaceTest, ShapedTextMatchesAFullLayoutExactly) {
  const char* fonts[][2] = {{"Arial", "8.25"},        {"Arial", "16.5"},     {"Times New Roman", "12"},
                            {"DejaVu Sans", "10.3"},  {"Liberation Mono", "9"}, {"No Such Family", "11"}};
  const std::u16string texts[] = {u"5901234123457", u"AV To Wa Yo LT", u"Hello, world!", u"fi fl ffi office",
                                  u"  two  spaces ", u"\u00E9\u00E0\u00FC\u00DF \u00C6\u00D8\u0141\u017E",
                                  u"x", u"\u20AC 12 \u2192", u"abc \u05D0\u05D1\u05D2", u"\u00AD-soft", u""};
  for (const auto& f : fonts)
    for (bool bold : {false, true})
      for (bool italic : {false, true}) {
        auto font = std::make_shared<common::Font>();
        font->name = f[0];
        font->size = std::stod(f[1]);
        font->bold = bold;
        font->italic = italic;
        CairoSurface fast(400, 60), full(400, 60);
        full.setFastText(false);
        for (CairoSurface* s : {&fast, &full}) {
          s->setFont(font);
          s->setTextColour(rgb(20, 40, 200));
          s->setCurrentX(3);
          s->setCurrentY(2);
        }
        for (const auto& t : texts) {
          SCOPED_TRACE(std::string(f[0]) + (bold ? " bold" : "") + (italic ? " italic" : "") + " text " +
                       std::to_string(&t - texts));
          ASSERT_EQ(fast.textWidth(t), full.textWidth(t));
          ASSERT_EQ(fast.textHeight(t), full.textHeight(t));
          for (CairoSurface* s : {&fast, &full}) {
            s->clear();
            // Part of the text over a box: glyph edges blend with either colour.
            s->filledBox(0, 0, 40, 59, rgb(250, 200, 0));
            s->setCurrentY(7);
            s->print(t);
          }
          ASSERT_EQ(fast.currentY(), full.currentY());
          ASSERT_EQ(fast.inkRight(), full.inkRight());
          ASSERT_TRUE(fast.image().pixels() == full.image().pixels());
        }
      }
}

// Plain texts reuse what itemizing earlier texts in the font taught, instead
// of itemizing each: over many random texts, in fonts that have every
// character, fonts that lack some (the rest fall back) and fonts with hardly
// any, each must still shape, measure and draw as its full layout does.
TEST(CairoSurfaceTest, RandomTextsShapeAsTheirFullLayouts) {
  const char* families[] = {"Arial", "Times New Roman", "DejaVu Sans Mono", "Standard Symbols PS", "FontAwesome",
                            "Droid Sans Fallback"};
  std::u16string alphabet;
  for (char16_t c = 0x20; c < 0x7F; ++c) alphabet += c;
  alphabet += u"\u00A0\u00B5\u00C0\u00D7\u00E9\u00F8\u00FF\u0101\u0131\u0149\u0152\u017F   ";
  std::mt19937 random(42);
  for (const char* family : families) {
    auto font = std::make_shared<common::Font>();
    font->name = family;
    font->size = 10;
    font->italic = family[0] == 'T';
    CairoSurface fast(300, 40), full(300, 40);
    full.setFastText(false);
    for (CairoSurface* s : {&fast, &full}) {
      s->setFont(font);
      s->setTextColour(rgb(0, 0, 0));
    }
    for (int i = 0; i < 150; ++i) {
      std::u16string text;
      for (int n = 1 + static_cast<int>(random() % 12); n > 0; --n) text += alphabet[random() % alphabet.size()];
      SCOPED_TRACE(std::string(family) + " text " + std::to_string(i));
      ASSERT_EQ(fast.textWidth(text), full.textWidth(text));
      ASSERT_EQ(fast.textHeight(text), full.textHeight(text));
      for (CairoSurface* s : {&fast, &full}) {
        s->clear();
        s->setCurrentX(2);
        s->setCurrentY(3);
        s->print(text);
      }
      ASSERT_TRUE(fast.image().pixels() == full.image().pixels());
    }
  }
}

// Glyphs blended straight into the pixels must give what cairo's own text
// drawing gives whatever lies under them, paint after paint on one surface:
// rows still in the clean colour, boxes under part of a glyph, a background
// colour change, a cairo line in between (after which nothing is known
// clean), earlier texts cleared away, and texts cut at the image's edges.
TEST(CairoSurfaceTest, GlyphsOverAnyPixelsMatchCairosText) {
  const int w = 120, h = 40;
  const host::Colour palette[] = {rgb(255, 255, 255), rgb(0, 0, 0), rgb(255, 0, 0), rgb(20, 90, 200)};
  // Texts and fonts whose glyphs share pixels (through cairo's one mask or
  // glyph after glyph) and ones whose glyphs keep apart.
  const std::u16string texts[] = {u"5901234", u"Wave To", u"ijl|", u"\u00C5g\u00E9", u"AVAWAY LTA", u"ffi/fj"};
  std::vector<common::FontRef> fonts{host::defaultFont()};
  for (const auto& [name, size, bold, italic] : {std::tuple{"Times New Roman", 12.0, false, true},
                                                 std::tuple{"DejaVu Sans", 10.0, true, false},
                                                 std::tuple{"Arial", 14.0, true, true}}) {
    auto f = std::make_shared<common::Font>();
    f->name = name, f->size = size, f->bold = bold, f->italic = italic;
    fonts.push_back(f);
  }
  std::mt19937 rnd(11);
  auto pick = [&](int n) { return static_cast<int>(rnd() % static_cast<unsigned>(n)); };
  CairoSurface fast(w, h), full(w, h);
  full.setFastText(false);
  for (int paint = 0; paint < 150; ++paint) {
    const host::Colour back = palette[pick(4) == 0 ? pick(4) : 0];
    std::vector<std::function<void(CairoSurface&)>> steps;
    steps.push_back([=](CairoSurface& s) {
      s.setBackColour(back);
      s.clear();
    });
    for (int n = 1 + pick(8); n > 0; --n) {
      const host::Colour colour = palette[pick(4)];
      const int kind = pick(6);
      if (kind == 0) {
        const int x1 = pick(w), y1 = pick(h), x2 = pick(w), y2 = pick(h);
        steps.push_back([=](CairoSurface& s) { s.line(x1, y1, x2, y2, colour); });
      } else if (kind <= 2) {
        const int l = pick(w), t = pick(h), r = l + pick(20), b = t + pick(20);
        steps.push_back([=](CairoSurface& s) { s.filledBox(l, t, r, b, colour); });
      } else {
        const std::u16string& text = texts[pick(6)];
        const common::FontRef font = fonts[static_cast<std::size_t>(pick(4))];
        const int x = pick(w + 10) - 20, y = pick(h + 4) - 10;  // some cut at an edge
        steps.push_back([=, &text](CairoSurface& s) {
          s.setFont(font);
          s.setTextColour(colour);
          s.setCurrentX(x);
          s.setCurrentY(y);
          s.print(text);
        });
      }
    }
    for (const auto& step : steps) {
      step(fast);
      step(full);
    }
    ASSERT_TRUE(fast.image().pixels() == full.image().pixels()) << "paint " << paint;
  }
}

TEST(CairoSurfaceTest, TransparentTextLeavesTheBackgroundAlone) {
  CairoSurface s(60, 30);
  s.filledBox(0, 0, 59, 29, rgb(255, 0, 0));
  s.setTextColour(rgb(0, 0, 0));
  s.setTextTransparent(true);
  s.print(u"X");
  EXPECT_EQ(inkBox(s.image(), kRedPx).right < 20, true);  // only glyph pixels changed
  const host::Picture p = s.image();
  EXPECT_EQ(p.pixel(0, 0), kRedPx);  // no background box behind the glyph

  s.setTextTransparent(false);
  s.setCurrentX(30);
  s.setCurrentY(0);
  s.print(u"X");
  EXPECT_EQ(s.image().pixel(30, 0), kWhitePx);  // an opaque print paints its box first
}

TEST(CairoSurfaceTest, FontIsHeldByReference) {
  CairoSurface s(60, 30);
  auto big = std::make_shared<common::Font>(*s.font());
  s.setFont(big);
  EXPECT_EQ(s.font().get(), big.get());
  const double before = s.textHeight(u"X");
  big->size = 16.5;  // changing the object changes what the surface measures
  EXPECT_NEAR(s.textHeight(u"X"), 2 * before, 1.0);
  EXPECT_THROW(s.setFont(nullptr), common::RuntimeError);
}

// A batch resizes one surface to every picture; its images reuse one block
// of memory where they can. Each size must paint what a fresh surface of
// that size paints, and an image someone else still holds must keep its
// pixels when the surface moves on.
TEST(CairoSurfaceTest, ResizedSurfacesPaintAsFreshOnesAndLeaveHeldImagesAlone) {
  const std::array<int, 2> sizes[] = {{70, 50}, {60, 50}, {100, 20}, {30, 30}, {200, 10}, {70, 50}, {8, 400}, {71, 49}};
  CairoSurface reused(70, 50);
  for (const auto& [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    reused.resize(w, h);
    CairoSurface fresh(w, h);
    for (CairoSurface* s : {&reused, &fresh}) {
      s->clear();
      s->filledBox(2, 1, 5, h - 3, rgb(0, 0, 0));
      s->filledBox(w - 4, 0, w + 10, 4, rgb(0, 0, 255));
      s->setCurrentX(3);
      s->setCurrentY(h / 3);
      s->print(u"Ag1");
    }
    ASSERT_TRUE(reused.image().pixels() == fresh.image().pixels());
  }

  CairoSurface s(60, 40);
  s.filledBox(10, 10, 20, 30, rgb(0, 0, 0));
  cairo_surface_t* held = cairo_surface_reference(s.source());
  auto pixelsOf = [](cairo_surface_t* image) {
    cairo_surface_flush(image);
    const auto* data = cairo_image_surface_get_data(image);
    return std::vector<unsigned char>(data, data + cairo_image_surface_get_stride(image) * cairo_image_surface_get_height(image));
  };
  const auto before = pixelsOf(held);
  s.resize(50, 40);  // fits in the held image's memory
  s.filledBox(0, 0, 49, 39, rgb(255, 0, 0));
  EXPECT_EQ(s.image().pixel(0, 0), kRedPx);
  EXPECT_TRUE(pixelsOf(held) == before);
  cairo_surface_destroy(held);
}

TEST(CairoSurfaceTest, RefreshCallsTheHandlerAndResizeKeepsSettings) {
  CairoSurface s(10, 10);
  int refreshes = 0;
  s.refresh();  // no handler: nothing happens
  s.setRefreshHandler([&] { ++refreshes; });
  s.refresh();
  s.refresh();
  EXPECT_EQ(refreshes, 2);

  s.setBackColour(rgb(0, 255, 0));
  s.resize(30, 5);
  const host::Picture p = s.image();
  EXPECT_EQ(p.width(), 30);
  EXPECT_EQ(p.height(), 5);
  EXPECT_EQ(p.pixel(29, 4), 0x00FF00u);  // cleared in the background colour
  EXPECT_EQ(s.scaleWidth(), 30.0);
}

TEST(CairoSurfaceTest, TwipsAndUserScaleMapToPixels) {
  CairoSurface s(20, 20);
  s.setScaleMode(host::ScaleMode::Twips);
  EXPECT_EQ(s.scaleWidth(), 300.0);
  s.filledBox(0, 0, 15, 15, rgb(0, 0, 0));  // pixels 0..1
  s.setUserScale(0, 10, 10, 0);            // y grows upwards
  s.filledBox(9.5, 0.5, 9.5, 0.5, rgb(255, 0, 0));   // pixel (19, 19)
  const host::Picture p = s.image();
  EXPECT_EQ(p.pixel(1, 1), kBlackPx);
  EXPECT_EQ(p.pixel(2, 2), kWhitePx);
  EXPECT_EQ(p.pixel(19, 19), kRedPx);
  EXPECT_THROW(s.setUserScale(0, 0, 0, 10), common::RuntimeError);
}

}  // namespace

namespace {

using testsupport::errorOf;

// 32767 x 32767 would take 4 GiB for the surface alone; it is refused before
// anything is allocated, and a refused resize keeps the surface as it was.
TEST(CairoSurfaceTest, RasterSizesBeyondTheLimitAreOutOfMemory) {
  EXPECT_EQ(errorOf([] { CairoSurface s(32767, 32767); }), common::kOutOfMemory);
  EXPECT_EQ(errorOf([] { CairoSurface s(16385, 16384); }), common::kOutOfMemory);  // one row past 2^28
  CairoSurface s(20, 10);
  s.filledBox(2, 2, 5, 5, rgb(255, 0, 0));
  EXPECT_EQ(errorOf([&] { s.resize(32767, 20000); }), common::kOutOfMemory);
  EXPECT_EQ(s.pixelWidth(), 20);
  EXPECT_EQ(s.pixelHeight(), 10);
  EXPECT_EQ(s.image().pixel(3, 3), kRedPx);
  s.resize(32767, 2);  // long and thin is fine
  EXPECT_EQ(s.image().width(), 32767);
}

}  // namespace
