// The designer window's editing of the form: the selection (clicks, a rubber
// band, the keyboard), the selection's frames and handles, moving and
// resizing with the snap grid, the clipboard, the Format menu, the stacking
// order, zoom and the focus keys. Every change is one undoable step. Their
// menus, toolbar and keys are in form_actions.cpp.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRubberBand>
#include <QUndoStack>
#include <algorithm>
#include <exception>

#include "apps/designer/clipboard.h"
#include "apps/designer/commands.h"
#include "apps/designer/designer_window.h"
#include "apps/designer/form_view.h"
#include "apps/designer/object_inspector.h"

namespace designer {

namespace {

constexpr int kPasteOffset = 10;  // a paste lands this far right and down
constexpr int kFrameGap = 3;      // between a control and its frame
// The rubber band appears once its rectangle is wider or higher than this. A QRect between two
// points counts both ends, so dragging from x = 10 to 12 is 3 wide and still a click, while 13
// makes it 4 and shows the band.
constexpr int kDragThreshold = 3;

// Ctrl and Shift mean the same here: extend the selection instead of replacing it.
bool adds(Qt::KeyboardModifiers m) { return m & (Qt::ControlModifier | Qt::ShiftModifier); }

}  // namespace

// Selection ----------------------------------------------------------------

QWidget& DesignerWindow::form() { return *form_; }

bool DesignerWindow::isSelected(const HostedControl* control) const {
  return control && std::find(selection_.begin(), selection_.end(), control) != selection_.end();
}

// A null control clears the selection.
void DesignerWindow::select(HostedControl* control) {
  setSelection(control ? std::vector<HostedControl*>{control} : std::vector<HostedControl*>{}, control);
}

// Filters the list before storing it: nulls, duplicates and pointers not found in controls_ are
// dropped, so callers may pass rough lists. Afterwards selected_ is a member of selection_, or
// null when that is empty.
void DesignerWindow::setSelection(std::vector<HostedControl*> controls, HostedControl* current) {
  std::vector<HostedControl*> on;
  for (HostedControl* c : controls)
    if (c && std::find(on.begin(), on.end(), c) == on.end() &&
        std::any_of(controls_.begin(), controls_.end(), [c](const auto& p) { return p.get() == c; }))
      on.push_back(c);
  // A current control outside the list gives way to the last one in it. For the list A, B, A with
  // current C, the selection becomes A, B and the current control B.
  if (std::find(on.begin(), on.end(), current) == on.end()) current = on.empty() ? nullptr : on.back();
  selection_ = std::move(on);
  selected_ = current;
  // The grid, frames and warnings are refreshed after both fields are set, so they do not see a
  // new selection with an old current control.
  grid_->setControls(selection_, selected_);
  refreshChrome();
  updateWarnings();
}

void DesignerWindow::toggleSelected(HostedControl* control) {
  if (!control) return;
  std::vector<HostedControl*> now = selection_;
  const auto it = std::find(now.begin(), now.end(), control);
  if (it != now.end()) {
    now.erase(it);
    // Removing the current control passes null, which lets setSelection choose the last remaining
    // one. Removing another keeps the current one.
    setSelection(std::move(now), selected_ == control ? nullptr : selected_);
  } else {
    now.push_back(control);
    setSelection(std::move(now), control);
  }
}

void DesignerWindow::selectAll() {
  if (runMode()) return;
  std::vector<HostedControl*> all;
  for (const auto& c : controls_) all.push_back(c.get());
  // The current control is kept if there is one; otherwise the last in controls_, which is the
  // topmost, becomes current.
  setSelection(std::move(all), selected_);
}

void DesignerWindow::cycleSelection(bool forward) {
  if (runMode() || controls_.empty()) return;
  const auto n = static_cast<std::ptrdiff_t>(controls_.size());
  std::ptrdiff_t i =
      std::find_if(controls_.begin(), controls_.end(), [this](const auto& c) { return c.get() == selected_; }) -
      controls_.begin();
  // An index of n means there is no current control, so the walk starts at the near end. Stepping
  // back adds n - 1 to keep the remainder from going negative: with three controls, index 0 goes
  // to (0 + 2) % 3 = 2.
  if (i == n)
    i = forward ? 0 : n - 1;
  else
    i = (i + (forward ? 1 : n - 1)) % n;
  HostedControl* c = controls_[static_cast<std::size_t>(i)].get();
  select(c);
  view_->reveal(c->widget().geometry());
}

void DesignerWindow::focusForm() {
  view_->setFocus(Qt::ShortcutFocusReason);
  form_->setFocus(Qt::ShortcutFocusReason);
}

void DesignerWindow::toggleFocus() {
  QWidget* f = QApplication::focusWidget();
  // While a value is edited the focus is on a widget inside the grid, so descendants count as the
  // grid too.
  const bool inGrid = f && (f == grid_ || grid_->isAncestorOf(f));
  if (inGrid)
    focusForm();
  else
    grid_->setFocus(Qt::ShortcutFocusReason);
}

// Frames and handles -------------------------------------------------------

QWidget* DesignerWindow::handle(Qt::Edges edges) const {
  // Handles are offered under the same conditions in which placeFrame shows them.
  if (!selected_ || runMode()) return nullptr;
  for (QWidget* h : handles_)
    if (static_cast<ResizeHandle*>(h)->edges() == edges) return h;
  return nullptr;
}

// Frames are kept in a pool that grows to the largest selection so far and is reused. After five
// controls were selected and then two, three frames are merely hidden. Has to run again when the
// selection, a selected control's geometry or the form's offset changes.
void DesignerWindow::placeFrame() {
  const bool design = !runMode();
  const QPoint offset = view_->formOffset();
  const std::size_t shown = design ? selection_.size() : 0;
  while (frames_.size() < shown) frames_.push_back(new SelectionFrame(&view_->canvas()));
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    SelectionFrame* f = frames_[i];
    if (i >= shown) {
      f->hide();
      continue;
    }
    HostedControl* c = selection_[i];
    // Frames are children of the canvas while control geometry is relative to the form, hence the
    // offset.
    f->setGeometry(c->widget().geometry().translated(offset).adjusted(-kFrameGap, -kFrameGap, kFrameGap, kFrameGap));
    // The current control is marked out only among several; a lone one needs no distinction.
    f->setCurrent(c == selected_ && shown > 1);
    f->show();
    f->raise();
  }
  if (!selected_ || !design) {
    for (QWidget* w : handles_) w->hide();
    return;
  }
  // The handles sit outside the control, around a ring at least one handle
  // and two gaps wide, so that even a 1 x 1 control has eight separate ones.
  constexpr int s = ResizeHandle::kSize, least = s + 4;
  // A ring that is too narrow or too low is widened about its centre, so the handles stay centred
  // on a tiny control.
  QRect ring = selected_->widget().geometry().translated(offset);
  const QPoint centre = ring.center();
  if (ring.width() < least) ring = QRect(centre.x() - least / 2, ring.top(), least, ring.height());
  if (ring.height() < least) ring = QRect(ring.left(), centre.y() - least / 2, ring.width(), least);
  for (QWidget* w : handles_) {
    const Qt::Edges e = static_cast<ResizeHandle*>(w)->edges();
    // A corner handle has an edge on both axes; a side handle has none on one axis and is centred
    // there. QRect::right() is the last pixel inside, so one is added to put the handle just
    // outside, as on the left.
    const int x = e & Qt::LeftEdge ? ring.left() - s : e & Qt::RightEdge ? ring.right() + 1 : ring.center().x() - s / 2;
    const int y = e & Qt::TopEdge ? ring.top() - s : e & Qt::BottomEdge ? ring.bottom() + 1 : ring.center().y() - s / 2;
    w->move(x, y);
    w->show();
    w->raise();
  }
}

