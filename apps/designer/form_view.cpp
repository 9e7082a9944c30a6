/*
 * Shows the designer's form as live widgets inside a scrolling, zooming view. The form sits on a
 * canvas widget, and a graphics scene carries the canvas through a proxy, so one transform scales
 * everything drawn. fit() places the form on the canvas and sizes the canvas and the scene
 * together; formOffset() and reveal() then rely on the form's position. The zoom steps and the
 * wheel all end in setZoom(). Resize handles change nothing themselves but report each drag to a
 * callback.
 */
#include "apps/designer/form_view.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <array>

namespace designer {

namespace {

constexpr int kMargin = 16;  // canvas around the form and its content
// The steps Ctrl+wheel and Zoom In/Out go through.
constexpr std::array<int, 11> kZoomSteps = {25, 33, 50, 67, 75, 100, 125, 150, 200, 300, 400};
// zoomIn() and zoomOut() start from these limits when no step lies further on, so the ends of the
// table have to be the limits themselves.
static_assert(kZoomSteps.front() == FormView::kMinZoom && kZoomSteps.back() == FormView::kMaxZoom);

}  // namespace

FormWidget::FormWidget(QWidget* parent) : QWidget(parent) {}

void FormWidget::setGrid(int step, bool visible) {
  // paintEvent() divides by the step and advances its loops by it; a step of 0 would divide by
  // zero.
  step_ = std::max(step, 2);
  dots_ = visible;
  update();
}

void FormWidget::paintEvent(QPaintEvent* event) {
  if (!dots_) return;
  QPainter p(this);
  p.setPen(QColor(0x60, 0x60, 0x60));
  const QRect r = event->rect();
  // Rounds the exposed corner up to the next grid multiple, so a partial repaint puts its dots
  // where a full one does: with a step of 8 and a left edge of 13, (13 + 7) / 8 * 8 = 16.
  const int x0 = (r.left() + step_ - 1) / step_ * step_, y0 = (r.top() + step_ - 1) / step_ * step_;
  for (int y = std::max(y0, 0); y <= r.bottom(); y += step_)
    for (int x = std::max(x0, 0); x <= r.right(); x += step_) p.drawPoint(x, y);
}

SelectionFrame::SelectionFrame(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
}

void SelectionFrame::setCurrent(bool current) {
  if (current_ == current) return;
  current_ = current;
  update();
}

void SelectionFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QPen(QColor(0, 0, 160), 1, current_ ? Qt::SolidLine : Qt::DashLine));
  // A one-pixel outline reaches one pixel past the rectangle's width and height, so the right and
  // bottom sides would be clipped without this.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

ResizeHandle::ResizeHandle(QWidget* parent, Qt::Edges edges, Drag drag)
    : QWidget(parent), edges_(edges), drag_(std::move(drag)) {
  resize(kSize, kSize);
  const bool h = edges & (Qt::LeftEdge | Qt::RightEdge), v = edges & (Qt::TopEdge | Qt::BottomEdge);
  const bool falling = edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
  setCursor(h && v ? (falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor) : h ? Qt::SizeHorCursor : Qt::SizeVerCursor);
}

void ResizeHandle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 160));
  p.fillRect(rect().adjusted(1, 1, -1, -1), Qt::white);
}

void ResizeHandle::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  pressed_ = mapToParent(e->position().toPoint());
  active_ = true;
}

void ResizeHandle::mouseMoveEvent(QMouseEvent* e) {
  // The delta runs from the press point, not from the previous move, so the receiver must not add
  // the deltas up.
  if (active_) drag_(edges_, mapToParent(e->position().toPoint()) - pressed_, e->modifiers(), false);
}

void ResizeHandle::mouseReleaseEvent(QMouseEvent* e) {
  if (!active_ || e->button() != Qt::LeftButton) return;
  active_ = false;
  drag_(edges_, mapToParent(e->position().toPoint()) - pressed_, e->modifiers(), true);
}

