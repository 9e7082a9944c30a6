#include "host/cairo/svg_document.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace host {

namespace {

// The document is written through a pointer into `out`, sized beforehand to
// what it can take at most: each piece's longest form is known, so nothing
// is checked or grown piece by piece.
// The length of the UTF-8 sequence of a character XML 1.0 allows at the start
// of `s` (which starts with a byte of 0x80 or above), or 0 for one it does
// not allow (U+FFFE, U+FFFF) or bytes that are not UTF-8.
std::size_t xmlSequence(std::string_view s) {
  const auto byte = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
  const unsigned c = byte(0);
  const auto follows = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
  if (c >= 0xC2 && c <= 0xDF) return follows(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    const unsigned d = byte(1);
    if (!follows(1) || !follows(2)) return 0;
    if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d >= 0xA0)) return 0;  // overlong, or a surrogate
    if (c == 0xEF && d == 0xBF && byte(2) >= 0xBE) return 0;             // U+FFFE, U+FFFF
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    const unsigned d = byte(1);
    if (!follows(1) || !follows(2) || !follows(3)) return 0;
    if ((c == 0xF0 && d < 0x90) || (c == 0xF4 && d >= 0x90)) return 0;  // overlong, or beyond U+10FFFF
    return 4;
  }
  return 0;
}

// How many bytes at the start of `s` one U+FFFD stands for where
// xmlSequence refuses them: a whole well-formed sequence (U+FFFE, U+FFFF),
// else the lead byte and the continuation bytes after it, at most three.
std::size_t invalidLength(std::string_view s) {
  std::size_t n = 1;
  while (n < s.size() && n < 4 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
  return n;
}

class Writer {
 public:
  explicit Writer(char* at) : p_(at) {}
  char* end() const { return p_; }

  void put(char c) { *p_++ = c; }
  template <std::size_t N>
  void put(const char (&literal)[N]) {
    std::memcpy(p_, literal, N - 1);
    p_ += N - 1;
  }
  void put(std::string_view s) {
    std::memcpy(p_, s.data(), s.size());
    p_ += s.size();
  }

  // A whole number, in at most kNumber characters.
  void number(long v) {
    if (v >= 0 && v < 10000) {
      // The sizes and places of a picture: 1 to 4 digits, two at a time.
      const unsigned u = static_cast<unsigned>(v);
      if (u < 10) {
        *p_++ = static_cast<char>('0' + u);
      } else if (u < 100) {
        pair(u);
      } else if (u < 1000) {
        *p_++ = static_cast<char>('0' + u / 100);
        pair(u % 100);
      } else {
        pair(u / 100);
        pair(u % 100);
      }
      return;
    }
    p_ = std::to_chars(p_, p_ + kNumber, v).ptr;
  }

  // Up to three decimals, no trailing zeros, no locale, "0" for what rounds
  // to zero, in at most kDecimal characters: what to_chars gives in fixed
  // notation with 3 decimals, trimmed. The positions and sizes of texts are
  // mostly fractions of a power of two (pango units are 1/1024 pixel); such
  // a value is rounded here exactly, half to even as to_chars rounds.
  void decimal(double v) {
    __extension__ typedef unsigned __int128 Wide;
    constexpr double kScale = 4294967296.0;  // 2^32: exact, and v * 2^32 too
    const double scaled = v * kScale;
    if (std::fabs(v) < 1e9 && scaled == std::floor(scaled)) {
      const bool negative = scaled < 0;
      const auto units = static_cast<std::uint64_t>(negative ? -scaled : scaled);  // v = ±units / 2^32
      const Wide thousandths = static_cast<Wide>(units) * 1000u;
      std::uint64_t q = static_cast<std::uint64_t>(thousandths >> 32);
      const std::uint64_t rest = static_cast<std::uint64_t>(thousandths) & 0xFFFFFFFFu, half = 0x80000000u;
      if (rest > half || (rest == half && (q & 1))) ++q;
      if (q == 0) return put('0');
      if (negative) put('-');
      p_ = std::to_chars(p_, p_ + kDecimal, q / 1000).ptr;
      const unsigned fraction = static_cast<unsigned>(q % 1000);
      if (fraction != 0) {
        const char digits[3] = {static_cast<char>('0' + fraction / 100), static_cast<char>('0' + fraction / 10 % 10),
                                static_cast<char>('0' + fraction % 10)};
        const std::size_t n = digits[2] != '0' ? 3 : digits[1] != '0' ? 2 : 1;
        put('.');
        put(std::string_view(digits, n));
      }
      return;
    }
    char buf[kDecimal];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    if (r.ec != std::errc()) s = "0";  // no picture places a text that far
    while (s.back() == '0') s.remove_suffix(1);
    if (s.back() == '.') s.remove_suffix(1);
    put(s == "-0" ? std::string_view("0") : s);
  }

  void colour(std::uint32_t rrggbb) {
    static const char hex[] = "0123456789abcdef";
    *p_++ = '#';
    for (int shift = 20; shift >= 0; shift -= 4) *p_++ = hex[rrggbb >> shift & 0xF];
  }

  // `text` as XML character data or attribute value, in at most
  // kEscaped * text.size() characters. Only characters XML 1.0 allows are
  // written: control characters other than tab are left out, U+FFFE, U+FFFF
  // and bytes that are not UTF-8 become U+FFFD.
  void escaped(std::string_view text) {
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
      const char c = text[i];
      switch (c) {
        case '&': put("&amp;"); ++i; continue;
        case '<': put("&lt;"); ++i; continue;
        case '>': put("&gt;"); ++i; continue;
        case '"': put("&quot;"); ++i; continue;
        default: break;
      }
      const unsigned char u = static_cast<unsigned char>(c);
      if (u < 0x80) {
        if (u >= 0x20 || c == '\t') *p_++ = c;
        ++i;
        continue;
      }
      const std::size_t length = xmlSequence(text.substr(i));
      if (length == 0) {
        put(kReplacement);
        i += std::max<std::size_t>(invalidLength(text.substr(i)), 1);
      } else {
        put(text.substr(i, length));
        i += length;
      }
    }
  }

  static constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
  static constexpr std::size_t kNumber = 20;   // a long with its sign
  static constexpr std::size_t kDecimal = 48;  // fixed notation with 3 decimals of |v| < 1e43, else "0"
  static constexpr std::size_t kColour = 7;
  static constexpr std::size_t kEscaped = 6;  // "&quot;" for one character

 private:
  // Two digits of 0..99.
  void pair(unsigned u) {
    static constexpr char kDigits[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    std::memcpy(p_, kDigits + 2 * u, 2);
    p_ += 2;
  }

  char* p_;
};

struct Rect {
  int x, y, w, h;
};

// The rectangles of one colour, in the order they were started.
struct ColourRects {
  std::uint32_t colour;
  std::vector<Rect> rects;
};

// A run of one colour in the row above, with the rectangle it grows.
struct Open {
  int x, w;
  std::uint32_t colour;
  std::size_t group, rect;  // byColour[group].rects[rect]
};

// svgDocument's buffers, kept by each thread and reused.
struct Scratch {
  std::vector<ColourRects> byColour;
  std::vector<Open> above, current;
  std::vector<const ColourRects*> order;
  std::vector<char> text;  // the document as it is written, grown to the largest yet
};

// This thread's buffers, looked up once a document: through a call the
// compiler cannot see into, or it looks the thread_local up again at every
// use.
[[gnu::noinline]] Scratch& scratch() {
  thread_local Scratch s;
  return s;
}

// The end of the run of pixels of colour c (0xRRGGBB) that starts before
// `from` in a row of `width` pixels: the first pixel at or after `from` of
// another colour, or `width`.
int runEnd(const std::uint32_t* row, int from, int width, std::uint32_t c) {
  int x = from;
#ifdef __SSE2__
  // Four pixels at a time, their top bytes ignored.
  const __m128i mask = _mm_set1_epi32(0xFFFFFF), colour = _mm_set1_epi32(static_cast<int>(c));
  for (; x + 4 <= width; x += 4) {
    const __m128i four = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)), mask);
    const int same = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, colour)));
    if (same != 0xF) return x + __builtin_ctz(~same);
  }
