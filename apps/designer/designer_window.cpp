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
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "common/error.h"
#include "host/json_store.h"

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
  frame_ = new SelectionFrame(form_);
  frame_->hide();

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

  connect(list_, &QComboBox::activated, this, [this](int i) { select(find(list_->itemText(i))); });
  connect(grid_, &PropertyGrid::edited, this, [this](const QString&) {
    // The grid's edits are the user's: they count as changes even where the
    // control sends no change notice (bardrawText, BarColour, LegendLabel).
    markModified();
  });
  connect(grid_, &PropertyGrid::failed, this, &DesignerWindow::report);
  connect(&container_, &host::qt::QtContainer::changed, this, [this] { setWindowModified(true); });

  container_.setAboutHandler([this](std::string_view cls) {
    if (cls != kChartClass) return false;
    chart::about::showAbout(this, opener_);
    return true;
  });

  buildMenus();
  setRunMode(false);
  refreshChrome();
}

DesignerWindow::~DesignerWindow() {
  // The grid and the selection refer to the controls: let go first.
  grid_->setControl(nullptr);
  selected_ = nullptr;
  controls_.clear();
}

void DesignerWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  QAction* a = file->addAction(tr("&New"), this, [this] {
    if (confirmDiscard()) newDesign();
  });
  a->setShortcut(QKeySequence::New);
  a = file->addAction(tr("&Open..."), this, [this] {
    if (!confirmDiscard()) return;
    const QString p = QFileDialog::getOpenFileName(this, tr("Open design"), QFileInfo(path_).path(), kFileFilter);
    if (!p.isEmpty()) openFrom(p);
  });
  a->setShortcut(QKeySequence::Open);
  auto saveAs = [this] {
    QString p = QFileDialog::getSaveFileName(this, tr("Save design"), path_, kFileFilter);
    if (p.isEmpty()) return false;
    if (QFileInfo(p).suffix().isEmpty()) p += QStringLiteral(".json");
    return saveTo(p);
  };
  a = file->addAction(tr("&Save"), this, [this, saveAs] { path_.isEmpty() ? (void)saveAs() : (void)saveTo(path_); });
  a->setShortcut(QKeySequence::Save);
  file->addAction(tr("Save &As..."), this, [saveAs] { (void)saveAs(); });
  file->addSeparator();
  a = file->addAction(tr("&Quit"), this, &QWidget::close);
  a->setShortcut(QKeySequence::Quit);

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  a = edit->addAction(tr("&Delete control"), this, [this] { remove(selected_); });
  // The key deletes a control only while the form has the focus, not while
  // the grid is being used.
  a->setShortcut(QKeySequence::Delete);
  a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  form_->addAction(a);
  designOnly_ << a;

  QMenu* insertMenu = menuBar()->addMenu(tr("&Insert"));
  designOnly_ << insertMenu->addAction(tr("&Barcode (LinovarX)"), this, [this] { insert(kBarcodeClass); });
  designOnly_ << insertMenu->addAction(tr("&Chart (Stelo)"), this, [this] { insert(kChartClass); });

  controlMenu_ = menuBar()->addMenu(tr("&Control"));

  QMenu* mode = menuBar()->addMenu(tr("&Mode"));
  runAction_ = mode->addAction(tr("&Run"));
  runAction_->setCheckable(true);
  runAction_->setShortcut(Qt::Key_F5);
  connect(runAction_, &QAction::toggled, this, [this](bool run) { setRunMode(run); });

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  aboutAction_ = help->addAction(tr("&About the chart control..."), this, &DesignerWindow::aboutChart);
}

QString DesignerWindow::freeName(const char* controlClass) const {
  for (int n = 1;; ++n) {
    const QString name = QString::fromLatin1(controlClass) + QString::number(n);
    if (!find(name)) return name;
  }
}

void DesignerWindow::adopt(std::unique_ptr<HostedControl> control) {
  QWidget& w = control->widget();
  w.installEventFilter(this);
  w.show();
  controls_.push_back(std::move(control));
}

HostedControl* DesignerWindow::insert(const char* controlClass) {
  if (runMode()) return nullptr;
  auto control = makeControl(controlClass, container_, form_);
  if (!control) return nullptr;
  control->setName(freeName(controlClass));
  control->initNew();
  // Cascade new controls from the top left corner.
  const int step = static_cast<int>(controls_.size() % 8) * 24;
  control->widget().move(16 + step, 16 + step);
  HostedControl* placed = control.get();
  adopt(std::move(control));
  markModified();
  select(placed);
  return placed;
}

