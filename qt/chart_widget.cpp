#include "qt/chart_widget.h"

#include <QPainter>
#include <QResizeEvent>
#include <QtGlobal>
#include <cmath>

#include "common/error.h"
#include "common/twips.h"
#include "qt/image.h"

namespace host::qt {

namespace {

QColor toQColor(host::Colour c) {
  const host::Colour rgb = host::resolveColour(c);
  return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

}  // namespace

ChartBox::ChartBox(int widthPx, int heightPx, std::function<void()> changed)
    : inner_(widthPx, heightPx), changed_(std::move(changed)) {}

void ChartBox::drew() {
  ++drawCalls_;
  changed_();
}

void ChartBox::clear() {
  inner_.clear();
  drew();
}

void ChartBox::filledBox(double x1, double y1, double x2, double y2, Colour colour) {
  inner_.filledBox(x1, y1, x2, y2, colour);
  drew();
}

void ChartBox::line(double x1, double y1, double x2, double y2, Colour colour) {
  inner_.line(x1, y1, x2, y2, colour);
  drew();
}

void ChartBox::circleSector(double cx, double cy, double radius, Colour outline, double start, double end) {
  inner_.circleSector(cx, cy, radius, outline, start, end);
  drew();
}

void ChartBox::print(std::u16string_view text) {
  inner_.print(text);
  drew();
}

void ChartBox::resize(int widthPx, int heightPx) {
  inner_.resize(widthPx, heightPx);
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

void ChartWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

void ChartWidget::relayout() {
  self_->resize(std::max(width(), 1), std::max(height(), 1));
  try {
    control_->onResize();
    lastReported_ = 0;
  } catch (const common::RuntimeError& e) {
    ++failedDraws_;
    // Once per error: a window is resized in many small steps.
    if (e.number() != lastReported_) {
      qWarning("Stelo: drawing failed with error %d: %s", e.number(), e.description().c_str());
      lastReported_ = e.number();
    }
  }
  update();
}

void ChartWidget::paintEvent(QPaintEvent*) {
  // The boxes show what they keep; the control is not asked to draw.
  QPainter painter(this);
  painter.fillRect(rect(), toQColor(self_->backColour()));
  for (ChartBox* box : {graph_.get(), legend_.get()})
    if (box->visible()) painter.drawImage(box->left(), box->top(), toQImage(box->cairo().image()));
}

}  // namespace host::qt