FormView::FormView(FormWidget* form, QWidget* parent) : QGraphicsView(parent), form_(form) {
  setObjectName(QStringLiteral("formView"));
  canvas_ = new QWidget;
  canvas_->setObjectName(QStringLiteral("canvas"));
  canvas_->setAutoFillBackground(true);
  QPalette cp = canvas_->palette();
  cp.setColor(QPalette::Window, QColor(0x98, 0x9C, 0xA4));
  canvas_->setPalette(cp);
  form_->setParent(canvas_);
  form_->move(kMargin, kMargin);
  auto* scene = new QGraphicsScene(this);
  proxy_ = scene->addWidget(canvas_);
  setScene(scene);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setFrameShape(QFrame::NoFrame);
  setBackgroundBrush(cp.color(QPalette::Window));
  // The scene draws the widgets; a full update keeps their pictures and the
  // handles above them consistent while they move.
  setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
  setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
  fit(QRect());
}

QPoint FormView::formOffset() const { return form_->pos(); }

// Null content leaves just the form. For a form 400 wide and content from x = -20 to 150, the
// offset is 16 + 20 = 36 and the canvas is 36 + 400 + 16 = 452 wide.
void FormView::fit(const QRect& content, bool growOnly) {
  content_ = growOnly ? content_.united(content) : content;
  const QRect all = form_->rect().united(content_);
  // Room on the left and top for what lies left of or above the form; not
  // while the mouse drags, which measures on the canvas: the form stays put.
  const QPoint offset = growOnly ? form_->pos()
                                 : QPoint(kMargin - std::min(all.left(), 0), kMargin - std::min(all.top(), 0));
  const QSize size(offset.x() + std::max(all.right() + 1, form_->width()) + kMargin,
                   offset.y() + std::max(all.bottom() + 1, form_->height()) + kMargin);
  if (form_->pos() != offset) form_->move(offset);
  if (canvas_->size() != size) canvas_->resize(size);
  scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(size)));
}

void FormView::setZoom(int percent) {
  // Clamping comes before the comparison, so asking for more at a limit emits no signal.
  percent = std::clamp(percent, kMinZoom, kMaxZoom);
  if (percent == zoom_) return;
  zoom_ = percent;
  const double s = zoom_ / 100.0;
  setTransform(QTransform::fromScale(s, s));
  emit zoomChanged(zoom_);
}

void FormView::zoomIn() {
  int to = kMaxZoom;
  // Goes from the largest step down, so the last one assigned is the smallest above the zoom: 110
  // leads to 125. zoomOut() mirrors this and leads from 110 to 100.
  for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
    if (*it > zoom_) to = *it;
  setZoom(to);
}

void FormView::zoomOut() {
  int to = kMinZoom;
  for (int z : kZoomSteps)
    if (z < zoom_) to = z;
  setZoom(to);
}

void FormView::reveal(const QRect& r) {
  const QRectF onCanvas = QRectF(r.translated(form_->pos()));
  ensureVisible(onCanvas, 8, 8);
}

bool FormView::event(QEvent* e) {
  // QWidget::event() turns Tab into a focus change before keyPressEvent() would see it, so it is
  // caught here. Shift+Tab can come as Backtab or as Tab with Shift; both mean backward.
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
        !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      emit tabPressed(k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
      return true;
    }
  }
  return QGraphicsView::event(e);
}

void FormView::showEvent(QShowEvent* e) {
  QGraphicsView::showEvent(e);
  // A view centres a scene larger than itself: the form opens at its top
  // left corner instead, where the first controls go.
  if (shown_) return;
  // Later shows keep the position the user scrolled to.
  shown_ = true;
  horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
  verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void FormView::wheelEvent(QWheelEvent* e) {
  if (e->modifiers() & Qt::ControlModifier) {
    // One event is one zoom step however far the wheel turned; a purely sideways turn is accepted
    // but changes nothing.
    const int dy = e->angleDelta().y();
    if (dy > 0) zoomIn();
    if (dy < 0) zoomOut();
    e->accept();
    return;
  }
  QGraphicsView::wheelEvent(e);
}

}  // namespace designer
