#pragma once
// The file formats a control's picture is written in: BMP and PNG from its
// pixels, SVG and PDF as vectors (boxes and lines as paths, text as text).

#include <optional>
#include <string_view>

namespace host {

enum class ImageFormat { BMP, PNG, SVG, PDF };

// The format a name stands for ("bmp", "PNG", ...), in any case.
inline std::optional<ImageFormat> imageFormatNamed(std::string_view name) {
  constexpr struct {
    std::string_view name;
    ImageFormat format;
  } kNames[] = {{"bmp", ImageFormat::BMP}, {"png", ImageFormat::PNG}, {"svg", ImageFormat::SVG}, {"pdf", ImageFormat::PDF}};
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (const auto& n : kNames) {
    if (name.size() != n.name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) same = lower(name[i]) == n.name[i];
    if (same) return n.format;
  }
  return std::nullopt;
}

// The format a file name's extension stands for: the part after its last
// dot, when no '/' follows it.
inline std::optional<ImageFormat> imageFormatOf(std::string_view fileName) {
  const auto dot = fileName.rfind('.');
  if (dot == std::string_view::npos || fileName.find('/', dot) != std::string_view::npos) return std::nullopt;
  return imageFormatNamed(fileName.substr(dot + 1));
}

}  // namespace host
