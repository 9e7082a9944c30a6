#include "qt/barcode_widget.h"

#include <QMetaProperty>
#include <QPainter>
#include <QResizeEvent>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

#include "barcode/core/dispatch.h"
#include "barcode/core/drawing.h"
#include "common/error.h"
#include "qt/image.h"
#include "qt/qt_values.h"
#include "qt/scaled_surface.h"

namespace host::qt {

namespace {

using common::Variant;

// The size a barcode gets when its natural size cannot be worked out (its
// paint fails): the size Qt Designer places it at.
constexpr QSize kFallbackSize(260, 120);

}  // namespace

BarcodeWidget::BarcodeWidget(QWidget* parent) : BarcodeWidget(defaultContainer(), parent) {}

BarcodeWidget::BarcodeWidget(QtContainer& container, QWidget* parent) : QWidget(parent), container_(container) {
  surface_ = std::make_unique<host::CairoSurface>(std::max(width(), 1), std::max(height(), 1));
  surface_->setRefreshHandler([this] { update(); });
  scaled_ = std::make_unique<ScaledSurface>(*surface_);
  control_ = std::make_unique<barcode::LinovarX>(*scaled_, container_);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

BarcodeWidget::~BarcodeWidget() = default;

// Each property: the getter reads the member table, the setter writes it.
#define LVX_QT_PROP(QtType, name, setter)                                                          \
  auto BarcodeWidget::name() const -> QtType { return fromMember<QtType>(barcode::getProperty(*control_, #name)); } \
  void BarcodeWidget::setter(std::conditional_t<std::is_class_v<QtType>, const QtType&, QtType> v) {       \
    setMember(#name, toMember(v, control_->surface().font()));                                     \
  }

LVX_QT_PROP(QColor, barBackColor, setBarBackColor)
LVX_QT_PROP(QColor, barForeColor, setBarForeColor)
LVX_QT_PROP(int, bartopMargin, setBartopMargin)
LVX_QT_PROP(int, barleftMargin, setBarleftMargin)
LVX_QT_PROP(QString, barcode, setBarcode)
LVX_QT_PROP(int, barHeight, setBarHeight)
LVX_QT_PROP(tbarType, barType, setBarType)
LVX_QT_PROP(int, barpostnetHeightTallBar, setBarpostnetHeightTallBar)
LVX_QT_PROP(int, barpostnetHeightShortBar, setBarpostnetHeightShortBar)
LVX_QT_PROP(int, barsuplementTopMargin, setBarsuplementTopMargin)
LVX_QT_PROP(int, barextraHeight, setBarextraHeight)
LVX_QT_PROP(int, Xsize, setXsize)
LVX_QT_PROP(double, Hsize, setHsize)
LVX_QT_PROP(int, Isize, setIsize)
LVX_QT_PROP(int, Nsize, setNsize)
LVX_QT_PROP(int, Lsize, setLsize)
LVX_QT_PROP(int, barsupSeparation, setBarsupSeparation)
LVX_QT_PROP(int, barsupHeight, setBarsupHeight)
LVX_QT_PROP(tCode128Type, barCode128Set, setBarCode128Set)
LVX_QT_PROP(bool, barUPCEANSupplement2, setBarUPCEANSupplement2)
LVX_QT_PROP(bool, barUPCEANSupplement5, setBarUPCEANSupplement5)
LVX_QT_PROP(QString, barCODABARStopChar, setBarCODABARStopChar)
LVX_QT_PROP(QString, barCODABARStartChar, setBarCODABARStartChar)
LVX_QT_PROP(tUPCESystem, barUPCESytem, setBarUPCESytem)
LVX_QT_PROP(QString, barsupplement, setBarsupplement)
LVX_QT_PROP(bool, bartextOnTop, setBartextOnTop)
LVX_QT_PROP(bool, bardrawText, setBardrawText)
LVX_QT_PROP(QColor, barFontColor, setBarFontColor)
LVX_QT_PROP(QFont, barFont, setBarFont)
LVX_QT_PROP(bool, barcheckCharacter, setBarcheckCharacter)
LVX_QT_PROP(bool, standAlone, setStandAlone)
LVX_QT_PROP(bool, barguardBars, setBarguardBars)
LVX_QT_PROP(QString, barECLevel, setBarECLevel)
LVX_QT_PROP(QString, barSymbolSize, setBarSymbolSize)
LVX_QT_PROP(bool, barGS1, setBarGS1)

#undef LVX_QT_PROP

QVariantList BarcodeWidget::propertyValues() const { return host::qt::propertyValues(this, staticMetaObject); }

bool BarcodeWidget::notifyChanges(const QVariantList& before) {
  if (!host::qt::notifyChanges(this, staticMetaObject, before)) return false;
  // Any property may move the natural size.
  natural_.reset();
  updateGeometry();
  return true;
}

template <class Fn>
void BarcodeWidget::runMethod(const char* name, Fn&& call) {
  const QVariantList before = propertyValues();
  try {
    call();
  } catch (const common::RuntimeError& e) {
    qWarning("LinovarX: %s failed with error %d: %s", name, e.number(), e.description().c_str());
    emit methodFailed(QString::fromLatin1(name), e.number(), QString::fromStdString(e.description()));
  }
  notifyChanges(before);
}

void BarcodeWidget::setMember(std::string_view name, const Variant& value) {
  const QVariantList before = propertyValues();
  try {
    barcode::setProperty(*control_, name, value);
  } catch (const common::RuntimeError& e) {
    const QString n = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    qWarning("LinovarX: setting %s failed with error %d: %s", qPrintable(n), e.number(), e.description().c_str());
    emit propertyFailed(n, e.number(), QString::fromStdString(e.description()));
  }
  // A Qt program expects a widget to show a new value: the control itself
  // repaints only at design time, so the widget asks for a paint here.
  if (notifyChanges(before)) update();
}

QSize BarcodeWidget::sizeHint() const {
  if (!natural_) {
    try {
      barcode::BarcodeImage image(*control_);
      const barcode::ImageSize s = image.naturalSize();
      natural_ = QSize(s.width, s.height);
    } catch (const common::RuntimeError&) {
      natural_ = kFallbackSize;
    }
  }
  return *natural_;
}

QSize BarcodeWidget::minimumSizeHint() const { return sizeHint(); }

void BarcodeWidget::paintBarcode() {
  runMethod("paintBarcode", [&] { control_->paintBarcode(); });
  update();
}

void BarcodeWidget::calculateSizes() {
  runMethod("calculateSizes", [&] { control_->calculateSizes(); });
}

int BarcodeWidget::saveToBMP(const QString& fileName) {
  int n = 0;
  runMethod("saveToBMP", [&] { n = control_->saveToBMP(fileName.toStdU16String()); });
  return n;
}

QString BarcodeWidget::UPCEANCheck(const QString& digits) const {
  try {
    return toQString(control_->UPCEANCheck(digits.toStdU16String()));
  } catch (const common::RuntimeError& e) {
    qWarning("LinovarX: UPCEANCheck failed with error %d: %s", e.number(), e.description().c_str());
    emit const_cast<BarcodeWidget*>(this)->methodFailed(QStringLiteral("UPCEANCheck"), e.number(),
                                                        QString::fromStdString(e.description()));
    return QString();
  }
}

void BarcodeWidget::setSize(double width, double height) {
  resize(static_cast<int>(std::nearbyint(width)), static_cast<int>(std::nearbyint(height)));
}

void BarcodeWidget::resizeEvent(QResizeEvent* event) {
  surface_->resize(std::max(event->size().width(), 1), std::max(event->size().height(), 1));
  control_->onResize();
  QWidget::resizeEvent(event);
}

void BarcodeWidget::paintEvent(QPaintEvent*) {
  // Device pixels per pixel: a whole number, so every module is a whole
  // number of device pixels (a fractional ratio is shown scaled by Qt).
  const int ratio =
      surface_->scaleMode() == host::ScaleMode::Pixels ? std::max(1, static_cast<int>(std::lround(devicePixelRatioF()))) : 1;
  if (ratio > 1) {
    const int w = surface_->pixelWidth() * ratio, h = surface_->pixelHeight() * ratio;
    if (!device_)
      device_ = std::make_unique<host::CairoSurface>(w, h);
    else if (device_->pixelWidth() != w || device_->pixelHeight() != h)
      device_->resize(w, h);
    scaled_->attach(device_.get(), ratio);
  } else {
    device_.reset();
  }
  const QVariantList values = propertyValues();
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
  scaled_->attach(nullptr, 1);
  {
    QPainter painter(this);
    QImage picture = toQImage(ratio > 1 ? device_->image() : surface_->image());
    picture.setDevicePixelRatio(ratio);
    painter.drawImage(0, 0, picture);
  }
  notifyChanges(values);
  emit painted();
}

}  // namespace host::qt
