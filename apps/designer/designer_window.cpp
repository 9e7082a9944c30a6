/*
 * Builds the designer's main window and takes a user's action through to the changed form. Edits
 * become commands on `undo_`, which call back into attach, detach and showChanged to change the
 * form and refresh the grid, menus and status bar. `controls_` owns the controls on the form and
 * commands own those taken off; `selection_` and `selected_` merely point to controls, so they
 * must let go before one is destroyed. The undo stack's clean mark decides whether the design is
 * modified, and `clean_` keeps saved texts to notice changes made by painting.
 */
#include "apps/designer/designer_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "apps/designer/commands.h"
#include "apps/designer/form_view.h"
#include "apps/designer/label_setup.h"
#include "apps/designer/object_inspector.h"
#include "common/error.h"
#include "host/json_store.h"
#include "qt/barcode_widget.h"

namespace designer {

namespace {

constexpr QSize kFormSize(720, 480);
const QString kFileFilter = QStringLiteral("Designs (*.json);;All files (*)");

constexpr int kPlaceStep = 8;  // new controls go to multiples of this
constexpr int kPlaceGap = 8;   // and keep this far from the others

}  // namespace

QString describe(const common::RuntimeError& e) {
  return QStringLiteral("error %1: %2").arg(e.number()).arg(QString::fromStdString(e.description()));
}

// Creates the parts in the order they depend on each other: the form before its view, the canvas
// before the handles and the band on it, the undo stack before the menus that connect to it.
DesignerWindow::DesignerWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("designer"));

  form_ = new FormWidget;
  form_->setObjectName(QStringLiteral("Form1"));
  form_->setFixedSize(kFormSize);
  form_->setAutoFillBackground(true);
  QPalette fp = form_->palette();
  fp.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  form_->setPalette(fp);
  form_->setFocusPolicy(Qt::ClickFocus);
  view_ = new FormView(form_);
  // Events of the form, and below of the canvas, pass through this window's eventFilter before the
  // widgets get them.
  form_->installEventFilter(this);
  QWidget& canvas = view_->canvas();
  canvas.installEventFilter(this);
  connect(view_, &FormView::tabPressed, this, &DesignerWindow::cycleSelection);
  hint_ = new QLabel(tr("Insert > LinovarX or Stelo"), form_);
  hint_->setObjectName(QStringLiteral("hint"));
  hint_->setAlignment(Qt::AlignCenter);
  // Clicks on the hint go through to the form beneath it.
  hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
  QPalette hp = hint_->palette();
  hp.setColor(QPalette::WindowText, QColor(0x60, 0x60, 0x60));
  hint_->setPalette(hp);
  QFont hf = hint_->font();
  hf.setPointSizeF(hf.pointSizeF() * 1.5);
  hint_->setFont(hf);
  hint_->setGeometry(form_->rect());
  // Eight handles, one for each corner and side; a corner combines two edges, so dragging it can
  // change both dimensions.
  for (Qt::Edges e : {Qt::Edges(Qt::LeftEdge | Qt::TopEdge), Qt::Edges(Qt::TopEdge),
                      Qt::Edges(Qt::RightEdge | Qt::TopEdge), Qt::Edges(Qt::RightEdge),
                      Qt::Edges(Qt::RightEdge | Qt::BottomEdge), Qt::Edges(Qt::BottomEdge),
                      Qt::Edges(Qt::LeftEdge | Qt::BottomEdge), Qt::Edges(Qt::LeftEdge)}) {
    auto* h = new ResizeHandle(&canvas, e, [this](Qt::Edges edges, const QPoint& d, Qt::KeyboardModifiers m,
                                                  bool done) { resizeBy(edges, d, m, done); });
    h->hide();
    handles_.push_back(h);
  }
  band_ = new QRubberBand(QRubberBand::Rectangle, &canvas);
  band_->hide();
  undo_ = new QUndoStack(this);

  auto* side = new QWidget;
  auto* layout = new QVBoxLayout(side);
  layout->setContentsMargins(4, 4, 4, 4);
  inspector_ = new ObjectInspector;
  grid_ = new PropertyGrid;
  auto* sideSplit = new QSplitter(Qt::Vertical);
  sideSplit->addWidget(inspector_);
  sideSplit->addWidget(grid_);
  sideSplit->setStretchFactor(0, 0);
  sideSplit->setStretchFactor(1, 1);
  sideSplit->setSizes({120, 400});
  layout->addWidget(sideSplit);

  auto* split = new QSplitter;
  split->addWidget(view_);
  split->addWidget(side);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 0);
  setCentralWidget(split);
  // Needs the splitter filled, since it sets the widths of both panes.
  fitScreen(split);
  mode_ = new QLabel;
  mode_->setObjectName(QStringLiteral("mode"));
  statusBar()->addWidget(mode_);
  warnings_ = new QLabel;
  warnings_->setObjectName(QStringLiteral("warnings"));
  statusBar()->addWidget(warnings_, 1);

  // The inspector speaks in names. Those that match no control are dropped, and an unknown current
  // name becomes null.
  connect(inspector_, &ObjectInspector::picked, this, [this](const QStringList& names, const QString& current) {
    std::vector<HostedControl*> picked;
    for (const QString& n : names)
      if (HostedControl* c = find(n)) picked.push_back(c);
    setSelection(std::move(picked), find(current));
    if (selected_) view_->reveal(selected_->widget().geometry());
  });
  grid_->setHandlers(
      [this](const std::vector<HostedControl*>& cs, const PropertyInfo& p, const common::Variant& v) {
        setProperty(cs, p, v);
      },
      [this](const std::vector<std::pair<HostedControl*, QRect>>& places) {
        // An empty text for a single control lets setPlaces push a plain move or resize instead of
        // a group.
        setPlaces(places, places.size() == 1 ? QString() : tr("Place %n controls", nullptr, int(places.size())));
      });
  connect(grid_, &PropertyGrid::failed, this, &DesignerWindow::report);
  // A setter's notice can come from elsewhere than the grid (a method, an
  // undo): the grid shows what the control holds now.
  connect(&container_, &host::qt::QtContainer::changed, this, [this] { grid_->reload(); });
  // Every step of the user's counts as a change, also where the control
  // sends no change notice (bardrawText, BarColour, LegendLabel); undoing
  // back to the saved design makes it unchanged again.
  connect(undo_, &QUndoStack::cleanChanged, this, [this](bool clean) {
    container_.setModified(!clean);
    setWindowModified(!clean);
  });
  connect(undo_, &QUndoStack::indexChanged, this, &DesignerWindow::updateEditActions);

  // Answers for the chart class alone; false tells the container that the request was not handled.
  container_.setAboutHandler([this](std::string_view cls) {
    if (cls != kChartClass) return false;
    chart::about::showAbout(this, opener_);
    return true;
  });

  // The order matters: installLabels adds to the first menu, and setRunMode and refreshChrome use
  // actions, labels and menus made before them.
  buildMenus();
  installLabels();
  setRunMode(false);
  refreshChrome();
}

