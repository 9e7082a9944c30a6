// The widgets as Qt sees them: their Qt properties are the member tables'
// properties, name by name and type by type; change signals fire once per
// change; the setters reach the control through QObject::setProperty and
// style sheets; widgets made with only a parent share the application's
// default container; sizeHint is the barcode's natural size.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <span>
#include <string>

#include "barcode/core/dispatch.h"
#include "chart/dispatch.h"
#include "qt/barcode_widget.h"
#include "qt/chart_widget.h"
#include "tests/support/qt_app.h"

namespace {

using host::PropertyType;
using host::qt::BarcodeWidget;
using host::qt::ChartWidget;

struct WidgetPropertiesTest : ::testing::Test {
  void SetUp() override { testsupport::offscreenApp("qt_widget_properties_test"); }
};

// The Qt type a property of `type` has.
int qtType(PropertyType type) {
  switch (type) {
    case PropertyType::I16:
    case PropertyType::I32: return QMetaType::Int;
    case PropertyType::F64: return QMetaType::Double;
    case PropertyType::Bool:
    case PropertyType::Flag: return QMetaType::Bool;
    case PropertyType::Text: return QMetaType::QString;
    case PropertyType::Font: return QMetaType::QFont;
    case PropertyType::Colour: return QMetaType::QColor;
    case PropertyType::Enum: return -1;  // the enumeration's own type
  }
  return 0;
}

// The properties `mo` declares itself equal the member table's, in slot
// order, each with the Qt type of its row, its enumerators, a WRITE, and a
// NOTIFY signal named after it.
template <class Member>
void expectSameProperties(const QMetaObject& mo, std::span<const Member> members) {
  std::vector<const Member*> rows;
  std::string table, qt;
  for (const auto& m : members)
    if (m.isProperty()) rows.push_back(&m), table += std::string(m.name) + " ";
  for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i) qt += std::string(mo.property(i).name()) + " ";
  ASSERT_EQ(mo.propertyCount() - mo.propertyOffset(), static_cast<int>(rows.size()))
      << "member table: " << table << "\nQt properties: " << qt;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const Member& m = *rows[k];
    const QMetaProperty p = mo.property(mo.propertyOffset() + static_cast<int>(k));
    const std::string name(m.name);
    SCOPED_TRACE(name);
    EXPECT_EQ(p.name(), name);
    EXPECT_TRUE(p.isWritable());
    EXPECT_TRUE(p.isDesignable());
    // The data-bound property is Qt's user property (QDataWidgetMapper's).
    EXPECT_EQ(p.isUser(), m.bound);
    ASSERT_TRUE(p.hasNotifySignal());
    EXPECT_EQ(p.notifySignal().name().toStdString(), name + "Changed");
    if (m.type == PropertyType::Enum) {
      ASSERT_TRUE(p.isEnumType());
      const QMetaEnum e = p.enumerator();
      ASSERT_EQ(e.keyCount(), static_cast<int>(m.enums.size()));
      for (std::size_t i = 0; i < m.enums.size(); ++i) {
        EXPECT_EQ(QString::fromLatin1(e.key(static_cast<int>(i))).toStdU16String(), m.enums[i].name);
        EXPECT_EQ(e.value(static_cast<int>(i)), m.enums[i].value);
      }
    } else {
      EXPECT_FALSE(p.isEnumType());
      EXPECT_EQ(p.metaType().id(), qtType(m.type)) << "Qt type " << p.typeName();
    }
  }
}

TEST_F(WidgetPropertiesTest, QtPropertiesAreTheMemberTablesProperties) {
  expectSameProperties(BarcodeWidget::staticMetaObject, barcode::members());
  expectSameProperties(ChartWidget::staticMetaObject, chart::members());
}

