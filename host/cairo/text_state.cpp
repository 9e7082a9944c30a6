#include "host/cairo/text_state.h"

#include <algorithm>
#include <cmath>

#include "common/text.h"

namespace host::text {

namespace {
constexpr std::size_t kCachedLayouts = 8;   // texts kept per font entry
constexpr std::size_t kFontEntries = 16;    // fonts and kinds of target kept per thread

// Characters whose text a single shaping call lays out as a full layout
// would: Latin letters, digits, punctuation and spaces, none of which starts
// a new script, changes direction or is hidden (the soft hyphen is).
bool plainText(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x20 && c < 0x7F) continue;
    // U+00A0..U+017F are C2 A0..C5 BF in UTF-8.
    if (c < 0xC2 || c > 0xC5 || i + 1 >= utf8.size()) return false;
    const unsigned char d = static_cast<unsigned char>(utf8[++i]);
    if ((d & 0xC0) != 0x80 || (c == 0xC2 && d < 0xA0) || (c == 0xC2 && d == 0xAD)) return false;
  }
  return true;
}

// The characters of plain text (see plainText): one or two bytes each.
template <class F>
void forEachCharacter(std::string_view utf8, F f) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      f(static_cast<gunichar>(c));
    } else {
      f(static_cast<gunichar>((c & 0x1F) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F)));
      ++i;
    }
  }
}
constexpr gunichar kPlainEnd = 0x180;  // plain text's characters are below U+0180
}  // namespace

void CachedLayout::dropGlyphs() {
  if (glyphs && !spare) spare = glyphs;
  else if (glyphs) pango_glyph_string_free(glyphs);
  if (font) g_object_unref(font);
  glyphs = nullptr;
  font = nullptr;
}

PangoGlyphString* CachedLayout::newGlyphs() {
  PangoGlyphString* g = spare ? spare : pango_glyph_string_new();
  spare = nullptr;
  return g;
}

CachedLayout::~CachedLayout() {
  dropGlyphs();
  if (spare) pango_glyph_string_free(spare);
  if (layout) g_object_unref(layout);
}

// What itemizing gives for plain text, learnt from the texts itemized so
// far. Such a text is one item when every character that chooses a font
// (all but the spaces, which take their neighbours') chooses the same one;
// its script is then Latin when a Latin letter is in it and Common
// otherwise, its level 0 (no character of it is right to left), and the
// rest of the item (language, gravity) follows from the script. So the item
// is learnt once per script from a text itemized in full, and each
// character's font from the one-item texts it was in, when that font has it
// (the font a character chooses is the first of the fontset that has it).
struct ItemCache {
  guint serial = 0;  // of the context it was learnt in
  struct Script {
    bool known = false;
    PangoAnalysis analysis{};                   // its font not used
    std::array<PangoFont*, kPlainEnd> fonts{};  // per character, held
  } scripts[2];  // Common, Latin
  ~ItemCache() {
    for (Script& s : scripts)
      for (PangoFont* f : s.fonts)
        if (f) g_object_unref(f);
  }
  static int scriptOf(std::string_view utf8) {
    int latin = 0;
    forEachCharacter(utf8, [&](gunichar c) { latin |= g_unichar_get_script(c) == G_UNICODE_SCRIPT_LATIN; });
    return latin;
  }
  // The item of the whole text, when what was learnt tells it.
  bool find(std::string_view utf8, PangoAnalysis& out) const {
    const Script& s = scripts[scriptOf(utf8)];
    if (!s.known) return false;
    PangoFont* font = nullptr;
    bool same = true;
    forEachCharacter(utf8, [&](gunichar c) {
      if (!g_unichar_isgraph(c)) return;
      PangoFont* f = s.fonts[c];
      if (!f || (font && f != font)) same = false;
      font = f;
    });
    if (!same || !font) return false;
    out = s.analysis;
    out.font = font;
    return true;
  }
  void learn(std::string_view utf8, const PangoAnalysis& item) {
    Script& s = scripts[scriptOf(utf8)];
    if (!s.known) {
      s.analysis = item;
      s.analysis.font = nullptr;
      s.analysis.extra_attrs = nullptr;
      s.known = true;
    }
    forEachCharacter(utf8, [&](gunichar c) {
      if (!g_unichar_isgraph(c) || s.fonts[c] || !pango_font_has_char(item.font, c)) return;
      s.fonts[c] = PANGO_FONT(g_object_ref(item.font));
    });
  }
};

