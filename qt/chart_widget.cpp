#include "qt/chart_widget.h"

#include <QMetaProperty>
#include <QPainter>
#include <QResizeEvent>
#include <QtGlobal>
#include <cmath>

#include "chart/dispatch.h"
#include "common/error.h"
#include "common/twips.h"
#include "qt/frm_about.h"
#include "qt/image.h"
#include "qt/qt_values.h"
#include "qt/scaled_surface.h"

namespace host::qt {

namespace {

using common::Variant;

// Room for the chart's two margins (540 twips each) and a plot as high again.
constexpr int kMinHeightTwips = 3 * 540;

}  // namespace

ChartBox::ChartBox(int widthPx, int heightPx, std::function<void()> changed)
    : inner_(widthPx, heightPx), scaled_(std::make_unique<ScaledSurface>(inner_)), changed_(std::move(changed)) {}

ChartBox::~ChartBox() = default;

void ChartBox::setDeviceRatio(int ratio) {
  if (ratio == deviceRatio()) return;
  deviceCurrent_ = false;  // blank until the next drawing
  if (ratio > 1) {
    device_ = std::make_unique<host::CairoSurface>(inner_.pixelWidth() * ratio, inner_.pixelHeight() * ratio);
    scaled_->attach(device_.get(), ratio);
  } else {
    scaled_->attach(nullptr, 1);
    device_.reset();
  }
}

int ChartBox::deviceRatio() const { return scaled_->ratio(); }

void ChartBox::setScaleMode(ScaleMode mode) { scaled_->setScaleMode(mode); }
void ChartBox::setUserScale(double l, double t, double r, double b) { scaled_->setUserScale(l, t, r, b); }
void ChartBox::setFillColour(Colour colour) { scaled_->setFillColour(colour); }
void ChartBox::setFillSolid(bool solid) { scaled_->setFillSolid(solid); }
void ChartBox::setTextTransparent(bool transparent) { scaled_->setTextTransparent(transparent); }
void ChartBox::setTextColour(Colour colour) { scaled_->setTextColour(colour); }
void ChartBox::setBackColour(Colour colour) { scaled_->setBackColour(colour); }
void ChartBox::setForeColour(Colour colour) { scaled_->setForeColour(colour); }

void ChartBox::drew() {
  ++drawCalls_;
  changed_();
}

void ChartBox::clear() {
  scaled_->clear();
  deviceCurrent_ = device_ != nullptr;
  drew();
}

void ChartBox::filledBox(double x1, double y1, double x2, double y2, Colour colour) {
  scaled_->filledBox(x1, y1, x2, y2, colour);
  drew();
}

void ChartBox::line(double x1, double y1, double x2, double y2, Colour colour) {
  scaled_->line(x1, y1, x2, y2, colour);
  drew();
}

void ChartBox::circleSector(double cx, double cy, double radius, Colour outline, double start, double end) {
  scaled_->circleSector(cx, cy, radius, outline, start, end);
  drew();
}

void ChartBox::print(std::u16string_view text) {
  scaled_->print(text);
  drew();
}

void ChartBox::resize(int widthPx, int heightPx) {
  scaled_->resize(widthPx, heightPx);
  deviceCurrent_ = false;
  changed_();
}

void ChartBox::move(int leftPx, int topPx) {
  inner_.move(leftPx, topPx);
  changed_();
}

void ChartBox::setVisible(bool on) {
  inner_.setVisible(on);
  changed_();
}

ChartWidget::ChartWidget(QWidget* parent) : ChartWidget(defaultContainer(), parent) {}

ChartWidget::ChartWidget(QtContainer& container, QWidget* parent) : QWidget(parent), container_(container) {
  const QSize design = sizeHint();
  self_ = std::make_unique<host::CairoSurface>(design.width(), design.height());
  auto changed = [this] { update(); };
  graph_ = std::make_unique<ChartBox>(1, 1, changed);
  legend_ = std::make_unique<ChartBox>(1, 1, changed);
  control_ = std::make_unique<chart::Stelo>(*self_, *graph_, *legend_, container_);
  // The control is never narrower than its smallest width; the widget keeps
  // to it, so the control's own minimum and the widget's agree.
  setMinimumWidth(common::twipsToPixels(chart::kMinControlWidth));
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(design);
}

ChartWidget::~ChartWidget() = default;

QSize ChartWidget::sizeHint() const {
  return QSize(common::twipsToPixels(chart::kDesignWidth), common::twipsToPixels(chart::kDesignHeight));
}

QSize ChartWidget::minimumSizeHint() const {
  return QSize(common::twipsToPixels(chart::kMinControlWidth), common::twipsToPixels(kMinHeightTwips));
}

// Each property: the getter reads the member table, the setter writes it.
#define STELO_QT_PROP(QtType, name, setter)                                                               \
  auto ChartWidget::name() const -> QtType { return fromMember<QtType>(chart::getProperty(*control_, #name)); } \
  void ChartWidget::setter(std::conditional_t<std::is_class_v<QtType>, const QtType&, QtType> v) {           \
    setMember(#name, toMember(v));                                                                        \
  }

STELO_QT_PROP(int, Columns, setColumns)
STELO_QT_PROP(eChartType, ChartType, setChartType)
STELO_QT_PROP(int, CurrentColumn, setCurrentColumn)
STELO_QT_PROP(bool, ShowLegend, setShowLegend)
STELO_QT_PROP(int, Value, setValue)
STELO_QT_PROP(QColor, BarColour, setBarColour)
STELO_QT_PROP(QString, LegendLabel, setLegendLabel)

#undef STELO_QT_PROP

QVariantList ChartWidget::propertyValues() const { return host::qt::propertyValues(this, staticMetaObject); }

void ChartWidget::notifyChanges(const QVariantList& before) { host::qt::notifyChanges(this, staticMetaObject, before); }

template <class Fn>
void ChartWidget::draw(Fn&& step) {
  syncDeviceRatio();
  try {
    step();
    lastReported_ = 0;
  } catch (const common::RuntimeError& e) {
    ++failedDraws_;
    // Once per error: a window is resized in many small steps.
    if (e.number() != lastReported_) {
      qWarning("Stelo: drawing failed with error %d: %s", e.number(), e.description().c_str());
      lastReported_ = e.number();
    }
    emit drawFailed(e.number(), QString::fromStdString(e.description()));
  }
  update();
}

void ChartWidget::setMember(std::string_view name, const Variant& value) {
  const QVariantList before = propertyValues();
  // The ShowLegend setter lays the boxes out and draws: its failure is a
  // drawing's. The others only store (they clamp, and never fail).
  draw([&] { chart::setProperty(*control_, name, value); });
  // At design time every edit shows at once; at run time the program draws
  // with Graph_It once it has set what it wants.
  if (!container_.userMode() && name != "ShowLegend") draw([&] { control_->Graph_It(); });
  notifyChanges(before);
}

void ChartWidget::Graph_It() {
  draw([&] { control_->Graph_It(); });
}

void ChartWidget::Refresh() { control_->Refresh(); }

void ChartWidget::About() {
  if (container_.hasAboutHandler())
    control_->About();
  else
    chart::about::showAbout(this);
}

void ChartWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

void ChartWidget::syncDeviceRatio() {
  // A whole number of device pixels per pixel, as the barcode draws.
  const int ratio = std::max(1, static_cast<int>(std::lround(devicePixelRatioF())));
  graph_->setDeviceRatio(ratio);
  legend_->setDeviceRatio(ratio);
}

void ChartWidget::relayout() {
  self_->resize(std::max(width(), 1), std::max(height(), 1));
  draw([&] { control_->onResize(); });
}

void ChartWidget::paintEvent(QPaintEvent*) {
  // The boxes show what they keep; the control is not asked to draw.
  QPainter painter(this);
  painter.fillRect(rect(), toQColor(self_->backColour()));
  // At the screen's device pixel ratio the boxes' pictures at that ratio;
  // a picture drawn before the widget moved to another screen is shown
  // scaled until the next drawing.
  const int ratio = std::max(1, static_cast<int>(std::lround(devicePixelRatioF())));
  for (ChartBox* box : {graph_.get(), legend_.get()}) {
    if (!box->visible()) continue;
    const ChartBox& b = *box;
    const bool device = ratio > 1 && b.deviceRatio() == ratio && b.device();
    QImage picture = toQImage(device ? b.device()->image() : b.cairo().image());
    if (device) picture.setDevicePixelRatio(ratio);
    painter.drawImage(box->left(), box->top(), picture);
  }
}

}  // namespace host::qt
