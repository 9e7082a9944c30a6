#pragma once
// The designer: a small design environment for the two controls. The user
// places barcode and chart controls on a form (each in a free place), selects
// one or several (click, Ctrl/Shift+click, a rubber band, Ctrl+A, the object
// inspector), moves them with the mouse (snapping to a grid) or the arrow
// keys, resizes the current one by its handles, cuts, copies, pastes and
// duplicates them through the system clipboard, aligns, distributes and sizes
// them, brings them to the front or sends them to the back, sets their
// properties in the grid (through the controls' setters, so a barcode
// refreshes at design time), undoes and redoes every such step, zooms and
// scrolls the form, switches between Design and Run (the container's
// user-mode flag), saves and opens design files (JSON, saved atomically), and
// opens the chart's about box from the Help menu. The grid shows the values
// as they are after every paint and setter (for several controls, the ones
// they share); the status bar shows the warnings the command line would print
// for the current barcode.

#include <QMainWindow>
#include <QPointer>
#include <any>
#include <functional>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "apps/designer/arrange.h"
#include "apps/designer/hosted_control.h"
#include "apps/designer/property_grid.h"
#include "qt/frm_about.h"
#include "qt/qt_container.h"

class QAction;
class QKeyEvent;
class QKeySequence;
class QMouseEvent;
class QLabel;
class QMenu;
class QRubberBand;
class QSplitter;
class QToolBar;
class QUndoStack;

namespace designer {

class FormView;
class FormWidget;
class LabelSetup;
class ObjectInspector;
class SelectionFrame;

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

  // The selection: the controls in the order they were picked, and the
  // current one among them (the grid's, the handles', the one alignments
  // follow). select() makes `control` the only one (nullptr: none).
  void select(HostedControl* control);
  HostedControl* selected() const { return selected_; }
  const std::vector<HostedControl*>& selection() const { return selection_; }
  bool isSelected(const HostedControl* control) const;
  // `current` nullptr: the last of `controls`.
  void setSelection(std::vector<HostedControl*> controls, HostedControl* current = nullptr);
  // Ctrl+click: adds the control, or takes it out of the selection.
  void toggleSelected(HostedControl* control);
  void selectAll();

  // The clipboard (the system's, with the designer's own MIME type) and
  // duplicating; each is one undoable step. A paste lands 10 px right of and
  // below where the controls were copied from, and selects what it placed.
  void copy();
  void cut();
  void paste();
  void duplicate();
  // Deletes the selection as one step.
  void removeSelection();

  // The Format menu, as one step each; and the stacking order, which is
  // the design file's order.
  void arrange(Arrangement how);
  void bringToFront();
  void sendToBack();
  // Puts the controls in the order of `names` (all of them), back to front.
  void setOrder(const QStringList& names);

  // The snap grid: dragging and resizing with the mouse snap to it unless
  // Alt is held; the form shows its dots while it is on.
  void setSnap(bool on);
  bool snap() const;
  int gridStep() const;
  void setGridStep(int pixels);

  // The form's zoom in percent (25 to 400).
  int zoom() const;
  void setZoom(int percent);
  FormView& view() { return *view_; }
  ObjectInspector& inspector() { return *inspector_; }

  // Tab and Shift+Tab on the form: the next or previous control becomes the
  // only selected one. F6: the focus goes between the form and the grid.
  void cycleSelection(bool forward);
  void toggleFocus();
  void focusForm();

  // The window's actions by their object names ("copy", "alignLeft", ...),
  // for the tests and the toolbar.
  QAction* action(const char* name) const;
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
  // The form took a new size (its label's): the view holds it again.
  void formResized();
  QWidget& form();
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