TEST_F(WidgetPropertiesTest, MethodsAreInvokable) {
  for (const char* m : {"paintBarcode()", "calculateSizes()", "saveToBMP(QString)", "UPCEANCheck(QString)",
                        "setSize(double,double)"})
    EXPECT_GE(BarcodeWidget::staticMetaObject.indexOfMethod(m), 0) << m;
  for (const char* m : {"Graph_It()", "Refresh()", "About()"})
    EXPECT_GE(ChartWidget::staticMetaObject.indexOfMethod(m), 0) << m;
  BarcodeWidget w;
  QString check;
  ASSERT_TRUE(QMetaObject::invokeMethod(&w, "UPCEANCheck", Q_RETURN_ARG(QString, check),
                                        Q_ARG(QString, QStringLiteral("590123412345"))));
  EXPECT_EQ(check, "7");  // the check digit of 590123412345
}

TEST_F(WidgetPropertiesTest, SetPropertyReachesTheControlAndSignalsOncePerChange) {
  BarcodeWidget w;
  struct Row {
    const char* name;
    QVariant value;
  };
  QFont font(QStringLiteral("Liberation Serif"));
  font.setPointSizeF(11.5);
  font.setItalic(true);
  const Row rows[] = {
      {"barcode", QStringLiteral("HELLO")},
      {"barType", QVariant::fromValue(BarcodeWidget::EAN13)},
      {"Xsize", 3},
      {"Hsize", 0.3},
      {"bartextOnTop", true},
      {"barUPCEANSupplement5", true},  // a switch the control carries as "True"
      {"barForeColor", QColor(255, 0, 0)},
      {"barFont", font},
      {"barUPCESytem", QVariant::fromValue(BarcodeWidget::cSystem0)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const QMetaProperty p = w.metaObject()->property(w.metaObject()->indexOfProperty(r.name));
    QSignalSpy spy(&w, p.notifySignal());
    ASSERT_TRUE(w.setProperty(r.name, r.value));
    EXPECT_EQ(w.property(r.name), r.value);
    EXPECT_EQ(spy.count(), 1);
    ASSERT_TRUE(w.setProperty(r.name, r.value));  // the same value again: no change
    EXPECT_EQ(spy.count(), 1);
  }
  const auto& s = w.control().state();
  EXPECT_EQ(w.control().barcode(), u"HELLO");
  EXPECT_EQ(s.barType, barcode::EAN13);
  EXPECT_EQ(s.Xsize, 3);
  EXPECT_TRUE(s.barUPCEANSupplement5);
  EXPECT_EQ(s.barForeColor, 0x0000FF);  // 0x00BBGGRR
  EXPECT_EQ(s.barUPCESytem, u"0");
  const common::FontRef f = w.control().barFont();
  EXPECT_EQ(f->name, "Liberation Serif");
  EXPECT_DOUBLE_EQ(f->size, 11.5);
  EXPECT_TRUE(f->italic);
  EXPECT_EQ(w.property("barType").value<BarcodeWidget::tbarType>(), BarcodeWidget::EAN13);
  // A number outside the enumeration is kept, as the control keeps it.
  ASSERT_TRUE(w.setProperty("barType", 99));
  EXPECT_EQ(w.property("barType").toInt(), 99);
  EXPECT_EQ(s.barType, 99);
}

TEST_F(WidgetPropertiesTest, ARefusedValueKeepsThePropertyAndSaysWhy) {
  BarcodeWidget w;
  QSignalSpy changed(&w, &BarcodeWidget::XsizeChanged);
  QSignalSpy failed(&w, &BarcodeWidget::propertyFailed);
  w.setProperty("Xsize", 70000);  // beyond 16 bits
  EXPECT_EQ(w.Xsize(), 1);
  EXPECT_EQ(changed.count(), 0);
  ASSERT_EQ(failed.count(), 1);
  EXPECT_EQ(failed[0][0].toString(), "Xsize");
  EXPECT_EQ(failed[0][1].toInt(), 6);
}

TEST_F(WidgetPropertiesTest, ChartSignalsFollowTheColumnRules) {
  ChartWidget w;
  QSignalSpy columns(&w, &ChartWidget::ColumnsChanged);
  QSignalSpy current(&w, &ChartWidget::CurrentColumnChanged);
  QSignalSpy value(&w, &ChartWidget::ValueChanged);
  w.setCurrentColumn(3);
  EXPECT_EQ(current.count(), 1);
  w.setValue(42);
  EXPECT_EQ(value.count(), 1);
  // Columns moves CurrentColumn back to 1, whose Value differs: each signal
  // once.
  w.setColumns(300);
  EXPECT_EQ(w.Columns(), 255);
  EXPECT_EQ(columns.count(), 1);
  EXPECT_EQ(current.count(), 2);
  EXPECT_EQ(value.count(), 2);
  EXPECT_EQ(w.Value(), 0);
  w.setProperty("ChartType", QStringLiteral("Pie_Chart"));  // by enumerator name, as a .ui file or QSS gives it
  EXPECT_EQ(w.ChartType(), ChartWidget::Pie_Chart);
}

TEST_F(WidgetPropertiesTest, ChartRedrawsOnEditsOnlyAtDesignTime) {
  host::qt::QtContainer design;
  design.setUserMode(false);
  ChartWidget designed(design);
  const int before = designed.picGraph().drawCalls();
  designed.setValue(5);
  EXPECT_GT(designed.picGraph().drawCalls(), before);

  ChartWidget running;  // the default container: run mode
  const int runBefore = running.picGraph().drawCalls();
  running.setValue(5);
  running.setBarColour(Qt::red);
  EXPECT_EQ(running.picGraph().drawCalls(), runBefore);
  running.Graph_It();
  EXPECT_GT(running.picGraph().drawCalls(), runBefore);
}

TEST_F(WidgetPropertiesTest, WidgetsMadeWithAParentShareTheRunModeDefaultContainer) {
  QWidget form;
  auto* a = new BarcodeWidget(&form);
  auto* b = new ChartWidget(&form);
  EXPECT_EQ(&a->container(), &host::qt::defaultContainer());
  EXPECT_EQ(&b->container(), &host::qt::defaultContainer());
  EXPECT_TRUE(host::qt::defaultContainer().userMode());
  EXPECT_EQ(a->parentWidget(), &form);
}

TEST_F(WidgetPropertiesTest, StyleSheetsSetProperties) {
  BarcodeWidget w;
  w.setStyleSheet(QStringLiteral("qproperty-Xsize: 2; qproperty-barForeColor: #0000ff; qproperty-barcode: \"QSS\";"));
  w.ensurePolished();
  EXPECT_EQ(w.Xsize(), 2);
  EXPECT_EQ(w.barForeColor(), QColor(0, 0, 255));
  EXPECT_EQ(w.barcode(), "QSS");
}

TEST_F(WidgetPropertiesTest, SizeHintIsTheNaturalSizeAndALayoutKeepsIt) {
  struct Case {
    const char* name;
    BarcodeWidget::tbarType type;
    const char* text;
    int xsize;
  };
  for (const Case& c : {Case{"ean13", BarcodeWidget::EAN13, "590123412345", 2}, Case{"code39", BarcodeWidget::BAR39, "AB", 1},
                        Case{"postnet", BarcodeWidget::POSTNET, "12345", 1}}) {
    SCOPED_TRACE(c.name);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* w = new BarcodeWidget(&window);
    layout->addWidget(w);
    w->setBarType(c.type);
    w->setBarcode(QString::fromLatin1(c.text));
    w->setXsize(c.xsize);
    window.show();
    window.resize(1, 1);  // a layout does not shrink it below its minimum
    const QSize hint = w->sizeHint();
    EXPECT_EQ(w->minimumSizeHint(), hint);
    EXPECT_EQ(w->size(), hint);
    (void)w->grab();
    // What the paint drew, with the right margin barleftMargin and the
    // bottom margin bartopMargin, fills the widget exactly.
    const auto& s = w->control().state();
    EXPECT_EQ(std::max(w->surface().inkRight(), s.barsymbolEnd - 1) + 1 + s.barleftMargin, hint.width());
    EXPECT_EQ(w->surface().inkBottom() + 1 + s.bartopMargin, hint.height());
  }
}

}  // namespace
