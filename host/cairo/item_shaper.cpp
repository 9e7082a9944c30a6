#include "host/cairo/item_shaper.h"

#include <hb-ot.h>
#include <hb.h>
#include <pango/pangocairo.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace host {

namespace {

// Texts each font is shaped in both ways at its first use: kerned pairs and
// ligatures, runs of digits (whose kerning makes one glyph's advance depend
// on its neighbours), accented letters, spaces and punctuation.
constexpr const char* kSamples[] = {
    "0123456789",
    "111",
    "A11",
    "1 11 111 1111",
    "5 901234 123457",
    "AV To Ta Wa Yo LT P. F, r. y,",
    "fi ffi fl ffl ff",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "abcdefghijklmnopqrstuvwxyz",
    "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
    "\xC3\x80\xC3\x85\xC3\x89\xC3\xA9\xC3\xB1\xC3\xBC\xC3\x9F \xC4\x8C\xC5\xBD\xC5\x82\xC5\x91",
    "\u00A0\u00A9\u00B0\u00BD\u00D7 \u00ABText\u00BB",
    "  leading and trailing  ",
};

struct FontState {
  PangoFont* font = nullptr;  // held
  bool round = false;
  bool agrees = false;   // shaped here: no colour glyphs and, once checked, the samples agree
  bool checked = false;  // the samples compared with pango's shaping
  std::vector<hb_feature_t> features;
  // The font's shaping plans, one per script and language shaped in (a
  // plan is what harfbuzz looks up for each text in its own cache).
  struct Plan {
    hb_script_t script;
    hb_language_t language;
    hb_shape_plan_t* plan;  // held
  };
  std::vector<Plan> plans;
};

bool sameGlyphs(const PangoGlyphString* a, const PangoGlyphString* b) {
  if (a->num_glyphs != b->num_glyphs) return false;
  for (int i = 0; i < a->num_glyphs; ++i) {
    const PangoGlyphInfo& x = a->glyphs[i];
    const PangoGlyphInfo& y = b->glyphs[i];
    if (x.glyph != y.glyph || x.geometry.width != y.geometry.width || x.geometry.x_offset != y.geometry.x_offset ||
        x.geometry.y_offset != y.geometry.y_offset || x.attr.is_cluster_start != y.attr.is_cluster_start ||
        x.attr.is_color != y.attr.is_color || a->log_clusters[i] != b->log_clusters[i])
      return false;
  }
  return true;
}

// Whether harfbuzz here and pango agree on a font, once per process: every
// thread has fonts of its own (pango's font maps are per thread), but a font
// of the same description, size and scale is the same face everywhere, and
// checking it costs the samples' shaping twice. Keyed by the font's
// description with its absolute size, its harfbuzz scale and the rounding.
struct Verdicts {
  std::mutex mutex;
  std::map<std::string, bool> agree;
};
Verdicts& verdicts() {
  static Verdicts* v = new Verdicts;  // never destroyed: threads may still shape at exit
  return *v;
}

std::string verdictKey(PangoFont* font, bool round) {
  PangoFontDescription* d = pango_font_describe_with_absolute_size(font);
  char* described = pango_font_description_to_string(d);
  std::string key = described;
  g_free(described);
  pango_font_description_free(d);
  int sx = 0, sy = 0;
  hb_font_get_scale(pango_font_get_hb_font(font), &sx, &sy);
  key += '|' + std::to_string(sx) + ',' + std::to_string(sy) + (round ? "|r" : "|-");
  return key;
}

}  // namespace

struct ItemShaper::Impl {
  hb_buffer_t* buffer = hb_buffer_create();
  PangoLanguage* language = nullptr;  // interned by pango: compared as pointers
  hb_language_t hbLanguage = HB_LANGUAGE_INVALID;
  std::vector<FontState> fonts;

  ~Impl() {
    hb_buffer_destroy(buffer);
    for (FontState& f : fonts) {
      for (FontState::Plan& p : f.plans) hb_shape_plan_destroy(p.plan);
      g_object_unref(f.font);
    }
  }

  FontState& stateFor(PangoFont* font, bool round, bool check) {
    for (FontState& f : fonts)
      if (f.font == font && f.round == round) return checked(f, check);
    FontState f;
    f.font = PANGO_FONT(g_object_ref(font));
    f.round = round;
    std::array<hb_feature_t, 32> features{};
    guint count = 0;
    pango_font_get_features(font, features.data(), features.size(), &count);
    f.features.assign(features.begin(), features.begin() + count);
    // Colour glyphs are marked as such by pango: left to it.
    hb_face_t* face = hb_font_get_face(pango_font_get_hb_font(font));
    f.agrees = !(hb_ot_color_has_layers(face) || hb_ot_color_has_png(face) || hb_ot_color_has_svg(face));
    fonts.push_back(std::move(f));
    return checked(fonts.back(), check);
  }

  FontState& checked(FontState& state, bool check) {
    if (check && !state.checked) {
      state.checked = true;
      if (state.agrees) {
        const std::string key = verdictKey(state.font, state.round);
        Verdicts& v = verdicts();
        {
          std::lock_guard<std::mutex> lock(v.mutex);
          auto it = v.agree.find(key);
          if (it != v.agree.end()) {
            state.agrees = it->second;
            return state;
          }
        }
        state.agrees = agreesWithPango(state);
        std::lock_guard<std::mutex> lock(v.mutex);
        v.agree.emplace(key, state.agrees);
      }
    }
    return state;
  }