// This body runs before Qt deletes the child widgets, so the form, the grid and the stack still
// exist while the controls are destroyed.
DesignerWindow::~DesignerWindow() {
  // The undo steps keep the controls that are off the form, and the grid and
  // the selection refer to the controls: let go first.
  undo_->clear();
  grid_->setControl(nullptr);
  selected_ = nullptr;
  selection_.clear();
  controls_.clear();
}

void DesignerWindow::buildMenus() {
  // Shared by Save and Save As, and false when the dialog is cancelled. A name without a suffix
  // gets one: "plan" becomes "plan.json", while "plan.txt" stays.
  auto saveAs = [this] {
    QString p = QFileDialog::getSaveFileName(this, tr("Save design"), path_, kFileFilter);
    if (p.isEmpty()) return false;
    if (QFileInfo(p).suffix().isEmpty()) p += QStringLiteral(".json");
    return saveTo(p);
  };
  QMenu* file = menuBar()->addMenu(tr("&File"));
  QAction* a = file->addAction(tr("&New"), this, [this] {
    if (confirmDiscard()) newDesign();
  });
  a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  a = file->addAction(tr("&Open..."), this, [this] {
    if (!confirmDiscard()) return;
    const QString p = QFileDialog::getOpenFileName(this, tr("Open design"), QFileInfo(path_).path(), kFileFilter);
    if (!p.isEmpty()) openFrom(p);
  });
  a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  // A design that has no path yet is saved through the Save As dialog.
  a = file->addAction(tr("&Save"), this, [this, saveAs] { path_.isEmpty() ? (void)saveAs() : (void)saveTo(path_); });
  a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  a = file->addAction(tr("Save &As..."), this, [saveAs] { (void)saveAs(); });
  a->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  file->addSeparator();
  a = file->addAction(tr("&Quit"), this, &QWidget::close);
  a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  // The stack's own actions would enable themselves in Run mode too.
  undoAction_ = edit->addAction(tr("&Undo"), undo_, &QUndoStack::undo);
  undoAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  redoAction_ = edit->addAction(tr("&Redo"), undo_, &QUndoStack::redo);
  redoAction_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  connect(undo_, &QUndoStack::indexChanged, this, &DesignerWindow::updateUndoActions);
  buildEditActions(edit);

  QMenu* insertMenu = menuBar()->addMenu(tr("&Insert"));
  a = insertMenu->addAction(tr("&LinovarX"), this, [this] { insert(kBarcodeClass); });
  a->setObjectName(QStringLiteral("insertLinovarX"));
  a->setStatusTip(tr("A barcode control"));
  a->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
  // Members of `designOnly_` are switched off by setRunMode while the form runs.
  designOnly_ << a;
  a = insertMenu->addAction(tr("&Stelo"), this, [this] { insert(kChartClass); });
  a->setObjectName(QStringLiteral("insertStelo"));
  a->setStatusTip(tr("A chart control"));
  a->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
  designOnly_ << a;

  buildFormatActions();

  controlMenu_ = menuBar()->addMenu(tr("&Control"));

  QMenu* mode = menuBar()->addMenu(tr("&Mode"));
  runAction_ = mode->addAction(tr("&Run"));
  runAction_->setObjectName(QStringLiteral("run"));
  runAction_->setCheckable(true);
  runAction_->setShortcut(Qt::Key_F5);
  connect(runAction_, &QAction::toggled, this, [this](bool run) { setRunMode(run); });

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  aboutAction_ = help->addAction(tr("&About the chart control..."), this, &DesignerWindow::aboutChart);
  aboutAction_->setShortcut(Qt::Key_F1);
}

