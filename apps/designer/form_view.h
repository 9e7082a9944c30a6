#pragma once
// What the designer's form is shown in. The form itself is a plain widget
// that draws the snap grid's dots under its controls. Around it, a canvas
// carries the selection's frames, the resize handles and the rubber band
// above the form, and grows to hold every control with its handles, so a
// control larger than the form, or partly off it, can still be reached. The
// view scrolls the canvas and zooms it (the way Qt Designer zooms a form: the
// live widgets in a graphics scene, drawn through a scale).

#include <QGraphicsView>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <functional>

class QGraphicsProxyWidget;

namespace designer {

// The form: the controls are its children; its size is the design's.
class FormWidget : public QWidget {
 public:
  explicit FormWidget(QWidget* parent = nullptr);
  // Dots every `step` pixels when `visible`.
  void setGrid(int step, bool visible);
  int gridStep() const { return step_; }
  bool gridVisible() const { return dots_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int step_ = 8;
  bool dots_ = true;
};

// A dashed frame around a selected control; the mouse goes through it. The
// current control of a selection (the one the grid and the alignments follow)
// has a solid frame.
class SelectionFrame : public QWidget {
 public:
  explicit SelectionFrame(QWidget* parent);
  void setCurrent(bool current);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool current_ = false;
};

// A square on the current control's frame; dragging it resizes the control
// at its edges. Positions are taken in the parent (the canvas), which stays
// put while the handle moves, and is in form pixels whatever the zoom.
class ResizeHandle : public QWidget {
 public:
  static constexpr int kSize = 7;
  using Drag = std::function<void(Qt::Edges, const QPoint& delta, Qt::KeyboardModifiers, bool finished)>;

  ResizeHandle(QWidget* parent, Qt::Edges edges, Drag drag);
  Qt::Edges edges() const { return edges_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  Qt::Edges edges_;
  Drag drag_;
  QPoint pressed_;
  bool active_ = false;
};

// The scrolling, zooming view of the canvas that holds `form`.
class FormView : public QGraphicsView {
  Q_OBJECT
 public:
  explicit FormView(FormWidget* form, QWidget* parent = nullptr);

  QWidget& canvas() { return *canvas_; }
  FormWidget& form() { return *form_; }

  // Sizes the canvas to hold the form and `content` (form coordinates: the
  // controls with their frames and handles) with a margin around them;
  // `growOnly` keeps what it holds now too.
  void fit(const QRect& content, bool growOnly = false);
  // Where the form's top left corner is on the canvas.
  QPoint formOffset() const;

  // Percent, from 25 to 400.
  int zoom() const { return zoom_; }
  void setZoom(int percent);
  void zoomIn();
  void zoomOut();
  static constexpr int kMinZoom = 25, kMaxZoom = 400;

  // Scrolls so that `r` (form coordinates) is in sight.
  void reveal(const QRect& r);

 signals:
  void zoomChanged(int percent);
  // Tab (forward) or Shift+Tab on the form, which cycle through its
  // controls: the focus stays on the form.
  void tabPressed(bool forward);

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  FormWidget* form_;
  QWidget* canvas_;
  QGraphicsProxyWidget* proxy_ = nullptr;
  QRect content_;
  int zoom_ = 100;
  bool shown_ = false;
};

}  // namespace designer
