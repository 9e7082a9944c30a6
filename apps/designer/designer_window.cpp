#include "apps/designer/designer_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "apps/designer/commands.h"
#include "apps/designer/label_setup.h"
#include "common/error.h"
#include "host/json_store.h"
#include "qt/barcode_widget.h"

namespace designer {

namespace {

constexpr QSize kFormSize(720, 480);
const QString kFileFilter = QStringLiteral("Designs (*.json);;All files (*)");

// A dashed frame drawn around the selected control; the mouse goes through it.
class SelectionFrame : public QWidget {
 public:
  explicit SelectionFrame(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(QColor(0, 0, 160), 1, Qt::DashLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

// A square on the selection frame; dragging it resizes the selected control
// at its edges.
class ResizeHandle : public QWidget {
 public:
  static constexpr int kSize = 7;
  using Drag = std::function<void(Qt::Edges, const QPoint& delta, bool finished)>;

  ResizeHandle(QWidget* parent, Qt::Edges edges, Drag drag) : QWidget(parent), edges_(edges), drag_(std::move(drag)) {
    resize(kSize, kSize);
    const bool h = edges & (Qt::LeftEdge | Qt::RightEdge), v = edges & (Qt::TopEdge | Qt::BottomEdge);
    const bool falling = edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
    setCursor(h && v ? (falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor) : h ? Qt::SizeHorCursor : Qt::SizeVerCursor);
  }
  Qt::Edges edges() const { return edges_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 160));
    p.fillRect(rect().adjusted(1, 1, -1, -1), Qt::white);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    pressed_ = e->globalPosition().toPoint();
    active_ = true;
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (active_) drag_(edges_, e->globalPosition().toPoint() - pressed_, false);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!active_ || e->button() != Qt::LeftButton) return;
    active_ = false;
    drag_(edges_, e->globalPosition().toPoint() - pressed_, true);
  }

 private:
  Qt::Edges edges_;
  Drag drag_;
  QPoint pressed_;
  bool active_ = false;
};

constexpr int kMaxSize = 4000;  // the largest Width and Height the grid takes
constexpr int kPlaceStep = 8;   // new controls go to multiples of this
constexpr int kPlaceGap = 8;    // and keep this far from the others

QString describe(const common::RuntimeError& e) {
  return QStringLiteral("error %1: %2").arg(e.number()).arg(QString::fromStdString(e.description()));
}

}  // namespace

DesignerWindow::DesignerWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("designer"));

  auto* scroll = new QScrollArea;
  form_ = new QWidget;
  form_->setObjectName(QStringLiteral("Form1"));
  form_->setFixedSize(kFormSize);
  form_->setAutoFillBackground(true);
  QPalette fp = form_->palette();
  fp.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  form_->setPalette(fp);
  form_->installEventFilter(this);
  form_->setFocusPolicy(Qt::ClickFocus);
  scroll->setWidget(form_);
  hint_ = new QLabel(tr("Insert > LinovarX or Stelo"), form_);
  hint_->setObjectName(QStringLiteral("hint"));
  hint_->setAlignment(Qt::AlignCenter);
  hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
  QPalette hp = hint_->palette();
  hp.setColor(QPalette::WindowText, QColor(0x60, 0x60, 0x60));
  hint_->setPalette(hp);
  QFont hf = hint_->font();
  hf.setPointSizeF(hf.pointSizeF() * 1.5);
  hint_->setFont(hf);
  hint_->setGeometry(form_->rect());
  frame_ = new SelectionFrame(form_);
  frame_->hide();
  for (Qt::Edges e : {Qt::Edges(Qt::LeftEdge | Qt::TopEdge), Qt::Edges(Qt::TopEdge),
                      Qt::Edges(Qt::RightEdge | Qt::TopEdge), Qt::Edges(Qt::RightEdge),
                      Qt::Edges(Qt::RightEdge | Qt::BottomEdge), Qt::Edges(Qt::BottomEdge),
                      Qt::Edges(Qt::LeftEdge | Qt::BottomEdge), Qt::Edges(Qt::LeftEdge)}) {
    auto* h = new ResizeHandle(form_, e, [this](Qt::Edges edges, const QPoint& d, bool done) { resizeBy(edges, d, done); });
    h->hide();
    handles_.push_back(h);
  }
  undo_ = new QUndoStack(this);

  auto* side = new QWidget;
  auto* layout = new QVBoxLayout(side);
  layout->setContentsMargins(4, 4, 4, 4);
  list_ = new QComboBox;
  list_->setObjectName(QStringLiteral("controlList"));
  grid_ = new PropertyGrid;
  layout->addWidget(list_);
  layout->addWidget(grid_);

  auto* split = new QSplitter;
  split->addWidget(scroll);
  split->addWidget(side);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 0);
  setCentralWidget(split);
  resize(kFormSize.width() + 420, kFormSize.height() + 80);
  split->setSizes({kFormSize.width() + 24, 380});
  mode_ = new QLabel;
  mode_->setObjectName(QStringLiteral("mode"));
  statusBar()->addWidget(mode_);
  warnings_ = new QLabel;
  warnings_->setObjectName(QStringLiteral("warnings"));
  statusBar()->addWidget(warnings_, 1);

  connect(list_, &QComboBox::activated, this, [this](int i) { select(find(list_->itemText(i))); });
  grid_->setHandlers(
      [this](HostedControl& c, const PropertyInfo& p, const common::Variant& v) { setProperty(c, p, v); },
      [this](HostedControl& c, const QRect& g) { setPlace(c, g); });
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

  container_.setAboutHandler([this](std::string_view cls) {
    if (cls != kChartClass) return false;
    chart::about::showAbout(this, opener_);
    return true;
  });

  buildMenus();
  installLabels();
  setRunMode(false);
  refreshChrome();
}

