#include "qt/barcode_widget.h"

#include <QPainter>
#include <QResizeEvent>
#include <QtGlobal>

#include "common/error.h"
#include "qt/image.h"

namespace host::qt {

BarcodeWidget::BarcodeWidget(QtContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  surface_ = std::make_unique<host::CairoSurface>(std::max(width(), 1), std::max(height(), 1));
  surface_->setRefreshHandler([this] { update(); });
  control_ = std::make_unique<barcode::LinovarX>(*surface_, container_);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

BarcodeWidget::~BarcodeWidget() = default;

void BarcodeWidget::resizeEvent(QResizeEvent* event) {
  surface_->resize(std::max(event->size().width(), 1), std::max(event->size().height(), 1));
  control_->onResize();
  QWidget::resizeEvent(event);
}

void BarcodeWidget::paintEvent(QPaintEvent*) {
  try {
    // An EAN/UPC encoder completes the number with its check digit as it
    // paints, and the symbol length (so the automatic bar height) follows
    // the number: paint once more, so the picture is the one every later
    // paint, a saved design and saveToBMP show.
    const std::u16string before = control_->barcode();
    control_->onPaint();
    if (control_->barcode() != before) control_->onPaint();
    lastReported_ = 0;
    paintError_.reset();
  } catch (const common::RuntimeError& e) {
    ++failedPaints_;
    paintError_ = e;
    // Once per error: a window repaints often, the log should not fill up.
    if (e.number() != lastReported_) {
      qWarning("LinovarX: paint failed with error %d: %s", e.number(), e.description().c_str());
      lastReported_ = e.number();
    }
  }
  {
    QPainter painter(this);
    painter.drawImage(0, 0, toQImage(surface_->image()));
  }
  emit painted();
}

}  // namespace host::qt
