// The same form three ways: compiled from form.ui by uic (AUTOUIC), loaded
// from form.ui at run time by QUiLoader (through the Qt Designer plugin), and
// written in C++ with the widgets' setters. The program feeds the chart its
// data, checks that the three give the same pixels, and saves the barcode
// and the chart as PNG files in OUT_DIR (default: the current folder).
//
//   QT_PLUGIN_PATH=PREFIX/lib/qt6/plugins qt_form [OUT_DIR]

#include <linovarx/widget.h>
#include <stelo/widget.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QUiLoader>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

#include "ui_form.h"

namespace {

// The chart's data, fed one column at a time through Qt properties, as a
// program does with a chart it got from a .ui file.
void feed(QWidget* chart) {
  const int values[] = {12, 30, 22, 41};
  const QColor colours[] = {QColor(200, 30, 30), QColor(30, 150, 60), QColor(40, 70, 200), QColor(240, 160, 0)};
  const char* labels[] = {"North", "East", "South", "West"};
  for (int k = 0; k < 4; ++k) {
    chart->setProperty("CurrentColumn", k + 1);
    chart->setProperty("Value", values[k]);
    chart->setProperty("BarColour", colours[k]);
    chart->setProperty("LegendLabel", QString::fromLatin1(labels[k]));
  }
  QMetaObject::invokeMethod(chart, "Graph_It");
}

// The form of form.ui, in C++.
std::unique_ptr<QWidget> formInCpp() {
  auto form = std::make_unique<QWidget>();
  form->resize(520, 440);
  auto* layout = new QVBoxLayout(form.get());
  auto* barcode = new host::qt::BarcodeWidget;
  barcode->setObjectName(QStringLiteral("barcode"));
  barcode->setBarForeColor(QColor(0, 0, 128));
  barcode->setBarcode(QStringLiteral("590123412345"));
  barcode->setBarType(host::qt::BarcodeWidget::EAN13);
  barcode->setBarleftMargin(24);
  barcode->setXsize(2);
  barcode->setHsize(0.25);
  barcode->setBarUPCEANSupplement2(true);
  barcode->setBarsupplement(QStringLiteral("12"));
  QFont font(QStringLiteral("Liberation Sans"), 10);
  font.setBold(true);
  barcode->setBarFont(font);
  auto* chart = new host::qt::ChartWidget;
  chart->setObjectName(QStringLiteral("chart"));
  chart->setColumns(4);
  chart->setChartType(host::qt::ChartWidget::Bar_Chart);
  chart->setShowLegend(true);
  layout->addWidget(barcode);
  layout->addWidget(chart);
  return form;
}

struct Shots {
  QImage barcode, chart;
};

Shots shoot(QWidget& form) {
  QWidget* chart = form.findChild<QWidget*>(QStringLiteral("chart"));
  feed(chart);
  form.show();
  QWidget* barcode = form.findChild<QWidget*>(QStringLiteral("barcode"));
  return {barcode->grab().toImage(), chart->grab().toImage()};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

  QWidget compiled;
  Ui::Form ui;
  ui.setupUi(&compiled);
  const Shots fromUic = shoot(compiled);

  QUiLoader loader;
  QFile file(QStringLiteral(QT_FORM_UI));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "qt_form: cannot read %s\n", QT_FORM_UI);
    return 1;
  }
  std::unique_ptr<QWidget> loaded(loader.load(&file));
  if (!loaded || !loaded->findChild<QWidget*>(QStringLiteral("barcode")) ||
      !loaded->findChild<QWidget*>(QStringLiteral("chart"))) {
    std::fprintf(stderr, "qt_form: QUiLoader could not build the form (%s); is QT_PLUGIN_PATH set to the "
                 "plugins folder of the installation?\n", qPrintable(loader.errorString()));
    return 1;
  }
  const Shots fromLoader = shoot(*loaded);

  const std::unique_ptr<QWidget> written = formInCpp();
  const Shots fromCpp = shoot(*written);

  int failures = 0;
  const auto same = [&](const QImage& a, const QImage& b, const char* what) {
    if (a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32)) return;
    std::fprintf(stderr, "qt_form: %s differs (%dx%d and %dx%d)\n", what, a.width(), a.height(), b.width(), b.height());
    ++failures;
  };
  same(fromUic.barcode, fromLoader.barcode, "the barcode from uic and from QUiLoader");
  same(fromUic.barcode, fromCpp.barcode, "the barcode from uic and from C++");
  same(fromUic.chart, fromLoader.chart, "the chart from uic and from QUiLoader");
  same(fromUic.chart, fromCpp.chart, "the chart from uic and from C++");
  if (failures) return 1;
  if (!fromUic.barcode.save(out + QStringLiteral("/form-barcode.png")) ||
      !fromUic.chart.save(out + QStringLiteral("/form-chart.png"))) {
    std::fprintf(stderr, "qt_form: cannot write the pictures in %s\n", qPrintable(out));
    return 1;
  }
  std::printf("qt_form: uic, QUiLoader and C++ give the same pixels (barcode %dx%d, chart %dx%d)\n",
              fromUic.barcode.width(), fromUic.barcode.height(), fromUic.chart.width(), fromUic.chart.height());
  return 0;
}