DesignerWindow::~DesignerWindow() {
  // The undo steps keep the controls that are off the form, and the grid and
  // the selection refer to the controls: let go first.
  undo_->clear();
  grid_->setControl(nullptr);
  selected_ = nullptr;
  controls_.clear();
}

void DesignerWindow::buildMenus() {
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
  edit->addSeparator();
  a = edit->addAction(tr("&Delete control"), this, [this] { remove(selected_); });
  // The key deletes a control only while the form has the focus, not while
  // the grid is being used.
  a->setShortcut(QKeySequence::Delete);
  a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  form_->addAction(a);
  designOnly_ << a;

  QMenu* insertMenu = menuBar()->addMenu(tr("&Insert"));
  a = insertMenu->addAction(tr("&LinovarX"), this, [this] { insert(kBarcodeClass); });
  a->setStatusTip(tr("A barcode control"));
  designOnly_ << a;
  a = insertMenu->addAction(tr("&Stelo"), this, [this] { insert(kChartClass); });
  a->setStatusTip(tr("A chart control"));
  designOnly_ << a;

  controlMenu_ = menuBar()->addMenu(tr("&Control"));

  QMenu* mode = menuBar()->addMenu(tr("&Mode"));
  runAction_ = mode->addAction(tr("&Run"));
  runAction_->setCheckable(true);
  runAction_->setShortcut(Qt::Key_F5);
  connect(runAction_, &QAction::toggled, this, [this](bool run) { setRunMode(run); });

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  aboutAction_ = help->addAction(tr("&About the chart control..."), this, &DesignerWindow::aboutChart);
}

void DesignerWindow::installLabels() {
  labels_ = new LabelSetup(*this, *form_, [this](const QString& m) { report(m); });
  labels_->installActions(*menuBar()->actions().first()->menu());
  for (QAction* a : {labels_->attachAction(), labels_->exportAction(), labels_->previewAction(), labels_->printAction()})
    designOnly_ << a;
  grid_->setFormRows(labels_);
}

void DesignerWindow::updateUndoActions() {
  const bool design = !runMode();
  undoAction_->setEnabled(design && undo_->canUndo());
  redoAction_->setEnabled(design && undo_->canRedo());
  undoAction_->setText(undo_->canUndo() ? tr("&Undo %1").arg(undo_->undoText()) : tr("&Undo"));
  redoAction_->setText(undo_->canRedo() ? tr("&Redo %1").arg(undo_->redoText()) : tr("&Redo"));
}

QString DesignerWindow::freeName(const char* controlClass) const {
  for (int n = 1;; ++n) {
    const QString name = QString::fromLatin1(controlClass) + QString::number(n);
    if (!find(name)) return name;
  }
}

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
  return QPoint(margin + step, margin + step);
}

