#include "host/cairo/surface_impl.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace host {

using pixel::addChannels;
using pixel::mulChannels;

[[gnu::always_inline]] inline void CairoSurface::Impl::blendRow(std::uint32_t* d, const unsigned char* m, std::size_t width,
                                                          std::uint32_t solid) const {
  const Blend& blend = blend_;
  for (std::size_t k = 0; k < width; ++k) {
    const std::uint32_t a = m[k];
    if (a == 0) continue;
    if (a == 255) {
      d[k] = solid;
      continue;
    }
    // The source in the mask, over the destination: each channel
    // d * (255 - a) / 255 + s * a / 255, both rounded, saturated.
    const std::uint32_t v = d[k];
    d[k] = v == blend.over ? blend.onClean[a] : addChannels(mulChannels(v, 255 - a), blend.in[a]);
  }
}

void CairoSurface::Impl::textDrawn(long l, long t, long r, long b) {
  markDirty(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b));
  for (long py = t; py <= b; ++py) differs_[static_cast<std::size_t>(py)].add(static_cast<int>(l), static_cast<int>(r));
}

bool CairoSurface::Impl::drawGlyphs(text::TextState& state, const text::CachedLayout& run, double x, double y) {
  if (!directWrites() || !run.font || !run.glyphs) return false;
  state.limitGlyphMasks();
  using Placed = PlacedGlyph;
  std::vector<Placed>& placed = placedGlyphs_;
  placed.clear();
  bool overlapping = false;  // a pixel in two glyphs
  // Cairo leaves out glyphs whose origin lies beyond ten times the font's
  // size outside the image; none lies beyond twice its size here.
  bool near = true;
  const double margin = 2 * font_->size * text::kPixelsPerPoint;
  // Whether cairo composites the run through one mask: when a glyph's box
  // meets the box of those before it, in its 1/256 pixel steps, with the
  // glyphs at whole pixels (as the target's font options have them) and, to
  // be sure, at their exact positions too.
  struct Boxes {
    long long x1 = LLONG_MAX, y1 = LLONG_MAX, x2 = LLONG_MIN, y2 = LLONG_MIN;
    bool meet = false;
    void add(long long l, long long t, long long r, long long b) {
      if (!meet && l != r && t != b) meet = r > x1 && l < x2 && b > y1 && t < y2;
      x1 = std::min(x1, l), y1 = std::min(y1, t), x2 = std::max(x2, r), y2 = std::max(y2, b);
    }
  } atPixels, exact;
  auto steps = [](double v) { return static_cast<long long>(std::nearbyint(v * 256)); };
  int drawnGlyphs = 0;
  const PangoGlyphString* glyphs = run.glyphs;
  int advance = 0;
  for (int i = 0; i < glyphs->num_glyphs; ++i) {
    const PangoGlyphInfo& gi = glyphs->glyphs[i];
    const int position = advance;
    advance += gi.geometry.width;
    if (gi.glyph == PANGO_GLYPH_EMPTY) continue;
    if ((gi.glyph & PANGO_GLYPH_UNKNOWN_FLAG) || gi.attr.is_color) return false;
    // Where pango puts the glyph and cairo rounds it to (half up).
    const double gx = x + static_cast<double>(position + gi.geometry.x_offset) / PANGO_SCALE;
    const double gy = gi.geometry.y_offset == 0 ? y : y + static_cast<double>(gi.geometry.y_offset) / PANGO_SCALE;
    if (!(std::abs(gx) < 1e6 && std::abs(gy) < 1e6)) return false;
    text::GlyphMask* record = state.glyphRecord(run.font, gi.glyph);
    if (!record) return false;
    if (!record->drawn) text::TextState::drawMask(run.font, gi.glyph, *record);
    text::GlyphMask::Coverage* mask = &record->image;
    if (!mask->usable) return false;
    const double ox = std::floor(gx + 0.5), oy = std::floor(gy + 0.5);
    ++drawnGlyphs;
    {
      const long long bl = steps(mask->inkLeft), bt = steps(mask->inkTop);
      const long long br = steps(mask->inkRight), bb = steps(mask->inkBottom);
      const long long px = static_cast<long long>(ox) * 256, py = static_cast<long long>(oy) * 256;
      atPixels.add(px + bl, py + bt, px + br, py + bb);
      const long long ex = steps(gx), ey = steps(gy);
      exact.add(ex + bl, ey + bt, ex + br, ey + bb);
    }
    if (mask->width == 0) continue;
    const long left = static_cast<long>(ox) + mask->dx;
    const long top = static_cast<long>(oy) + mask->dy;
    // A glyph whose image reaches beyond its measured extents may be cut
    // where those of the run end: leave it to cairo. Measured from the
    // rounded origin and from the exact one (the same at a whole pixel), in
    // cairo's 1/256 pixel steps: pixels lo..hi-1 must lie within
    // floor(from)..ceil(to) of those steps, compared as whole numbers.
    auto beyond = [](long lo, long hi, double from, double to) {
      return static_cast<double>((lo + 1) * 256) <= std::nearbyint(from * 256) ||
             static_cast<double>((hi - 1) * 256) >= std::nearbyint(to * 256);
    };
    const long right = left + mask->width, bottom = top + mask->height;
    if (beyond(left, right, ox + mask->inkLeft, ox + mask->inkRight) ||
        (gx != ox && beyond(left, right, gx + mask->inkLeft, gx + mask->inkRight)))
      return false;
    if (beyond(top, bottom, oy + mask->inkTop, oy + mask->inkBottom) ||
        (gy != oy && beyond(top, bottom, gy + mask->inkTop, gy + mask->inkBottom)))
      return false;
    // A glyph wholly outside the image changes no pixel, whether cairo
    // leaves it out or not; one partly outside is cut at the image's edge.
    near = near && gx > -margin && gx < imageWidth_ + margin && gy > -margin && gy < imageHeight_ + margin;
    // Where two glyphs cover one pixel cairo composites the run through one
    // mask, the glyphs' coverages added (saturated) and blended once, not
    // glyph by glyph. Glyph boxes often overlap (kerned pairs) with no pixel
    // in both.
    for (const Placed& p : placed) {
      if (overlapping) break;
      const long l = std::max(left, p.x), r = std::min(right, p.x + p.mask->width);
      const long t = std::max(top, p.y), b = std::min(bottom, p.y + p.mask->height);
      if (l >= r || t >= b) continue;
      for (long py = t; py < b; ++py) {
        const unsigned char* m = mask->values.data() + (py - top) * mask->width - left;
        const unsigned char* o = p.mask->values.data() + (py - p.y) * p.mask->width - p.x;
        for (long px = l; px < r; ++px)
          if (m[px] && o[px]) overlapping = true;
      }
    }
    placed.push_back({mask, left, top});
  }
  // Shared pixels blend through one mask or glyph by glyph; where that is
  // unsure (cairo may leave out glyphs far outside the image, or the two
  // ways of placing glyphs disagree), cairo draws.
  const bool runMask = drawnGlyphs > 1 && atPixels.meet;
  if (overlapping && (!near || atPixels.meet != exact.meet)) return false;
  flushBand();
  flushCairo();
  long top = imageHeight_, bottom = -1;
  for (const Placed& p : placed) top = std::min(top, p.y), bottom = std::max(bottom, p.y + p.mask->height - 1);
  freshen(static_cast<int>(std::max(top, -1L)), static_cast<int>(std::min(bottom, static_cast<long>(imageHeight_))));
  const Colour c = resolveColour(textColour_);
  const std::uint32_t solid = 0xFF000000u | red(c) << 16 | green(c) << 8 | blue(c);
  if (mono_) {
    // Glyphs drawn in another colour, or with coverages between, give third colours.
    noteValue(solid);
    for (const Placed& p : placed)
      if (!p.mask->binary) offColours_ = true;
  }
  // The colour at each coverage, and that over the clean colour (where most
  // of a glyph's edge falls), worked out once per colour.
  Blend& blend = blend_;
  if (!blend.ready || blend.solid != solid || blend.over != cleanValue_) {
    for (std::uint32_t a = 0; a < 256; ++a) {
      blend.in[a] = mulChannels(solid, a);
      blend.onClean[a] = addChannels(mulChannels(cleanValue_, 255 - a), blend.in[a]);
    }
    blend.solid = solid, blend.over = cleanValue_, blend.ready = true;
  }
  if (overlapping && runMask) {
    blendRunMask(placed, solid);
    return true;
  }
  // Otherwise cairo draws glyph after glyph, each over what the one before
  // drew, as here.
  for (const Placed& p : placed) {
    // The part of the glyph inside the image.
    const long l = std::max(p.x, 0L), t = std::max(p.y, 0L);
    const long r = std::min(p.x + p.mask->width, static_cast<long>(imageWidth_)) - 1;
    const long b = std::min(p.y + p.mask->height, static_cast<long>(imageHeight_)) - 1;
    if (l > r || t > b) continue;
    text::GlyphMask::Coverage& mask = *p.mask;
    const auto width = static_cast<std::size_t>(r - l + 1);
    if (mask.overClean.empty() || mask.overCleanSolid != solid || mask.overCleanBack != blend.over) {
      mask.overClean.resize(mask.values.size());
      for (std::size_t k = 0; k < mask.values.size(); ++k) mask.overClean[k] = blend.onClean[mask.values[k]];
      mask.overCleanSolid = solid, mask.overCleanBack = blend.over;
    }
    for (long py = t; py <= b; ++py) {
      const auto row = static_cast<std::size_t>((py - p.y) * mask.width + (l - p.x));
      auto* d = reinterpret_cast<std::uint32_t*>(pixels_ + py * stride_) + l;
      // A row of the image still all clean takes the glyph's row over the
      // clean colour as it is: known so outside the row's columns that may
      // differ (its stale ones are reset above), else read, where they
      // meet the glyph's (often a column or two of the glyph before).
      const Columns& maybe = differs_[static_cast<std::size_t>(py)];
      bool clean = cleanKnown_ && (maybe.right < maybe.left || maybe.right < l || maybe.left > r);
      if (!clean) {
        long from = l, to = r;
        if (cleanKnown_) from = std::max<long>(l, maybe.left), to = std::min<long>(r, maybe.right);
        std::uint32_t differ = 0;
        for (long k = from - l; k <= to - l; ++k) differ |= d[k] ^ blend.over;
        clean = differ == 0;
      }
      if (clean) {
        std::memcpy(d, mask.overClean.data() + row, width * sizeof *d);
        continue;
      }
      blendRow(d, mask.values.data() + row, width, solid);
    }
    textDrawn(l, t, r, b);
  }
  return true;
}