// The first menu is File, which buildMenus must have made already.
void DesignerWindow::installLabels() {
  labels_ = new LabelSetup(*this, *form_, [this](const QString& m) { report(m); });
  labels_->installActions(*menuBar()->actions().first()->menu());
  grid_->setFormRows(labels_);
}

void DesignerWindow::formResized() {
  hint_->setGeometry(form_->rect());
  fitCanvas();
}

// Also called by setRunMode, as the mode decides with the stack whether the actions are enabled.
// The texts name the step they would affect.
void DesignerWindow::updateUndoActions() {
  const bool design = !runMode();
  undoAction_->setEnabled(design && undo_->canUndo());
  redoAction_->setEnabled(design && undo_->canRedo());
  undoAction_->setText(undo_->canUndo() ? tr("&Undo %1").arg(undo_->undoText()) : tr("&Undo"));
  redoAction_->setText(undo_->canRedo() ? tr("&Redo %1").arg(undo_->redoText()) : tr("&Redo"));
}

// Finds the lowest free number, counting up from 1. `taken` holds names to avoid besides those on
// the form. The number of a deleted control may be used again: undoing in order takes the newer
// control off before the older returns.
QString DesignerWindow::freeName(const char* controlClass, const QStringList& taken) const {
  for (int n = 1;; ++n) {
    const QString name = QString::fromLatin1(controlClass) + QString::number(n);
    if (!find(name) && !taken.contains(name)) return name;
  }
}

