#pragma once
// The designer: a small design environment for the two controls. The user
// places barcode and chart controls on a form (each in a free place), moves
// them with the mouse or the arrow keys, resizes the selected one by its
// handles, sets their properties in the grid (through the controls' setters,
// so a barcode refreshes at design time), undoes and redoes every such step,
// switches between Design and Run (the container's user-mode flag), saves and
// opens design files (JSON, saved atomically), and opens the chart's about
// box from the Help menu. The grid shows the control's values as they are
// after every paint and setter; the status bar shows the warnings the command
// line would print for the selected barcode.

#include <QMainWindow>
#include <QPointer>
#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "apps/designer/hosted_control.h"
#include "apps/designer/property_grid.h"
#include "qt/frm_about.h"
#include "qt/qt_container.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QUndoStack;

namespace designer {

class LabelSetup;

class DesignerWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit DesignerWindow(QWidget* parent = nullptr);
  ~DesignerWindow() override;

  // Places a new control of the class ("LinovarX" or "Stelo") on the form,
  // runs its initialise-properties step and selects it; nullptr in Run mode
  // or for an unknown class.
  // Both are undoable steps.
  HostedControl* insert(const char* controlClass);
  void remove(HostedControl* control);
  void select(HostedControl* control);
  HostedControl* selected() const { return selected_; }
  HostedControl* find(const QString& name) const;
  const std::vector<std::unique_ptr<HostedControl>>& controls() const { return controls_; }

  // Saves the design to `path` atomically; on failure reports the error and
  // keeps the design marked as modified.
  bool saveTo(const QString& path);
  // Replaces the design with the one in `path`; on failure reports the error
  // and keeps the current design.
  bool openFrom(const QString& path);
  void newDesign();
  // The design as it would be saved: every control's store and the form's.
  host::DesignFile designFile();
  const QString& filePath() const { return path_; }
  // Changed since it was opened or saved: undoing back to that point makes
  // it unchanged again.
  bool modified() const;

  void setRunMode(bool run);
  bool runMode() const { return container_.userMode(); }

  // Runs a method of the selected control (the chart's Graph_It, About ...).
  void callMethod(const QString& method);
  // The chart's about box, from the Help menu: the selected chart, or the
  // first chart on the form.
  void aboutChart();

  PropertyGrid& grid() { return *grid_; }
  // The form as labels on paper: its size, sheet, data, export and printing.
  LabelSetup& labels() { return *labels_; }
  QWidget& form() { return *form_; }
  host::qt::QtContainer& container() { return container_; }
  QAction* aboutAction() const { return aboutAction_; }
  QAction* runAction() const { return runAction_; }
  QAction* undoAction() const { return undoAction_; }
  QAction* redoAction() const { return redoAction_; }
  QUndoStack& undoStack() { return *undo_; }
  // The hint an empty form shows, and the warnings in the status bar.
  QLabel& hint() { return *hint_; }
  QLabel& warnings() { return *warnings_; }
  // The resize handle at the given edges of the selected control (Qt::Edges,
  // a corner is two edges); nullptr when nothing is selected.
  QWidget* handle(Qt::Edges edges) const;

  // Moves the selected control by (dx, dy) pixels as one undoable step.
  void moveSelection(int dx, int dy);

  // For the undo steps: a control put on the form at `index` among the
  // controls, or taken off it (its widget hidden, kept by the caller), and
  // the window brought up to date after a step changed `control`.
  void attach(std::unique_ptr<HostedControl> control, std::size_t index);
  std::unique_ptr<HostedControl> detach(HostedControl& control, std::size_t& index);
  void showChanged(HostedControl* control);

  // Where error messages go (a message box unless a test captures them).
  void setErrorReporter(std::function<void(const QString&)> report) { report_ = std::move(report); }
  // What the about box opens its links with.
  void setUrlOpener(chart::about::UrlOpener opener) { opener_ = std::move(opener); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildMenus();
  void installLabels();  // the form's size and sheet, File > Export, Print ...
  void updateUndoActions();
  QString freeName(const char* controlClass) const;
  // The first place, left to right and top to bottom, where a control of
  // `size` overlaps no control on the form.
  QPoint freePlace(const QSize& size) const;
  // The grid's edits, as undoable steps.
  void setProperty(HostedControl& control, const PropertyInfo& property, const common::Variant& value);
  void setPlace(HostedControl& control, const QRect& geometry);
  void resizeBy(Qt::Edges edges, const QPoint& delta, bool finished);
  void updateWarnings();
  void clearDesign();
  void refreshChrome();  // title, control list, actions, selection frame
  void placeFrame();     // the selection frame and handles around the selected control
  void report(const QString& message);
  bool confirmDiscard();

  // Declared first: the controls report to it until they are gone.
  host::qt::QtContainer container_;
  std::vector<std::unique_ptr<HostedControl>> controls_;
  HostedControl* selected_ = nullptr;
  QWidget* form_ = nullptr;
  QWidget* frame_ = nullptr;  // dashed frame around the selected control
  std::vector<QWidget*> handles_;
  QLabel* hint_ = nullptr;
  PropertyGrid* grid_ = nullptr;
  LabelSetup* labels_ = nullptr;
  QComboBox* list_ = nullptr;
  QLabel* mode_ = nullptr;      // "Design" or "Run" in the status bar
  QLabel* warnings_ = nullptr;  // the selected barcode's warnings
  QMenu* controlMenu_ = nullptr;
  QAction* aboutAction_ = nullptr;
  QAction* runAction_ = nullptr;
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;
  QUndoStack* undo_ = nullptr;
  QList<QAction*> designOnly_;
  QString path_;
  std::function<void(const QString&)> report_;
  chart::about::UrlOpener opener_ = chart::about::systemOpener();
  // Dragging a control in Design mode.
  QPointer<QWidget> dragging_;
  QPoint dragOffset_;
  QRect dragStart_;
  // Resizing the selected control by a handle: its geometry when it began.
  QRect resizeStart_;
  std::any resizeState_;
};

}  // namespace designer
