// The designer on the offscreen platform: both controls placed and edited
// through the property grid, saved and opened again; Design and Run; failures
// reported without losing the design; the chart's about box from the menu.

#include <QPushButton>
#include <QTimer>

#include "qt/frm_about.h"
#include "stelo/version.h"
#include "tests/apps/designer/fixture.h"

namespace {

using namespace designer_test;

TEST_F(DesignerTest, SaveAndOpenKeepEverythingTheUserChangedOnBothControls) {
  DesignerWindow w;
  capture(w);
  w.show();
  HostedControl* bc = w.insert("LinovarX");
  ASSERT_NE(bc, nullptr);
  EXPECT_EQ(bc->name(), "LinovarX1");
  editAll(w, {{"Left", "24"}, {"Top", "20"}, {"Width", "330"}, {"Height", "150"},
              {"barleftMargin", "24"}, {"barType", "EAN13"}, {"barcode", "590123412345"}, {"barHeight", "70"}, {"Xsize", "2"},
              {"barBackColor", "&H00E0FFFF&"}, {"barFontColor", "&H00800000&"},
              {"barFont", "Liberation Serif:10:bold"}, {"barUPCEANSupplement2", "True"}, {"barsupplement", "12"},
              {"standAlone", "True"}});

  HostedControl* ch = w.insert("Stelo");
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(ch->name(), "Stelo1");
  editAll(w, {{"Left", "24"}, {"Top", "200"}, {"Width", "480"}, {"Height", "250"}, {"Columns", "4"}});
  const char* labels[] = {"north", "east", "south", "west"};
  const char* colours[] = {"&H000000C0&", "&H0000A000&", "&H00C00000&", "&H0000C0C0&"};
  for (int k = 1; k <= 4; ++k)
    editAll(w, {{"CurrentColumn", QString::number(k)}, {"Value", QString::number(10 * k + 5)},
                {"BarColour", colours[k - 1]}, {"LegendLabel", labels[k - 1]}});
  editAll(w, {{"CurrentColumn", "2"}, {"ChartType", "Bar_Chart"}});
  w.callMethod("Graph_It");
  EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
  EXPECT_TRUE(w.modified());

  const QImage before = shot(w.form());  // paints: EAN-13 completes its check digit
  const QString dir = qEnvironmentVariable("LSK_ARTEFACT_DIR", QDir::tempPath());
  QDir().mkpath(dir);
  EXPECT_TRUE(w.grab().save(dir + "/designer.png"));

  ASSERT_TRUE(w.saveTo(path("design.json")));
  QFile::remove(dir + "/designer.json");
  QFile::copy(path("design.json"), dir + "/designer.json");  // the design beside its screenshot
  EXPECT_FALSE(w.modified());
  EXPECT_FALSE(w.isWindowModified());
  const QStringList barcodeValues = gridValues(w, bc);
  const QStringList chartValues = gridValues(w, ch);
  EXPECT_TRUE(barcodeValues.contains("barcode=5901234123457"));
  EXPECT_TRUE(barcodeValues.contains("barsupplement=12"));
  EXPECT_TRUE(chartValues.contains("Value=25"));  // column 2, current again

  DesignerWindow reopened;
  capture(reopened);
  reopened.show();
  ASSERT_TRUE(reopened.openFrom(path("design.json")));
  EXPECT_FALSE(reopened.modified());
  ASSERT_EQ(reopened.controls().size(), 2u);
  HostedControl* bc2 = reopened.find("LinovarX1");
  HostedControl* ch2 = reopened.find("Stelo1");
  ASSERT_NE(bc2, nullptr);
  ASSERT_NE(ch2, nullptr);
  EXPECT_EQ(gridValues(reopened, bc2), barcodeValues);
  EXPECT_EQ(gridValues(reopened, ch2), chartValues);
  EXPECT_EQ(shot(reopened.form()), before);  // same places, same pictures, columns fed back

  // Saving the reopened design writes the same file.
  reopened.select(nullptr);
  ASSERT_TRUE(reopened.saveTo(path("again.json")));
  EXPECT_EQ(readAll(path("again.json")), readAll(path("design.json")));
  EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
}

TEST_F(DesignerTest, DesignAndRunModesAndGridEdits) {
  DesignerWindow w;
  capture(w);
  w.show();
  HostedControl* bc = w.insert("LinovarX");
  ASSERT_TRUE(w.saveTo(path("d.json")));

  // Design mode: an edit goes through the setter, whose notice marks the design.
  EXPECT_FALSE(w.runMode());
  EXPECT_FALSE(w.container().userMode());
  ASSERT_TRUE(w.grid().edit("barHeight", "33"));
  EXPECT_EQ(w.container().changes().back(), "barHeight");
  EXPECT_TRUE(w.modified());
  EXPECT_TRUE(w.isWindowModified());

  // bardrawText sends no notice; the grid's edit still counts as a change.
  ASSERT_TRUE(w.saveTo(path("d.json")));
  ASSERT_TRUE(w.grid().edit("bardrawText", "False"));
  EXPECT_TRUE(w.modified());

  // A value the setter refuses is reported; the old value stays.
  EXPECT_FALSE(w.grid().edit("barType", "EAN99"));
  EXPECT_FALSE(w.grid().edit("barUPCEANSupplement5", "maybe"));
  EXPECT_FALSE(w.grid().edit("barFont", "Arial:12:wavy"));
  ASSERT_EQ(reported.size(), 3);
  EXPECT_TRUE(reported[0].startsWith("barType: \"EAN99\" was refused")) << reported[0].toStdString();
  EXPECT_EQ(w.grid().value("barType"), "CODE128");
  EXPECT_EQ(w.grid().value("barUPCEANSupplement5"), "False");

  // Dragging moves a control in Design mode (with Alt, off the snap grid).
  QWidget& bw = bc->widget();
  const QPoint start = bw.pos();
  auto send = [&](QEvent::Type t, QPoint at, Qt::MouseButtons held) {
    QMouseEvent e(t, QPointF(at), QPointF(bw.mapToGlobal(at)), Qt::LeftButton, held, Qt::AltModifier);
    QApplication::sendEvent(&bw, &e);
  };
  send(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
  send(QEvent::MouseMove, {40, 25}, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, {40, 25}, Qt::NoButton);
  EXPECT_EQ(bw.pos(), start + QPoint(30, 15));
  EXPECT_EQ(w.grid().value("Left"), QString::number(start.x() + 30));

  // Run mode: the user-mode flag is set; nothing is placed, moved or edited.
  w.runAction()->trigger();
  EXPECT_TRUE(w.runMode());
  EXPECT_TRUE(w.container().userMode());
  EXPECT_FALSE(w.grid().isEnabled());
  EXPECT_EQ(w.insert("Stelo"), nullptr);
  const QPoint running = bw.pos();
  send(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
  send(QEvent::MouseMove, {60, 60}, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, {60, 60}, Qt::NoButton);
  EXPECT_EQ(bw.pos(), running);

  w.runAction()->trigger();
  EXPECT_FALSE(w.container().userMode());
  EXPECT_TRUE(w.grid().isEnabled());
}

TEST_F(DesignerTest, DeleteKeyRemovesAControlOnlyFromTheForm) {
  DesignerWindow w;
  w.show();
  activate(w);
  HostedControl* bc = w.insert("LinovarX");
  w.insert("Stelo");
  w.select(bc);
  w.grid().setFocus();
  QTest::keyClick(&w.grid(), Qt::Key_Delete);  // editing in the grid deletes nothing
  EXPECT_EQ(w.controls().size(), 2u);
  QTest::mouseClick(&bc->widget(), Qt::LeftButton);
  EXPECT_EQ(w.selected(), bc);
  QTest::keyClick(&w.form(), Qt::Key_Delete);
  ASSERT_EQ(w.controls().size(), 1u);
  EXPECT_EQ(w.controls()[0]->name(), "Stelo1");
  EXPECT_EQ(w.selected(), nullptr);
}

TEST_F(DesignerTest, FailedOpenAndSaveAreReportedAndKeepTheDesign) {
  DesignerWindow w;
  capture(w);
  w.insert("Stelo");
  ASSERT_TRUE(w.saveTo(path("good.json")));

  QFile bad(path("bad.json"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("{\"controls\": {\"Stelo1\": ");
  bad.close();
  EXPECT_FALSE(w.openFrom(path("bad.json")));
  ASSERT_EQ(reported.size(), 1);
  EXPECT_TRUE(reported[0].contains("error 321")) << reported[0].toStdString();
  EXPECT_EQ(w.controls().size(), 1u);
  EXPECT_EQ(w.filePath(), path("good.json"));

  EXPECT_FALSE(w.saveTo(path("missing/folder/d.json")));
  ASSERT_EQ(reported.size(), 2);
  EXPECT_TRUE(reported[1].contains("error 76")) << reported[1].toStdString();

  // A control of a class the designer does not know is left out, and said so.
  QFile mixed(path("mixed.json"));
  ASSERT_TRUE(mixed.open(QIODevice::WriteOnly));
  mixed.write(R"({"controls": {"Gauge1": {"class": "Gauge", "properties": {}},
                 "Stelo7": {"class": "Stelo", "properties": {"Columns": 3, "ChartType": 1}}}})");
  mixed.close();
  ASSERT_TRUE(w.openFrom(path("mixed.json")));
  ASSERT_EQ(w.controls().size(), 1u);
  EXPECT_EQ(w.controls()[0]->name(), "Stelo7");
  EXPECT_EQ(w.grid().value("ChartType"), "Pie_Chart");
  ASSERT_EQ(reported.size(), 3);
  EXPECT_TRUE(reported[2].contains("Gauge1 (Gauge)")) << reported[2].toStdString();
}

TEST_F(DesignerTest, HelpMenuShowsTheChartsAboutBox) {
  DesignerWindow w;
  capture(w);
  std::vector<QUrl> opened;
  w.setUrlOpener([&](const QUrl& u) {
    opened.push_back(u);
    return false;  // a failed open changes nothing
  });
  w.show();
  EXPECT_FALSE(w.aboutAction()->isEnabled());  // no chart on the form yet
  w.insert("LinovarX");
  w.insert("Stelo");
  w.insert("LinovarX");  // the chart need not be selected
  ASSERT_TRUE(w.aboutAction()->isEnabled());

  QString version;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<chart::about::frmAbout*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    version = box->label("lblVersion")->text();
    QWidget* url = box->label("lblURL");
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(url->mapToGlobal(QPoint(5, 5))),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(url->mapToGlobal(QPoint(5, 5))),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(url, &press);
    QApplication::sendEvent(url, &release);
    box->cmdClose()->click();
  });
  w.aboutAction()->trigger();
  EXPECT_EQ(version, "Version " STELO_VERSION_STRING);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl(chart::about::kWebAddress));
  EXPECT_TRUE(reported.isEmpty());
}

}  // namespace