void DesignerWindow::remove(HostedControl* control) {
  if (!control || runMode()) return;
  if (selected_ == control) select(nullptr);
  std::erase_if(controls_, [control](const auto& c) { return c.get() == control; });
  markModified();
  refreshChrome();
}

void DesignerWindow::select(HostedControl* control) {
  selected_ = control;
  grid_->setControl(control);
  refreshChrome();
}

HostedControl* DesignerWindow::find(const QString& name) const {
  for (const auto& c : controls_)
    if (c->name() == name) return c.get();
  return nullptr;
}

void DesignerWindow::clearDesign() {
  select(nullptr);
  controls_.clear();
}

void DesignerWindow::newDesign() {
  clearDesign();
  path_.clear();
  container_.setModified(false);
  setWindowModified(false);
  refreshChrome();
}

bool DesignerWindow::saveTo(const QString& path) {
  try {
    host::DesignFile design;
    for (const auto& c : controls_) c->save(design.store(c->name().toStdString(), c->controlClass()));
    design.save(path.toStdString());
  } catch (const common::RuntimeError& e) {
    report(tr("Could not save %1: %2").arg(path, describe(e)));
    return false;
  }
  path_ = path;
  container_.setModified(false);
  setWindowModified(false);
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
    adopt(std::move(control));
  }
  path_ = path;
  // Reading sends change notices; the design is as it was saved.
  container_.setModified(false);
  setWindowModified(false);
  select(controls_.empty() ? nullptr : controls_.front().get());
  if (!skipped.isEmpty())
    report(tr("%1: controls of a class the designer does not know were left out: %2")
               .arg(path, skipped.join(QStringLiteral(", "))));
  return true;
}

void DesignerWindow::setRunMode(bool run) {
  container_.setUserMode(run);
  if (runAction_->isChecked() != run) runAction_->setChecked(run);
  grid_->setEnabled(!run);
  for (QAction* a : designOnly_) a->setEnabled(!run);
  mode_->setText(run ? tr("Run") : tr("Design"));
  for (const auto& c : controls_) c->widget().update();
  refreshChrome();
}

void DesignerWindow::callMethod(const QString& method) {
  if (!selected_) return;
  try {
    selected_->call(method.toStdString());
  } catch (const common::RuntimeError& e) {
    report(tr("%1.%2: %3").arg(selected_->name(), method, describe(e)));
  }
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

void DesignerWindow::markModified() {
  container_.setModified(true);
  setWindowModified(true);
}

void DesignerWindow::refreshChrome() {
  const QString file = path_.isEmpty() ? tr("Untitled") : QFileInfo(path_).fileName();
  setWindowTitle(tr("%1[*] - Designer").arg(file));
  setWindowModified(container_.modified());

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

  placeFrame();
}

void DesignerWindow::placeFrame() {
  if (selected_ && !runMode()) {
    frame_->setGeometry(selected_->widget().geometry().adjusted(-3, -3, 3, 3));
    frame_->show();
    frame_->raise();
  } else {
    frame_->hide();
  }
}

bool DesignerWindow::eventFilter(QObject* watched, QEvent* event) {
  if (runMode()) return QMainWindow::eventFilter(watched, event);
  const auto type = event->type();
  if (watched == form_ && type == QEvent::MouseButtonPress) {
    select(nullptr);
    return false;
  }
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || w->parentWidget() != form_ || w == frame_) return QMainWindow::eventFilter(watched, event);
  if ((type == QEvent::Move || type == QEvent::Resize) && selected_ && &selected_->widget() == w) placeFrame();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
    return QMainWindow::eventFilter(watched, event);
  auto* me = static_cast<QMouseEvent*>(event);
  if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
    for (const auto& c : controls_)
      if (&c->widget() == w) select(c.get());
    form_->setFocus(Qt::MouseFocusReason);
    dragging_ = w;
    dragOffset_ = me->position().toPoint();
    dragged_ = false;
    return true;
  }
  if (type == QEvent::MouseMove && dragging_ == w && (me->buttons() & Qt::LeftButton)) {
    QPoint to = w->mapToParent(me->position().toPoint()) - dragOffset_;
    to.setX(std::clamp(to.x(), 0, std::max(0, form_->width() - 8)));
    to.setY(std::clamp(to.y(), 0, std::max(0, form_->height() - 8)));
    if (to != w->pos()) {
      w->move(to);
      dragged_ = true;
    }
    return true;
  }
  if (type == QEvent::MouseButtonRelease && dragging_ == w) {
    dragging_ = nullptr;
    if (dragged_) {
      markModified();
      grid_->reload();
    }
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
  if (!container_.modified()) return true;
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
