// The chart's setters (clamping, change notices in their order, what redraws)
// and its dispatch table.

#include <gtest/gtest.h>

#include <map>
#include <string_view>

#include "chart/dispatch.h"
#include "recording_surface.h"
#include "tests/support/errors.h"

namespace {

using chart_test::RecordedChart;
using Changes = std::vector<std::string>;

// CurrentColumn goes back to 1 even when the old one would still fit, as 5 does in 7 columns. The
// notice for it is expected twice, and the comparison of the whole list fixes both count and
// order.
TEST(ChartProperties, ColumnsClampsAndResetsCurrentColumnWithThreeNotices) {
  struct Case {
    chart::i16 set, stored;
  } cases[] = {{0, 1}, {-5, 1}, {300, 255}, {255, 255}, {7, 7}};
  for (const auto& c : cases) {
    RecordedChart t;
    t.control.CurrentColumn(5);
    // Placed after CurrentColumn(5), whose own notice would otherwise stand first in the list.
    t.clearRecords();
    t.control.Columns(c.set);
    EXPECT_EQ(t.control.Columns(), c.stored) << c.set;
    EXPECT_EQ(t.control.CurrentColumn(), 1) << c.set;
    EXPECT_EQ(t.container.changes, (Changes{"Columns", "CurrentColumn", "CurrentColumn"})) << c.set;
  }
}

// The upper limit is the Columns in force, 10 on a new chart, so 12 and 300 both end at 10. There
// is one notice per call, whether or not the number was clamped.
TEST(ChartProperties, CurrentColumnClampsToColumns) {
  struct Case {
    chart::i16 set, stored;
  } cases[] = {{12, 10}, {0, 1}, {-3, 1}, {300, 10}, {10, 10}, {4, 4}};
  for (const auto& c : cases) {
    RecordedChart t;
    t.clearRecords();
    t.control.CurrentColumn(c.set);
    EXPECT_EQ(t.control.CurrentColumn(), c.stored) << c.set;
    EXPECT_EQ(t.container.changes, Changes{"CurrentColumn"});
  }
}

TEST(ChartProperties, PerColumnSettersAddressCurrentColumnAndOnlyValueNotifies) {
  RecordedChart t;
  t.control.CurrentColumn(3);
  t.clearRecords();
  t.control.Value(42);
  t.control.BarColour(0x0000FF);
  t.control.LegendLabel(u"third");
  EXPECT_EQ(t.container.changes, Changes{"Value"});
  EXPECT_EQ(t.control.Value(), 42);
  EXPECT_EQ(t.control.BarColour(), 0x0000FF);
  EXPECT_EQ(t.control.LegendLabel(), u"third");

  // Selecting a column changes what the getters show but not the last* fields, which still hold
  // column 3's values below.
  t.control.CurrentColumn(4);  // a new instance's column: 0, black, no label
  EXPECT_EQ(t.control.Value(), 0);
  EXPECT_EQ(t.control.BarColour(), 0);
  EXPECT_EQ(t.control.LegendLabel(), u"");
  const auto& s = t.control.state();
  // Columns count from 1 and the arrays from 0, so column 3 lies at index 2.
  EXPECT_EQ(s.columnValues[2], 42);
  EXPECT_EQ(s.lastValue, 42);
  EXPECT_EQ(s.lastBarColour, 0x0000FF);
  EXPECT_EQ(s.lastLegendLabel, u"third");
}

// The first half makes three changes that must leave both boxes without a single call; the second
// half shows that ShowLegend alone draws.
TEST(ChartProperties, ShowLegendRedrawsAtOnceAndChartTypeDoesNot) {
  RecordedChart t;
  t.clearRecords();
  t.control.ChartType(7);  // any number is stored
  t.control.Columns(3);
  t.control.Value(5);
  EXPECT_EQ(t.control.ChartType(), 7);
  EXPECT_TRUE(t.graph.calls.empty());
  EXPECT_TRUE(t.legend.calls.empty());

  // A known type is needed before the redraw, since the axis line checked below belongs to the bar
  // chart.
  t.control.ChartType(chart::Bar_Chart);
  t.clearRecords();
  t.control.ShowLegend(false);
  EXPECT_EQ(t.container.changes, Changes{"ShowLegend"});
  ASSERT_FALSE(t.graph.calls.empty());
  EXPECT_EQ(t.graph.calls.front().op, "clear");
  EXPECT_FALSE(t.legend.visible());
  // Drawn after the layout: the x axis runs to the full width less the margin.
  EXPECT_EQ(t.graph.of("line")[1].c, 7290 - 540);
}

TEST(ChartProperties, InitPropertiesGivesTheNewInstanceValues) {
  RecordedChart t;
  // Columns first, then CurrentColumn: the other way round the 9 would be reset to 1, and index 8
  // checked below would never have been filled.
  t.control.Columns(20);
  t.control.CurrentColumn(9);
  t.control.Value(3);
  t.control.BarColour(255);
  t.control.LegendLabel(u"x");
  t.control.ChartType(1);
  t.control.initProperties();
  const auto& s = t.control.state();
  EXPECT_EQ(s.Columns, 10);
  EXPECT_EQ(s.CurrentColumn, 1);
  EXPECT_TRUE(s.ShowLegend);
  // The last value starts at 1 while the columns start at 0, so the two are checked separately.
  EXPECT_EQ(s.lastValue, 1);
  EXPECT_EQ(s.columnValues[8], 0);
  EXPECT_EQ(s.columnColours[8], 0);
  EXPECT_EQ(s.columnLabels[8], u"");
  // Left as they were: these have no new-instance step of their own.
  EXPECT_EQ(s.ChartType, 1);
  EXPECT_EQ(s.lastBarColour, 255);
}

// Stands for a host with a user interface: it notes the class name it is asked about and answers
// true.
class AboutContainer final : public host::Container {
 public:
  bool userMode() const override { return false; }
  void propertyChanged(std::string_view) override {}
  bool aboutBox(std::string_view controlClass) override {
    asked.emplace_back(controlClass);
    return true;
  }
  std::vector<std::string> asked;
};

// The control passes its class name on to the container exactly once. With a container that has no
// such box, About must return quietly rather than raise an error.
TEST(ChartProperties, AboutAsksTheContainerAndIsHarmlessWithoutAGui) {
  chart_test::RecordingSurface self(486, 266), graph, legend;
  AboutContainer gui;
  chart::Stelo control(self, graph, legend, gui);
  control.About();
  EXPECT_EQ(gui.asked, std::vector<std::string>{"Stelo"});

  host::RunModeContainer none;
  chart::Stelo plain(self, graph, legend, none);
  EXPECT_NO_THROW(plain.About());
  EXPECT_NO_THROW(chart::callMethod(plain, "Refresh"));
}

// The list is compared whole, so adding, removing or moving a member means changing it here as
// well.
TEST(ChartDispatch, MembersInSlotOrderAndConversions) {
  std::vector<std::string> names;
  for (const auto& m : chart::members()) names.emplace_back(m.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Columns", "ChartType", "CurrentColumn", "ShowLegend", "Value",
                                             "BarColour", "LegendLabel", "Graph_It", "Refresh", "About"}));
  EXPECT_EQ(chart::findMember("About")->dispid, -552);
  EXPECT_EQ(chart::findMember("Columns")->description, "Get / Set the Number of Bars to Display in the Graph");

  RecordedChart t;
  // Types as hosts take them; each getter returns its type's kind.
  using T = host::PropertyType;
  // Looked up with at(), so a property added to the table without an entry here throws and fails
  // the test.
  const std::map<std::string_view, T> types = {{"Columns", T::I16}, {"ChartType", T::Enum},
                                               {"CurrentColumn", T::I16}, {"ShowLegend", T::Bool},
                                               {"Value", T::I32}, {"BarColour", T::Colour},
                                               {"LegendLabel", T::Text}};
  for (const auto& m : chart::members()) {
    // Methods have no value type or getter to check.
    if (!m.isProperty()) continue;
    EXPECT_EQ(m.type, types.at(m.name)) << m.name;
    EXPECT_EQ(m.get(t.control).kind(), host::valueKind(m.type)) << m.name;
  }
  // An enum property also takes the name of one of its constants as text.
  chart::setProperty(t.control, "ChartType", common::Variant(u"Pie_Chart"));
  EXPECT_EQ(t.control.ChartType(), chart::Pie_Chart);
  // The text is converted first and clamped by the setter afterwards: 300 fits 16 bits, so it
  // reaches Columns and is stored as 255 without an error.
  chart::setProperty(t.control, "Columns", common::Variant(u"300"));
  EXPECT_EQ(chart::getProperty(t.control, "Columns"), common::Variant(chart::i16{255}));
  chart::setProperty(t.control, "ShowLegend", common::Variant(u"False"));
  EXPECT_FALSE(t.control.ShowLegend());

  using testsupport::errorOf;
  // An unknown name and an assignment to a method give the same number, 438. Text that is no
  // number gives 13. 40000 is above 32767, the 16-bit limit, so the conversion fails with 6 before
  // the setter could clamp it.
  EXPECT_EQ(errorOf([&] { chart::setProperty(t.control, "Nope", common::Variant(1)); }), 438);
  EXPECT_EQ(errorOf([&] { chart::setProperty(t.control, "Graph_It", common::Variant(1)); }), 438);
  EXPECT_EQ(errorOf([&] { chart::setProperty(t.control, "Value", common::Variant(u"abc")); }), 13);
  EXPECT_EQ(errorOf([&] { chart::setProperty(t.control, "Columns", common::Variant(40000)); }), 6);
}

}  // namespace