// Scans rows from the top left in steps of 8 for the first spot that keeps the gap. With a 100
// pixel wide control at (16, 16), the next place in that row is x = 128: its widened area ends at
// pixel 123, and 120 still touches it.
QPoint DesignerWindow::freePlace(const QSize& size) const {
  const int margin = 2 * kPlaceStep;
  auto isFree = [&](const QRect& r) {
    for (const auto& c : controls_)
      if (c->widget().geometry().adjusted(-kPlaceGap, -kPlaceGap, kPlaceGap, kPlaceGap).intersects(r)) return false;
    return true;
  };
  for (int y = margin; y + size.height() <= form_->height(); y += kPlaceStep)
    for (int x = margin; x + size.width() <= form_->width(); x += kPlaceStep)
      if (isFree(QRect(QPoint(x, y), size))) return QPoint(x, y);
  // A full form: cascade from the top left corner, as before there was room.
  const int step = static_cast<int>(controls_.size() % 8) * 24;
  // The offset starts over after eight controls; with nine on the form it is 24, which gives (40,
  // 40).
  return QPoint(margin + step, margin + step);
}

// Null in Run mode or for an unknown class. The control is named, set up and placed while hidden;
// pushing the command then runs its redo, which attaches, shows and selects it.
HostedControl* DesignerWindow::insert(const char* controlClass) {
  if (runMode()) return nullptr;
  auto control = makeControl(controlClass, container_, form_);
  if (!control) return nullptr;
  control->setName(freeName(controlClass));
  control->initNew();
  control->widget().hide();
  control->widget().move(freePlace(control->widget().size()));
  // Taken before ownership moves to the command; the pointer stays valid because attach moves the
  // same object into `controls_`.
  HostedControl* placed = control.get();
  undo_->push(new PlaceCommand(*this, std::move(control)));
  form_->setFocus(Qt::OtherFocusReason);
  return placed;
}

void DesignerWindow::remove(HostedControl* control) {
  if (!control || runMode()) return;
  undo_->push(new PlaceCommand(*this, *control));
}

// Takes over the control and puts it on the form at `index`, or at the end when the index is too
// large. It serves new controls, opened ones and those an undo brings back.
void DesignerWindow::attach(std::unique_ptr<HostedControl> control, std::size_t index) {
  QWidget& w = control->widget();
  w.installEventFilter(this);  // installing it again keeps one filter
  // Repainting may change what the grid and the status bar show (the check
  // digit the control completed, the characters it left out).
  if (auto* b = qobject_cast<host::qt::BarcodeWidget*>(&w)) {
    HostedControl* c = control.get();
    // A control that returns after an undo still has its old connection; without this each paint
    // would be handled twice.
    disconnect(b, &host::qt::BarcodeWidget::painted, this, nullptr);
    connect(b, &host::qt::BarcodeWidget::painted, this, [this, c] {
      // A paint that changes what would be saved (an EAN/UPC number the
      // encoder completed) changes the design, also without a step.
      if (undo_->isClean()) {
        // Compares what the control would save now with its text in `clean_`. If they differ, or
        // there is no text, resetClean drops the stack's clean mark, and the design counts as
        // modified until it is saved.
        const auto it = clean_.find(c->name());
        if (it == clean_.end() || it->second != savedForm(*c)) undo_->resetClean();
      }
      if (c != selected_) return;
      grid_->reload();
      updateWarnings();
    });
  }
  w.show();
  controls_.insert(controls_.begin() + static_cast<std::ptrdiff_t>(std::min(index, controls_.size())),
                   std::move(control));
  restack();
}

