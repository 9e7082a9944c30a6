/*
 * Measures and prints one line of text at the surface's current position. Both measuring and
 * printing get their size from this thread's TextState, so a measured width matches what print
 * covers. Print fills the background, then records or draws the text, and last moves the position,
 * even for empty text, which has no width but a space's height.
 */
#include "host/cairo/surface_impl.h"

#include <cmath>

namespace host {

using pixel::px;

text::FontEntry& CairoSurface::Impl::fontEntry() {
  return text::TextState::current().entry(*font_, cairo_.forTextSetup(), fastText_, mono_);
}

double CairoSurface::Impl::textWidth(std::u16string_view text) {
  double w, h;
  text::TextState::current().measure(fontEntry(), text, w, h);
  return w / unitX_;
}

double CairoSurface::Impl::textHeight(std::u16string_view text) {
  double w, h;
  text::TextState::current().measure(fontEntry(), text, w, h);
  return std::abs(h / unitY_);
}

void CairoSurface::Impl::print(std::u16string_view text) {
  text::TextState& state = text::TextState::current();
  text::FontEntry& entry = fontEntry();
  double w, h;
  text::CachedLayout& l = state.measure(entry, text, w, h);  // the text's own layout unless it is empty
  const double x = std::round(pxX(curX_)), y = std::round(pxY(curY_));
  if (!transparent_ && w > 0) {
    const long l = px(x), t = px(y);
    // The corners are inclusive: with l = 10 and w = 20.3 the fill ends at 10 + 21 - 1 = 30. When
    // fillPixels returns false, cairo fills the same area.
    if (!fillPixels(l, t, l + px(std::ceil(w)) - 1, t + px(std::ceil(h)) - 1, back_)) {
      CairoDraw draw(*this, cairo_);
      cairo_t* cr = draw.cr();
      cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
      setSource(cr, back_);
      cairo_rectangle(cr, x, y, std::ceil(w), std::ceil(h));
      cairo_fill(cr);
    }
  }
  if (!text.empty()) {
    if (textRuns_) {
      // Recorded for a vector document instead of drawn.
      TextRun run;
      run.x = x;
      // A shaped run's logical.y is minus its ascent in pango units, so -12288 puts the baseline
      // 12 pixels below y.
      run.baseline = y + static_cast<double>(l.glyphs ? -l.logical.y : pango_layout_get_baseline(l.layout)) / PANGO_SCALE;
      run.width = w;
      run.text = l.text;
      run.colour = resolveColour(textColour_);
      run.font = *font_;
      run.sizePx = font_->size * text::kPixelsPerPoint;
      // Takes its own reference to l.font, as pango_context_load_font also returns one, so the
      // unref below fits both cases.
      PangoFont* used =
          l.font ? PANGO_FONT(g_object_ref(l.font)) : pango_context_load_font(entry.context, entry.description);
      if (used) {
        PangoFontDescription* d = pango_font_describe(used);
        if (const char* family = pango_font_description_get_family(d)) run.family = family;
        pango_font_description_free(d);
        g_object_unref(used);
      }
      textRuns_->push_back(std::move(run));
    } else {
      // Where the layout puts its line: the run's baseline below the top.
      const double baseline = y + static_cast<double>(-l.logical.y) / PANGO_SCALE;
      if (!l.glyphs || !drawGlyphs(state, l, x, baseline)) {
        CairoDraw draw(*this, cairo_);
        cairo_t* cr = draw.cr();
        cairo_set_antialias(cr, mono_ ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT);
        setSource(cr, textColour_);
        if (l.glyphs) {
          cairo_move_to(cr, x, baseline);
          pango_cairo_show_glyph_string(cr, l.font, l.glyphs);
        } else {
          cairo_move_to(cr, x, y);
          pango_cairo_show_layout(cr, l.layout);
        }
        cairo_new_path(cr);
      }
    }
    addInk(textColour_, std::lrint(x + std::ceil(w)) - 1, std::lrint(y + std::ceil(h)) - 1);
  }
  // The next print starts on the following line at the left edge.
  curY_ += std::abs(h / unitY_) * (unitY_ < 0 ? -1 : 1);
  curX_ = mode_ == ScaleMode::User ? userLeft_ : 0;
}

}  // namespace host
