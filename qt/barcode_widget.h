#pragma once
// A QWidget hosting the barcode control. A paint event runs the control's
// paintBarcode into its cairo image (twice when the paint completed the
// number, so the picture does not change at the next paint) and shows that
// image as it is, so the screen and saveToBMP show the same pixels. A resize gives the surface the
// widget's size; the control itself does nothing on a resize. A paint that
// raises a run-time error keeps what was drawn, is reported once through
// Qt's message log and stays readable as paintError() until a paint succeeds.
// Every paint ends with the painted() signal.

#include <QWidget>
#include <memory>
#include <optional>

#include "barcode/core/linovarx.h"
#include "common/error.h"
#include "host/cairo/cairo_surface.h"
#include "qt/qt_container.h"
#include "qt/export.h"

namespace host::qt {

class LINOVARX_QT_API BarcodeWidget : public QWidget {
  Q_OBJECT
 public:
  // Maps to the core: control() is the LinovarX object, surface() its
  // drawing surface (pixels), container() the host side it reports to.
  explicit BarcodeWidget(QtContainer& container, QWidget* parent = nullptr);
  ~BarcodeWidget() override;

  barcode::LinovarX& control() { return *control_; }
  host::CairoSurface& surface() { return *surface_; }
  QtContainer& container() { return container_; }
  // Number of paints that ended with a run-time error.
  int failedPaints() const { return failedPaints_; }
  // The error the last paint ended with; empty when it succeeded.
  const std::optional<common::RuntimeError>& paintError() const { return paintError_; }

 signals:
  // After every paint: the control may have changed its own state while it
  // painted (an EAN/UPC number completed with its check digit, Lsize, the
  // characters it left out), so a host showing its values reads them again.
  void painted();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QtContainer& container_;
  std::unique_ptr<host::CairoSurface> surface_;
  std::unique_ptr<barcode::LinovarX> control_;
  int failedPaints_ = 0;
  int lastReported_ = 0;  // error number last written to the log
  std::optional<common::RuntimeError> paintError_;
};

}  // namespace host::qt