// Takes the control off the form and gives it to the caller, with its place in `index` for a later
// attach. A control that is not on the form yields null and leaves `index` alone.
std::unique_ptr<HostedControl> DesignerWindow::detach(HostedControl& control, std::size_t& index) {
  if (isSelected(&control)) {
    std::vector<HostedControl*> rest;
    for (HostedControl* c : selection_)
      if (c != &control) rest.push_back(c);
    // The selection lets go while the control is still in the list; the others stay selected, and
    // the current one too unless it is the one leaving.
    setSelection(std::move(rest), selected_ == &control ? nullptr : selected_);
  }
  // Ends a drag of this widget, which is about to leave the form.
  if (dragging_ == &control.widget()) dragging_ = nullptr;
  const auto it = std::find_if(controls_.begin(), controls_.end(), [&](const auto& c) { return c.get() == &control; });
  if (it == controls_.end()) return nullptr;
  index = static_cast<std::size_t>(it - controls_.begin());
  std::unique_ptr<HostedControl> out = std::move(*it);
  controls_.erase(it);
  out->widget().hide();
  return out;
}

// Brings the window up to date after a step. A control already selected keeps the whole selection,
// so a step on one of several does not reduce it to that one; null merely refreshes.
void DesignerWindow::showChanged(HostedControl* control) {
  if (control && !isSelected(control))
    select(control);
  else
    grid_->reload();
  fitCanvas();
  refreshChrome();
  updateWarnings();
}

// Sets the property on all the controls or on none, then records it as one step. The setters run
// here and the commands are made afterwards, which is why PropertyCommand skips its first redo.
void DesignerWindow::setProperty(const std::vector<HostedControl*>& controls, const PropertyInfo& property,
                                 const common::Variant& value) {
  struct Done {
    HostedControl* control;
    common::Variant before;
    std::any state;
  };
  std::vector<Done> done;
  for (HostedControl* c : controls) {
    common::Variant before;
    try {
      before = c->get(property.name);
    } catch (const common::RuntimeError&) {
      // Unreadable now (a chart column out of range): the state puts it back.
    }
    // Taken before the setter runs, so it can also undo what the setter changes besides the
    // property.
    std::any state = c->snapshot();
    try {
      c->set(property.name, value);
    } catch (const common::RuntimeError&) {
      // A refusal leaves no step behind: the controls set so far go back.
      for (auto it = done.rbegin(); it != done.rend(); ++it) {
        try {
          // A failure here is passed over because the restore that follows puts back the whole
          // state.
          it->control->set(property.name, it->before);
        } catch (const common::RuntimeError&) {
        }
        it->control->restore(it->state);
        showChanged(it->control);
      }
      // The refusal goes on to the caller once the earlier controls are back as they were.
      throw;
    }
    done.push_back({c, std::move(before), std::move(state)});
  }
  if (done.empty()) return;
  if (done.size() == 1) {
    Done& d = done.front();
    undo_->push(new PropertyCommand(*this, *d.control, property.name, std::move(d.before), value, std::move(d.state),
                                    d.control->snapshot()));
    return;
  }
  QStringList names;
  for (const Done& d : done) names << d.control->name();
  auto* group = new GroupCommand(*this, tr("Set %1 of %n controls", nullptr, int(done.size()))
                                            .arg(QString::fromStdString(property.name)), names);
  // Not a leak: a command made with a parent belongs to it, and the group runs it with the others.
  for (Done& d : done)
    new PropertyCommand(*this, *d.control, property.name, std::move(d.before), value, std::move(d.state),
                        d.control->snapshot(), group);
  undo_->push(group);
}

void DesignerWindow::setPlace(HostedControl& control, const QRect& geometry) {
  setPlaces({{&control, geometry}}, QString());
}