  bool agreesWithPango(FontState& state) {
    PangoAnalysis item{};
    item.font = state.font;
    item.level = 0;
    item.gravity = PANGO_GRAVITY_SOUTH;
    item.language = pango_language_from_string("en");
    PangoGlyphString* ours = pango_glyph_string_new();
    PangoGlyphString* theirs = pango_glyph_string_new();
    bool same = true;
    for (const char* text : kSamples) {
      const int length = static_cast<int>(std::strlen(text));
      for (int script : {G_UNICODE_SCRIPT_LATIN, G_UNICODE_SCRIPT_COMMON}) {
        item.script = static_cast<guint8>(script);
        pango_shape_with_flags(text, length, text, length, &item, theirs,
                               state.round ? PANGO_SHAPE_ROUND_POSITIONS : PANGO_SHAPE_NONE);
        // A text the font lacks a character of is pango's anyway.
        if (!shapeWith(state, text, item, ours)) continue;
        same = same && sameGlyphs(ours, theirs);
      }
    }
    pango_glyph_string_free(ours);
    pango_glyph_string_free(theirs);
    return same;
  }

  hb_shape_plan_t* planFor(FontState& state, hb_font_t* font, hb_script_t script) {
    for (const FontState::Plan& p : state.plans)
      if (p.script == script && p.language == hbLanguage) return p.plan;
    hb_segment_properties_t props = HB_SEGMENT_PROPERTIES_DEFAULT;
    props.direction = HB_DIRECTION_LTR;
    props.script = script;
    props.language = hbLanguage;
    unsigned coordCount = 0;
    const int* coords = hb_font_get_var_coords_normalized(font, &coordCount);
    hb_shape_plan_t* plan =
        hb_shape_plan_create_cached2(hb_font_get_face(font), &props, state.features.data(),
                                     static_cast<unsigned>(state.features.size()), coords, coordCount, nullptr);
    state.plans.push_back({script, hbLanguage, plan});
    return plan;
  }

  bool shapeWith(FontState& state, std::string_view utf8, const PangoAnalysis& item, PangoGlyphString* glyphs) {
    hb_buffer_t* b = buffer;
    hb_buffer_clear_contents(b);
    hb_buffer_set_direction(b, HB_DIRECTION_LTR);
    const hb_script_t script =
        hb_script_from_iso15924_tag(g_unicode_script_to_iso15924(static_cast<GUnicodeScript>(item.script)));
    hb_buffer_set_script(b, script);
    if (item.language != language) {
      language = item.language;
      hbLanguage = hb_language_from_string(pango_language_to_string(language), -1);
    }
    hb_buffer_set_language(b, hbLanguage);
    hb_buffer_set_cluster_level(b, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    hb_buffer_set_flags(b, static_cast<hb_buffer_flags_t>(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
    hb_buffer_set_invisible_glyph(b, PANGO_GLYPH_EMPTY);
    const int length = static_cast<int>(utf8.size());
    hb_buffer_add_utf8(b, utf8.data(), length, 0, length);
    // What hb_shape does, with the plan kept instead of looked up again.
    hb_font_t* font = pango_font_get_hb_font(item.font);
    if (length > 0)
      hb_shape_plan_execute(planFor(state, font, script), font, b, state.features.data(),
                            static_cast<unsigned>(state.features.size()));

    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(b, &count);
    const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(b, &count);
    // Glyph 0 is the font's .notdef: a character it lacks, which pango
    // replaces with a box of its own.
    for (unsigned i = 0; i < count; ++i)
      if (info[i].codepoint == 0) return false;

    pango_glyph_string_set_size(glyphs, static_cast<int>(count));
    int lastCluster = -1;
    for (unsigned i = 0; i < count; ++i) {
      PangoGlyphInfo& g = glyphs->glyphs[i];
      g.glyph = info[i].codepoint;
      const int cluster = static_cast<int>(info[i].cluster);
      glyphs->log_clusters[i] = cluster;
      g.attr.is_cluster_start = cluster != lastCluster;
      g.attr.is_color = 0;
      lastCluster = cluster;
      // Harfbuzz's y grows upwards, pango's downwards.
      g.geometry.width = position[i].x_advance;
      g.geometry.x_offset = position[i].x_offset;
      g.geometry.y_offset = -position[i].y_offset;
    }
    // Rounded as pango rounds them: each advance and offset on its own to
    // whole pixels in pango units (not the pen positions), so an advance that
    // kerning shortens by less than half a pixel rounds as if unkerned.
    if (state.round) {
      for (unsigned i = 0; i < count; ++i) {
        PangoGlyphGeometry& g = glyphs->glyphs[i].geometry;
        g.width = PANGO_UNITS_ROUND(g.width);
        g.x_offset = PANGO_UNITS_ROUND(g.x_offset);
        g.y_offset = PANGO_UNITS_ROUND(g.y_offset);
      }
    }
    return true;
  }

  bool shape(std::string_view utf8, const PangoAnalysis& item, bool round, PangoGlyphString* glyphs, bool check) {
    if (!item.font || item.level != 0 || item.extra_attrs || item.gravity != PANGO_GRAVITY_SOUTH) return false;
    FontState& state = stateFor(item.font, round, check);
    if (check && !state.agrees) return false;
    return shapeWith(state, utf8, item, glyphs);
  }
};

ItemShaper::ItemShaper() : impl_(std::make_unique<Impl>()) {}
ItemShaper::~ItemShaper() = default;

bool ItemShaper::shape(std::string_view utf8, const PangoAnalysis& item, bool round, PangoGlyphString* glyphs) {
  return impl_->shape(utf8, item, round, glyphs, true);
}

bool ItemShaper::shapeUnchecked(std::string_view utf8, const PangoAnalysis& item, bool round,
                                PangoGlyphString* glyphs) {
  return impl_->shape(utf8, item, round, glyphs, false);
}

}  // namespace host
