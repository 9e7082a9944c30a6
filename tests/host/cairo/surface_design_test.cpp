// What the surface's design promises beyond single calls: its installed
// class holds one pointer; with direct pixels off cairo draws what the
// direct paths draw; the monochrome mode's two colours; and text state
// shared by the surfaces of every thread, drawing at once.

#include <gtest/gtest.h>

#include <cairo.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "barcode/core/drawing.h"
#include "host/cairo/cairo_surface.h"
#include "host/colour.h"

namespace {

using host::CairoSurface;
using host::rgb;

// The installed class is its interface and one pointer to the rest.
static_assert(sizeof(CairoSurface) == sizeof(host::DrawingSurface) + sizeof(void*));

// A paint of boxes (one by one and in runs, clipped, in several colours),
// clears, lines and texts in several fonts, sizes and colours, with reads in
// between and a resize.
void paint(CairoSurface& s) {
  s.setBackColour(rgb(250, 245, 235));
  s.clear();
  const host::DrawingSurface::Box run[] = {{2, 5, 3, 40, rgb(0, 0, 0)},   {4, 5, 7, 40, rgb(250, 245, 235)},
                                           {8, 5, 8, 46, rgb(0, 0, 0)},   {9, 5, 12, 46, rgb(250, 245, 235)},
                                           {-3, 0, 1, 60, rgb(200, 0, 0)}, {90, 50, 140, 70, rgb(0, 90, 200)}};
  s.filledBoxes(run, std::size(run));
  s.filledBox(20, 10, 60, 12, rgb(30, 30, 30));
  s.line(0, 59, 119, 0, rgb(0, 128, 0));
  const char* fonts[][2] = {{"Arial", "8.25"}, {"Times New Roman", "14"}, {"DejaVu Sans", "10"}};
  const char16_t* texts[] = {u"590123 412345", u"AVAWAY Ta fi", u"Ünïcødé ø"};
  int y = 14;
  for (int k = 0; k < 3; ++k) {
    auto f = std::make_shared<common::Font>();
    f->name = fonts[k][0];
    f->size = std::stod(fonts[k][1]);
    f->bold = k == 1;
    s.setFont(f);
    s.setTextColour(k == 2 ? rgb(180, 0, 60) : rgb(0, 0, 0));
    s.setTextTransparent(k != 1);
    s.setCurrentX(4 + 3 * k);
    s.setCurrentY(y);
    s.print(texts[k]);
    y += 14;
    (void)s.image();  // read half way
  }
}

TEST(SurfaceDesignTest, CairoAloneDrawsWhatTheDirectPathsDraw) {
  CairoSurface direct(120, 60), cairoOnly(120, 60);
  cairoOnly.setDirectPixels(false);
  EXPECT_TRUE(direct.directPixels() || CairoSurface::cairoOnlyByEnvironment());
  EXPECT_FALSE(cairoOnly.directPixels());
  for (int round = 0; round < 2; ++round) {
    paint(direct);
    paint(cairoOnly);
    EXPECT_EQ(cairoOnly.image().pixels(), direct.image().pixels()) << "round " << round;
    direct.resize(150, 70);
    cairoOnly.resize(150, 70);
  }
  // Switched while boxes are pending: they are written first.
  direct.filledBox(1, 1, 30, 30, rgb(1, 2, 3));
  direct.setDirectPixels(false);
  direct.filledBox(10, 10, 40, 40, rgb(4, 5, 6));
  cairoOnly.filledBox(1, 1, 30, 30, rgb(1, 2, 3));
  cairoOnly.filledBox(10, 10, 40, 40, rgb(4, 5, 6));
  EXPECT_EQ(direct.image().pixels(), cairoOnly.image().pixels());
}

std::set<std::uint32_t> coloursOf(const host::Picture& p) { return {p.pixels().begin(), p.pixels().end()}; }

TEST(SurfaceDesignTest, MonochromeHandsOutTwoColours) {
  CairoSurface s(120, 60);
  s.setMonochrome(true, rgb(0, 0, 0));
  paint(s);
  EXPECT_EQ(coloursOf(s.image()), (std::set<std::uint32_t>{0x000000, 0xFAF5EB}));  // ink and the back colour
  // Nearer the back colour in luminance: back; nearer the ink: ink.
  s.setBackColour(rgb(255, 255, 255));
  s.clear();
  s.filledBox(0, 0, 9, 9, rgb(200, 200, 200));
  s.filledBox(10, 0, 19, 9, rgb(90, 0, 0));
  host::Picture p = s.image();
  EXPECT_EQ(p.pixel(5, 5), 0xFFFFFFu);
  EXPECT_EQ(p.pixel(15, 5), 0x000000u);
  // Dithered, a grey half way is half ink, in a pattern.
  s.setMonochrome(true, rgb(0, 0, 0), true);
  s.clear();
  s.filledBox(0, 0, 31, 31, rgb(128, 128, 128));
  p = s.image();
  int ink = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ink += p.pixel(x, y) == 0;
  EXPECT_NEAR(ink, 512, 40);
  EXPECT_EQ(coloursOf(p), (std::set<std::uint32_t>{0x000000, 0xFFFFFF}));
  // Drawn by the caller on the target (a container composing boxes): made
  // two colours as well.
  (void)s.image();
  cairo_t* cr = cairo_create(s.target());
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  cairo_rectangle(cr, 0, 0, 8, 8);
  cairo_fill(cr);
  cairo_destroy(cr);
  EXPECT_EQ(coloursOf(s.image()), (std::set<std::uint32_t>{0x000000, 0xFFFFFF}));
  // Off again: the colours as drawn.
  s.setMonochrome(false);
  s.clear();
  s.filledBox(0, 0, 31, 31, rgb(128, 128, 128));
  EXPECT_EQ(s.image().pixel(3, 3), 0x808080u);
}

// Labels drawn by threads at once, each with a new control per label and a
// reused one, give the bytes one thread gives: the text state each thread
// keeps, and what the process shares between them, change nothing.
TEST(SurfaceDesignTest, ThreadsDrawingAtOnceGiveTheSameFiles) {
  struct Label {
    barcode::tbarType type;
    std::u16string text;
    const char* font;
  };
  const std::vector<Label> labels = {{barcode::EAN13, u"590123412345", "Arial:8.25"},
                                     {barcode::CODE128, u"Thread safe 128", "Times New Roman:12:bold"},
                                     {barcode::BAR39, u"CODE 39", "DejaVu Sans:9:italic"},
                                     {barcode::CODE128, u"Ünïcødé", "Liberation Mono:10"},
                                     {barcode::UPCA, u"03600029145", "Arial:10:underline"}};
  auto draw = [&](barcode::BarcodeImage& image, const Label& l, barcode::ImageFormat format) {
    image.control().barType(l.type);
    image.control().barcode(l.text);
    image.control().barFont(common::parseFont(l.font));
    return image.bytes(format);
  };
  std::vector<std::vector<std::uint8_t>> want;
  for (const Label& l : labels) {
    barcode::BarcodeImage image;
    want.push_back(draw(image, l, barcode::ImageFormat::PNG));
  }
  constexpr int kThreads = 6, kRounds = 8;
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      barcode::BarcodeImage reused;
      for (int round = 0; round < kRounds; ++round)
        for (std::size_t k = 0; k < labels.size(); ++k) {
          const Label& l = labels[(k + static_cast<std::size_t>(t)) % labels.size()];
          const auto& expected = want[(k + static_cast<std::size_t>(t)) % labels.size()];
          barcode::BarcodeImage fresh;
          wrong[static_cast<std::size_t>(t)] += draw(fresh, l, barcode::ImageFormat::PNG) != expected;
          wrong[static_cast<std::size_t>(t)] += draw(reused, l, barcode::ImageFormat::PNG) != expected;
        }
    });
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

}  // namespace