// Moves and resizes the controls as one step. Nothing has moved when the commands are made;
// pushing them runs their first redo, which sets the geometry.
void DesignerWindow::setPlaces(const std::vector<std::pair<HostedControl*, QRect>>& places, const QString& text) {
  std::vector<std::pair<HostedControl*, QRect>> changes;
  for (const auto& [c, g] : places) {
    // The widget keeps its minimum size (the chart's): the step records the
    // place it will really take.
    QRect to = g;
    // With a minimum of 50 x 40, a wanted 30 x 60 becomes 50 x 60; kMaxSize then limits both
    // sides.
    to.setSize(g.size().expandedTo(c->widget().minimumSize()).boundedTo(QSize(kMaxSize, kMaxSize)));
    // Controls already in place are left out, so a request that changes nothing leaves no undo
    // step.
    if (to != c->widget().geometry()) changes.emplace_back(c, to);
  }
  if (changes.empty()) return;
  auto step = [](DesignerWindow& w, HostedControl& c, const QRect& to, QUndoCommand* parent) {
    const QRect now = c.widget().geometry();
    // A snapshot is taken for a resize alone; the empty value tells GeometryCommand that there is
    // no state to restore.
    std::any state = to.size() != now.size() ? c.snapshot() : std::any();
    return new GeometryCommand(w, c, now, to, false, std::move(state), parent);
  };
  if (changes.size() == 1 && text.isEmpty()) {
    undo_->push(step(*this, *changes.front().first, changes.front().second, nullptr));
    return;
  }
  // The controls given stay selected, also those that kept their places.
  QStringList names;
  for (const auto& p : places) names << p.first->name();
  auto* group = new GroupCommand(*this, text.isEmpty() ? tr("Place %n controls", nullptr, int(changes.size())) : text,
                                 names);
  for (const auto& [c, to] : changes) step(*this, *c, to, group);
  undo_->push(group);
}

// Null for a control that is off the form, which the commands rely on. Names must be unique, as
// the first match wins.
HostedControl* DesignerWindow::find(const QString& name) const {
  for (const auto& c : controls_)
    if (c->name() == name) return c.get();
  return nullptr;
}

// The selection goes first, since it points to controls, then the steps with the controls they
// keep, and last those on the form.
void DesignerWindow::clearDesign() {
  select(nullptr);
  undo_->clear();
  controls_.clear();
  clean_.clear();
  lastPasted_.clear();
}

// Marks the stack clean after the reset, so an untouched new design closes without a question.
void DesignerWindow::newDesign() {
  clearDesign();
  labels_->reset();
  path_.clear();
  undo_->setClean();
  refreshChrome();
}

// The control's saved keys as text, so two states can be compared as strings.
std::string DesignerWindow::savedForm(HostedControl& c) {
  host::JsonStore store;
  c.save(store);
  return store.dump();
}

void DesignerWindow::noteClean() {
  clean_.clear();
  for (const auto& c : controls_) clean_[c->name()] = savedForm(*c);
}

bool DesignerWindow::modified() const { return !undo_->isClean(); }

// Controls are written in the order of `controls_`, and openFrom attaches them in file order, so
// their order survives saving.
host::DesignFile DesignerWindow::designFile() {
  host::DesignFile design;
  labels_->save(design);
  for (const auto& c : controls_) c->save(design.store(c->name().toStdString(), c->controlClass()));
  return design;
}

// The path and the clean mark change after the file is written, so a failed Save As leaves the old
// path and the design still modified.
bool DesignerWindow::saveTo(const QString& path) {
  try {
    designFile().save(path.toStdString());
  } catch (const common::RuntimeError& e) {
    report(tr("Could not save %1: %2").arg(path, describe(e)));
    return false;
  }
  path_ = path;
  undo_->setClean();
  noteClean();
  refreshChrome();
  return true;
}