HostedControl* DesignerWindow::insert(const char* controlClass) {
  if (runMode()) return nullptr;
  auto control = makeControl(controlClass, container_, form_);
  if (!control) return nullptr;
  control->setName(freeName(controlClass));
  control->initNew();
  control->widget().hide();
  control->widget().move(freePlace(control->widget().size()));
  HostedControl* placed = control.get();
  undo_->push(new PlaceCommand(*this, std::move(control)));
  form_->setFocus(Qt::OtherFocusReason);
  return placed;
}

void DesignerWindow::remove(HostedControl* control) {
  if (!control || runMode()) return;
  undo_->push(new PlaceCommand(*this, *control));
}

void DesignerWindow::attach(std::unique_ptr<HostedControl> control, std::size_t index) {
  QWidget& w = control->widget();
  w.installEventFilter(this);  // installing it again keeps one filter
  // Repainting may change what the grid and the status bar show (the check
  // digit the control completed, the characters it left out).
  if (auto* b = qobject_cast<host::qt::BarcodeWidget*>(&w)) {
    HostedControl* c = control.get();
    disconnect(b, &host::qt::BarcodeWidget::painted, this, nullptr);
    connect(b, &host::qt::BarcodeWidget::painted, this, [this, c] {
      if (c != selected_) return;
      grid_->reload();
      updateWarnings();
    });
  }
  w.show();
  controls_.insert(controls_.begin() + static_cast<std::ptrdiff_t>(std::min(index, controls_.size())),
                   std::move(control));
}

std::unique_ptr<HostedControl> DesignerWindow::detach(HostedControl& control, std::size_t& index) {
  if (selected_ == &control) select(nullptr);
  if (dragging_ == &control.widget()) dragging_ = nullptr;
  const auto it = std::find_if(controls_.begin(), controls_.end(), [&](const auto& c) { return c.get() == &control; });
  if (it == controls_.end()) return nullptr;
  index = static_cast<std::size_t>(it - controls_.begin());
  std::unique_ptr<HostedControl> out = std::move(*it);
  controls_.erase(it);
  // Hidden, it keeps its place among the form's children, so putting it back
  // restores its stacking order too.
  out->widget().hide();
  return out;
}

void DesignerWindow::showChanged(HostedControl* control) {
  if (control && control != selected_)
    select(control);
  else
    grid_->reload();
  refreshChrome();
  updateWarnings();
}

void DesignerWindow::setProperty(HostedControl& control, const PropertyInfo& property, const common::Variant& value) {
  common::Variant before;
  try {
    before = control.get(property.name);
  } catch (const common::RuntimeError&) {
    // Unreadable now (a chart column out of range): the state puts it back.
  }
  std::any stateBefore = control.snapshot();
  control.set(property.name, value);  // a refusal leaves no step behind
  undo_->push(new PropertyCommand(*this, control, property.name, std::move(before), value, std::move(stateBefore),
                                  control.snapshot()));
}

void DesignerWindow::setPlace(HostedControl& control, const QRect& geometry) {
  const QRect now = control.widget().geometry();
  if (geometry == now) return;
  std::any state = geometry.size() != now.size() ? control.snapshot() : std::any();
  undo_->push(new GeometryCommand(*this, control, now, geometry, false, std::move(state)));
}

void DesignerWindow::moveSelection(int dx, int dy) {
  if (!selected_ || runMode()) return;
  const QRect g = selected_->widget().geometry();
  QPoint to = g.topLeft() + QPoint(dx, dy);
  // As far as dragging goes: a corner of the control stays on the form.
  to.setX(std::clamp(to.x(), std::min(g.x(), 0), std::max(g.x(), form_->width() - 8)));
  to.setY(std::clamp(to.y(), std::min(g.y(), 0), std::max(g.y(), form_->height() - 8)));
  if (to != g.topLeft()) setPlace(*selected_, QRect(to, g.size()));
}