void CairoSurface::Impl::blendRunMask(const std::vector<PlacedGlyph>& placed, std::uint32_t solid) {
  // The run's box inside the image, and its mask: each glyph's coverage
  // added in, saturated at 255 (an 8-bit mask's ADD).
  long l = imageWidth_, t = imageHeight_, r = -1, b = -1;
  for (const PlacedGlyph& p : placed) {
    l = std::min(l, std::max(p.x, 0L)), t = std::min(t, std::max(p.y, 0L));
    r = std::max(r, std::min(p.x + p.mask->width, static_cast<long>(imageWidth_)) - 1);
    b = std::max(b, std::min(p.y + p.mask->height, static_cast<long>(imageHeight_)) - 1);
  }
  if (l > r || t > b) return;
  const auto width = static_cast<std::size_t>(r - l + 1);
  std::vector<unsigned char>& mask = runMask_;
  mask.assign(width * static_cast<std::size_t>(b - t + 1), 0);
  for (const PlacedGlyph& p : placed) {
    const long gl = std::max(p.x, l), gt = std::max(p.y, t);
    const long gr = std::min(p.x + p.mask->width - 1, r), gb = std::min(p.y + p.mask->height - 1, b);
    for (long py = gt; py <= gb; ++py) {
      const unsigned char* from = p.mask->values.data() + (py - p.y) * p.mask->width + (gl - p.x);
      unsigned char* to = mask.data() + static_cast<std::size_t>(py - t) * width + static_cast<std::size_t>(gl - l);
      for (long k = 0; k <= gr - gl; ++k) to[k] = static_cast<unsigned char>(std::min(255, to[k] + from[k]));
    }
  }
  const std::uint32_t* onClean = blend_.onClean;
  for (long py = t; py <= b; ++py) {
    auto* d = reinterpret_cast<std::uint32_t*>(pixels_ + py * stride_) + l;
    const unsigned char* m = mask.data() + static_cast<std::size_t>(py - t) * width;
    // A row known clean here (its stale columns were reset before) takes
    // the mask over the clean colour, column by column and without a
    // branch: coverage 0 gives the clean colour, 255 the text's.
    const Columns& maybe = differs_[static_cast<std::size_t>(py)];
    if (cleanKnown_ && (maybe.right < maybe.left || maybe.right < l || maybe.left > r)) {
      for (std::size_t k = 0; k < width; ++k) d[k] = onClean[m[k]];
      continue;
    }
    blendRow(d, m, width, solid);
  }
  textDrawn(l, t, r, b);
}

}  // namespace host