// The file is read whole before clearDesign runs; one that cannot be read leaves the open design
// as it was. Problems with single controls are reported, and the opening still succeeds.
bool DesignerWindow::openFrom(const QString& path) {
  host::DesignFile design;
  try {
    design = host::DesignFile::load(path.toStdString());
  } catch (const common::RuntimeError& e) {
    report(tr("Could not open %1: %2").arg(path, describe(e)));
    return false;
  }
  clearDesign();
  const QStringList formProblems = labels_->load(design);
  QStringList skipped;
  for (const auto& entry : design.controls()) {
    auto control = makeControl(entry.controlClass, container_, form_);
    const QString name = QString::fromStdString(entry.name);
    // A second control of the same name is left out too, because find and the undo steps tell
    // controls apart by name.
    if (!control || find(name)) {
      skipped << QStringLiteral("%1 (%2)").arg(name, QString::fromStdString(entry.controlClass));
      continue;
    }
    control->setName(name);
    // Keeps the file's own text, set before attach connects the paint check. A barcode that would
    // save something else after its first paint thus marks the design as changed.
    clean_[name] = entry.store.dump();
    host::JsonStore store = entry.store;
    try {
      // A control whose load fails is reported but still placed on the form below.
      control->load(store);
    } catch (const std::exception& e) {
      // Reading skips what does not convert; anything else is the drawing's.
      report(tr("%1: %2").arg(name, QString::fromUtf8(e.what())));
    }
    attach(std::move(control), controls_.size());
  }
  path_ = path;
  // Reading sends change notices; the design is as it was saved.
  undo_->setClean();
  // cleanChanged is sent when the clean state changes, and the stack may have been clean
  // throughout, so both flags are also cleared directly.
  container_.setModified(false);
  setWindowModified(false);
  select(controls_.empty() ? nullptr : controls_.front().get());
  if (!skipped.isEmpty())
    report(tr("%1: controls of a class the designer does not know were left out: %2")
               .arg(path, skipped.join(QStringLiteral(", "))));
  if (!formProblems.isEmpty()) report(tr("%1: %2").arg(path, formProblems.join(QStringLiteral("; "))));
  return true;
}

// Reached from the constructor and from the Run action, and keeps the container, the action and
// the enabled parts in step.
void DesignerWindow::setRunMode(bool run) {
  container_.setUserMode(run);
  // setChecked sends toggled, which calls this method again; the test ends that after one round.
  if (runAction_->isChecked() != run) runAction_->setChecked(run);
  grid_->setEnabled(!run);
  for (QAction* a : designOnly_) a->setEnabled(!run);
  mode_->setText(run ? tr("Run") : tr("Design"));
  for (const auto& c : controls_) c->widget().update();
  updateUndoActions();
  refreshChrome();
}

void DesignerWindow::callMethod(const QString& method) {
  if (!selected_) return;
  try {
    selected_->call(method.toStdString());
  } catch (const common::RuntimeError& e) {
    report(tr("%1.%2: %3").arg(selected_->name(), method, describe(e)));
  }
  // The method may have changed properties, also when it failed, so the grid reads them again.
  grid_->reload();
}

void DesignerWindow::aboutChart() {
  // The current control if it is a chart, otherwise the first chart on the form; without one
  // nothing happens.
  HostedControl* chart = selected_ && QLatin1String(selected_->controlClass()) == kChartClass ? selected_ : nullptr;
  for (const auto& c : controls_)
    if (!chart && QLatin1String(c->controlClass()) == kChartClass) chart = c.get();
  if (!chart) return;
  try {
    chart->call("About");
  } catch (const common::RuntimeError& e) {
    report(tr("%1.About: %2").arg(chart->name(), describe(e)));
  }
}

void DesignerWindow::updateWarnings() {
  QStringList lines;
  // A paint that failed drew only part of the symbol: say why, as the
  // command line does, instead of what that part warned about.
  const auto error = selected_ ? selected_->paintError() : std::nullopt;
  if (error)
    lines << tr("%1: %2").arg(selected_->name(), describe(*error));
  else if (selected_)
    for (const QString& w : selected_->warnings()) lines << tr("%1: warning: %2").arg(selected_->name(), w);
  const QString text = lines.join(QStringLiteral("; "));
  // This runs after each paint of the current barcode, so the label is left alone when its text is
  // the same.
  if (warnings_->text() != text) {
    warnings_->setText(text);
    warnings_->setToolTip(lines.join(QLatin1Char('\n')));
  }
}

