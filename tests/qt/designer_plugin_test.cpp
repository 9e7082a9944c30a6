// The Qt Designer plugin as Qt loads it, from the "designer" folder of
// QT_PLUGIN_PATH (the build tree's, or an installed prefix's when
// scripts/test-install runs this program): QPluginLoader finds the widget
// collection, QUiLoader lists and makes both widgets and builds a form of
// them, properties set by name change what is drawn, zxing-cpp reads the
// barcode and the chart shows its bars in their colours. This program does
// not link the widgets: they come from the plugin.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPluginLoader>
#include <QUiLoader>
#include <QWidget>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <cstdlib>

#include "qt/qt_container.h"
#include "tests/qt/qt_picture.h"
#include "tests/support/decode.h"
#include "tests/support/qt_app.h"

namespace {

// Loads the plugin twice over: directly through QPluginLoader, to check what the collection tells
// a designer, and through QUiLoader, to make widgets and use them. The widgets are reached only as
// QWidget, by class name, property name and method name, so a renamed property or method shows up
// here when the test runs and not when it is built. Drawing is judged from grabbed pixels: the
// barcode is decoded again, and the chart's bars are located by colour.
const char* kBarcode = "host::qt::BarcodeWidget";
const char* kChart = "host::qt::ChartWidget";

struct DesignerPluginTest : ::testing::Test {
  // The application has to exist before a test makes its first widget.
  void SetUp() override { testsupport::offscreenApp("qt_designer_plugin_test"); }
};

// Converting to RGB32 gives the callers one known pixel layout for comparing images and masking
// colours.
QImage shot(QWidget& w) {
  w.show();
  return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(DesignerPluginTest, PluginLoaderFindsTheCollection) {
  const QString folder = qEnvironmentVariable("QT_PLUGIN_PATH") + QStringLiteral("/designer");
  const QStringList files = QDir(folder).entryList({QStringLiteral("*.so")});
  // Exactly one library is required because files[0] is the one loaded; a second would leave it
  // open which was tested. The folder in the message shows where an empty result was looked for.
  ASSERT_EQ(files.size(), 1) << folder.toStdString();
  QPluginLoader loader(folder + QLatin1Char('/') + files[0]);
  QObject* instance = loader.instance();
  ASSERT_NE(instance, nullptr) << loader.errorString().toStdString();
  // The cast gives null when the plugin's root object does not declare the collection interface.
  auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(instance);
  ASSERT_NE(collection, nullptr);
  const auto widgets = collection->customWidgets();
  // The loop below indexes widgets 0 and 1, so a wrong count must stop the test. The order counts
  // too: barcode first, chart second.
  ASSERT_EQ(widgets.size(), 2);
  struct Expected {
    const char* name;
    const char* include;
  };
  const Expected expected[] = {{kBarcode, "linovarx/widget.h"}, {kChart, "stelo/widget.h"}};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(expected[k].name);
    EXPECT_EQ(widgets[k]->name(), expected[k].name);
    EXPECT_EQ(widgets[k]->includeFile(), expected[k].include);
    EXPECT_EQ(widgets[k]->group(), widgets[0]->group());  // a group of their own
    EXPECT_FALSE(widgets[k]->icon().isNull());
    EXPECT_FALSE(widgets[k]->toolTip().isEmpty());
    EXPECT_FALSE(widgets[k]->isContainer());
    EXPECT_TRUE(widgets[k]->domXml().contains(QStringLiteral("class=\"%1\"").arg(expected[k].name)));
    EXPECT_TRUE(widgets[k]->domXml().contains(QStringLiteral("<width>")));
  }
}

TEST_F(DesignerPluginTest, UiLoaderMakesBothWidgetsOnTheRunModeDefaultContainer) {
  QUiLoader loader;
  const QStringList available = loader.availableWidgets();
  EXPECT_TRUE(available.contains(kBarcode));
  EXPECT_TRUE(available.contains(kChart));
  for (const char* cls : {kBarcode, kChart}) {
    // Made without a parent, so the unique_ptr is the sole owner.
    std::unique_ptr<QWidget> w(loader.createWidget(cls));
    ASSERT_NE(w, nullptr) << cls;
    // The meta-object's name shows that the real class was made and not a plain QWidget in its
    // place.
    EXPECT_STREQ(w->metaObject()->className(), cls);
  }
  EXPECT_TRUE(host::qt::defaultContainer().userMode());  // QUiLoader is no designer
}

TEST_F(DesignerPluginTest, PropertiesSetByNameChangeTheDrawingAndTheBarcodeReads) {
  QUiLoader loader;
  std::unique_ptr<QWidget> w(loader.createWidget(kBarcode));
  ASSERT_NE(w, nullptr);
  w->resize(260, 120);
  const QImage before = shot(*w);
  // setProperty returns false for a name the class does not declare, although it then stores a
  // dynamic property, so each result is asserted. The enumerator is given as text and Qt converts
  // it by its key.
  ASSERT_TRUE(w->setProperty("barType", QStringLiteral("EAN13")));
  // Twelve digits, without the check digit. Odd places sum to 17 and even places to 22; 17 + 3 *
  // 22 = 83, and 7 more reach 90, hence the final 7 expected below.
  ASSERT_TRUE(w->setProperty("barcode", QStringLiteral("590123412345")));
  ASSERT_TRUE(w->setProperty("Xsize", 2));
  // The hint is read after the properties are set, since they determine the symbol's size. Images
  // of different sizes also compare unequal, so the decoding is the stronger check of what was
  // drawn.
  w->resize(w->sizeHint());
  const QImage after = shot(*w);
  EXPECT_NE(before, after);
  EXPECT_EQ(w->property("barcode").toString(), "5901234123457");  // completed by the paint
  const auto read = testsupport::decodeZXing(testsupport::toPicture(after), {.formats = "EAN13"});
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].text, "5901234123457");
}

