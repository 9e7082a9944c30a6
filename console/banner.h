#pragma once
// The window's banner picture (Image2), drawn by the program itself: a globe
// with a ring of linked nodes on a blue band, standing for the internet
// services the console exercises.

#include <QPixmap>
#include <QSize>

namespace korvane {

QPixmap drawBanner(QSize size);

}  // namespace korvane
