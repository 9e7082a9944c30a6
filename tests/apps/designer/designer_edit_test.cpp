// Working in the designer as a user does: the grid following what the
// control did, undo and redo of every kind of step, placing, resizing and
// nudging controls, the colour and font dialogs, refused values, the empty
// form's hint, the file shortcuts and the barcode's warnings.

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QAbstractButton>
#include <QTimer>
#include <QUndoStack>
#include <functional>

#include "qt/barcode_widget.h"
#include "qt/chart_widget.h"
#include "tests/apps/designer/fixture.h"

namespace {

using namespace designer_test;

// What the user sees: every control's grid values, and the form's pixels.
struct Seen {
  QStringList names;
  std::vector<QStringList> grids;
  QImage form;
  bool hint;
};

Seen seen(DesignerWindow& w) {
  Seen s;
  HostedControl* selected = w.selected();
  w.select(nullptr);
  s.form = shot(w.form());  // paints, so EAN/UPC numbers are complete
  s.hint = w.hint().isVisible();
  for (const auto& c : w.controls()) {
    s.names << c->name();
    s.grids.push_back(gridValues(w, c.get()));
  }
  w.select(selected);
  return s;
}

void expectSame(const Seen& a, const Seen& b, const std::string& where) {
  EXPECT_EQ(a.names, b.names) << where;
  EXPECT_EQ(a.hint, b.hint) << where;
  ASSERT_EQ(a.grids.size(), b.grids.size()) << where;
  for (std::size_t i = 0; i < a.grids.size(); ++i) EXPECT_EQ(a.grids[i], b.grids[i]) << where;
  EXPECT_TRUE(a.form == b.form) << where << ": the form's pixels differ";
}

TEST_F(DesignerTest, GridShowsWhatTheControlWroteBack) {
  DesignerWindow w;
  capture(w);
  activate(w);
  HostedControl* bc = w.insert("LinovarX");
  auto& bw = static_cast<host::qt::BarcodeWidget&>(bc->widget());
  editAll(w, {{"barType", "EAN13"}, {"barcode", "590123412345"}});
  paintNow(bw);  // the encoder appends the check digit as it paints
  EXPECT_EQ(w.grid().value("barcode"), "5901234123457");
  EXPECT_EQ(w.grid().value("Lsize"), QString::number(bw.control().Lsize()));
  EXPECT_NE(w.grid().value("Lsize"), "0");

  // A setter called from outside the grid (as a host's code would) shows too.
  bc->set("barHeight", common::Variant(static_cast<std::int16_t>(44)));
  EXPECT_EQ(w.grid().value("barHeight"), "44");

  // Columns resets CurrentColumn, and the per-column rows follow it.
  HostedControl* ch = w.insert("Stelo");
  editAll(w, {{"CurrentColumn", "3"}, {"Value", "42"}, {"Columns", "5"}});
  EXPECT_EQ(w.grid().value("CurrentColumn"), "1");
  EXPECT_EQ(w.grid().value("Value"), "0");
  editAll(w, {{"CurrentColumn", "3"}});
  EXPECT_EQ(w.grid().value("Value"), "42");
  EXPECT_EQ(w.selected(), ch);
  EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
}

TEST_F(DesignerTest, EveryStepUndoesAndRedoesToWhatTheUserSaw) {
  DesignerWindow w;
  capture(w);
  activate(w);
  ASSERT_TRUE(w.saveTo(path("start.json")));
  HostedControl* bc = nullptr;
  HostedControl* ch = nullptr;
  auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(&w.form(), k, m); };
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"insert a barcode", [&] { bc = w.insert("LinovarX"); }},
      {"digits", [&] { editAll(w, {{"barcode", "590123412345"}}); }},
      {"EAN-13 (the paint adds the check digit)", [&] { editAll(w, {{"barType", "EAN13"}}); }},
      {"font", [&] { editAll(w, {{"barFont", "Liberation Serif:11:bold"}}); }},
      {"back colour", [&] { editAll(w, {{"barBackColor", "#FFFFE0"}}); }},
      {"drag", [&] { drag(bc->widget(), {10, 10}, {50, 30}); }},
      {"resize by the corner handle",
       [&] { drag(*w.handle(Qt::RightEdge | Qt::BottomEdge), {3, 3}, {43, 23}); }},
      {"arrow right", [&] { key(Qt::Key_Right); }},
      {"shift+arrow down", [&] { key(Qt::Key_Down, Qt::ShiftModifier); }},
      {"insert a chart", [&] { ch = w.insert("Stelo"); }},
      {"Columns", [&] { editAll(w, {{"Columns", "4"}}); }},
      {"CurrentColumn", [&] { editAll(w, {{"CurrentColumn", "3"}}); }},
      {"Value", [&] { editAll(w, {{"Value", "42"}}); }},
      {"LegendLabel", [&] { editAll(w, {{"LegendLabel", "third"}}); }},
      {"ShowLegend (redraws)", [&] { editAll(w, {{"ShowLegend", "False"}}); }},
      {"Width from the grid", [&] { editAll(w, {{"Width", "420"}}); }},
      {"resize the chart by its left handle", [&] { drag(*w.handle(Qt::LeftEdge), {3, 3}, {-37, 3}); }},
      // Steps on several controls at once are one step each too.
      {"select all and align their tops", [&] {
         key(Qt::Key_A, Qt::ControlModifier);
         w.action("alignTop")->trigger();
       }},
      {"copy both and paste", [&] {
         w.setSelection({bc, ch});
         key(Qt::Key_C, Qt::ControlModifier);
         key(Qt::Key_V, Qt::ControlModifier);
       }},
      {"a grid edit on both copies", [&] {
         w.setSelection({w.find("LinovarX2"), w.find("Stelo2")});
         editAll(w, {{"Top", "300"}});
       }},
      {"delete both copies", [&] {
         w.setSelection({w.find("LinovarX2"), w.find("Stelo2")});
         key(Qt::Key_Delete);
       }},
      {"delete the barcode with the Delete key", [&] {
         w.select(bc);
         w.form().setFocus();
         key(Qt::Key_Delete);
       }},
  };

  std::vector<Seen> after{seen(w)};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const int before = w.undoStack().count();
    steps[i].second();
    EXPECT_EQ(w.undoStack().count(), before + 1) << steps[i].first << " is one step";
    after.push_back(seen(w));
    const Seen& was = after[after.size() - 2];
    EXPECT_FALSE(after.back().form == was.form && after.back().grids == was.grids) << steps[i].first << " shows";
  }
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(w.controls().size(), 1u);
  EXPECT_TRUE(w.modified());
  EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();

  for (std::size_t i = steps.size(); i-- > 0;) {
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    expectSame(seen(w), after[i], std::string("undo of ") + steps[i].first);
  }
  EXPECT_FALSE(w.modified());  // back at the saved design
  EXPECT_FALSE(w.undoAction()->isEnabled());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (i % 2)
      QTest::keyClick(&w, Qt::Key_Y, Qt::ControlModifier);
    else
      QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    expectSame(seen(w), after[i + 1], std::string("redo of ") + steps[i].first);
  }
  // The controls an undo took away and a redo put back are the same objects.
  EXPECT_EQ(w.find("Stelo1"), ch);
  EXPECT_EQ(w.undoAction()->text(), "&Undo Delete LinovarX1");

  // Undoing to the start and saving writes what was saved then.
  while (w.undoStack().canUndo()) w.undoAction()->trigger();
  ASSERT_TRUE(w.saveTo(path("again.json")));
  EXPECT_EQ(readAll(path("again.json")), readAll(path("start.json")));
  // Run mode offers no undo.
  w.redoAction()->trigger();
  w.runAction()->trigger();
  EXPECT_FALSE(w.undoAction()->isEnabled());
  EXPECT_FALSE(w.redoAction()->isEnabled());
}

