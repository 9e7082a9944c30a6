/*
 * Checks host::ItemShaper against pango itself: both shape the same itemized text, and their glyph
 * strings must agree. A Context supplies the PangoContext whose font and matrix go into
 * pango_itemize; the resulting item's analysis is then handed to pango_shape_with_flags and to the
 * shaper. describe() flattens both glyph strings to text so that one comparison covers them. The
 * second test goes through shape(), which may refuse an item, and checks that a refusal adds no
 * glyphs.
 */
#include "host/cairo/item_shaper.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A context set up as the surface sets up its own: unhinted metrics at 96
// dpi on an image target, drawn through the given matrix.
struct Context {
  // Members are initialized in declaration order, and cr is created from target, so target has to
  // stay first.
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
  cairo_t* cr = cairo_create(target);
  PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());

  Context(const PangoMatrix& matrix, bool round) {
    // This comes before the setters below because it copies cairo's own transformation into the
    // context; run after pango_context_set_matrix it would replace the test's matrix.
    pango_cairo_update_context(cr, context);
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, opts);
    cairo_font_options_destroy(opts);
    pango_cairo_context_set_resolution(context, 96.0);
    pango_context_set_matrix(context, &matrix);
    pango_context_set_round_glyph_positions(context, round);
  }
  ~Context() {
    g_object_unref(context);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
  }
};

// Writes a glyph as id:width,x_offset,y_offset@cluster, with "s" for a cluster start and "c" for a
// colour glyph. For example "20:5695,0,0@1s " is glyph 20, 5695 pango units wide, starting the
// cluster at byte 1.
std::string describe(const PangoGlyphString* g) {
  std::string s;
  for (int i = 0; i < g->num_glyphs; ++i) {
    const PangoGlyphInfo& x = g->glyphs[i];
    s += std::to_string(x.glyph) + ":" + std::to_string(x.geometry.width) + "," +
         std::to_string(x.geometry.x_offset) + "," + std::to_string(x.geometry.y_offset) + "@" +
         std::to_string(g->log_clusters[i]) + (x.attr.is_cluster_start ? "s" : "") + (x.attr.is_color ? "c" : "") +
         " ";
  }
  return s;
}

const char* const kTexts[] = {
    "11", "111", "1111111", "A11", "11A", "AV", "AVAVA", "To", "Ta", "Wa", "Yo", "LT", "fi", "ffi", "fl", "ff",
    "office", "5 901234 123457", "0 12345 67890 5", "9780201379624", "12345678901231", "ABC-abc-123",
    "\xC3\xA9t\xC3\xA9 \xC3\x80 \xC3\xB1 \xC3\x85ngstr\xC3\xB6m \xC5\x81\u00F3d\u017A", "a  b   c", " lead",
    "trail ", "P.O. Box 12, (33) 4.5%", "\"quoted\" 'single' [x] {y} <z>", "a\u00A0b", "\xC2\xA9 2026 \xC2\xAE",
    "~!@#$%^&*_+=|\\/?", "The quick brown fox jumps over the lazy dog", "WAVY TOWEL", "Vy Ty Fa r, y.",
};

struct FontCase {
  const char* description;
  PangoMatrix matrix;
};