// The mean x of the pixels of `colour` in the left `width` columns; -1 when
// there are fewer than `least`.
double meanX(const QImage& image, QRgb colour, int width, int least) {
  // Only exact colour matches count, so blended edge pixels are left out. With a positive `least`
  // the division never sees a zero count. Matches at x = 10, 11 and 12 give 11.
  long long sum = 0, count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < width; ++x)
      if ((image.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu)) sum += x, ++count;
  return count >= least ? double(sum) / double(count) : -1;
}

TEST_F(DesignerPluginTest, ChartShowsItsBarsInTheirColours) {
  QUiLoader loader;
  std::unique_ptr<QWidget> w(loader.createWidget(kChart));
  ASSERT_NE(w, nullptr);
  const QColor colours[] = {QColor(255, 0, 0), QColor(0, 160, 0), QColor(0, 0, 255)};
  const int values[] = {10, 20, 42};
  // Columns comes first, then CurrentColumn selects, counting from 1, the column that the
  // following Value, BarColour and LegendLabel apply to. Setting CurrentColumn later in the loop
  // would write to the previous column.
  ASSERT_TRUE(w->setProperty("Columns", 3));
  for (int k = 0; k < 3; ++k) {
    ASSERT_TRUE(w->setProperty("CurrentColumn", k + 1));
    ASSERT_TRUE(w->setProperty("Value", values[k]));
    ASSERT_TRUE(w->setProperty("BarColour", colours[k]));
    ASSERT_TRUE(w->setProperty("LegendLabel", QStringLiteral("col %1").arg(k + 1)));
  }
  // Called by name because the class is not linked. The widget lives in this thread, so the call
  // runs directly and has returned before the picture is taken.
  ASSERT_TRUE(QMetaObject::invokeMethod(w.get(), "Graph_It"));
  const QImage image = shot(*w);
  // 2265 twips at 15 per pixel are 151 pixels. The legend repeats the bars' colours, and counting
  // it would pull each mean to the right.
  const int graphWidth = w->width() - 2265 / 15;  // left of the legend box
  // The least count grows with the value, in integer arithmetic: 95 pixels for 10, 190 for 20 and
  // 400 for 42.
  double previous = 0;
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    // Bars of 10, 20 and 42 over a plot about 190 pixels high, each about a
    // third of the plot wide.
    const double x = meanX(image, colours[k].rgb(), graphWidth, 400 * values[k] / 42);
    // Starting from 0, this also fails on the -1 for too few pixels, and otherwise requires the
    // bars to stand in column order from left to right.
    EXPECT_GT(x, previous);
    previous = x;
  }
  EXPECT_LT(previous, graphWidth);
}