void DesignerWindow::fitCanvas() {
  // Room for the frame gap, a handle and two spare pixels around each control, so that handles at
  // the rim are not cut off.
  const int reach = kFrameGap + ResizeHandle::kSize + 2;
  // Starts as a null rectangle, which a union ignores; with no controls it stays null.
  QRect content;
  for (const auto& c : controls_) content |= c->widget().geometry().adjusted(-reach, -reach, reach, reach);
  // While the mouse drags, the canvas only grows: shrinking it would scroll
  // the view and move what is dragged under the pointer.
  view_->fit(content, dragging_ || !resizeStart_.isNull());
  // Follows the fit because the frames are placed with the form's offset as it stands afterwards.
  placeFrame();
}

// Moving and resizing ------------------------------------------------------

void DesignerWindow::moveSelection(int dx, int dy) {
  // Each control is limited on its own, so a group pushed against an edge can close up. Dragging
  // differs: there one shared distance keeps the spacing.
  if (selection_.empty() || runMode()) return;
  std::vector<std::pair<HostedControl*, QRect>> places;
  for (HostedControl* c : selection_) {
    const QRect g = c->widget().geometry();
    QPoint to = g.topLeft() + QPoint(dx, dy);
    // As far as dragging goes: a corner of the control stays on the form.
    to.setX(std::clamp(to.x(), std::min(g.x(), 0), std::max(g.x(), form_->width() - 8)));
    // The limits widen to the present position, so a control already outside is not pulled back by
    // a move. At x = 190 on a form 200 wide, a step of 10 asks for 200 and gets 192. At x = -20 a
    // step further left changes nothing, while a step of 5 right gives -15.
    to.setY(std::clamp(to.y(), std::min(g.y(), 0), std::max(g.y(), form_->height() - 8)));
    places.emplace_back(c, QRect(to, g.size()));
  }
  setPlaces(places, places.size() == 1 ? QString() : tr("Move %n controls", nullptr, int(places.size())));
}

