// Editing a form the way Qt Designer users do: the clipboard (within a
// window and into another), several controls selected at once, the Format
// menu, the snap grid, the stacking order and the object inspector, a view
// that scrolls and zooms, the keyboard, a window that fits the screen, and
// the small mends (handles of a tiny control, disabled actions, the EAN
// warning, a design its first paint changes, the font dialog, white swatches).

#include <QAbstractButton>
#include <QClipboard>
#include <QFontDialog>
#include <QInputDialog>
#include <QMenuBar>
#include <QEventLoop>
#include <QMimeData>
#include <QProcess>
#include <QScrollBar>
#include <QScreen>
#include <QToolBar>
#include <QTreeWidget>
#include <QUndoStack>
#include <QWheelEvent>
#include <set>

#include "apps/designer/arrange.h"
#include "apps/designer/clipboard.h"
#include "apps/designer/form_view.h"
#include "apps/designer/object_inspector.h"
#include "host/json_store.h"
#include "qt/barcode_widget.h"
#include "tests/apps/designer/fixture.h"

namespace {

using namespace designer_test;
using designer::Arrangement;
using designer::ResizeHandle;

// Barcodes at the given places (form pixels), each placed through the grid.
std::vector<HostedControl*> barcodesAt(DesignerWindow& w, const std::vector<QRect>& places) {
  std::vector<HostedControl*> out;
  for (const QRect& r : places) {
    out.push_back(w.insert("LinovarX"));
    editAll(w, {{"Left", QString::number(r.x())},
                {"Top", QString::number(r.y())},
                {"Width", QString::number(r.width())},
                {"Height", QString::number(r.height())}});
  }
  return out;
}

QRect placeOf(HostedControl* c) { return c->widget().geometry(); }

void key(DesignerWindow& w, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QTest::keyClick(&w.form(), Qt::Key(k), m);
}

TEST_F(DesignerTest, ClipboardCarriesTheControlsDesignIntoThisWindowAndAnother) {
  DesignerWindow w;
  capture(w);
  activate(w);
  HostedControl* bc = w.insert("LinovarX");
  editAll(w, {{"barType", "EAN8"}, {"barcode", "7351353"}, {"barHeight", "44"}});
  HostedControl* ch = w.insert("Stelo");
  editAll(w, {{"Columns", "3"}, {"CurrentColumn", "2"}, {"Value", "42"}});
  w.setSelection({ch, bc});
  w.focusForm();
  const int steps = w.undoStack().count();

  key(w, Qt::Key_C, Qt::ControlModifier);
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasFormat(designer::kControlsMimeType));
  // The design file's JSON of the two, in the form's order.
  const host::DesignFile copied = host::DesignFile::parse(data->data(designer::kControlsMimeType).toStdString());
  ASSERT_EQ(copied.controls().size(), 2u);
  EXPECT_EQ(copied.controls()[0].name, "LinovarX1");
  EXPECT_EQ(copied.controls()[1].controlClass, "Stelo");
  EXPECT_EQ(w.undoStack().count(), steps);  // copying changes nothing

