#include "common/font.h"

#include <cctype>

#include "common/error.h"
#include "common/text.h"
#include "common/variant.h"

namespace common {

namespace {
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}
}  // namespace

FontRef parseFont(std::string_view text) {
  auto font = std::make_shared<Font>();
  std::size_t start = 0;
  for (int field = 0;; ++field) {
    const auto colon = text.find(':', start);
    const std::string_view part =
        trimmed(text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
    const std::string style = lower(part);
    if (field == 0) {
      if (part.empty()) raise(kTypeMismatch, "a font needs a family name");
      font->name = std::string(part);
    } else if (field == 1 && !part.empty() && (std::isdigit(static_cast<unsigned char>(part[0])) || part[0] == '.')) {
      double size = 0;
      try {
        size = parseNumber(toUtf16(part));
      } catch (const RuntimeError&) {
        raise(kTypeMismatch, "font size is not a number: " + std::string(part));
      }
      if (!(size > 0 && size < 1000)) raise(kTypeMismatch, "font size out of range: " + std::string(part));
      font->size = size;
    } else if (style == "bold") {
      font->bold = true;
      font->weight = 700;
    } else if (style == "italic") {
      font->italic = true;
    } else if (style == "underline") {
      font->underline = true;
    } else if (style == "strikethrough") {
      font->strikethrough = true;
    } else if (!part.empty()) {
      raise(kTypeMismatch, "unknown font style \"" + std::string(part) + "\"");
    }
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  return font;
}

std::string fontText(const Font& font) {
  std::string s = font.name + ":" + toUtf8(formatNumber(font.size));
  if (font.bold || font.weight >= 600) s += ":bold";
  if (font.italic) s += ":italic";
  if (font.underline) s += ":underline";
  if (font.strikethrough) s += ":strikethrough";
  return s;
}

}  // namespace common