void DesignerWindow::resizeBy(Qt::Edges edges, const QPoint& d, Qt::KeyboardModifiers modifiers, bool finished) {
  // Called over and over during one drag, with d as the distance from where the drag began, and a
  // last time with finished set.
  if (!selected_ || runMode()) return;
  QWidget& w = selected_->widget();
  // A null start rectangle means no resize is under way, so the first call records the geometry
  // and a snapshot for undo.
  if (resizeStart_.isNull()) {
    resizeStart_ = w.geometry();
    resizeState_ = selected_->snapshot();
  }
  const QRect s = resizeStart_;
  // The edges that move go to the snap grid, unless Alt is held.
  const int step = snap_ && !(modifiers & Qt::AltModifier) ? form_->gridStep() : 1;
  const int minW = std::max(1, w.minimumWidth()), minH = std::max(1, w.minimumHeight());
  // Each call starts again from the original rectangle and not the last result, so snapping and
  // limits do not add up along the drag.
  QRect r = s;
  // setLeft leaves the right side where it is. With left 20, width 50 and a minimum of 10, the
  // outer right edge is 70, so the left can go no further than 60. The lower limit keeps the width
  // within kMaxSize.
  if (edges & Qt::LeftEdge)
    r.setLeft(std::clamp(designer::snap(s.left() + d.x(), step), s.right() + 1 - kMaxSize, s.right() + 1 - minW));
  // The edge snapped is the one just past the last pixel, so that widths land on the grid. With
  // left 20, width 45, a drag of 7 and a step of 8, the edge goes from 65 to 72, which is on the
  // grid; right() becomes 71 and the width 52.
  if (edges & Qt::RightEdge)
    r.setRight(std::clamp(designer::snap(s.right() + 1 + d.x(), step) - 1, s.left() + minW - 1, s.left() + kMaxSize - 1));
  if (edges & Qt::TopEdge)
    r.setTop(std::clamp(designer::snap(s.top() + d.y(), step), s.bottom() + 1 - kMaxSize, s.bottom() + 1 - minH));
  if (edges & Qt::BottomEdge)
    r.setBottom(
        std::clamp(designer::snap(s.bottom() + 1 + d.y(), step) - 1, s.top() + minH - 1, s.top() + kMaxSize - 1));
  if (r != w.geometry()) w.setGeometry(r);
  if (finished) {
    // Cleared before fitCanvas, which takes a non-null start as a drag in progress and would not
    // let the canvas shrink.
    resizeStart_ = QRect();
    std::any state = std::move(resizeState_);
    resizeState_.reset();
    // A drag that ends where it began adds no undo step.
    if (r != s) undo_->push(new GeometryCommand(*this, *selected_, s, r, true, std::move(state)));
    fitCanvas();
  }
}

