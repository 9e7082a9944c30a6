#include "qt/designer/widgets_plugin.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "qt/barcode_widget.h"
#include "qt/chart_widget.h"

namespace host::qt::designer {

namespace {

const QString kGroup = QStringLiteral("LinovarX and Stelo");

// Set once Qt Designer's form editor initialised one of the widgets.
bool designing = false;

// The container of the widgets Qt Designer makes outside a form window (its
// preview): run mode, as the program runs them.
QtContainer& previewContainer() {
  static QtContainer* container = [] {
    auto* c = new QtContainer;
    c->setUserMode(true);
    return c;
  }();
  return *container;
}

// Whether `w` is inside a form that Qt Designer is editing.
bool inFormWindow(const QObject* w) {
  for (; w; w = w->parent())
    if (w->inherits("QDesignerFormWindowInterface")) return true;
  return false;
}

// The widget-box icons, drawn: a few bars, a few coloured columns.
QIcon barcodeIcon() {
  QPixmap p(22, 22);
  p.fill(Qt::white);
  QPainter painter(&p);
  int x = 2;
  for (int w : {1, 2, 1, 1, 3, 1, 2, 1, 1, 2}) {
    painter.fillRect(x, 3, w, 16, Qt::black);
    x += w + 1;
  }
  return QIcon(p);
}

QIcon chartIcon() {
  QPixmap p(22, 22);
  p.fill(Qt::white);
  QPainter painter(&p);
  painter.setPen(Qt::black);
  painter.drawLine(2, 2, 2, 19);
  painter.drawLine(2, 19, 20, 19);
  const QColor colours[] = {Qt::red, Qt::darkGreen, Qt::blue, QColor(255, 160, 0)};
  const int heights[] = {9, 14, 6, 12};
  for (int k = 0; k < 4; ++k) painter.fillRect(4 + k * 4, 19 - heights[k], 3, heights[k], colours[k]);
  return QIcon(p);
}

// The widget's entry in a new form: its name in the widget box, its class,
// an object name and its size; texts that are data rather than words to
// translate (the barcode's value) are marked untranslatable, so uic does not
// wrap them in tr().
QString domXml(const QString& display, const QString& cls, const QString& object, int width, int height,
               const QStringList& dataTexts) {
  QString specs;
  for (const QString& p : dataTexts)
    specs += QStringLiteral("    <stringpropertyspecification name=\"%1\" notr=\"true\" type=\"singleline\"/>\n").arg(p);
  return QStringLiteral(
             "<ui language=\"c++\" displayname=\"%1\">\n"
             " <widget class=\"%2\" name=\"%3\">\n"
             "  <property name=\"geometry\">\n"
             "   <rect><x>0</x><y>0</y><width>%4</width><height>%5</height></rect>\n"
             "  </property>\n"
             " </widget>\n"
             " <customwidgets>\n"
             "  <customwidget>\n"
             "   <class>%2</class>\n"
             "   <propertyspecifications>\n%6"
             "   </propertyspecifications>\n"
             "  </customwidget>\n"
             " </customwidgets>\n"
             "</ui>\n")
      .arg(display, cls, object)
      .arg(width)
      .arg(height)
      .arg(specs);
}

}  // namespace

WidgetInterface::WidgetInterface(Description d, QObject* parent) : QObject(parent), d_(std::move(d)) {}

QString WidgetInterface::group() const { return kGroup; }

void WidgetInterface::initialize(QDesignerFormEditorInterface* core) {
  if (initialized_) return;
  initialized_ = true;
  if (core) {
    designing = true;
    defaultContainer().setUserMode(false);
  }
}

QWidget* WidgetInterface::createWidget(QWidget* parent) {
  if (designing && !inFormWindow(parent)) return d_.create(parent, &previewContainer());
  return d_.create(parent, nullptr);
}

WidgetsPlugin::WidgetsPlugin(QObject* parent) : QObject(parent) {
  const QString barcodeTip = QStringLiteral("A barcode: Code 39, Code 93, Code 128, 2 of 5, Codabar, "
                                            "Code 11, MSI, EAN/UPC with add-ons, POSTNET, QR Code, Data Matrix, "
                                            "PDF417, Aztec");
  widgets_.append(new WidgetInterface(
      {QStringLiteral("host::qt::BarcodeWidget"), QStringLiteral("linovarx/widget.h"), barcodeTip,
       QStringLiteral("The LinovarX barcode control. Set barType and barcode; every property of the "
                      "control is a Qt property."),
       domXml(QStringLiteral("Barcode (LinovarX)"), QStringLiteral("host::qt::BarcodeWidget"), QStringLiteral("barcode"),
              260, 120,
              {QStringLiteral("barcode"), QStringLiteral("barsupplement"), QStringLiteral("barCODABARStartChar"),
               QStringLiteral("barCODABARStopChar"), QStringLiteral("barECLevel"), QStringLiteral("barSymbolSize")}),
       barcodeIcon(),
       [](QWidget* parent, QtContainer* c) -> QWidget* {
         return c ? new BarcodeWidget(*c, parent) : new BarcodeWidget(parent);
       }},
      this));
  const QString chartTip = QStringLiteral("A bar or pie chart of up to 255 columns with a legend");
  widgets_.append(new WidgetInterface(
      {QStringLiteral("host::qt::ChartWidget"), QStringLiteral("stelo/widget.h"), chartTip,
       QStringLiteral("The Stelo chart control. Set Columns, then for each column CurrentColumn, Value, "
                      "BarColour and LegendLabel, and call Graph_It()."),
       domXml(QStringLiteral("Chart (Stelo)"), QStringLiteral("host::qt::ChartWidget"), QStringLiteral("chart"), 486, 266,
              {}),
       chartIcon(),
       [](QWidget* parent, QtContainer* c) -> QWidget* {
         return c ? new ChartWidget(*c, parent) : new ChartWidget(parent);
       }},
      this));
}

}  // namespace host::qt::designer
