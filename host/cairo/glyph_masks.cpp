#include <algorithm>
#include <cmath>

#include "host/cairo/text_state.h"

// Glyph masks: each glyph of a font drawn once by cairo, kept as its coverage
// for the surfaces of the thread to blend straight into their pixels.

namespace host::text {

namespace {
constexpr std::size_t kGlyphMasks = 2048;  // masks kept per thread before the records start again
}  // namespace

TextState::FontMasks::~FontMasks() {
  if (font) g_object_unref(font);
}

void TextState::dropGlyphMasks() {
  glyphMasks_.clear();
  lastMasks_ = nullptr;
  glyphMaskCount_ = 0;
}

void TextState::limitGlyphMasks() {
  if (glyphMaskCount_ >= kGlyphMasks) dropGlyphMasks();
}

GlyphMask* TextState::glyphRecord(PangoFont* font, unsigned glyph) {
  if (glyph > 0xFFFF) return nullptr;
  FontMasks* masks = lastMasks_;
  if (!masks || masks->font != font) {
    masks = nullptr;
    for (const auto& m : glyphMasks_)
      if (m->font == font) masks = m.get();
    if (!masks) {
      glyphMasks_.push_back(std::make_unique<FontMasks>());
      masks = glyphMasks_.back().get();
      masks->font = PANGO_FONT(g_object_ref(font));
    }
    lastMasks_ = masks;
  }
  if (glyph >= masks->glyphs.size()) masks->glyphs.resize(std::max<std::size_t>(glyph + 1, 2 * masks->glyphs.size()));
  std::unique_ptr<GlyphMask>& record = masks->glyphs[glyph];
  if (!record) {
    record = std::make_unique<GlyphMask>();
    ++glyphMaskCount_;
  }
  return record.get();
}

void TextState::drawMask(PangoFont* font, unsigned glyph, GlyphMask& mask) {
  mask.drawn = true;
  cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
  if (!scaled || cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) return;
  // Drawn as the text is drawn, black over white on an image like the
  // target, at a whole-pixel origin with room around the glyph's extents:
  // cairo places a glyph's image at the rounded origin, so the coverage is
  // 255 minus each channel, and a grey glyph has three equal channels.
  cairo_glyph_t g{glyph, 0, 0};
  cairo_text_extents_t e;
  cairo_scaled_font_glyph_extents(scaled, &g, 1, &e);
  if (!std::isfinite(e.x_bearing) || !std::isfinite(e.y_bearing) || e.width > 4096 || e.height > 4096) return;
  constexpr int kRoom = 4;
  const int ox = kRoom - static_cast<int>(std::floor(e.x_bearing));
  const int oy = kRoom - static_cast<int>(std::floor(e.y_bearing));
  const int w = static_cast<int>(std::ceil(e.width)) + 2 * kRoom + 1;
  const int h = static_cast<int>(std::ceil(e.height)) + 2 * kRoom + 1;
  GlyphMask::Coverage& out = mask.image;
  out.inkLeft = e.x_bearing, out.inkTop = e.y_bearing;
  out.inkRight = e.x_bearing + e.width, out.inkBottom = e.y_bearing + e.height;
  // The glyph in the middle of three copies (top left, middle, bottom
  // right), so that the extents cairo clips to leave the middle one whole.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 3 * w, 3 * h);
  cairo_t* cr = cairo_create(scratch);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_scaled_font(cr, scaled);
  cairo_glyph_t three[3] = {{glyph, static_cast<double>(ox), static_cast<double>(oy)},
                            {glyph, static_cast<double>(ox + w), static_cast<double>(oy + h)},
                            {glyph, static_cast<double>(ox + 2 * w), static_cast<double>(oy + 2 * h)}};
  cairo_show_glyphs(cr, three, 3);
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_flush(scratch);
  if (drawn && cairo_surface_status(scratch) == CAIRO_STATUS_SUCCESS) {
    const unsigned char* data = cairo_image_surface_get_data(scratch);
    const int stride = cairo_image_surface_get_stride(scratch);
    auto at = [&](int px, int py) {
      return *reinterpret_cast<const std::uint32_t*>(data + (py + h) * stride + (px + w) * 4);
    };
    int l = w, t = h, r = -1, b = -1;
    bool grey = true;
    for (int py = 0; py < h; ++py)
      for (int px = 0; px < w; ++px) {
        const std::uint32_t v = at(px, py) & 0xFFFFFFu;
        if (v == 0xFFFFFFu) continue;
        grey = grey && (v & 0xFF) == ((v >> 8) & 0xFF) && (v & 0xFF) == ((v >> 16) & 0xFF);
        l = std::min(l, px), t = std::min(t, py), r = std::max(r, px), b = std::max(b, py);
      }
    // Ink on the middle cell's edge may be cut off or a neighbour's: not usable.
    if (grey && (r < 0 || (l > 0 && t > 0 && r < w - 1 && b < h - 1))) {
      out.usable = true;
      if (r >= 0) {
        out.dx = l - ox, out.dy = t - oy, out.width = r - l + 1, out.height = b - t + 1;
        out.values.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
        unsigned char* v = out.values.data();
        for (int py = t; py <= b; ++py)
          for (int px = l; px <= r; ++px) *v++ = static_cast<unsigned char>(255 - (at(px, py) & 0xFF));
        out.binary = std::all_of(out.values.begin(), out.values.end(), [](unsigned char c) { return c == 0 || c == 255; });
      }
    }
  }
  cairo_surface_destroy(scratch);
}

}  // namespace host::text