#endif
  while (x < width && ((row[x] ^ c) & 0xFFFFFFu) == 0) ++x;
  return x;
}

constexpr char kRectOpen[] = "<rect x=\"";
constexpr char kRectY[] = "\" y=\"";
constexpr char kRectWidth[] = "\" width=\"";
constexpr char kRectHeight[] = "\" height=\"";
constexpr char kRectClose[] = "\"/>\n";
constexpr std::size_t kRectMost =
    sizeof kRectOpen + sizeof kRectY + sizeof kRectWidth + sizeof kRectHeight + sizeof kRectClose + 4 * Writer::kNumber;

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
  // row above continues.
  Scratch& s = scratch();
  std::vector<ColourRects>& byColour = s.byColour;
  std::vector<Open>& above = s.above;
  std::vector<Open>& current = s.current;
  std::size_t colours = 0;  // in use in byColour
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
  const int width = std::max(rows.width, 0);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof *rows.data;
  int repeated = 0;  // rows equal to the row above since the last that was not
  auto growRepeated = [&] {
    if (repeated > 0)
      for (const Open& o : above) byColour[o.group].rects[o.rect].h += repeated;
    repeated = 0;
  };
  std::size_t rectCount = 0;
  for (int y = 0; y < rows.height; ++y) {
    const std::uint32_t* row = rows.data + static_cast<std::size_t>(y) * rows.stride;
    if (y > 0 && std::memcmp(row, row - rows.stride, rowBytes) == 0) {
      ++repeated;
      continue;
    }
    growRepeated();
    current.clear();
    std::size_t a = 0;
    for (int x = 0; x < width;) {
      const std::uint32_t c = row[x] & 0xFFFFFFu;
      const int end = runEnd(row, x + 1, width, c);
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
          ++rectCount;
        }
      }
      x = end;
    }
    above.swap(current);
  }
  growRepeated();
  // The groups in the order of their colours' values.
  std::vector<const ColourRects*>& order = s.order;
  order.clear();
  for (std::size_t g = 0; g < colours; ++g) order.push_back(&byColour[g]);
  std::sort(order.begin(), order.end(), [](const ColourRects* p, const ColourRects* q) { return p->colour < q->colour; });

  constexpr char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  constexpr char kHeight[] = "\" height=\"";
  constexpr char kViewBox[] = "\" viewBox=\"0 0 ";
  constexpr char kBackground[] = "\" shape-rendering=\"crispEdges\">\n<rect width=\"100%\" height=\"100%\" fill=\"";
  constexpr char kBackgroundClose[] = "\"/>\n";
  constexpr char kGroupOpen[] = "<g fill=\"";
  constexpr char kGroupOpenClose[] = "\">\n";
  constexpr char kGroupClose[] = "</g>\n";
  constexpr char kTextOpen[] = "<text x=\"";
  constexpr char kTextY[] = "\" y=\"";
  constexpr char kFamily[] = "\" font-family=\"";
  constexpr char kFamilySeparator[] = ", ";
  constexpr char kSize[] = "\" font-size=\"";
  constexpr char kBold[] = "\" font-weight=\"bold";
  constexpr char kItalic[] = "\" font-style=\"italic";
  constexpr char kDecoration[] = "\" text-decoration=\"";
  constexpr char kUnderline[] = "underline";
  constexpr char kBoth[] = "underline line-through";
  constexpr char kLineThrough[] = "line-through";
  constexpr char kFill[] = "\" fill=\"";
  constexpr char kTextBody[] = "\" xml:space=\"preserve\">";
  constexpr char kTextClose[] = "</text>\n";
  constexpr char kEnd[] = "</svg>\n";

  // The most the document can take (each literal's size counts its NUL too).
  std::size_t most = sizeof kHead + sizeof kHeight + sizeof kViewBox + 1 + sizeof kBackground +
                     sizeof kBackgroundClose + sizeof kEnd + 4 * Writer::kNumber + Writer::kColour +
                     colours * (sizeof kGroupOpen + Writer::kColour + sizeof kGroupOpenClose + sizeof kGroupClose) +
                     rectCount * kRectMost;
  constexpr std::size_t kTextMost = sizeof kTextOpen + sizeof kTextY + sizeof kFamily + sizeof kFamilySeparator +
                                    sizeof kSize + sizeof kBold + sizeof kItalic + sizeof kDecoration + sizeof kBoth +
                                    sizeof kFill + sizeof kTextBody + sizeof kTextClose + 3 * Writer::kDecimal +
                                    Writer::kColour;
  for (const auto& t : texts)
    most += kTextMost + Writer::kEscaped * (t.font.name.size() + t.family.size() + t.text.size());
  if (s.text.size() < most) s.text.resize(most);
  Writer w(s.text.data());

  w.put(kHead);
  w.number(rows.width);
  w.put(kHeight);
  w.number(rows.height);
  w.put(kViewBox);
  w.number(rows.width);
  w.put(' ');
  w.number(rows.height);
  w.put(kBackground);
  w.colour(background);
  w.put(kBackgroundClose);
  for (const ColourRects* group : order) {
    w.put(kGroupOpen);
    w.colour(group->colour);
    w.put(kGroupOpenClose);
    for (const Rect& r : group->rects) {
      w.put(kRectOpen);
      w.number(r.x);
      w.put(kRectY);
      w.number(r.y);
      w.put(kRectWidth);
      w.number(r.w);
      w.put(kRectHeight);
      w.number(r.h);
      w.put(kRectClose);
    }
    w.put(kGroupClose);
  }
  for (const auto& t : texts) {
    w.put(kTextOpen);
    w.decimal(t.x);
    w.put(kTextY);
    w.decimal(t.baseline);
    w.put(kFamily);
    w.escaped(t.font.name);
    if (!t.family.empty() && t.family != t.font.name) {
      w.put(kFamilySeparator);
      w.escaped(t.family);
    }
    w.put(kSize);
    w.decimal(t.sizePx);
    if (t.font.bold || t.font.weight >= 600) w.put(kBold);
    if (t.font.italic) w.put(kItalic);
    if (t.font.underline || t.font.strikethrough) {
      w.put(kDecoration);
      if (!t.font.underline)
        w.put(kLineThrough);
      else if (t.font.strikethrough)
        w.put(kBoth);
      else
        w.put(kUnderline);
    }
    w.put(kFill);
    w.colour(static_cast<std::uint32_t>(red(t.colour)) << 16 | green(t.colour) << 8 | blue(t.colour));
    w.put(kTextBody);
    w.escaped(t.text);
    w.put(kTextClose);
  }
  w.put(kEnd);
  out.assign(s.text.data(), w.end());
}

}  // namespace host
