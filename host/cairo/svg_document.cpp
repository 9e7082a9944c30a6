#include "host/cairo/svg_document.h"

#include <charconv>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

namespace host {

namespace {

void appendNumber(std::string& out, long v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Up to three decimals, no trailing zeros, no locale.
void appendDecimal(std::string& out, double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  while (s.back() == '0') s.remove_suffix(1);
  if (s.back() == '.') s.remove_suffix(1);
  out += s == "-0" ? "0" : s;
}

void appendColour(std::string& out, std::uint32_t rrggbb) {
  static const char hex[] = "0123456789abcdef";
  out += '#';
  for (int shift = 20; shift >= 0; shift -= 4) out += hex[rrggbb >> shift & 0xF];
}

void appendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters are not allowed in XML 1.0.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        break;
    }
  }
}

struct Rect {
  int x, y, w, h;
};

// The rectangles of one colour, in the order they were started.
struct ColourRects {
  std::uint32_t colour;
  std::vector<Rect> rects;
};

}  // namespace

std::string svgOfPaint(CairoSurface& surface, const std::function<void()>& paint, int widthPx, int heightPx) {
  std::vector<CairoSurface::TextRun> texts;
  surface.recordText(&texts);
  try {
    paint();
  } catch (...) {
    surface.recordText(nullptr);
    throw;
  }
  surface.recordText(nullptr);
  std::string out;
  svgDocument(surface.pixelRows(widthPx, heightPx), surface.backColour(), texts, out);
  return out;
}

void svgDocument(const PixelRows& rows, Colour backColour, const std::vector<CairoSurface::TextRun>& texts,
                 std::string& out) {
  const std::uint32_t background = [&] {
    const Colour c = resolveColour(backColour);
    return static_cast<std::uint32_t>(red(c)) << 16 | green(c) << 8 | blue(c);
  }();

  // Rectangles by colour: each row's runs of one colour other than the
  // background, a run continuing the same run of the row above grows that
  // rectangle down. A row equal to the row above grows every rectangle the
  // row above continues. The buffers are kept by each thread and reused.
  thread_local std::vector<ColourRects> byColour;
  std::size_t colours = 0;  // in use in byColour
  struct Open {
    int x, w;
    std::uint32_t colour;
    std::size_t group, rect;  // byColour[group].rects[rect]
  };
  thread_local std::vector<Open> above, current;
  above.clear();
  std::size_t lastGroup = 0;
  auto groupOf = [&](std::uint32_t c) {
    if (lastGroup < colours && byColour[lastGroup].colour == c) return lastGroup;
    for (std::size_t g = 0; g < colours; ++g)
      if (byColour[g].colour == c) return lastGroup = g;
    if (colours == byColour.size()) byColour.emplace_back();
    byColour[colours].colour = c;
    byColour[colours].rects.clear();
    return lastGroup = colours++;
  };
  const std::size_t w = static_cast<std::size_t>(std::max(rows.width, 0));
  int repeated = 0;  // rows equal to the row above since the last that was not
  auto growRepeated = [&] {
    if (repeated > 0)
      for (const Open& o : above) byColour[o.group].rects[o.rect].h += repeated;
    repeated = 0;
  };
  for (int y = 0; y < rows.height; ++y) {
    const std::uint32_t* row = rows.data + static_cast<std::size_t>(y) * rows.stride;
    if (y > 0 && std::memcmp(row, row - rows.stride, w * sizeof *row) == 0) {
      ++repeated;
      continue;
    }
    growRepeated();
    current.clear();
    std::size_t a = 0;
    for (int x = 0; x < rows.width;) {
      const std::uint32_t c = row[x] & 0xFFFFFFu;
      int end = x + 1;
      while (end < rows.width && (row[end] & 0xFFFFFFu) == c) ++end;
      if (c != background) {
        while (a < above.size() && above[a].x < x) ++a;
        if (a < above.size() && above[a].x == x && above[a].w == end - x && above[a].colour == c) {
          ++byColour[above[a].group].rects[above[a].rect].h;
          current.push_back(above[a]);
        } else {
          const std::size_t g = groupOf(c);
          auto& rects = byColour[g].rects;
          rects.push_back({x, y, end - x, 1});
          current.push_back({x, end - x, c, g, rects.size() - 1});
        }
      }
      x = end;
    }
    above.swap(current);
  }
  growRepeated();
  // The groups in the order of their colours' values.
  thread_local std::vector<const ColourRects*> order;
  order.clear();
  for (std::size_t g = 0; g < colours; ++g) order.push_back(&byColour[g]);
  std::sort(order.begin(), order.end(), [](const ColourRects* p, const ColourRects* q) { return p->colour < q->colour; });

  out.clear();
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  appendNumber(out, rows.width);
  out += "\" height=\"";
  appendNumber(out, rows.height);
  out += "\" viewBox=\"0 0 ";
  appendNumber(out, rows.width);
  out += ' ';
  appendNumber(out, rows.height);
  out += "\" shape-rendering=\"crispEdges\">\n<rect width=\"100%\" height=\"100%\" fill=\"";
  appendColour(out, background);
  out += "\"/>\n";
  for (const ColourRects* group : order) {
    out += "<g fill=\"";
    appendColour(out, group->colour);
    out += "\">\n";
    for (const Rect& r : group->rects) {
      out += "<rect x=\"";
      appendNumber(out, r.x);
      out += "\" y=\"";
      appendNumber(out, r.y);
      out += "\" width=\"";
      appendNumber(out, r.w);
      out += "\" height=\"";
      appendNumber(out, r.h);
      out += "\"/>\n";
    }
    out += "</g>\n";
  }
  for (const auto& t : texts) {
    out += "<text x=\"";
    appendDecimal(out, t.x);
    out += "\" y=\"";
    appendDecimal(out, t.baseline);
    out += "\" font-family=\"";
    appendEscaped(out, t.font.name);
    if (!t.family.empty() && t.family != t.font.name) {
      out += ", ";
      appendEscaped(out, t.family);
    }
    out += "\" font-size=\"";
    appendDecimal(out, t.sizePx);
    out += '"';
    if (t.font.bold || t.font.weight >= 600) out += " font-weight=\"bold\"";
    if (t.font.italic) out += " font-style=\"italic\"";
    if (t.font.underline || t.font.strikethrough) {
      out += " text-decoration=\"";
      out += t.font.underline ? (t.font.strikethrough ? "underline line-through" : "underline") : "line-through";
      out += '"';
    }
    out += " fill=\"";
    appendColour(out, static_cast<std::uint32_t>(red(t.colour)) << 16 | green(t.colour) << 8 | blue(t.colour));
    out += "\" xml:space=\"preserve\">";
    appendEscaped(out, t.text);
    out += "</text>\n";
  }
  out += "</svg>\n";
}

}  // namespace host
