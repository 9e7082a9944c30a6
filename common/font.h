#pragma once
// A font description as the controls hand it between the drawing surface and
// the property store. The surface turns it into a real font (pango/fontconfig).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include "common/export.h"

namespace common {

struct LSK_API Font {
  std::string name = "Arial";  // family as the user names it; fontconfig finds a match (Liberation Sans)
  double size = 8.25;                  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  std::int16_t weight = 400;  // 400 normal, 700 bold
  std::int16_t charset = 0;

  friend bool operator==(const Font&, const Font&) = default;
};

// Fonts are passed by reference: assigning a font object to a surface makes
// the surface use that very object, as the control's font property requires.
using FontRef = std::shared_ptr<Font>;

// A font written as text by the hosts: FAMILY[:SIZE][:bold][:italic]
// [:underline][:strikethrough] (styles in any order and case). Raises 13
// (Type mismatch) with a message naming what is wrong: an empty family, a
// size that is not a number or not above 0 and below 1000, an unknown style.
LSK_API FontRef parseFont(std::string_view text);
// The same form for a font, size included ("Arial:8.25:bold").
LSK_API std::string fontText(const Font& font);

}  // namespace common