// Each font at several sizes and scales, rounded or not: the glyphs, their
// advances, offsets and clusters must be pango's own, for every text that is
// one item.
TEST(ItemShaper, GivesPangosGlyphStrings) {
  const PangoMatrix identity = PANGO_MATRIX_INIT;
  const PangoMatrix scaled = {2.4520833, 0, 0, 2.4520833, 0, 0};
  const PangoMatrix half = {0.5, 0, 0, 0.5, 0, 0};
  const PangoMatrix stretched = {1.7, 0, 0, 1.3, 0, 0};
  const FontCase fonts[] = {
      {"Liberation Sans 10", identity},     {"Liberation Sans 10", scaled},      {"Liberation Sans 7.5", half},
      {"Liberation Sans Bold 12", scaled},  {"Liberation Sans Italic 9", identity}, {"Liberation Serif 11", identity},
      {"Liberation Serif 8", scaled},       {"Liberation Mono 10", identity},    {"Liberation Mono 13", stretched},
      {"DejaVu Sans 10.3", identity},       {"DejaVu Sans Bold 9", scaled},      {"DejaVu Sans 14", stretched},
      {"DejaVu Serif Italic 10", identity}, {"Liberation Sans 31", identity},
  };
  int compared = 0;
  for (const FontCase& f : fonts) {
    for (bool round : {true, false}) {
      Context c(f.matrix, round);
      PangoFontDescription* d = pango_font_description_from_string(f.description);
      pango_context_set_font_description(c.context, d);
      // One shaper serves all the texts of a font and rounding, so whatever it keeps from one text
      // is present when the next is shaped.
      host::ItemShaper shaper;
      for (const char* text : kTexts) {
        const int length = static_cast<int>(std::strlen(text));
        GList* items = pango_itemize(c.context, text, 0, length, nullptr, nullptr);
        ASSERT_NE(items, nullptr);
        // An item covers text of one font, script and direction. A text that pango splits is
        // passed over, since the shaper is given a single analysis for the whole string.
        if (!items->next) {
          const PangoAnalysis& item = static_cast<PangoItem*>(items->data)->analysis;
          PangoGlyphString* theirs = pango_glyph_string_new();
          PangoGlyphString* ours = pango_glyph_string_new();
          // The flag has to match the round argument given to the shaper, or the two sides would
          // differ in their advances.
          pango_shape_with_flags(text, length, text, length, &item, theirs,
                                 round ? PANGO_SHAPE_ROUND_POSITIONS : PANGO_SHAPE_NONE);
          ASSERT_TRUE(shaper.shapeUnchecked(text, item, round, ours))
              << f.description << " " << text;
          EXPECT_EQ(describe(ours), describe(theirs)) << f.description << " round " << round << " \"" << text << "\"";
          ++compared;
          pango_glyph_string_free(ours);
          pango_glyph_string_free(theirs);
        }
        g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
      }
      pango_font_description_free(d);
    }
  }
  // There are 34 texts, 14 fonts and 2 roundings, 952 combinations in all. The bound keeps the
  // test from passing because most of them were skipped.
  EXPECT_GT(compared, 700);  // nearly every text is one item
}

// The checked path takes a font it agrees with pango on, and leaves to pango
// an item of another kind or a character the font lacks.
TEST(ItemShaper, TakesOnlyWhatItCanShape) {
  Context c(PANGO_MATRIX_INIT, true);
  PangoFontDescription* d = pango_font_description_from_string("Liberation Sans 10");
  pango_context_set_font_description(c.context, d);
  const char* text = "A11 To";
  GList* items = pango_itemize(c.context, text, 0, 6, nullptr, nullptr);
  ASSERT_TRUE(items && !items->next);
  // A plain struct copy takes no reference on the font, so items must outlive this copy and the
  // two made from it below.
  PangoAnalysis item = static_cast<PangoItem*>(items->data)->analysis;
  host::ItemShaper shaper;
  PangoGlyphString* g = pango_glyph_string_new();
  EXPECT_TRUE(shaper.shape(text, item, true, g));
  EXPECT_EQ(g->num_glyphs, 6);

  // Emptied so that the num_glyphs checks after the refusals can show that nothing was added.
  pango_glyph_string_set_size(g, 0);
  EXPECT_FALSE(shaper.shape("\xE2\x98\x83", item, true, g));  // a snowman: not in the font
  EXPECT_EQ(g->num_glyphs, 0);
  PangoAnalysis rtl = item;
  // An odd embedding level means right-to-left text.
  rtl.level = 1;
  EXPECT_FALSE(shaper.shape(text, rtl, true, g));
  PangoAnalysis vertical = item;
  vertical.gravity = PANGO_GRAVITY_EAST;
  EXPECT_FALSE(shaper.shape(text, vertical, true, g));
  EXPECT_EQ(g->num_glyphs, 0);

  pango_glyph_string_free(g);
  g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
  pango_font_description_free(d);
}

}  // namespace
