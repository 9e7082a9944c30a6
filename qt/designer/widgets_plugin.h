#pragma once
// The Qt Designer plugin of the two controls: a custom-widget collection with
// the barcode (host::qt::BarcodeWidget) and the chart (host::qt::ChartWidget)
// in a widget-box group of their own. Qt Designer, Qt Creator's form editor
// and QUiLoader load it from a "designer" folder of the Qt plugin path
// (QT_PLUGIN_PATH for a non-system prefix).
//
// Design mode: Qt Designer calls initialize() with its form editor, and then
// the application's default container is put in design mode, so the
// widgets on a form being designed refresh on every property edit. Widgets
// Qt Designer makes outside a form window (Form > Preview) get a container
// in run mode of the plugin's own, so the preview shows what the program
// shows. QUiLoader never calls initialize(): the widgets it makes stay on
// the run-mode default container.

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <functional>

#include "qt/qt_container.h"

namespace host::qt::designer {

// One of the two widgets, as Qt Designer sees it.
class WidgetInterface final : public QObject, public QDesignerCustomWidgetInterface {
  Q_OBJECT
  Q_INTERFACES(QDesignerCustomWidgetInterface)
 public:
  struct Description {
    QString name;  // the class, with its namespace
    QString includeFile;
    QString toolTip;
    QString whatsThis;
    QString domXml;
    QIcon icon;
    // Makes the widget: on the default container (nullptr) or on `container`.
    std::function<QWidget*(QWidget* parent, QtContainer* container)> create;
  };
  WidgetInterface(Description d, QObject* parent);

  QString name() const override { return d_.name; }
  QString group() const override;
  QString toolTip() const override { return d_.toolTip; }
  QString whatsThis() const override { return d_.whatsThis; }
  QString includeFile() const override { return d_.includeFile; }
  QIcon icon() const override { return d_.icon; }
  bool isContainer() const override { return false; }
  QString domXml() const override { return d_.domXml; }
  QWidget* createWidget(QWidget* parent) override;
  bool isInitialized() const override { return initialized_; }
  void initialize(QDesignerFormEditorInterface* core) override;

 private:
  Description d_;
  bool initialized_ = false;
};

class WidgetsPlugin final : public QObject, public QDesignerCustomWidgetCollectionInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
  Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)
 public:
  explicit WidgetsPlugin(QObject* parent = nullptr);
  QList<QDesignerCustomWidgetInterface*> customWidgets() const override { return widgets_; }

 private:
  QList<QDesignerCustomWidgetInterface*> widgets_;
};

}  // namespace host::qt::designer