// The clipboard -------------------------------------------------------------

namespace {

// The selection in the design file's order, so a paste stacks as the
// originals did.
std::vector<HostedControl*> inOrder(const std::vector<std::unique_ptr<HostedControl>>& controls,
                                    const std::vector<HostedControl*>& selection) {
  std::vector<HostedControl*> out;
  for (const auto& c : controls)
    if (std::find(selection.begin(), selection.end(), c.get()) != selection.end()) out.push_back(c.get());
  return out;
}

}  // namespace

void DesignerWindow::copy() {
  if (selection_.empty() || runMode()) return;
  const std::vector<HostedControl*> picked = inOrder(controls_, selection_);
  QApplication::clipboard()->setMimeData(controlsMimeData(picked));
  // Remembering the copied data with a count of zero makes the first paste land one offset away
  // from the originals, the second two.
  lastPasted_ = controlsJson(picked);
  pasteCount_ = 0;
}

void DesignerWindow::cut() {
  if (selection_.empty() || runMode()) return;
  // Copying comes first because it reads the selection that the removal is about to take away.
  copy();
  removeControls(tr("Cut"));
}

void DesignerWindow::paste() {
  if (runMode()) return;
  const QByteArray json = clipboardControls();
  if (json.isEmpty()) return;
  // Different clipboard data starts the cascade afresh. Three pastes of the same data are offset
  // by 10, 20 and 30 pixels; new data begins at 10 again.
  if (json != lastPasted_) {
    lastPasted_ = json;
    pasteCount_ = 0;
  }
  ++pasteCount_;
  pasteJson(json, QPoint(kPasteOffset, kPasteOffset) * pasteCount_, tr("Paste"));
}

// Goes around the clipboard, so its content and the paste count are unchanged and the offset is a
// single step each time.
void DesignerWindow::duplicate() {
  if (selection_.empty() || runMode()) return;
  pasteJson(controlsJson(inOrder(controls_, selection_)), QPoint(kPasteOffset, kPasteOffset), tr("Duplicate"));
}

// Shared by paste and duplicate. The controls are built in full before the undo stack is touched,
// so a failure is reported and ends here. Unknown classes are reported while the rest still go in.
void DesignerWindow::pasteJson(const QByteArray& json, const QPoint& offset, const QString& text) {
  QStringList skipped;
  std::vector<std::unique_ptr<HostedControl>> made;
  try {
    made = controlsFromJson(json, container_, form_, skipped);
  } catch (const common::RuntimeError& e) {
    report(tr("Could not paste: %1").arg(describe(e)));
    return;
  } catch (const std::exception& e) {
    report(tr("Could not paste: %1").arg(QString::fromUtf8(e.what())));
    return;
  }
  if (!skipped.isEmpty())
    report(tr("Controls of a class the designer does not know were not pasted: %1")
               .arg(skipped.join(QStringLiteral(", "))));
  if (made.empty()) return;
  // Holds the names already given out in this paste. Those controls are not on the form yet, so
  // find() alone would let two of them take the same name.
  QStringList names;
  for (auto& c : made) {
    // A name in use goes to the next free one of the class.
    if (find(c->name()) || names.contains(c->name())) c->setName(freeName(c->controlClass(), names));
    names << c->name();
    c->widget().move(c->widget().pos() + offset);
  }
  // The translation fills in %n and leaves %1 for arg(), giving for instance "Paste 3 controls".
  auto* group = new GroupCommand(*this, made.size() == 1 ? tr("%1 %2").arg(text, names.front())
                                                         : tr("%1 %n controls", nullptr, int(made.size())).arg(text),
                                 names);
  // A command created with a parent is added to it and owned by it, so the bare new leaks nothing.
  // The control itself moves into its command.
  for (auto& c : made) new PlaceCommand(*this, std::move(c), group);
  // Pushing runs the group's redo at once, so the selection is read after it and not before.
  undo_->push(group);
  if (selected_) view_->reveal(selected_->widget().geometry());
}

void DesignerWindow::removeSelection() { removeControls(QString()); }