TEST_F(DesignerPluginTest, UiLoaderBuildsAFormWithItsProperties) {
  // Each class here must match a name the plugin offers; the header entries serve generated code
  // and are not read by the loader. The enumerators are written with their full scope.
  const QByteArray ui = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Form</class>
 <widget class="QWidget" name="Form">
  <property name="geometry"><rect><x>0</x><y>0</y><width>520</width><height>420</height></rect></property>
  <widget class="host::qt::BarcodeWidget" name="barcode">
   <property name="geometry"><rect><x>0</x><y>0</y><width>300</width><height>140</height></rect></property>
   <property name="barType"><enum>host::qt::BarcodeWidget::BAR39</enum></property>
   <property name="barcode"><string>FORM-1</string></property>
   <property name="barForeColor"><color><red>0</red><green>0</green><blue>128</blue></color></property>
   <property name="Hsize"><double>0.300000000000000</double></property>
   <property name="bartextOnTop"><bool>true</bool></property>
   <property name="barcheckCharacter"><bool>false</bool></property>
  </widget>
  <widget class="host::qt::ChartWidget" name="chart">
   <property name="geometry"><rect><x>0</x><y>150</y><width>486</width><height>266</height></rect></property>
   <property name="Columns"><number>4</number></property>
   <property name="ChartType"><enum>host::qt::ChartWidget::Pie_Chart</enum></property>
   <property name="ShowLegend"><bool>false</bool></property>
  </widget>
 </widget>
 <customwidgets>
  <customwidget><class>host::qt::BarcodeWidget</class><extends>QWidget</extends><header>linovarx/widget.h</header></customwidget>
  <customwidget><class>host::qt::ChartWidget</class><extends>QWidget</extends><header>stelo/widget.h</header></customwidget>
 </customwidgets>
</ui>
)";
  QBuffer buffer;
  // setData works only while the buffer is closed.
  buffer.setData(ui);
  QUiLoader loader;
  // The form owns both child widgets, so the plain pointers found below stay valid just as long as
  // it does.
  std::unique_ptr<QWidget> form(loader.load(&buffer));
  ASSERT_NE(form, nullptr) << loader.errorString().toStdString();
  QWidget* barcode = form->findChild<QWidget*>(QStringLiteral("barcode"));
  QWidget* chart = form->findChild<QWidget*>(QStringLiteral("chart"));
  ASSERT_NE(barcode, nullptr);
  ASSERT_NE(chart, nullptr);
  // BAR39 has the value 0, so this alone could not tell a set property from one left at zero;
  // Pie_Chart below is 1.
  EXPECT_EQ(barcode->property("barType").toInt(), 0);
  EXPECT_EQ(barcode->property("barcode").toString(), "FORM-1");
  EXPECT_EQ(barcode->property("barForeColor").value<QColor>(), QColor(0, 0, 128));
  EXPECT_DOUBLE_EQ(barcode->property("Hsize").toDouble(), 0.3);
  EXPECT_TRUE(barcode->property("bartextOnTop").toBool());
  EXPECT_FALSE(barcode->property("barcheckCharacter").toBool());
  EXPECT_EQ(chart->property("Columns").toInt(), 4);
  EXPECT_EQ(chart->property("ChartType").toInt(), 1);
  EXPECT_FALSE(chart->property("ShowLegend").toBool());
  // grab renders the child although the form itself is not shown. With barcheckCharacter false the
  // reader returns the bare text; a check character in the symbol would appear at its end.
  const auto read = testsupport::decodeZXing(testsupport::toPicture(shot(*barcode)), {.formats = "Code39"});
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].text, "FORM-1");
}

}  // namespace