TEST_F(DesignerTest, NewControlsGoToFreePlacesAndHandlesResizeThroughTheContainer) {
  DesignerWindow w;
  capture(w);
  activate(w);
  for (const char* cls : {"LinovarX", "LinovarX", "Stelo"}) ASSERT_NE(w.insert(cls), nullptr);
  w.setSnap(false);  // sizes to the pixel
  const auto& cs = w.controls();
  for (std::size_t i = 0; i < cs.size(); ++i) {
    const QRect g = cs[i]->widget().geometry();
    EXPECT_TRUE(w.form().rect().contains(g)) << cs[i]->name().toStdString();
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_FALSE(g.intersects(cs[j]->widget().geometry()))
          << cs[i]->name().toStdString() << " on " << cs[j]->name().toStdString();
  }

  // The barcode's surface takes the size a handle gives the widget.
  auto& bw = static_cast<host::qt::BarcodeWidget&>(cs[0]->widget());
  w.select(cs[0].get());
  const QSize was = bw.size();
  drag(*w.handle(Qt::RightEdge | Qt::BottomEdge), {3, 3}, {33, 13});
  EXPECT_EQ(bw.size(), was + QSize(30, 10));
  EXPECT_EQ(bw.surface().pixelWidth(), bw.width());
  EXPECT_EQ(bw.surface().pixelHeight(), bw.height());
  EXPECT_EQ(w.grid().value("Width"), QString::number(bw.width()));
  EXPECT_EQ(w.grid().value("Height"), QString::number(bw.height()));

  // The chart lays its boxes out for the new width, and keeps its minimum.
  auto& cw = static_cast<host::qt::ChartWidget&>(cs[2]->widget());
  w.select(cs[2].get());
  const int legendLeft = cw.picLegend().left();
  const QRect cg = cw.geometry();
  drag(*w.handle(Qt::RightEdge), {3, 3}, {-57, 3});
  EXPECT_EQ(cw.width(), cg.width() - 60);
  EXPECT_EQ(cw.picLegend().left(), legendLeft - 60);
  drag(*w.handle(Qt::LeftEdge), {3, 3}, {3000, 3});
  EXPECT_EQ(cw.width(), cw.minimumWidth());
  EXPECT_EQ(cw.geometry().right(), cg.right() - 60);  // the other edge stays

  // Arrow keys nudge the selection: 1 pixel, 10 with Shift.
  const QPoint at = cw.pos();
  QTest::keyClick(&w.form(), Qt::Key_Left);
  QTest::keyClick(&w.form(), Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(cw.pos(), at + QPoint(-1, -10));
  EXPECT_EQ(w.grid().value("Left"), QString::number(at.x() - 1));
  keepShot(w, "designer-handles");
}

TEST_F(DesignerTest, ColourAndFontCellsOpenTheirDialogsAndStillTakeTypedValues) {
  DesignerWindow w;
  capture(w);
  activate(w);
  HostedControl* bc = w.insert("LinovarX");
  auto& c = static_cast<host::qt::BarcodeWidget&>(bc->widget()).control();

  QAbstractButton* colour = w.grid().pickerButton("barForeColor");
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(w.grid().pickerButton("barHeight"), nullptr);
  EXPECT_TRUE(onDialog<QColorDialog>([&] { colour->click(); }, [](QColorDialog& d) {
    d.setCurrentColor(QColor(0x12, 0x34, 0x56));
    d.accept();
  }));
  EXPECT_EQ(c.barForeColor(), 0x563412);
  EXPECT_EQ(w.grid().value("barForeColor"), "&H00563412&");

  // A dialog closed with Cancel changes nothing and leaves no step.
  const int steps = w.undoStack().count();
  EXPECT_TRUE(onDialog<QColorDialog>([&] { colour->click(); }, [](QColorDialog& d) {
    d.setCurrentColor(Qt::red);
    d.reject();
  }));
  EXPECT_EQ(c.barForeColor(), 0x563412);
  EXPECT_EQ(w.undoStack().count(), steps);

  QAbstractButton* font = w.grid().pickerButton("barFont");
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(onDialog<QFontDialog>([&] { font->click(); }, [](QFontDialog& d) {
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPointSize(12);
    f.setBold(true);
    f.setItalic(true);
    d.setCurrentFont(f);
    d.accept();
  }));
  EXPECT_EQ(w.grid().value("barFont"), "Liberation Serif:12:bold:italic");
  EXPECT_EQ(c.barFont()->name, "Liberation Serif");
  EXPECT_TRUE(c.barFont()->bold);

  // Typing stays possible: the colour forms, and a font as text.
  editAll(w, {{"barBackColor", "#336699"}, {"barFontColor", "&H000000FF&"}, {"barFont", "Liberation Mono:9"}});
  EXPECT_EQ(c.barBackColor(), 0x996633);
  EXPECT_EQ(c.barFontColor(), 0xFF);
  EXPECT_EQ(w.grid().value("barBackColor"), "&H00996633&");
  EXPECT_EQ(c.barFont()->name, "Liberation Mono");
  EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();

  // The chart's colour, spelled "Colour", is a colour row too: rows follow
  // the property's type, not its name.
  w.insert("Stelo");
  EXPECT_NE(w.grid().pickerButton("BarColour"), nullptr);
  EXPECT_EQ(w.grid().pickerButton("Value"), nullptr);
}

TEST_F(DesignerTest, ARefusedValueSaysWhatThePropertyTakes) {
  DesignerWindow w;
  capture(w);
  w.show();
  w.insert("Stelo");
  w.insert("LinovarX");
  const int steps = w.undoStack().count();
  const struct {
    const char* property;
    const char* typed;
    const char* says;
  } cases[] = {
      {"barBackColor", "pale blue", "it takes a colour: &H00BBGGRR& or #RRGGBB (error 13"},
      {"barForeColor", "#12345", "it takes a colour: &H00BBGGRR& or #RRGGBB (error 13"},
      {"barFont", "Arial:12:wavy", "it takes a font: FAMILY[:SIZE][:bold][:italic][:underline][:strikethrough] (error 13"},
      {"barType", "EAN99", "it takes one of BAR39, BAR39EXT, INTERLEAVED25,"},
      {"barHeight", "40000", "it takes a whole number from -32768 to 32767 (error 6"},
      {"Hsize", "tall", "it takes a number (error 13"},
      {"bartextOnTop", "perhaps", "it takes True or False (error 13"},
      {"barUPCEANSupplement5", "maybe", "it takes True, False or a number (error 13"},
      {"Width", "0", "it takes a size in pixels from 1 to 4000"},
  };
  for (const auto& t : cases) {
    const QString kept = w.grid().value(t.property);
    reported.clear();
    EXPECT_FALSE(w.grid().edit(t.property, t.typed)) << t.property;
    ASSERT_EQ(reported.size(), 1) << t.property;
    EXPECT_TRUE(reported[0].startsWith(QStringLiteral("%1: \"%2\" was refused; ").arg(t.property, t.typed)))
        << reported[0].toStdString();
    EXPECT_TRUE(reported[0].contains(t.says)) << reported[0].toStdString();
    EXPECT_EQ(w.grid().value(t.property), kept) << t.property;
  }
  EXPECT_EQ(w.undoStack().count(), steps);  // a refusal is no step
}

TEST_F(DesignerTest, EmptyFormHintAndFileShortcuts) {
  DesignerWindow w;
  capture(w);
  activate(w);
  EXPECT_TRUE(w.hint().isVisible());
  EXPECT_EQ(w.hint().text(), "Insert > LinovarX or Stelo");
  keepShot(w, "designer-empty");
  w.insert("LinovarX");
  EXPECT_FALSE(w.hint().isVisible());

  // Ctrl+Shift+S asks where to save; Ctrl+S saves there again.
  const QString file = path("form.json");
  EXPECT_TRUE(onDialog<QFileDialog>([&] { QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); },
                                    [&](QFileDialog& d) {
                                      d.selectFile(file);
                                      static_cast<QDialog&>(d).accept();  // as the Save or Open button does
                                    }));
  EXPECT_EQ(w.filePath(), file);
  EXPECT_FALSE(w.modified());
  activate(w);  // what a window manager does when the dialog closes
  editAll(w, {{"barHeight", "50"}});
  EXPECT_TRUE(w.modified());
  QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(w.modified());
  EXPECT_TRUE(readAll(file).contains("\"barHeight\": 50"));

  // Ctrl+N starts an empty design (nothing to save first); Ctrl+O opens.
  QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
  EXPECT_TRUE(w.controls().empty());
  EXPECT_TRUE(w.hint().isVisible());
  EXPECT_TRUE(w.filePath().isEmpty());
  EXPECT_TRUE(onDialog<QFileDialog>([&] { QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier); },
                                    [&](QFileDialog& d) {
                                      d.selectFile(file);
                                      static_cast<QDialog&>(d).accept();  // as the Save or Open button does
                                    }));
  ASSERT_EQ(w.controls().size(), 1u);
  EXPECT_EQ(w.grid().value("barHeight"), "50");
  EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
}