void DesignerWindow::removeControls(const QString& verb) {
  if (selection_.empty() || runMode()) return;
  // Deleting a single control takes the plain path. Cutting one goes on below, so that its undo
  // step carries the verb.
  if (selection_.size() == 1 && verb.isEmpty()) return remove(selection_.front());
  const std::vector<HostedControl*> gone = inOrder(controls_, selection_);
  const QString v = verb.isEmpty() ? tr("Delete") : verb;
  QStringList names;
  for (HostedControl* c : gone) names << c->name();
  // An undo puts them back selected.
  auto* group = new GroupCommand(*this,
                                 gone.size() == 1 ? tr("%1 %2").arg(v, names.front())
                                                  : tr("%1 %n controls", nullptr, int(gone.size())).arg(v),
                                 names);
  for (HostedControl* c : gone) new PlaceCommand(*this, *c, group);
  undo_->push(group);
}

// Format and order ------------------------------------------------------------

void DesignerWindow::arrange(Arrangement how) {
  if (runMode() || selection_.size() < minimumCount(how)) return;
  std::vector<QRect> rects;
  // Tells designer::arrange which of the rectangles belongs to the current control. Results are
  // matched to controls by index, so rects keeps the order of selection_.
  std::size_t reference = 0;
  for (std::size_t i = 0; i < selection_.size(); ++i) {
    rects.push_back(selection_[i]->widget().geometry());
    if (selection_[i] == selected_) reference = i;
  }
  const std::vector<QRect> to = designer::arrange(how, rects, reference);
  std::vector<std::pair<HostedControl*, QRect>> places;
  for (std::size_t i = 0; i < to.size(); ++i) places.emplace_back(selection_[i], to[i]);
  QString text;
  // The undo text is the menu entry without its mnemonic: "Align &Left" becomes "Align Left".
  // text() returns a copy, so the menu is unaffected.
  for (QAction* a : formatActions_)
    if (a->data().toInt() == static_cast<int>(how)) text = a->text().remove(QLatin1Char('&'));
  setPlaces(places, text);
}

// Ownership moves from controls_ to the sorted list, leaving null in each slot taken; the tests
// for null rely on that. With A, B, C on the form and the names C, A, the result is C, A, B. The
// objects themselves stay put, so pointers in selection_ remain valid.
void DesignerWindow::setOrder(const QStringList& names) {
  std::vector<std::unique_ptr<HostedControl>> sorted;
  for (const QString& n : names)
    for (auto& c : controls_)
      if (c && c->name() == n) sorted.push_back(std::move(c));
  for (auto& c : controls_)
    if (c) sorted.push_back(std::move(c));  // any not named keep their order, in front
  controls_ = std::move(sorted);
  restack();
  refreshChrome();
}

// Raising them in turn leaves the last on top: the order of controls_ is the stacking order from
// back to front.
void DesignerWindow::restack() {
  for (const auto& c : controls_) c->widget().raise();
}

void DesignerWindow::bringToFront() { reorder(true); }
void DesignerWindow::sendToBack() { reorder(false); }

void DesignerWindow::reorder(bool front) {
  if (selection_.empty() || runMode()) return;
  QStringList before, picked, rest;
  for (const auto& c : controls_) {
    before << c->name();
    (isSelected(c.get()) ? picked : rest) << c->name();
  }
  // Both groups keep their inner order. With A, B, C, D and B and D selected, front gives A, C, B,
  // D and back gives B, D, A, C.
  const QStringList after = front ? rest + picked : picked + rest;
  if (after == before) return;
  setOrder(after);
  undo_->push(new OrderCommand(*this, front ? tr("Bring to Front") : tr("Send to Back"), before, after));
}

// Snap and zoom ----------------------------------------------------------------

void DesignerWindow::setSnap(bool on) {
  snap_ = on;
  form_->setGrid(form_->gridStep(), on);
  // Keeps the menu entry in step when snapping is changed from code. Checking it calls setSnap
  // again through its signal, and the comparison ends that round.
  if (QAction* a = action("snap"); a && a->isChecked() != on) a->setChecked(on);
}

bool DesignerWindow::snap() const { return snap_; }
int DesignerWindow::gridStep() const { return form_->gridStep(); }
void DesignerWindow::setGridStep(int pixels) { form_->setGrid(pixels, snap_); }
int DesignerWindow::zoom() const { return view_->zoom(); }
void DesignerWindow::setZoom(int percent) { view_->setZoom(percent); }