// Derives the title, the inspector, the Control menu and the enabled actions from the present
// state, so it can be called after any change without knowing what changed.
void DesignerWindow::refreshChrome() {
  const QString file = path_.isEmpty() ? tr("Untitled") : QFileInfo(path_).fileName();
  // Qt shows the modified mark in place of [*] while setWindowModified is true.
  setWindowTitle(tr("%1[*] - Designer").arg(file));
  setWindowModified(modified());

  inspector_->showControls(controls_, selection_, selected_);

  // The menu is rebuilt for the current control, which also drops the previous control's
  // shortcuts.
  controlMenu_->clear();
  if (selected_) {
    // Ctrl+Alt+1, 2, ... run the current control's methods in their order.
    int key = Qt::Key_1;
    for (const auto& m : selected_->methods()) {
      const QString name = QString::fromStdString(m);
      // The name is copied into the handler, since the loop variable is gone when the action is
      // triggered.
      QAction* a = controlMenu_->addAction(name, this, [this, name] { callMethod(name); });
      // The ninth method gets the last shortcut; further ones are in the menu without a key.
      if (key <= Qt::Key_9) a->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key(key++)));
    }
  }
  controlMenu_->setEnabled(!controlMenu_->isEmpty());
  aboutAction_->setEnabled(std::any_of(controls_.begin(), controls_.end(), [](const auto& c) {
    return QLatin1String(c->controlClass()) == kChartClass;
  }));
  hint_->setVisible(controls_.empty() && !runMode());

  placeFrame();
  updateEditActions();
}

void DesignerWindow::fitScreen(QSplitter* split) {
  // As large as the form and the grid want, but within the screen it opens
  // on (at QT_SCALE_FACTOR=2 a 1600 x 1000 screen has 800 x 500 to offer).
  const QSize wanted(kFormSize.width() + 460, kFormSize.height() + 120);
  const QRect avail = screen() ? screen()->availableGeometry() : QRect(QPoint(0, 0), wanted);
  // The form and side pane ask for 1180 x 600. An 800 x 500 screen allows 736 x 460, so the side
  // gets 294 (two fifths, below its limit of 380) and the form's view 442.
  const QSize size = wanted.boundedTo(avail.size() * 0.92);
  resize(size);
  const int side = std::min(380, size.width() * 2 / 5);
  split->setSizes({size.width() - side, side});
}

// A handler in `report_` takes the message in place of the dialog, which would wait for the user.
void DesignerWindow::report(const QString& message) {
  if (report_)
    report_(message);
  else
    QMessageBox::warning(this, tr("Designer"), message);
}

// True means the caller may drop the design: it was unchanged, the user gave it up, or it has been
// saved. A cancelled dialog or a failed save gives false, so the work stays open.
bool DesignerWindow::confirmDiscard() {
  if (!modified()) return true;
  const auto answer =
      QMessageBox::question(this, tr("Designer"), tr("The design has changed. Save it first?"),
                            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  if (answer == QMessageBox::Cancel) return false;
  if (answer == QMessageBox::Discard) return true;
  if (path_.isEmpty()) {
    QString p = QFileDialog::getSaveFileName(this, tr("Save design"), QString(), kFileFilter);
    if (p.isEmpty()) return false;
    if (QFileInfo(p).suffix().isEmpty()) p += QStringLiteral(".json");
    return saveTo(p);
  }
  return saveTo(path_);
}

// Ignoring the event keeps the window open; Quit comes through here too, as it calls close.
void DesignerWindow::closeEvent(QCloseEvent* event) {
  if (confirmDiscard())
    event->accept();
  else
    event->ignore();
}

}  // namespace designer