FontEntry::~FontEntry() {
  layouts.clear();
  items.reset();
  if (description) pango_font_description_free(description);
  if (attributes) pango_attr_list_unref(attributes);
  if (context) g_object_unref(context);
  if (targetOptions) cairo_font_options_destroy(targetOptions);
}

TextState& TextState::current() {
  thread_local TextState state;
  return state;
}

TextState::TextState() = default;

TextState::~TextState() {
  entries_.clear();
  dropGlyphMasks();
}

FontEntry& TextState::entry(const common::Font& font, cairo_t* cr, bool fast, bool mono) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_surface_get_font_options(cairo_get_target(cr), options);
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    FontEntry& e = **it;
    if (e.fast != fast || e.mono != mono || !(e.font == font) || !cairo_font_options_equal(e.targetOptions, options))
      continue;
    cairo_font_options_destroy(options);
    if (it != entries_.rbegin()) std::rotate(it.base() - 1, it.base(), entries_.end());  // now the most recent
    return *entries_.back();
  }
  if (entries_.size() >= kFontEntries) entries_.erase(entries_.begin());
  auto e = std::make_unique<FontEntry>();
  e->font = font;
  e->fast = fast;
  e->mono = mono;
  e->targetOptions = options;
  e->context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  pango_cairo_update_context(cr, e->context);
  // Metrics independent of hinting, so text sizes are the same on every target.
  cairo_font_options_t* opts = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
  // Monochrome text: every glyph pixel is in or out.
  if (mono) cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_NONE);
  pango_cairo_context_set_font_options(e->context, opts);
  cairo_font_options_destroy(opts);
  pango_cairo_context_set_resolution(e->context, 96.0);
  e->description = pango_font_description_new();
  pango_font_description_set_family(e->description, font.name.c_str());
  pango_font_description_set_absolute_size(e->description, font.size * kPixelsPerPoint * PANGO_SCALE);
  const bool bold = font.bold || font.weight >= 600;
  pango_font_description_set_weight(e->description, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(e->description, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  e->attributes = pango_attr_list_new();
  if (font.underline) pango_attr_list_insert(e->attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (font.strikethrough) pango_attr_list_insert(e->attributes, pango_attr_strikethrough_new(TRUE));
  // Itemizing for shaped runs takes the context's font.
  pango_context_set_font_description(e->context, e->description);
  entries_.push_back(std::move(e));
  return *entries_.back();
}

void TextState::shapeItem(FontEntry& entry, CachedLayout& layout, const PangoAnalysis& analysis) {
  const int length = static_cast<int>(layout.text.size());
  layout.glyphs = layout.newGlyphs();
  const bool round = pango_context_get_round_glyph_positions(entry.context);
  if (!shaper_.shape(layout.text, analysis, round, layout.glyphs))
    pango_shape_with_flags(layout.text.data(), length, layout.text.data(), length, &analysis, layout.glyphs,
                           round ? PANGO_SHAPE_ROUND_POSITIONS : PANGO_SHAPE_NONE);
  layout.font = PANGO_FONT(g_object_ref(analysis.font));
  runExtents(layout);
  layout.logical.x = 0;
  layout.measured = true;
  layout.serial = entry.serial;
}

bool TextState::shape(FontEntry& entry, CachedLayout& layout) {
  layout.dropGlyphs();
  if (!entry.fast || entry.font.underline || entry.font.strikethrough || !plainText(layout.text)) return false;
  const guint serial = entry.serial;
  if (!entry.items || entry.items->serial != serial) {
    entry.items = std::make_unique<ItemCache>();
    entry.items->serial = serial;
  }
  PangoAnalysis known;
  if (entry.items->find(layout.text, known)) {
    shapeItem(entry, layout, known);
    return true;
  }
  // Itemizing finds the font a layout would take for these characters (the
  // family's best match, or a fallback font when it lacks one of them); one
  // item means one font, one script and left to right, and then shaping the
  // item is all a layout does: its single line is that run of glyphs, the
  // logical extents are the run's and the baseline is the run's ascent.
  const int length = static_cast<int>(layout.text.size());
  GList* items = pango_itemize(entry.context, layout.text.data(), 0, length, nullptr, nullptr);
  const bool single = items && !items->next;
  if (single) {
    auto* item = static_cast<PangoItem*>(items->data);
    if (item->analysis.level % 2 == 0 && !item->analysis.extra_attrs && item->analysis.font) {
      if (item->analysis.level == 0) entry.items->learn(layout.text, item->analysis);
      shapeItem(entry, layout, item->analysis);
    }
  }
  g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
  return layout.glyphs != nullptr;
}

CachedLayout& TextState::layoutFor(FontEntry& entry, std::u16string_view text) {
  entry.serial = pango_context_get_serial(entry.context);
  std::vector<std::unique_ptr<CachedLayout>>& layouts = entry.layouts;
  // Most texts are ASCII, compared with the cached UTF-8 as they are.
  const bool ascii = std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
  std::string utf8 = ascii ? std::string() : common::toUtf8(text);
  auto same = [&](const std::string& cached) {
    if (!ascii) return cached == utf8;
    return cached.size() == text.size() &&
           std::equal(text.begin(), text.end(), cached.begin(),
                      [](char16_t c, char d) { return c == static_cast<unsigned char>(d); });
  };
  for (auto it = layouts.begin(); it != layouts.end(); ++it) {
    if (!same((*it)->text)) continue;
    std::rotate(it, it + 1, layouts.end());  // now the most recently used
    CachedLayout& hit = *layouts.back();
    // Shaped for a context since changed (a new target): shape again.
    if (hit.glyphs && hit.serial != entry.serial && !shape(entry, hit)) break;
    return hit;
  }
  std::unique_ptr<CachedLayout> layout;
  auto found = std::find_if(layouts.begin(), layouts.end(), [&](const auto& e) { return same(e->text); });
  if (found != layouts.end()) {
    layout = std::move(*found);  // a shaped entry that no longer shapes as one run
    layouts.erase(found);
  } else if (layouts.size() < kCachedLayouts) {
    layout = std::make_unique<CachedLayout>();
  } else {
    layout = std::move(layouts.front());  // the least recently used one, same font
    layouts.erase(layouts.begin());
  }
  if (ascii) {
    layout->text.resize(text.size());
    std::transform(text.begin(), text.end(), layout->text.begin(), [](char16_t c) { return static_cast<char>(c); });
  } else {
    layout->text = std::move(utf8);
  }
  layout->measured = false;
  if (!shape(entry, *layout)) {
    if (!layout->layout) {
      layout->layout = pango_layout_new(entry.context);
      pango_layout_set_font_description(layout->layout, entry.description);
      pango_layout_set_attributes(layout->layout, entry.attributes);
    }
    pango_layout_set_text(layout->layout, layout->text.data(), static_cast<int>(layout->text.size()));
  }
  layouts.push_back(std::move(layout));
  return *layouts.back();
}

CachedLayout& TextState::measure(FontEntry& entry, std::u16string_view text, double& w, double& h) {
  CachedLayout& l = layoutFor(entry, text.empty() ? u" " : text);
  const guint serial = entry.serial;
  if (!l.glyphs && (!l.measured || l.serial != serial)) {
    pango_layout_get_extents(l.layout, nullptr, &l.logical);
    l.measured = true;
    l.serial = serial;
  }
  w = text.empty() ? 0.0 : static_cast<double>(l.logical.width) / PANGO_SCALE;
  h = static_cast<double>(l.logical.height) / PANGO_SCALE;
  return l;
}




// The run's logical rectangle, added up from its glyphs' as
// pango_glyph_string_extents does, their rectangles measured once.
void TextState::runExtents(CachedLayout& layout) {
  limitGlyphMasks();
  const PangoGlyphString* glyphs = layout.glyphs;
  PangoRectangle logical{};
  for (int i = 0; i < glyphs->num_glyphs; ++i) {
    const PangoGlyphInfo& gi = glyphs->glyphs[i];
    GlyphMask* g = glyphRecord(layout.font, gi.glyph);
    if (!g) {
      // Pango's own glyphs (unknown, empty): measured as pango does.
      pango_glyph_string_extents(layout.glyphs, layout.font, nullptr, &layout.logical);
      return;
    }
    if (!g->measured) {
      PangoRectangle r;
      pango_font_get_glyph_extents(layout.font, gi.glyph, nullptr, &r);
      g->logicalY = r.y, g->logicalHeight = r.height;
      g->measured = true;
    }
    logical.width += gi.geometry.width;
    if (i == 0) {
      logical.y = g->logicalY, logical.height = g->logicalHeight;
    } else {
      const int top = std::min(logical.y, g->logicalY);
      logical.height = std::max(logical.y + logical.height, g->logicalY + g->logicalHeight) - top;
      logical.y = top;
    }
  }
  layout.logical = logical;
}

}  // namespace host::text
