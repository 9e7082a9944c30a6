#pragma once
// The designer: a small design environment for the two controls. The user
// places barcode and chart controls on a form, moves them with the mouse,
// sets their properties in the grid (through the controls' setters, so a
// barcode refreshes at design time and change notifications mark the design
// as modified), switches between Design and Run (the container's user-mode
// flag), saves and opens design files (JSON, saved atomically), and opens the
// chart's about box from the Help menu.

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "apps/designer/hosted_control.h"
#include "apps/designer/property_grid.h"
#include "chart/about/frm_about.h"
#include "host/qt/qt_container.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;

namespace designer {

class DesignerWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit DesignerWindow(QWidget* parent = nullptr);
  ~DesignerWindow() override;

  // Places a new control of the class ("LinovarX" or "Stelo") on the form,
  // runs its initialise-properties step and selects it; nullptr in Run mode
  // or for an unknown class.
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
  const QString& filePath() const { return path_; }
  bool modified() const { return container_.modified(); }

  void setRunMode(bool run);
  bool runMode() const { return container_.userMode(); }

  // Runs a method of the selected control (the chart's Graph_It, About ...).
  void callMethod(const QString& method);
  // The chart's about box, from the Help menu: the selected chart, or the
  // first chart on the form.
  void aboutChart();

  PropertyGrid& grid() { return *grid_; }
  QWidget& form() { return *form_; }
  host::qt::QtContainer& container() { return container_; }
  QAction* aboutAction() const { return aboutAction_; }
  QAction* runAction() const { return runAction_; }

  // Where error messages go (a message box unless a test captures them).
  void setErrorReporter(std::function<void(const QString&)> report) { report_ = std::move(report); }
  // What the about box opens its links with.
  void setUrlOpener(chart::about::UrlOpener opener) { opener_ = std::move(opener); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildMenus();
  void adopt(std::unique_ptr<HostedControl> control);
  QString freeName(const char* controlClass) const;
  void clearDesign();
  void refreshChrome();  // title, control list, actions, selection frame
  void placeFrame();     // the selection frame around the selected control
  void report(const QString& message);
  bool confirmDiscard();
  void markModified();

  // Declared first: the controls report to it until they are gone.
  host::qt::QtContainer container_;
  std::vector<std::unique_ptr<HostedControl>> controls_;
  HostedControl* selected_ = nullptr;
  QWidget* form_ = nullptr;
  QWidget* frame_ = nullptr;  // dashed frame around the selected control
  PropertyGrid* grid_ = nullptr;
  QComboBox* list_ = nullptr;
  QLabel* mode_ = nullptr;  // "Design" or "Run" in the status bar
  QMenu* controlMenu_ = nullptr;
  QAction* aboutAction_ = nullptr;
  QAction* runAction_ = nullptr;
  QList<QAction*> designOnly_;
  QString path_;
  std::function<void(const QString&)> report_;
  chart::about::UrlOpener opener_ = chart::about::systemOpener();
  // Dragging a control in Design mode.
  QPointer<QWidget> dragging_;
  QPoint dragOffset_;
  bool dragged_ = false;
};

}  // namespace designer
