// The menus, toolbar and keys of the designer window's form editing
// (form_edit.cpp): Edit's clipboard and selection, Format, View's zoom, and
// which of them the selection enables.

#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "apps/designer/designer_window.h"
#include "apps/designer/form_view.h"

namespace designer {

// Finds an action by its object name and returns null if there is none yet, which is why callers
// test the result.
QAction* DesignerWindow::action(const char* name) const {
  return findChild<QAction*>(QString::fromLatin1(name));
}

// Adds an entry to the menu and ties its key to the form. The object name is what
// updateEditActions looks up, so renaming an action here without changing it there leaves its
// enabled state untouched.
QAction* DesignerWindow::formAction(QMenu* menu, const QString& text, const char* name, const QKeySequence& key,
                                    const std::function<void()>& run) {
  QAction* a = menu->addAction(text, this, run);
  a->setObjectName(QString::fromLatin1(name));
  a->setShortcut(key);
  // These keys act on the form only while it has the focus: in the grid,
  // Delete, Ctrl+C and the arrows edit the text.
  a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // With this shortcut context a key works for the widgets the action has been added to. The menu
  // entry alone would not make it fire while the form has the focus.
  view_->canvas().addAction(a);
  view_->addAction(a);
  return a;
}

void DesignerWindow::buildEditActions(QMenu* edit) {
  edit->addSeparator();
  formAction(edit, tr("Cu&t"), "cut", QKeySequence::Cut, [this] { cut(); });
  formAction(edit, tr("&Copy"), "copy", QKeySequence::Copy, [this] { copy(); });
  formAction(edit, tr("&Paste"), "paste", QKeySequence::Paste, [this] { paste(); });
  formAction(edit, tr("D&uplicate"), "duplicate", QKeySequence(Qt::CTRL | Qt::Key_D), [this] { duplicate(); });
  formAction(edit, tr("&Delete control"), "delete", QKeySequence::Delete, [this] { removeSelection(); });
  edit->addSeparator();
  formAction(edit, tr("Select &All"), "selectAll", QKeySequence::SelectAll, [this] { selectAll(); });
  formAction(edit, tr("Select &None"), "selectNone", QKeySequence(Qt::Key_Escape), [this] { select(nullptr); });
  edit->addSeparator();
  // Made without formAction on purpose of scope: F6 has to work from the grid as well, so it keeps
  // the default window-wide context.
  QAction* a = edit->addAction(tr("Switch Between &Form and Grid"), this, &DesignerWindow::toggleFocus);
  a->setObjectName(QStringLiteral("toggleFocus"));
  a->setShortcut(Qt::Key_F6);
}

void DesignerWindow::buildFormatActions() {
  QMenu* format = menuBar()->addMenu(tr("F&ormat"));
  formatBar_ = addToolBar(tr("Format"));
  formatBar_->setObjectName(QStringLiteral("formatToolBar"));
  // One row per arrangement; the order of the table is the order in the menu and on the toolbar.
  struct Row {
    Arrangement how;
    const char* text;
    const char* brief;  // on the toolbar
    const char* name;
    QKeySequence key;
  };
  const Row rows[] = {
      {Arrangement::AlignLeft, "Align &Left", "Left", "alignLeft", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left)},
      {Arrangement::AlignCentres, "Align &Centres", "Centres", "alignCentres",
       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
      {Arrangement::AlignRight, "Align &Right", "Right", "alignRight",
       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right)},
      {Arrangement::AlignTop, "Align &Top", "Top", "alignTop", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up)},
      {Arrangement::AlignMiddles, "Align &Middles", "Middles", "alignMiddles",
       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)},
      {Arrangement::AlignBottom, "Align &Bottom", "Bottom", "alignBottom",
       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down)},
      {Arrangement::DistributeHorizontally, "Distribute &Horizontally", "Across", "distributeHorizontally",
       QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H)},
      {Arrangement::DistributeVertically, "Distribute &Vertically", "Down", "distributeVertically",
       QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V)},
      {Arrangement::SameWidth, "Same &Width", "Width", "sameWidth", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W)},
      {Arrangement::SameHeight, "Same H&eight", "Height", "sameHeight", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E)},
      {Arrangement::SameSize, "Same &Size", "Size", "sameSize", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S)},
  };
  for (const Row& r : rows) {
    // A separator before each of these three splits the eleven rows into groups of 3, 3, 2 and 3.
    if (r.how == Arrangement::AlignTop || r.how == Arrangement::DistributeHorizontally ||
        r.how == Arrangement::SameWidth) {
      format->addSeparator();
      formatBar_->addSeparator();
    }
    // The lambda outlives the local table, so it captures a copy of the value and not the row.
    const Arrangement how = r.how;
    QAction* a = formAction(format, tr(r.text), r.name, r.key, [this, how] { arrange(how); });
    // The stored number is read back in updateEditActions, for the least number of controls
    // needed, and in arrange, to find the text of the undo step.
    a->setData(static_cast<int>(how));
    a->setIconText(tr(r.brief));
    formatBar_->addAction(a);
    // This list holds the arrangements alone. Bring to Front and Send to Back have no arrangement
    // number and are enabled by name.
    formatActions_ << a;
  }
  format->addSeparator();
  formatBar_->addSeparator();
  QAction* front = formAction(format, tr("Bring to &Front"), "bringToFront",
                              QKeySequence(Qt::CTRL | Qt::Key_BracketRight), [this] { bringToFront(); });
  front->setIconText(tr("Front"));
  QAction* back = formAction(format, tr("Send to Bac&k"), "sendToBack", QKeySequence(Qt::CTRL | Qt::Key_BracketLeft),
                             [this] { sendToBack(); });
  back->setIconText(tr("Back"));
  formatBar_->addAction(front);
  formatBar_->addAction(back);
  format->addSeparator();
  QAction* a = format->addAction(tr("Snap to &Grid"));
  a->setObjectName(QStringLiteral("snap"));
  a->setCheckable(true);
  // Set before the signal is connected, so giving the box its first state does not call setSnap.
  a->setChecked(snap_);
  a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  a->setStatusTip(tr("Dragging snaps to the grid; hold Alt to place freely"));
  connect(a, &QAction::toggled, this, [this](bool on) { setSnap(on); });
  a = format->addAction(tr("Grid S&tep..."), this, [this] {
    bool ok = false;
    const int step = QInputDialog::getInt(this, tr("Snap grid"), tr("Grid step in pixels:"), gridStep(), 2, 100, 1, &ok);
    // Cancelling the dialog leaves ok false and the step as it was. The dialog itself limits the
    // step to 2 to 100 pixels.
    if (ok) setGridStep(step);
  });
  a->setObjectName(QStringLiteral("gridStep"));
  a->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));

  zoomLabel_ = new QLabel(tr("100%"));
  zoomLabel_->setObjectName(QStringLiteral("zoom"));
  statusBar()->addPermanentWidget(zoomLabel_);
  // The label follows the view's signal and not the menu commands, so a zoom change from elsewhere
  // shows too.
  connect(view_, &FormView::zoomChanged, this, [this](int percent) { zoomLabel_->setText(tr("%1%").arg(percent)); });

  QMenu* viewMenu = menuBar()->addMenu(tr("&View"));
  a = viewMenu->addAction(tr("Zoom &In"), view_, &FormView::zoomIn);
  a->setObjectName(QStringLiteral("zoomIn"));
  // On many keyboards plus is Shift and the equals key, so Ctrl with the bare equals key is
  // accepted as well.
  a->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  a = viewMenu->addAction(tr("Zoom &Out"), view_, &FormView::zoomOut);
  a->setObjectName(QStringLiteral("zoomOut"));
  a->setShortcut(QKeySequence::ZoomOut);
  a = viewMenu->addAction(tr("&Actual Size"), this, [this] { setZoom(100); });
  a->setObjectName(QStringLiteral("zoomReset"));
  a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
}

// Brings the enabled states in line with the mode and the selection; it has to run after either
// changes. In run mode all the actions handled here are disabled.
void DesignerWindow::updateEditActions() {
  const bool design = !runMode();
  const std::size_t n = selection_.size();
  for (const char* name : {"cut", "copy", "duplicate", "delete", "bringToFront", "sendToBack"})
    if (QAction* a = action(name)) a->setEnabled(design && n > 0);
  if (QAction* a = action("selectAll")) a->setEnabled(design && !controls_.empty());
  if (QAction* a = action("selectNone")) a->setEnabled(design && n > 0);
  // Paste is enabled without looking at the clipboard; paste() returns quietly when that holds no
  // controls.
  if (QAction* a = action("paste")) a->setEnabled(design);
  // An arrangement that needs three controls, for example, stays disabled while two are selected.
  for (QAction* a : formatActions_)
    a->setEnabled(design && n >= minimumCount(static_cast<Arrangement>(a->data().toInt())));
}

}  // namespace designer
