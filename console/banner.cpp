#include "console/banner.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>
#include <numbers>

namespace korvane {

QPixmap drawBanner(QSize size) {
  QPixmap pixmap(size.isValid() && !size.isEmpty() ? size : QSize(716, 194));
  const double w = pixmap.width();
  const double h = pixmap.height();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);

  QLinearGradient sky(0, 0, w, h);
  sky.setColorAt(0.0, QColor(12, 34, 92));
  sky.setColorAt(0.55, QColor(22, 88, 160));
  sky.setColorAt(1.0, QColor(10, 132, 150));
  p.fillRect(pixmap.rect(), sky);

  // Faint horizontal scan lines across the band.
  p.setPen(QPen(QColor(255, 255, 255, 18), 1));
  for (double y = 4; y < h; y += 6) p.drawLine(QPointF(0, y), QPointF(w, y));

  // The globe: a shaded disc with parallels and meridians.
  const QPointF centre(h * 0.80, h * 0.5);
  const double r = h * 0.40;
  QRadialGradient shade(centre - QPointF(r * 0.35, r * 0.35), r * 1.4);
  shade.setColorAt(0.0, QColor(120, 200, 255));
  shade.setColorAt(1.0, QColor(16, 60, 130));
  p.setPen(QPen(QColor(200, 235, 255), 2));
  p.setBrush(shade);
  p.drawEllipse(centre, r, r);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(210, 240, 255, 150), 1.2));
  for (double k : {0.35, 0.7}) p.drawEllipse(centre, r * k, r);  // meridians
  p.drawLine(QPointF(centre.x(), centre.y() - r), QPointF(centre.x(), centre.y() + r));
  for (double k : {-0.5, 0.0, 0.5}) {  // parallels
    const double y = centre.y() + k * r;
    const double half = r * std::sqrt(1.0 - k * k);
    p.drawLine(QPointF(centre.x() - half, y), QPointF(centre.x() + half, y));
  }

  // Nodes linked in a ring around the globe, a few linked to it.
  constexpr int kNodes = 7;
  std::array<QPointF, kNodes> nodes{};
  for (int i = 0; i < kNodes; ++i) {
    const double a = 2 * std::numbers::pi * i / kNodes - std::numbers::pi / 2;
    nodes[std::size_t(i)] = centre + QPointF(std::cos(a) * r * 1.75, std::sin(a) * r * 1.12);
  }
  p.setPen(QPen(QColor(255, 214, 90, 170), 1.5));
  for (int i = 0; i < kNodes; ++i) p.drawLine(nodes[std::size_t(i)], nodes[std::size_t((i + 1) % kNodes)]);
  for (int i = 0; i < kNodes; i += 2) p.drawLine(nodes[std::size_t(i)], centre);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 214, 90));
  for (const QPointF& n : nodes) p.drawEllipse(n, h * 0.03, h * 0.03);

  // The name and the services, right of the globe.
  const double textLeft = centre.x() + r * 2.2;
  QFont title;
  title.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
  title.setBold(true);
  title.setPixelSize(int(h * 0.30));
  title.setLetterSpacing(QFont::AbsoluteSpacing, h * 0.03);
  p.setFont(title);
  p.setPen(QColor(0, 0, 0, 90));
  p.drawText(QRectF(textLeft + 3, h * 0.10 + 3, w - textLeft, h * 0.42), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("KORVANE"));
  p.setPen(QColor(255, 255, 255));
  p.drawText(QRectF(textLeft, h * 0.10, w - textLeft, h * 0.42), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("KORVANE"));

  QFont line = title;
  line.setBold(false);
  line.setPixelSize(int(h * 0.11));
  line.setLetterSpacing(QFont::AbsoluteSpacing, h * 0.01);
  p.setFont(line);
  p.setPen(QColor(255, 214, 90));
  p.drawText(QRectF(textLeft, h * 0.56, w - textLeft, h * 0.16), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("FTP  \u2022  POSTA  \u2022  WEB"));
  p.setPen(QColor(200, 230, 255));
  p.drawText(QRectF(textLeft, h * 0.72, w - textLeft, h * 0.16), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Console dei servizi Internet"));
  return pixmap;
}

}  // namespace korvane
