#pragma once
// A QImage as the surfaces' Picture (0x00RRGGBB), for the readers and pixel
// comparisons of the Qt tests.

#include <QImage>
#include <vector>

#include "host/picture.h"

namespace testsupport {

inline host::Picture toPicture(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(rgb.width()) * static_cast<std::size_t>(rgb.height()));
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x) pixels.push_back(rgb.pixel(x, y) & 0xFFFFFFu);
  return host::Picture(rgb.width(), rgb.height(), std::move(pixels));
}

}  // namespace testsupport
