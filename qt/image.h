#pragma once
// Shows a surface's picture in Qt as it is, pixel for pixel.

#include <QImage>

#include "host/picture.h"

namespace host::qt {

inline QImage toQImage(const host::Picture& p) {
  QImage img(p.width(), p.height(), QImage::Format_RGB32);
  for (int y = 0; y < p.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < p.width(); ++x) row[x] = 0xFF000000u | p.pixel(x, y);
  }
  return img;
}

}  // namespace host::qt