void DesignerWindow::resizeBy(Qt::Edges edges, const QPoint& d, bool finished) {
  if (!selected_ || runMode()) return;
  QWidget& w = selected_->widget();
  if (resizeStart_.isNull()) {
    resizeStart_ = w.geometry();
    resizeState_ = selected_->snapshot();
  }
  const QRect s = resizeStart_;
  const int minW = std::max(1, w.minimumWidth()), minH = std::max(1, w.minimumHeight());
  QRect r = s;
  if (edges & Qt::LeftEdge) r.setLeft(std::clamp(s.left() + d.x(), s.right() + 1 - kMaxSize, s.right() + 1 - minW));
  if (edges & Qt::RightEdge) r.setRight(std::clamp(s.right() + d.x(), s.left() + minW - 1, s.left() + kMaxSize - 1));
  if (edges & Qt::TopEdge) r.setTop(std::clamp(s.top() + d.y(), s.bottom() + 1 - kMaxSize, s.bottom() + 1 - minH));
  if (edges & Qt::BottomEdge) r.setBottom(std::clamp(s.bottom() + d.y(), s.top() + minH - 1, s.top() + kMaxSize - 1));
  if (r != w.geometry()) w.setGeometry(r);
  if (finished) {
    resizeStart_ = QRect();
    std::any state = std::move(resizeState_);
    resizeState_.reset();
    if (r != s) undo_->push(new GeometryCommand(*this, *selected_, s, r, true, std::move(state)));
  }
}

void DesignerWindow::select(HostedControl* control) {
  selected_ = control;
  grid_->setControl(control);
  refreshChrome();
  updateWarnings();
}

HostedControl* DesignerWindow::find(const QString& name) const {
  for (const auto& c : controls_)
    if (c->name() == name) return c.get();
  return nullptr;
}

void DesignerWindow::clearDesign() {
  select(nullptr);
  undo_->clear();
  controls_.clear();
}

void DesignerWindow::newDesign() {
  clearDesign();
  labels_->reset();
  path_.clear();
  undo_->setClean();
  refreshChrome();
}

bool DesignerWindow::modified() const { return !undo_->isClean(); }

host::DesignFile DesignerWindow::designFile() {
  host::DesignFile design;
  labels_->save(design);
  for (const auto& c : controls_) c->save(design.store(c->name().toStdString(), c->controlClass()));
  return design;
}

bool DesignerWindow::saveTo(const QString& path) {
  try {
    designFile().save(path.toStdString());
  } catch (const common::RuntimeError& e) {
    report(tr("Could not save %1: %2").arg(path, describe(e)));
    return false;
  }
  path_ = path;
  undo_->setClean();
  refreshChrome();
  return true;
}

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
    if (!control || find(name)) {
      skipped << QStringLiteral("%1 (%2)").arg(name, QString::fromStdString(entry.controlClass));
      continue;
    }
    control->setName(name);
    host::JsonStore store = entry.store;
    try {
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
  container_.setModified(false);
  setWindowModified(false);
  select(controls_.empty() ? nullptr : controls_.front().get());
  if (!skipped.isEmpty())
    report(tr("%1: controls of a class the designer does not know were left out: %2")
               .arg(path, skipped.join(QStringLiteral(", "))));
  if (!formProblems.isEmpty()) report(tr("%1: %2").arg(path, formProblems.join(QStringLiteral("; "))));
  return true;
}

void DesignerWindow::setRunMode(bool run) {
  container_.setUserMode(run);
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
  grid_->reload();
}

void DesignerWindow::aboutChart() {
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
  if (warnings_->text() != text) {
    warnings_->setText(text);
    warnings_->setToolTip(lines.join(QLatin1Char('\n')));
  }
}

void DesignerWindow::refreshChrome() {
  const QString file = path_.isEmpty() ? tr("Untitled") : QFileInfo(path_).fileName();
  setWindowTitle(tr("%1[*] - Designer").arg(file));
  setWindowModified(modified());

  list_->clear();
  for (const auto& c : controls_) list_->addItem(c->name());
  list_->setCurrentIndex(selected_ ? list_->findText(selected_->name()) : -1);

  controlMenu_->clear();
  if (selected_) {
    for (const auto& m : selected_->methods()) {
      const QString name = QString::fromStdString(m);
      controlMenu_->addAction(name, this, [this, name] { callMethod(name); });
    }
  }
  controlMenu_->setEnabled(!controlMenu_->isEmpty());
  aboutAction_->setEnabled(std::any_of(controls_.begin(), controls_.end(), [](const auto& c) {
    return QLatin1String(c->controlClass()) == kChartClass;
  }));
  hint_->setVisible(controls_.empty() && !runMode());

  placeFrame();
}