  key(w, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(w.undoStack().count(), steps + 1);
  ASSERT_EQ(w.controls().size(), 4u);
  HostedControl* bc2 = w.find("LinovarX2");
  HostedControl* ch2 = w.find("Stelo2");
  ASSERT_TRUE(bc2 && ch2);
  EXPECT_EQ(placeOf(bc2), placeOf(bc).translated(10, 10));
  EXPECT_EQ(placeOf(ch2), placeOf(ch).translated(10, 10));
  EXPECT_EQ(bc2->get("barcode").toText(), u"7351353");
  EXPECT_EQ(ch2->get("Value").toI32(), 42);
  EXPECT_EQ(w.selection(), (std::vector<HostedControl*>{bc2, ch2}));
  // Pasting again goes 10 px further.
  key(w, Qt::Key_V, Qt::ControlModifier);
  ASSERT_NE(w.find("LinovarX3"), nullptr);
  EXPECT_EQ(placeOf(w.find("LinovarX3")), placeOf(bc).translated(20, 20));
  key(w, Qt::Key_Z, Qt::ControlModifier);
  key(w, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(w.controls().size(), 2u);
  EXPECT_EQ(w.undoStack().count(), steps + 2);

  // Cut is one step and takes the controls off; a paste puts them back.
  w.select(bc);
  key(w, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(w.find("LinovarX1"), nullptr);
  EXPECT_EQ(w.undoStack().undoText(), "Cut LinovarX1");
  key(w, Qt::Key_V, Qt::ControlModifier);
  ASSERT_NE(w.find("LinovarX1"), nullptr);
  key(w, Qt::Key_Z, Qt::ControlModifier);
  key(w, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(w.find("LinovarX1"), bc);  // the very control, back where it was

  // Ctrl+D duplicates without the clipboard.
  w.select(ch);
  key(w, Qt::Key_D, Qt::ControlModifier);
  ASSERT_NE(w.find("Stelo2"), nullptr);
  EXPECT_EQ(placeOf(w.find("Stelo2")), placeOf(ch).translated(10, 10));
  EXPECT_EQ(w.undoStack().undoText(), "Duplicate Stelo2");
  key(w, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(w.find("Stelo2"), nullptr);

  // Into another designer window: the same controls, the same values.
  w.setSelection({bc, ch});
  w.copy();
  DesignerWindow other;
  capture(other);
  activate(other);
  other.paste();
  ASSERT_EQ(other.controls().size(), 2u);
  EXPECT_EQ(other.controls()[0]->name(), "LinovarX1");
  EXPECT_EQ(placeOf(other.controls()[0].get()), placeOf(bc).translated(10, 10));
  EXPECT_EQ(other.controls()[0]->get("barHeight").toI32(), 44);
  EXPECT_EQ(other.controls()[1]->get("Columns").toI32(), 3);
  EXPECT_TRUE(other.modified());
  other.undoAction()->trigger();
  EXPECT_TRUE(other.controls().empty());
  EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();

  // Something else on the clipboard pastes nothing; our type with data that
  // is no design, or only controls of unknown classes, says so.
  const int before = w.undoStack().count();
  const struct {
    const char* json;  // nullptr: plain text only
    const char* says;  // empty: nothing reported
  } others[] = {
      {nullptr, ""},
      {"{\"controls\": [1, 2", "Could not paste: error "},
      {R"({"controls": {"Gauge1": {"class": "Gauge", "properties": {}}}})",
       "Controls of a class the designer does not know were not pasted: Gauge1 (Gauge)"},
  };
  for (const auto& o : others) {
    auto* data = new QMimeData;
    data->setText(QStringLiteral("{\"controls\": 5}"));
    if (o.json) data->setData(designer::kControlsMimeType, o.json);
    QApplication::clipboard()->setMimeData(data);
    reported.clear();
    w.paste();
    EXPECT_EQ(w.undoStack().count(), before);
    if (*o.says) {
      ASSERT_EQ(reported.size(), 1);
      EXPECT_TRUE(reported[0].startsWith(o.says)) << reported[0].toStdString();
    } else {
      EXPECT_TRUE(reported.isEmpty());
    }
  }
}

// Between programs, on a real X server: another X client reads what Copy put
// on the clipboard under the designer's MIME type, and a paste takes what
// another client offers there.
TEST_F(DesignerTest, ClipboardGoesBetweenProgramsOnX) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server (the xcb run)";
  DesignerWindow w;
  capture(w);
  activate(w);
  HostedControl* bc = w.insert("LinovarX");
  editAll(w, {{"barcode", "FROM-HERE"}});
  w.copy();
  // xclip asks this program for the data: the event loop must run meanwhile.
  auto run = [](const QStringList& args, const QByteArray& input) {
    QProcess p;
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    p.start(QStringLiteral("xclip"), args);
    if (!input.isEmpty()) {
      p.write(input);
      p.closeWriteChannel();
    }
    if (p.state() != QProcess::NotRunning) loop.exec();
    return p.readAllStandardOutput();
  };
  const QByteArray out = run({"-o", "-selection", "clipboard", "-t", designer::kControlsMimeType}, {});
  const host::DesignFile got = host::DesignFile::parse(out.toStdString());
  ASSERT_EQ(got.controls().size(), 1u);
  EXPECT_EQ(got.controls()[0].store.dump(), host::DesignFile::parse(designer::controlsJson({bc}).toStdString())
                                                .controls()[0]
                                                .store.dump());

  // The other way: xclip owns the clipboard (it serves until it loses it).
  const QByteArray theirs = R"({"controls": {"LinovarX1": {"class": "LinovarX", "properties": )"
                            R"({"barCode": "FROM-THERE", "Left": 100, "Top": 50, "Width": 200, "Height": 90}}}})";
  QProcess owner;
  owner.start(QStringLiteral("xclip"), {"-i", "-selection", "clipboard", "-t", designer::kControlsMimeType, "-quiet"});
  ASSERT_TRUE(owner.waitForStarted());
  owner.write(theirs);
  owner.closeWriteChannel();
  // Until xclip has taken the clipboard over (a loaded machine starts it slowly).
  for (int i = 0; i < 1000 && !designer::clipboardControls().contains("FROM-THERE"); ++i) QTest::qWait(20);
  w.paste();
  ASSERT_EQ(w.controls().size(), 2u);
  EXPECT_EQ(w.controls()[1]->name(), "LinovarX2");
  EXPECT_EQ(w.controls()[1]->get("barcode").toText(), u"FROM-THERE");
  EXPECT_EQ(placeOf(w.controls()[1].get()), QRect(110, 60, 200, 90));
  w.copy();  // takes the clipboard back: xclip ends
  if (!owner.waitForFinished(5000)) owner.kill();
  owner.waitForFinished();
  EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
}

TEST_F(DesignerTest, SeveralControlsAreSelectedMovedEditedAndDeletedAsOneStep) {
  DesignerWindow w;
  capture(w);
  activate(w);
  const auto cs = barcodesAt(w, {{16, 16, 120, 64}, {160, 16, 120, 64}, {16, 160, 120, 64}});
  HostedControl *a = cs[0], *b = cs[1], *c = cs[2];

  // Clicks: Ctrl and Shift add a control or take it out.
  QTest::mouseClick(&a->widget(), Qt::LeftButton);
  QTest::mouseClick(&b->widget(), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(w.selection(), (std::vector<HostedControl*>{a, b}));
  EXPECT_EQ(w.selected(), b);
  QTest::mouseClick(&a->widget(), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(w.selection(), (std::vector<HostedControl*>{b}));
  key(w, Qt::Key_Escape);
  EXPECT_TRUE(w.selection().empty());
  key(w, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(w.selection().size(), 3u);

  // A rubber band on the empty form picks what it touches.
  drag(w.form(), {8, 8}, {200, 40});
  EXPECT_EQ(w.selection(), (std::vector<HostedControl*>{a, b}));
  keepShot(w, "designer-multi-selection");

  // Dragging one moves them all, as one step.
  int steps = w.undoStack().count();
  drag(b->widget(), {4, 4}, {4 + 24, 4 + 16});
  EXPECT_EQ(placeOf(a).topLeft(), QPoint(40, 32));
  EXPECT_EQ(placeOf(b).topLeft(), QPoint(184, 32));
  EXPECT_EQ(placeOf(c).topLeft(), QPoint(16, 160));
  EXPECT_EQ(w.undoStack().count(), ++steps);
  key(w, Qt::Key_Right);
  EXPECT_EQ(placeOf(a).topLeft(), QPoint(41, 32));
  EXPECT_EQ(placeOf(b).topLeft(), QPoint(185, 32));
  EXPECT_EQ(w.undoStack().count(), ++steps);

  // The grid: the shared value, blank where they differ; an edit sets all.
  EXPECT_EQ(w.grid().value("Top"), "32");
  EXPECT_EQ(w.grid().value("Left"), "");
  EXPECT_EQ(w.grid().value("(Name)"), "");
  EXPECT_EQ(w.grid().value("barType"), "CODE128");
  editAll(w, {{"barcode", "ONE"}});
  EXPECT_EQ(w.undoStack().count(), ++steps);
  EXPECT_EQ(w.grid().value("barcode"), "ONE");
  EXPECT_EQ(a->get("barcode").toText(), u"ONE");
  EXPECT_EQ(b->get("barcode").toText(), u"ONE");
  EXPECT_EQ(c->get("barcode").toText(), u"qwwhkm1234sdgk");
  w.select(a);
  editAll(w, {{"barcode", "TWO"}});
  w.setSelection({a, b});
  EXPECT_EQ(w.grid().value("barcode"), "");
  EXPECT_EQ(w.grid().value("barType"), "CODE128");
  // A value one of them refuses changes none of them and leaves no step.
  steps = w.undoStack().count();
  EXPECT_FALSE(w.grid().edit("barHeight", "40000"));
  EXPECT_EQ(w.undoStack().count(), steps);

  // A barcode and a chart share only their places.
  HostedControl* ch = w.insert("Stelo");
  w.setSelection({a, ch});
  EXPECT_TRUE(w.grid().propertyNames().contains("Width"));
  EXPECT_FALSE(w.grid().propertyNames().contains("barType"));
  EXPECT_FALSE(w.grid().propertyNames().contains("Columns"));
  editAll(w, {{"Top", "300"}});
  EXPECT_EQ(placeOf(a).y(), 300);
  EXPECT_EQ(placeOf(ch).y(), 300);

  // Delete takes them all off as one step; undo puts them back, selected.
  steps = w.undoStack().count();
  w.focusForm();
  key(w, Qt::Key_Delete);
  EXPECT_EQ(w.controls().size(), 2u);
  EXPECT_EQ(w.undoStack().count(), steps + 1);
  w.undoAction()->trigger();
  EXPECT_EQ(w.controls().size(), 4u);
  EXPECT_EQ(w.selection().size(), 2u);
  EXPECT_TRUE(reported.isEmpty() || reported.size() == 1);  // the refused barHeight
}

TEST_F(DesignerTest, FormatMenuAlignsDistributesAndSizesToTheCurrentControl) {
  // The geometry, for a reference at index 0.
  const std::vector<QRect> rs = {{10, 10, 50, 20}, {30, 40, 70, 30}, {100, 25, 20, 40}};
  const struct {
    Arrangement how;
    std::vector<QRect> want;
  } cases[] = {
      {Arrangement::AlignLeft, {{10, 10, 50, 20}, {10, 40, 70, 30}, {10, 25, 20, 40}}},
      {Arrangement::AlignRight, {{10, 10, 50, 20}, {-10, 40, 70, 30}, {40, 25, 20, 40}}},
      {Arrangement::AlignTop, {{10, 10, 50, 20}, {30, 10, 70, 30}, {100, 10, 20, 40}}},
      {Arrangement::AlignBottom, {{10, 10, 50, 20}, {30, 0, 70, 30}, {100, -10, 20, 40}}},
      {Arrangement::AlignCentres, {{10, 10, 50, 20}, {0, 40, 70, 30}, {25, 25, 20, 40}}},
      {Arrangement::AlignMiddles, {{10, 10, 50, 20}, {30, 5, 70, 30}, {100, 0, 20, 40}}},
      {Arrangement::SameWidth, {{10, 10, 50, 20}, {30, 40, 50, 30}, {100, 25, 50, 40}}},
      {Arrangement::SameHeight, {{10, 10, 50, 20}, {30, 40, 70, 20}, {100, 25, 20, 20}}},
      {Arrangement::SameSize, {{10, 10, 50, 20}, {30, 40, 50, 20}, {100, 25, 50, 20}}},
  };
  for (const auto& t : cases)
    EXPECT_EQ(designer::arrange(t.how, rs, 0), t.want) << static_cast<int>(t.how);
  // Distributing keeps the outermost and makes the gaps equal: 35 and 35.
  const std::vector<QRect> row = {{100, 0, 20, 10}, {0, 0, 20, 10}, {30, 5, 10, 10}};
  EXPECT_EQ(designer::arrange(Arrangement::DistributeHorizontally, row, 0),
            (std::vector<QRect>{{100, 0, 20, 10}, {0, 0, 20, 10}, {55, 5, 10, 10}}));
  const std::vector<QRect> column = {{0, 0, 10, 10}, {0, 90, 10, 30}, {5, 20, 10, 20}};
  EXPECT_EQ(designer::arrange(Arrangement::DistributeVertically, column, 1),
            (std::vector<QRect>{{0, 0, 10, 10}, {0, 90, 10, 30}, {5, 40, 10, 20}}));
  EXPECT_EQ(designer::arrange(Arrangement::DistributeVertically, {rs[0], rs[1]}, 0), (std::vector<QRect>{rs[0], rs[1]}));

  // In the window: every arrangement is in the Format menu and on the
  // toolbar, and is one step that undoes to where the controls were.
  DesignerWindow w;
  capture(w);
  activate(w);
  w.setSnap(false);
  const auto cs = barcodesAt(w, {{40, 40, 100, 50}, {200, 70, 140, 60}, {420, 55, 60, 80}});
  QToolBar* bar = w.findChild<QToolBar*>("formatToolBar");
  ASSERT_NE(bar, nullptr);
  const char* names[] = {"alignLeft", "alignCentres", "alignRight", "alignTop", "alignMiddles", "alignBottom",
                         "distributeHorizontally", "distributeVertically", "sameWidth", "sameHeight", "sameSize"};
  w.select(cs[0]);
  for (const char* n : names) EXPECT_FALSE(w.action(n)->isEnabled()) << n << " needs more controls";
  w.setSelection({cs[1], cs[2], cs[0]}, cs[0]);
  const std::vector<QRect> start = {placeOf(cs[0]), placeOf(cs[1]), placeOf(cs[2])};
  for (const char* n : names) {
    QAction* a = w.action(n);
    ASSERT_NE(a, nullptr) << n;
    EXPECT_TRUE(bar->actions().contains(a)) << n;
    EXPECT_TRUE(a->isEnabled()) << n;
    const int steps = w.undoStack().index();
    a->trigger();
    EXPECT_EQ(w.undoStack().index(), steps + 1) << n;
    EXPECT_NE((std::vector<QRect>{placeOf(cs[0]), placeOf(cs[1]), placeOf(cs[2])}), start) << n;
    EXPECT_EQ(placeOf(cs[0]), start[0]) << n << ": the current control stays";
    w.undoAction()->trigger();
    EXPECT_EQ((std::vector<QRect>{placeOf(cs[0]), placeOf(cs[1]), placeOf(cs[2])}), start) << n;
  }
  w.action("alignTop")->trigger();
  EXPECT_EQ(placeOf(cs[1]).y(), 40);
  EXPECT_EQ(w.undoStack().undoText(), "Align Top");
  EXPECT_EQ(w.selection().size(), 3u);
}

TEST_F(DesignerTest, DraggingSnapsToTheGridUnlessAltIsHeld) {
  DesignerWindow w;
  capture(w);
  activate(w);
  ASSERT_TRUE(w.snap());
  EXPECT_EQ(w.gridStep(), 8);
  // Dots at every 8 px, none between; none while the grid is off.
  const QColor ground(0xC0, 0xC0, 0xC0);
  QImage form = shot(w.form());
  EXPECT_NE(form.pixelColor(400, 400), ground);
  EXPECT_EQ(form.pixelColor(404, 404), ground);
  keepShot(w.form(), "designer-snap-grid");

  HostedControl* bc = barcodesAt(w, {{16, 16, 120, 64}})[0];
  drag(bc->widget(), {4, 4}, {4 + 13, 4 + 5});
  EXPECT_EQ(placeOf(bc).topLeft(), QPoint(32, 24));  // 29, 21 to the nearest dots
  drag(bc->widget(), {4, 4}, {4 + 3, 4 + 2}, Qt::AltModifier);
  EXPECT_EQ(placeOf(bc).topLeft(), QPoint(35, 26));
  drag(*w.handle(Qt::RightEdge | Qt::BottomEdge), {3, 3}, {3 + 10, 3 + 3});
  EXPECT_EQ(placeOf(bc).bottomRight() + QPoint(1, 1), QPoint(168, 96));  // 165, 93 snapped

  w.action("snap")->trigger();
  EXPECT_FALSE(w.snap());
  form = shot(w.form());
  EXPECT_EQ(form.pixelColor(400, 400), ground);
  drag(bc->widget(), {4, 4}, {4 + 3, 4 + 2});
  EXPECT_EQ(placeOf(bc).topLeft(), QPoint(38, 28));
  w.setSnap(true);
  // Format > Grid Step sets N.
  EXPECT_TRUE(onDialog<QInputDialog>([&] { w.action("gridStep")->trigger(); }, [](QInputDialog& d) {
    d.setIntValue(10);
    d.accept();
  }));
  EXPECT_EQ(w.gridStep(), 10);
  EXPECT_NE(shot(w.form()).pixelColor(400, 400), ground);
  EXPECT_EQ(shot(w.form()).pixelColor(408, 408), ground);
}

TEST_F(DesignerTest, StackingOrderIsTheFilesAndTheInspectorReachesCoveredControls) {
  DesignerWindow w;
  capture(w);
  activate(w);
  const auto cs = barcodesAt(w, {{40, 40, 60, 40}, {24, 24, 200, 100}});
  HostedControl *under = cs[0], *over = cs[1];
  // A click there picks the one in front.
  EXPECT_EQ(w.form().childAt(60, 60), &over->widget());
  QTest::mouseClick(w.form().childAt(60, 60), Qt::LeftButton);
  EXPECT_EQ(w.selected(), over);

  // The inspector lists the controls in the file's order and selects a
  // covered one.
  auto& list = static_cast<QTreeWidget&>(w.inspector());
  ASSERT_EQ(list.topLevelItemCount(), 2);
  EXPECT_EQ(list.topLevelItem(0)->text(0), "LinovarX1");
  EXPECT_EQ(list.topLevelItem(1)->text(1), "LinovarX");
  list.setCurrentItem(list.topLevelItem(0));
  EXPECT_EQ(w.selected(), under);
  EXPECT_EQ(w.selection().size(), 1u);

  ASSERT_TRUE(w.saveTo(path("before.json")));
  w.focusForm();
  key(w, Qt::Key_BracketRight, Qt::ControlModifier);  // bring to front
  EXPECT_EQ(w.form().childAt(60, 60), &under->widget());
  EXPECT_EQ(w.controls().back().get(), under);
  EXPECT_EQ(list.topLevelItem(1)->text(0), "LinovarX1");
  ASSERT_TRUE(w.saveTo(path("front.json")));
  const QByteArray front = readAll(path("front.json"));
  EXPECT_GT(front.indexOf("\"LinovarX1\""), front.indexOf("\"LinovarX2\""));
  // Opened again, the order holds.
  DesignerWindow reopened;
  capture(reopened);
  ASSERT_TRUE(reopened.openFrom(path("front.json")));
  EXPECT_EQ(reopened.form().childAt(60, 60), &reopened.find("LinovarX1")->widget());

  w.undoAction()->trigger();
  EXPECT_EQ(w.form().childAt(60, 60), &over->widget());
  ASSERT_TRUE(w.saveTo(path("again.json")));
  EXPECT_EQ(readAll(path("again.json")), readAll(path("before.json")));
  w.select(over);
  w.action("sendToBack")->trigger();
  EXPECT_EQ(w.controls().front().get(), over);
  EXPECT_EQ(w.form().childAt(60, 60), &under->widget());
  EXPECT_EQ(w.undoStack().undoText(), "Send to Back");
}

TEST_F(DesignerTest, TheViewScrollsToEveryHandleAndZooms) {
  DesignerWindow w;
  capture(w);
  activate(w);
  HostedControl* big = barcodesAt(w, {{16, 16, 4000, 4000}})[0];
  QWidget* corner = w.handle(Qt::RightEdge | Qt::BottomEdge);
  ASSERT_NE(corner, nullptr);
  QWidget& canvas = w.view().canvas();
  EXPECT_TRUE(canvas.rect().contains(corner->geometry()));
  w.view().ensureVisible(QRectF(corner->geometry()));
  const QPoint seen = w.view().mapFromScene(QPointF(corner->geometry().center()));
  EXPECT_TRUE(w.view().viewport()->rect().contains(seen)) << seen.x() << "," << seen.y();
  drag(*corner, {3, 3}, {3 - 100, 3 - 60}, Qt::AltModifier);
  EXPECT_EQ(placeOf(big).size(), QSize(3900, 3940));
  keepShot(w, "designer-large-control");

  // Past the form's left edge: the control follows the mouse exactly, and
  // then the canvas makes room for its handles on that side too.
  drag(*w.handle(Qt::LeftEdge), {3, 3}, {3 - 100, 3}, Qt::AltModifier);
  EXPECT_EQ(placeOf(big).left(), 16 - 100);
  EXPECT_TRUE(canvas.rect().contains(w.handle(Qt::LeftEdge)->geometry()));
  EXPECT_EQ(w.view().formOffset().x() + placeOf(big).left() - ResizeHandle::kSize, w.handle(Qt::LeftEdge)->x());

  // A form larger than the window scrolls too; its size is read from the
  // form itself.
  editAll(w, {{"Width", "100"}, {"Height", "60"}});
  const int across = w.view().horizontalScrollBar()->maximum(), down = w.view().verticalScrollBar()->maximum();
  w.form().setFixedSize(2400, 1600);
  EXPECT_GE(canvas.width(), 2400);
  // (give or take the scroll bars' own room)
  EXPECT_GT(w.view().horizontalScrollBar()->maximum(), across + 1600);
  EXPECT_GT(w.view().verticalScrollBar()->maximum(), down + 1000);
  EXPECT_EQ(w.hint().geometry(), w.form().rect());

  // Ctrl+wheel steps the zoom, from 25 to 400 percent; Ctrl+0 is 100.
  auto wheel = [&](int dy) {
    QWidget* vp = w.view().viewport();
    const QPointF at(vp->width() / 2.0, vp->height() / 2.0);
    QWheelEvent e(at, vp->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::ControlModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(vp, &e);
  };
  EXPECT_EQ(w.zoom(), 100);
  wheel(120);
  EXPECT_EQ(w.zoom(), 125);
  EXPECT_EQ(w.findChild<QLabel*>("zoom")->text(), "125%");
  for (int i = 0; i < 20; ++i) wheel(120);
  EXPECT_EQ(w.zoom(), 400);
  EXPECT_DOUBLE_EQ(w.view().transform().m11(), 4.0);
  for (int i = 0; i < 20; ++i) wheel(-120);
  EXPECT_EQ(w.zoom(), 25);
  w.setZoom(10);
  EXPECT_EQ(w.zoom(), 25);
  w.focusForm();
  QTest::keyClick(&w, Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(w.zoom(), 100);

  // Zoomed, a handle resizes by form pixels: 32 on the screen are 16.
  w.setZoom(200);
  editAll(w, {{"Width", "100"}, {"Height", "60"}});
  drag(*w.handle(Qt::RightEdge), {3, 3}, {3 + 32, 3}, Qt::AltModifier);
  EXPECT_EQ(placeOf(big).width(), 116);
  keepShot(w, "designer-zoom-200");
}

TEST_F(DesignerTest, TabCyclesTheControlsF6SwitchesFormAndGridAndEveryActionHasAKey) {
  DesignerWindow w;
  capture(w);
  activate(w);
  const auto cs = barcodesAt(w, {{16, 16, 100, 50}, {160, 16, 100, 50}, {300, 16, 100, 50}});
  w.select(nullptr);
  w.focusForm();
  key(w, Qt::Key_Tab);
  EXPECT_EQ(w.selected(), cs[0]);
  key(w, Qt::Key_Tab);
  EXPECT_EQ(w.selected(), cs[1]);
  key(w, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(w.selected(), cs[0]);
  key(w, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(w.selected(), cs[2]);
  key(w, Qt::Key_Tab);
  EXPECT_EQ(w.selected(), cs[0]);

  // F6 goes to the grid and back; Tab in the grid stays there. The form's
  // keys reach it through its view, which has the focus.
  auto focusIn = [](QWidget& area) {
    QWidget* f = QApplication::focusWidget();
    return f && (f == &area || area.isAncestorOf(f));
  };
  w.focusForm();
  EXPECT_TRUE(focusIn(w.view()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
  EXPECT_TRUE(focusIn(w.grid()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(focusIn(w.grid()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
  EXPECT_TRUE(focusIn(w.view()));
  key(w, Qt::Key_Tab);
  EXPECT_EQ(w.selected(), cs[1]);

  // Every action in the menus has a key, and no two share one.
  w.insert("Stelo");  // its methods fill the Control menu
  std::set<QString> keys;
  for (QAction* m : w.menuBar()->actions()) {
    ASSERT_NE(m->menu(), nullptr);
    for (QAction* a : m->menu()->actions()) {
      if (a->isSeparator()) continue;
      EXPECT_FALSE(a->shortcut().isEmpty()) << a->text().toStdString();
      for (const QKeySequence& k : a->shortcuts())
        EXPECT_TRUE(keys.insert(k.toString()).second) << k.toString().toStdString() << " twice";
    }
  }
  // Run mode edits nothing: the form's actions are off, Tab selects nothing.
  w.runAction()->trigger();
  for (const char* n : {"cut", "copy", "paste", "duplicate", "delete", "selectAll", "alignLeft", "bringToFront",
                        "insertLinovarX"})
    EXPECT_FALSE(w.action(n)->isEnabled()) << n;
  HostedControl* was = w.selected();
  key(w, Qt::Key_Tab);
  EXPECT_EQ(w.selected(), was);
  w.runAction()->trigger();
  EXPECT_TRUE(w.action("paste")->isEnabled());

  // The Insert items by their keys.
  const std::size_t n = w.controls().size();
  QTest::keyClick(&w, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(w.controls().size(), n + 2);
  EXPECT_STREQ(w.controls()[n]->controlClass(), "LinovarX");
  EXPECT_STREQ(w.controls()[n + 1]->controlClass(), "Stelo");
}

// The same edits as a user makes them: mouse and keys go to the view, which
// hands them through its scene to the form's widgets.
TEST_F(DesignerTest, MouseAndKeysReachTheFormThroughItsView) {
  DesignerWindow w;
  capture(w);
  activate(w);
  const auto cs = barcodesAt(w, {{16, 16, 120, 64}, {200, 16, 120, 64}});
  w.select(nullptr);
  QWidget* vp = w.view().viewport();
  auto at = [&](QPoint formPoint) { return w.view().mapFromScene(QPointF(formPoint + w.view().formOffset())); };

  QTest::mouseClick(vp, Qt::LeftButton, {}, at({40, 40}));
  EXPECT_EQ(w.selection(), (std::vector<HostedControl*>{cs[0]}));
  QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, at({240, 40}));
  EXPECT_EQ(w.selection().size(), 2u);
  QTest::mousePress(vp, Qt::LeftButton, {}, at({40, 40}));
  QTest::mouseMove(vp, at({52, 48}));
  QTest::mouseMove(vp, at({56, 56}));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, at({56, 56}));
  EXPECT_EQ(placeOf(cs[0]).topLeft(), QPoint(32, 32));
  EXPECT_EQ(placeOf(cs[1]).topLeft(), QPoint(216, 32));

  const int steps = w.undoStack().count();
  QTest::keyClick(&w.view(), Qt::Key_Right);
  EXPECT_EQ(placeOf(cs[0]).topLeft(), QPoint(33, 32));
  EXPECT_EQ(w.undoStack().count(), steps + 1);
  QTest::keyClick(&w.view(), Qt::Key_Tab);
  EXPECT_EQ(w.selection().size(), 1u);
  EXPECT_TRUE(w.view().hasFocus());
  QTest::keyClick(&w.view(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(w.selection().size(), 2u);
  QTest::keyClick(&w.view(), Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(w.controls().size(), 4u);
  QTest::keyClick(&w.view(), Qt::Key_Delete);
  EXPECT_EQ(w.controls().size(), 2u);
  QTest::keyClick(&w.view(), Qt::Key_Escape);
  EXPECT_TRUE(w.selection().empty());

  // A rubber band from the empty form.
  QTest::mousePress(vp, Qt::LeftButton, {}, at({8, 100}));
  QTest::mouseMove(vp, at({100, 90}));
  QTest::mouseMove(vp, at({300, 60}));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, at({300, 60}));
  EXPECT_EQ(w.selection().size(), 2u);
  EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
}

TEST_F(DesignerTest, TheWindowFitsTheScreenAndControlsDrawAtItsRatio) {
  DesignerWindow w;
  activate(w);
  const QRect screen = w.screen()->availableGeometry();
  EXPECT_LE(w.frameGeometry().width(), screen.width());
  EXPECT_LE(w.frameGeometry().height(), screen.height());
  // The grid is not cut off.
  const QRect grid(w.grid().mapTo(&w, QPoint(0, 0)), w.grid().size());
  EXPECT_TRUE(w.rect().contains(grid)) << grid.right() << " of " << w.width();
  EXPECT_GE(w.grid().width(), 150);
  keepShot(w, QStringLiteral("designer-at-scale-%1").arg(w.devicePixelRatioF()));
  // The form opens at its top left corner, and its controls draw at the
  // screen's device pixel ratio there: the view shows a barcode's own
  // picture, pixel for pixel, not one scaled up.
  HostedControl* bc = w.insert("LinovarX");
  editAll(w, {{"barType", "EAN13"}, {"barcode", "590123412345"}});
  EXPECT_EQ(w.view().horizontalScrollBar()->value(), w.view().horizontalScrollBar()->minimum());
  EXPECT_EQ(w.view().verticalScrollBar()->value(), w.view().verticalScrollBar()->minimum());
  const qreal ratio = w.devicePixelRatioF();
  EXPECT_EQ(bc->widget().devicePixelRatioF(), ratio);
  const QImage own = bc->widget().grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(own.size(), bc->widget().size() * ratio);
  const QImage view = w.view().grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint at = w.view().mapFromScene(QPointF(bc->widget().pos() + w.view().formOffset())) * ratio;
  EXPECT_TRUE(view.copy(QRect(at, own.size())) == own) << "at " << at.x() << "," << at.y();
}

TEST_F(DesignerTest, SmallMends) {
  DesignerWindow w;
  capture(w);
  activate(w);
  // Nothing selected: nothing to delete.
  QAction* del = w.action("delete");
  ASSERT_NE(del, nullptr);
  EXPECT_FALSE(del->isEnabled());
  HostedControl* bc = barcodesAt(w, {{40, 40, 1, 1}})[0];
  EXPECT_TRUE(del->isEnabled());

  // A 1 x 1 control has eight handles apart from each other and from it.
  std::vector<QRect> hs;
  for (Qt::Edges e : {Qt::Edges(Qt::LeftEdge | Qt::TopEdge), Qt::Edges(Qt::TopEdge),
                      Qt::Edges(Qt::RightEdge | Qt::TopEdge), Qt::Edges(Qt::RightEdge),
                      Qt::Edges(Qt::RightEdge | Qt::BottomEdge), Qt::Edges(Qt::BottomEdge),
                      Qt::Edges(Qt::LeftEdge | Qt::BottomEdge), Qt::Edges(Qt::LeftEdge)})
    hs.push_back(w.handle(e)->geometry());
  const QRect onCanvas = placeOf(bc).translated(w.view().formOffset());
  for (std::size_t i = 0; i < hs.size(); ++i) {
    EXPECT_FALSE(hs[i].intersects(onCanvas)) << i;
    for (std::size_t j = 0; j < i; ++j)  // with a pixel at least between them
      EXPECT_FALSE(hs[i].adjusted(-1, -1, 1, 1).intersects(hs[j])) << i << " and " << j;
  }
  keepShot(w, "designer-tiny-control");
  editAll(w, {{"Width", "260"}, {"Height", "120"}});

  // The EAN length warning counts digits.
  editAll(w, {{"barType", "EAN13"}, {"barcode", "HELLO-123"}});
  paintNow(bc->widget());
  EXPECT_TRUE(w.warnings().text().contains("\"HELLO-123\" has 9 characters, 3 of them digits"))
      << w.warnings().text().toStdString();

  // A white swatch has a border.
  editAll(w, {{"barBackColor", "&H00FFFFFF&"}});
  const QImage swatch = w.grid().pickerButton("barBackColor")->icon().pixmap(12, 12).toImage();
  EXPECT_NE(swatch.pixelColor(0, 0), QColor(Qt::white));
  EXPECT_EQ(swatch.pixelColor(6, 6), QColor(Qt::white));

  // The font dialog opens at the control's font: for the default "Arial",
  // at the family fontconfig gives for it; OK on it as it opened changes
  // nothing.
  QFont opened;
  const QString arial = QFontInfo(QFont(QStringLiteral("Arial"))).family();
  const QString before = w.grid().value("barFont");
  int steps = w.undoStack().count();
  EXPECT_TRUE(onDialog<QFontDialog>([&] { w.grid().pickerButton("barFont")->click(); }, [&](QFontDialog& d) {
    opened = d.currentFont();
    d.accept();
  }));
  EXPECT_EQ(opened.family(), arial);
  EXPECT_EQ(opened.pointSize(), 8);
  EXPECT_EQ(w.grid().value("barFont"), before);
  EXPECT_EQ(w.undoStack().count(), steps);
  editAll(w, {{"barFont", "Liberation Serif:11:bold"}});
  EXPECT_TRUE(onDialog<QFontDialog>([&] { w.grid().pickerButton("barFont")->click(); }, [&](QFontDialog& d) {
    opened = d.currentFont();
    d.reject();
  }));
  EXPECT_EQ(opened.family(), "Liberation Serif");
  EXPECT_EQ(opened.pointSize(), 11);
  EXPECT_TRUE(opened.bold());

  // A design that its first paint changes (the EAN-13 check digit) is
  // modified once painted; one that the paint leaves alone is not.
  editAll(w, {{"barcode", "590123412345"}});
  ASSERT_TRUE(w.saveTo(path("twelve.json")));  // saved before any paint
  ASSERT_TRUE(readAll(path("twelve.json")).contains("\"590123412345\""));
  DesignerWindow opened12;
  capture(opened12);
  ASSERT_TRUE(opened12.openFrom(path("twelve.json")));
  EXPECT_FALSE(opened12.modified());
  paintNow(opened12.controls()[0]->widget());
  EXPECT_TRUE(opened12.modified());
  EXPECT_TRUE(opened12.isWindowModified());
  ASSERT_TRUE(opened12.saveTo(path("thirteen.json")));
  DesignerWindow opened13;
  capture(opened13);
  ASSERT_TRUE(opened13.openFrom(path("thirteen.json")));
  paintNow(opened13.controls()[0]->widget());
  EXPECT_FALSE(opened13.modified());
  EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
}

TEST_F(DesignerTest, PastingThreeAligningAndUndoingAllSavesTheFirstBytes) {
  DesignerWindow w;
  capture(w);
  activate(w);
  const auto cs = barcodesAt(w, {{16, 16, 120, 60}, {200, 40, 100, 50}, {360, 100, 140, 80}});
  editAll(w, {{"barType", "EAN13"}, {"barcode", "5901234123457"}});
  ASSERT_TRUE(w.saveTo(path("first.json")));
  const int steps = w.undoStack().count();
  w.setSelection({cs[0], cs[1], cs[2]});
  w.focusForm();
  key(w, Qt::Key_C, Qt::ControlModifier);
  key(w, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(w.controls().size(), 6u);
  key(w, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);  // align left
  key(w, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);    // align top
  EXPECT_EQ(w.undoStack().count(), steps + 3);
  EXPECT_EQ(w.controls()[3]->widget().x(), w.controls()[5]->widget().x());
  EXPECT_TRUE(w.modified());
  while (w.undoStack().index() > steps) w.undoAction()->trigger();
  EXPECT_FALSE(w.modified());
  ASSERT_TRUE(w.saveTo(path("again.json")));
  EXPECT_EQ(readAll(path("again.json")), readAll(path("first.json")));
  EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
}

}  // namespace