TEST_F(DesignerTest, StatusBarShowsTheWarningsOfTheSelectedBarcode) {
  DesignerWindow w;
  capture(w);
  activate(w);
  HostedControl* bc = w.insert("LinovarX");
  auto& bw = static_cast<host::qt::BarcodeWidget&>(bc->widget());
  const struct {
    std::vector<std::pair<QString, QString>> edits;
    const char* warning;  // empty: none
  } cases[] = {
      {{{"barType", "BAR39"}, {"barcode", "AB~c"}},
       "LinovarX1: warning: 2 characters of \"AB~c\" cannot be encoded in BAR39 and were left out"},
      {{{"barcode", "AB-C"}}, ""},
      {{{"barType", "EAN13"}, {"barcode", "590123412345"}, {"barUPCEANSupplement2", "True"}, {"barsupplement", "123"}},
       "LinovarX1: warning: the 2-digit add-on needs 2 characters, \"123\" has 3; no add-on was drawn"},
      {{{"barsupplement", "12"}}, ""},
      {{{"barUPCEANSupplement2", "False"}, {"barcode", "5901234123458"}},
       "LinovarX1: warning: check digit should be 7, not 8"},
      // A paint that stops with a run-time error says so, as the command line does.
      {{{"barcode", "59012341234X"}}, "LinovarX1: error 9: Subscript out of range: 'X' at position 12 is not a digit"},
      // A 2-D kind and its settings from the type row and the grid.
      {{{"barType", "QRCODE"}, {"barECLevel", "L"}, {"barcode", QString(3000, 'x')}},
       "LinovarX1: error 6: Overflow: the text needs 3,000 bytes; a QR code holds at most 2,953 at level L"},
      {{{"barType", "DATAMATRIX"}, {"barGS1", "True"}, {"barSymbolSize", "rectangle"}, {"barcode", "(01)09501101530003"}}, ""},
  };
  for (const auto& t : cases) {
    editAll(w, t.edits);
    paintNow(bw);
    EXPECT_EQ(w.warnings().text(), QString::fromUtf8(t.warning));
    if (*t.warning) keepShot(w, "designer-warning");
  }
  editAll(w, {{"barcode", "59012341234"}});
  paintNow(bw);
  EXPECT_FALSE(w.warnings().text().isEmpty());
  w.insert("Stelo");  // another selection: its warnings (none)
  EXPECT_TRUE(w.warnings().text().isEmpty());
  w.select(bc);
  EXPECT_FALSE(w.warnings().text().isEmpty());
}

}  // namespace