QWidget* DesignerWindow::handle(Qt::Edges edges) const {
  if (!selected_ || runMode()) return nullptr;
  for (QWidget* h : handles_)
    if (static_cast<ResizeHandle*>(h)->edges() == edges) return h;
  return nullptr;
}

void DesignerWindow::placeFrame() {
  if (selected_ && !runMode()) {
    const QRect g = selected_->widget().geometry().adjusted(-3, -3, 3, 3);
    frame_->setGeometry(g);
    frame_->show();
    frame_->raise();
    for (QWidget* w : handles_) {
      const Qt::Edges e = static_cast<ResizeHandle*>(w)->edges();
      const int x = e & Qt::LeftEdge ? g.left() : e & Qt::RightEdge ? g.right() : g.center().x();
      const int y = e & Qt::TopEdge ? g.top() : e & Qt::BottomEdge ? g.bottom() : g.center().y();
      w->move(x - ResizeHandle::kSize / 2, y - ResizeHandle::kSize / 2);
      w->show();
      w->raise();
    }
  } else {
    frame_->hide();
    for (QWidget* w : handles_) w->hide();
  }
}

bool DesignerWindow::eventFilter(QObject* watched, QEvent* event) {
  if (runMode()) return QMainWindow::eventFilter(watched, event);
  const auto type = event->type();
  if (watched == form_ && type == QEvent::MouseButtonPress) {
    select(nullptr);
    form_->setFocus(Qt::MouseFocusReason);
    return false;
  }
  if (watched == form_ && type == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(event);
    const int step = ke->modifiers() & Qt::ShiftModifier ? 10 : 1;
    const Qt::KeyboardModifiers others = ke->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    QPoint d;
    switch (ke->key()) {
      case Qt::Key_Left: d = {-step, 0}; break;
      case Qt::Key_Right: d = {step, 0}; break;
      case Qt::Key_Up: d = {0, -step}; break;
      case Qt::Key_Down: d = {0, step}; break;
      default: return QMainWindow::eventFilter(watched, event);
    }
    if (!selected_ || others != Qt::NoModifier) return QMainWindow::eventFilter(watched, event);
    moveSelection(d.x(), d.y());
    return true;
  }
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || w->parentWidget() != form_ || w == frame_) return QMainWindow::eventFilter(watched, event);
  if ((type == QEvent::Move || type == QEvent::Resize) && selected_ && &selected_->widget() == w) {
    placeFrame();
    grid_->reload();
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
    return QMainWindow::eventFilter(watched, event);
  auto* me = static_cast<QMouseEvent*>(event);
  if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
    for (const auto& c : controls_)
      if (&c->widget() == w && c.get() != selected_) select(c.get());
    form_->setFocus(Qt::MouseFocusReason);
    dragging_ = w;
    dragOffset_ = me->position().toPoint();
    dragStart_ = w->geometry();
    return true;
  }
  if (type == QEvent::MouseMove && dragging_ == w && (me->buttons() & Qt::LeftButton)) {
    QPoint to = w->mapToParent(me->position().toPoint()) - dragOffset_;
    to.setX(std::clamp(to.x(), 0, std::max(0, form_->width() - 8)));
    to.setY(std::clamp(to.y(), 0, std::max(0, form_->height() - 8)));
    if (to != w->pos()) w->move(to);
    return true;
  }
  if (type == QEvent::MouseButtonRelease && dragging_ == w) {
    dragging_ = nullptr;
    for (const auto& c : controls_)
      if (&c->widget() == w && w->geometry() != dragStart_)
        undo_->push(new GeometryCommand(*this, *c, dragStart_, w->geometry(), true));
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void DesignerWindow::report(const QString& message) {
  if (report_)
    report_(message);
  else
    QMessageBox::warning(this, tr("Designer"), message);
}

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

void DesignerWindow::closeEvent(QCloseEvent* event) {
  if (confirmDiscard())
    event->accept();
  else
    event->ignore();
}

}  // namespace designer