// The mouse and the keys on the form ----------------------------------------------

bool DesignerWindow::eventFilter(QObject* watched, QEvent* event) {
  // In run mode the controls get their own mouse and key events, as nothing here intercepts them.
  if (runMode()) return QMainWindow::eventFilter(watched, event);
  const auto type = event->type();
  QWidget& canvas = view_->canvas();
  const bool mouse =
      type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
  // The bare form and the canvas around it share key handling and the rubber band. Returning true
  // keeps the event from the widget.
  if (watched == form_ || watched == &canvas) {
    if (type == QEvent::KeyPress && formKey(static_cast<QKeyEvent*>(event))) return true;
    if (watched == form_ && type == QEvent::Resize) {  // the design's size changed
      hint_->setGeometry(form_->rect());
      fitCanvas();
    }
    if (mouse) return bandMouse(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event));
    return QMainWindow::eventFilter(watched, event);
  }
  auto* w = qobject_cast<QWidget*>(watched);
  // Other widgets count only as direct children of the form; those deeper inside a control are
  // left alone.
  if (!w || w->parentWidget() != form_) return QMainWindow::eventFilter(watched, event);
  // Catches geometry changes from any source, a drag, a command or an undo, so frames and grid
  // need no separate notice.
  if (type == QEvent::Move || type == QEvent::Resize) {
    const auto it = std::find_if(controls_.begin(), controls_.end(), [w](const auto& c) { return &c->widget() == w; });
    if (it != controls_.end()) {
      fitCanvas();
      if (isSelected(it->get())) grid_->reload();
    }
  }
  if (!mouse) return QMainWindow::eventFilter(watched, event);
  return formMouse(w, static_cast<QMouseEvent*>(event));
}

// Handles press, drag and release on one control. Mouse events on a hosted control are swallowed
// here, so it does not react to clicks while being designed.
bool DesignerWindow::formMouse(QWidget* w, QMouseEvent* me) {
  HostedControl* c = nullptr;
  for (const auto& p : controls_)
    if (&p->widget() == w) c = p.get();
  if (!c) return false;
  const auto type = me->type();
  if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
    focusForm();
    if (adds(me->modifiers())) {
      toggleSelected(c);
      // A click that has just taken the control out of the selection must not start dragging it.
      if (!isSelected(c)) return true;
    } else if (!isSelected(c)) {
      select(c);
    } else if (c != selected_) {
      // Pressing a control that is already selected keeps the group together for the drag and just
      // makes this one current.
      setSelection(selection_, c);
    }
    dragging_ = w;
    dragOffset_ = me->position().toPoint();
    dragStart_.clear();
    // Start places are stored by name and looked up again on each move, so an entry whose control
    // can no longer be found is skipped.
    for (HostedControl* s : selection_) dragStart_.emplace_back(s->name(), s->widget().geometry());
    return true;
  }
  if (type == QEvent::MouseMove && dragging_ == w && (me->buttons() & Qt::LeftButton)) {
    QRect start;
    for (const auto& [name, g] : dragStart_)
      if (name == c->name()) start = g;
    // The event position is relative to the control, which moves during the drag; mapping through
    // its present place gives the pointer's position on the form.
    QPoint to = w->mapToParent(me->position().toPoint()) - dragOffset_;
    if (snap_ && !(me->modifiers() & Qt::AltModifier)) to = designer::snap(to, form_->gridStep());
    to.setX(std::clamp(to.x(), 0, std::max(0, form_->width() - 8)));
    to.setY(std::clamp(to.y(), 0, std::max(0, form_->height() - 8)));
    // Snapping and limits apply to the control under the pointer, and the others take the same
    // distance. If it goes from x = 40 to 0, one at 50 ends at 10 and one at 10 at -30, so the
    // spacing holds even past the form's edge.
    const QPoint delta = to - start.topLeft();
    for (const auto& [name, g] : dragStart_)
      if (HostedControl* s = find(name); s && s->widget().pos() != g.topLeft() + delta)
        s->widget().move(g.topLeft() + delta);
    return true;
  }
  if (type == QEvent::MouseButtonRelease && dragging_ == w) {
    // Cleared before fitCanvas so that the canvas may shrink again.
    dragging_ = nullptr;
    fitCanvas();
    // Compares with the start places, so a click without movement leaves no undo step.
    std::vector<std::pair<HostedControl*, QRect>> moved;
    for (const auto& [name, g] : dragStart_)
      if (HostedControl* s = find(name); s && s->widget().geometry() != g) moved.emplace_back(s, g);
    dragStart_.clear();
    if (moved.size() == 1) {
      undo_->push(new GeometryCommand(*this, *moved[0].first, moved[0].second, moved[0].first->widget().geometry(),
                                      true));
    } else if (!moved.empty()) {
      // Several moved controls become children of one group, so that a single undo returns them
      // all.
      QStringList names;
      for (const auto& m : moved) names << m.first->name();
      auto* group = new GroupCommand(*this, tr("Move %n controls", nullptr, int(moved.size())), names);
      for (const auto& [s, g] : moved) new GeometryCommand(*this, *s, g, s->widget().geometry(), true, {}, group);
      undo_->push(group);
    }
    return true;
  }
  return true;
}