  // Moves the selected controls by (dx, dy) pixels as one undoable step.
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
  void buildEditActions(QMenu* edit);  // clipboard, selection
  void buildFormatActions();           // Format menu, toolbar, view
  void updateEditActions();
  // An action of the form's, in `menu`, whose key works while the form has
  // the focus.
  QAction* formAction(QMenu* menu, const QString& text, const char* name, const QKeySequence& key,
                      const std::function<void()>& run);
  void removeControls(const QString& verb);  // empty: "Delete"
  void reorder(bool front);
  void updateUndoActions();
  // The first name of the class that no control on the form and none of
  // `taken` has.
  QString freeName(const char* controlClass, const QStringList& taken = {}) const;
  // The first place, left to right and top to bottom, where a control of
  // `size` overlaps no control on the form.
  QPoint freePlace(const QSize& size) const;
  // The grid's edits, as undoable steps: one for all the controls edited.
  void setProperty(const std::vector<HostedControl*>& controls, const PropertyInfo& property,
                   const common::Variant& value);
  void setPlace(HostedControl& control, const QRect& geometry);
  // New places for several controls, as one step named `text`.
  void setPlaces(const std::vector<std::pair<HostedControl*, QRect>>& places, const QString& text);
  void resizeBy(Qt::Edges edges, const QPoint& delta, Qt::KeyboardModifiers modifiers, bool finished);
  // Places controls made from clipboard JSON as one step named `text`.
  void pasteJson(const QByteArray& json, const QPoint& offset, const QString& text);
  // The form keeps the design's controls in its stacking order.
  void restack();
  // The canvas grows to hold every control and its handles.
  void fitCanvas();
  // Design mode's mouse on the form and its controls.
  bool formMouse(QWidget* w, QMouseEvent* me);
  bool bandMouse(QWidget* w, QMouseEvent* me);  // on the empty form or the canvas
  bool formKey(QKeyEvent* ke);
  // What the current state would save for `c`, to tell a paint that changes
  // it (an EAN number completed) from one that does not.
  std::string savedForm(HostedControl& c);
  void noteClean();
  void updateWarnings();
  void fitScreen(QSplitter* split);
  void clearDesign();
  void refreshChrome();  // title, control list, actions, selection frame
  void placeFrame();     // the selection frame and handles around the selected control
  void report(const QString& message);
  bool confirmDiscard();

  // Declared first: the controls report to it until they are gone.
  host::qt::QtContainer container_;
  std::vector<std::unique_ptr<HostedControl>> controls_;
  HostedControl* selected_ = nullptr;
  std::vector<HostedControl*> selection_;
  FormWidget* form_ = nullptr;
  FormView* view_ = nullptr;
  std::vector<SelectionFrame*> frames_;  // one around each selected control
  std::vector<QWidget*> handles_;
  QRubberBand* band_ = nullptr;
  QPoint bandStart_;  // on the canvas
  bool banding_ = false;
  QLabel* hint_ = nullptr;
  PropertyGrid* grid_ = nullptr;
  LabelSetup* labels_ = nullptr;
  ObjectInspector* inspector_ = nullptr;
  QToolBar* formatBar_ = nullptr;
  QLabel* zoomLabel_ = nullptr;
  bool snap_ = true;
  // The saved form of each control when the design was last clean.
  std::map<QString, std::string> clean_;
  // Repeated pastes of the same clipboard go 10 px further each time.
  QByteArray lastPasted_;
  int pasteCount_ = 0;
  QLabel* mode_ = nullptr;      // "Design" or "Run" in the status bar
  QLabel* warnings_ = nullptr;  // the selected barcode's warnings
  QMenu* controlMenu_ = nullptr;
  QAction* aboutAction_ = nullptr;
  QAction* runAction_ = nullptr;
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;
  QUndoStack* undo_ = nullptr;
  QList<QAction*> designOnly_;  // enabled in Design mode only
  QList<QAction*> formatActions_;
  QString path_;
  std::function<void(const QString&)> report_;
  chart::about::UrlOpener opener_ = chart::about::systemOpener();
  // Dragging the selection in Design mode: the control under the mouse, and
  // where every selected control was when the drag began.
  QPointer<QWidget> dragging_;
  QPoint dragOffset_;
  std::vector<std::pair<QString, QRect>> dragStart_;
  // Resizing the selected control by a handle: its geometry when it began.
  QRect resizeStart_;
  std::any resizeState_;
};

// "error N: description", as the messages say it.
QString describe(const common::RuntimeError& e);

}  // namespace designer