bool DesignerWindow::bandMouse(QWidget* w, QMouseEvent* me) {
  QWidget& canvas = view_->canvas();
  // Events come from the form or the canvas; both are brought to canvas coordinates, in which the
  // band is drawn.
  const QPoint at = w == &canvas ? me->position().toPoint() : w->mapTo(&canvas, me->position().toPoint());
  const auto type = me->type();
  if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
    focusForm();
    if (!adds(me->modifiers())) select(nullptr);
    banding_ = true;
    bandStart_ = at;
    band_->setGeometry(QRect(at, QSize(1, 1)));
    return true;
  }
  if (type == QEvent::MouseMove && banding_) {
    const QRect r = QRect(bandStart_, at).normalized();
    band_->setGeometry(r);
    if (r.width() > kDragThreshold || r.height() > kDragThreshold) {
      band_->show();
      band_->raise();
    }
    return true;
  }
  if (type == QEvent::MouseButtonRelease && banding_) {
    banding_ = false;
    const bool shown = band_->isVisible();
    band_->hide();
    if (!shown) return true;  // a click: the selection is already clear
    // Back to form coordinates, since control geometry is relative to the form.
    const QRect r = QRect(bandStart_, at).normalized().translated(-view_->formOffset());
    // The modifiers are read again at release. Controls picked twice are no problem, as
    // setSelection drops duplicates.
    std::vector<HostedControl*> picked = adds(me->modifiers()) ? selection_ : std::vector<HostedControl*>{};
    // Touching a control is enough; the band need not enclose it.
    for (const auto& c : controls_)
      if (c->widget().geometry().intersects(r)) picked.push_back(c.get());
    setSelection(std::move(picked), selected_);
    return true;
  }
  return false;
}

// Returns true for keys it has used; others go on to normal handling.
bool DesignerWindow::formKey(QKeyEvent* ke) {
  // Qt reports Shift+Tab as Backtab, so both keys are handled and either sign of Shift means
  // backwards.
  if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) {
    if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    cycleSelection(ke->key() == Qt::Key_Tab && !(ke->modifiers() & Qt::ShiftModifier));
    return true;
  }
  const int step = ke->modifiers() & Qt::ShiftModifier ? 10 : 1;
  // Arrow keys may carry the keypad modifier, which must not count as a foreign one. Shift is
  // excluded because it selects the step of 10.
  const Qt::KeyboardModifiers others = ke->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  QPoint d;
  switch (ke->key()) {
    case Qt::Key_Left: d = {-step, 0}; break;
    case Qt::Key_Right: d = {step, 0}; break;
    case Qt::Key_Up: d = {0, -step}; break;
    case Qt::Key_Down: d = {0, step}; break;
    default: return false;
  }
  // With Ctrl or Alt held the arrows are not a nudge, which leaves combinations such as
  // Ctrl+Shift+Left to the Format menu.
  if (selection_.empty() || others != Qt::NoModifier) return false;
  moveSelection(d.x(), d.y());
  return true;
}

}  // namespace designer
