// The chart's seven keys in the property store: what a new instance writes,
// which of the per-column values is kept, the round trip, and odd stored
// values read back.

#include <gtest/gtest.h>

#include <map>

#include "host/json_store.h"
#include "recording_surface.h"

namespace {

using chart_test::RecordedChart;
using common::Variant;

// Keys in the order written, each with its value and the default it came with.
class MemoryStore final : public host::PropertyStore {
 public:
  // What one write() call passed, kept per call so that a test can compare each value with its own
  // default.
  struct Entry {
    std::string key;
    Variant value, def;
  };
  std::vector<Entry> written;
  // The less<> comparator lets read() look up a string_view without building a std::string first.
  // Tests also fill this map directly, so a store can hold keys that never went through write().
  std::map<std::string, Variant, std::less<>> stored;
  // Holds each key asked for, whether stored or not, so the round trip can check the reading order
  // too.
  std::vector<std::string> readKeys;

  // An absent key hands back the caller's default. A test that stores two keys therefore leaves
  // the other five to the defaults the control passes in.
  Variant read(std::string_view key, const Variant& def) override {
    readKeys.emplace_back(key);
    const auto it = stored.find(key);
    return it == stored.end() ? def : it->second;
  }
  void write(std::string_view key, const Variant& value) override { write(key, value, Variant()); }
  void write(std::string_view key, const Variant& value, const Variant& def) override {
    written.push_back({std::string(key), value, def});
    // A key written twice keeps its later value here, while the written list keeps both entries.
    stored[std::string(key)] = value;
  }
  // Throws std::out_of_range for a key that was not stored, which gtest reports as a failure of
  // that test.
  const Variant& at(const std::string& key) const { return stored.at(key); }
};

// One list checks both directions, so writing and reading must use the same order.
const std::vector<std::string> kKeys = {"Columns", "CurrentColumn", "ShowLegend", "Value",
                                        "LegendLabel", "BarColour", "ChartType"};

TEST(ChartPersistence, NewInstanceWritesOnlyDefaultsInKeyOrder) {
  RecordedChart t;
  t.control.initProperties();
  MemoryStore store;
  t.control.writeProperties(store);
  std::vector<std::string> keys;
  for (const auto& e : store.written) {
    keys.push_back(e.key);
    EXPECT_EQ(e.value, e.def) << e.key;
  }
  EXPECT_EQ(keys, kKeys);
  EXPECT_EQ(store.at("Columns").toI32(), 10);
  EXPECT_EQ(store.at("CurrentColumn").toI32(), 1);
  EXPECT_EQ(store.at("ShowLegend"), Variant(true));
  // The key holds the last value given, which initProperties sets to 1, although the columns
  // themselves start at 0.
  EXPECT_EQ(store.at("Value").toI32(), 1);
  EXPECT_EQ(store.at("LegendLabel"), Variant(u""));
  EXPECT_EQ(store.at("BarColour").toI32(), 0);
  EXPECT_EQ(store.at("ChartType").toI32(), 0);
}

// Columns 3 and 5 hold 30 and 50, but there is a single Value key. It gets 50, the last one set,
// even though column 3 is selected when the store is written.
TEST(ChartPersistence, OnlyTheLastValueGivenIsSaved) {
  RecordedChart t;
  t.control.CurrentColumn(3);
  t.control.Value(30);
  t.control.CurrentColumn(5);
  t.control.Value(50);
  t.control.CurrentColumn(3);  // selecting another column does not change it
  MemoryStore store;
  t.control.writeProperties(store);
  EXPECT_EQ(store.at("Value").toI32(), 50);
}

TEST(ChartPersistence, RoundTripKeepsSettingsButNotColumnData) {
  RecordedChart a;
  a.control.Columns(20);
  // Comes after Columns(20), because setting Columns moves CurrentColumn back to 1 and the 7
  // checked below would be lost.
  a.feed(7, 99, 0x00FF00, u"seven");
  a.control.ChartType(chart::Pie_Chart);
  a.control.ShowLegend(false);
  MemoryStore store;
  a.control.writeProperties(store);

  RecordedChart b;
  // Drops whatever the construction recorded, so the empty lists checked at the end speak for the
  // read alone.
  b.clearRecords();
  b.control.readProperties(store);
  EXPECT_EQ(store.readKeys, kKeys);
  const auto& s = b.control.state();
  EXPECT_EQ(s.Columns, 20);
  EXPECT_EQ(s.CurrentColumn, 7);
  EXPECT_FALSE(s.ShowLegend);
  EXPECT_EQ(s.ChartType, chart::Pie_Chart);
  EXPECT_EQ(s.lastValue, 99);
  EXPECT_EQ(s.lastBarColour, 0x00FF00);
  EXPECT_EQ(s.lastLegendLabel, u"seven");
  // The column data is working data: column 7 starts empty again.
  EXPECT_EQ(b.control.Value(), 0);
  EXPECT_EQ(b.control.LegendLabel(), u"");
  // Reading gives no notices and draws nothing.
  EXPECT_TRUE(b.container.changes.empty());
  EXPECT_TRUE(b.graph.calls.empty());
  // ShowLegend is false by now, yet the box is still visible: it is the redraw that hides it, and
  // reading does not redraw.
  EXPECT_TRUE(b.legend.visible());
}

TEST(ChartPersistence, OddStoredValuesAreClampedOrSkipped) {
  struct Case {
    const char* what;
    std::map<std::string, Variant, std::less<>> stored;
    chart::i16 columns, current;
    bool legend;
    chart::i32 type, value;
  } cases[] = {
      {"Columns 0, CurrentColumn 0", {{"Columns", Variant(0)}, {"CurrentColumn", Variant(0)}}, 1, 1, true, 0, 1},
      {"Columns above 255", {{"Columns", Variant(1000)}, {"CurrentColumn", Variant(300)}}, 255, 255, true, 0, 1},
      {"CurrentColumn above Columns", {{"Columns", Variant(20)}, {"CurrentColumn", Variant(25)}}, 20, 20, true, 0, 1},
      {"negative", {{"Columns", Variant(-5)}, {"CurrentColumn", Variant(-1)}}, 1, 1, true, 0, 1},
      {"texts convert", {{"Columns", Variant(u"12")}, {"ShowLegend", Variant(u"False")}, {"Value", Variant(u"12.5")}},
       12, 1, false, 0, 12},
      {"not numbers keep the value", {{"Columns", Variant(u"many")}, {"Value", Variant(u"x")}}, 10, 1, true, 0, 1},
      {"any ChartType", {{"ChartType", Variant(5)}}, 10, 1, true, 5, 1},
  };
  for (const auto& c : cases) {
    RecordedChart t;
    MemoryStore store;
    // Only the keys named in the case are stored; the rest come back as defaults, hence 10
    // columns, column 1 and value 1 in most rows.
    store.stored = c.stored;
    t.control.readProperties(store);
    const auto& s = t.control.state();
    EXPECT_EQ(s.Columns, c.columns) << c.what;
    // The limit is the Columns value just read, not the default 10: with 20 stored, 25 becomes 20,
    // and with 1000 clamped to 255, 300 becomes 255.
    EXPECT_EQ(s.CurrentColumn, c.current) << c.what;
    EXPECT_EQ(s.ShowLegend, c.legend) << c.what;
    EXPECT_EQ(s.ChartType, c.type) << c.what;
    // The text 12.5 is expected as 12, so a half does not simply round up.
    EXPECT_EQ(s.lastValue, c.value) << c.what;
    // The per-column setters stay inside the arrays.
    EXPECT_NO_THROW(t.control.Value(1)) << c.what;
  }
}

// The stored text is no number, so the old 25 is kept, but only 5 columns remain. The kept value
// has to be clamped as well, or the per-column setters would address a column beyond Columns.
TEST(ChartPersistence, ACurrentColumnThatFailsIsKeptInsideASmallerColumns) {
  RecordedChart t;
  t.control.Columns(30);
  // Has to follow Columns(30): with the default 10 columns, 25 would be clamped to 10 at once.
  t.control.CurrentColumn(25);
  MemoryStore store;
  store.stored = {{"Columns", Variant(5)}, {"CurrentColumn", Variant(u"bad")}};
  t.control.readProperties(store);
  EXPECT_EQ(t.control.Columns(), 5);
  EXPECT_EQ(t.control.CurrentColumn(), 5);
}

// Stores as files hold them: a colour in either 32-bit form, and null where
// a number belongs, which keeps the property like any other wrong type.
TEST(ChartPersistence, StoredColoursInBothFormsAndNullsKeepTheProperty) {
  // An absent key and an unusable one differ. Without a BarColour key the colour becomes the
  // default 0, while null or a number over 32 bits leaves the 0x123 set below. 4294967295 is
  // 0xFFFFFFFF, which reads as -1 in a signed 32-bit colour.
  struct Case {
    const char* json;
    chart::i32 colour;
    chart::i16 columns;
    bool legend;
  } cases[] = {
      {R"({"BarColour": 4294967295})", -1, 10, true},
      {R"({"BarColour": -1})", -1, 10, true},
      {R"({"BarColour": 2147483648})", INT32_MIN, 10, true},
      {R"({"BarColour": 16711680})", 0xFF0000, 10, true},
      {R"({"BarColour": "4294967295"})", -1, 10, true},
      {R"({"BarColour": 4294967296})", 0x123, 10, true},  // 33 bits: kept
      {R"({"BarColour": 1.5})", 2, 10, true},
      {R"({"BarColour": null, "Columns": null, "ShowLegend": null})", 0x123, 7, false},
      {R"({"Columns": "seven"})", 0, 7, true},
      {R"({"Columns": [3]})", 0, 7, true},
      {R"({"Columns": 3})", 0, 3, true},
  };
  for (const auto& c : cases) {
    RecordedChart t;
    // These three values differ from the defaults 0, 10 and true, so a kept property can be told
    // from a defaulted one. They are set on the state directly, without going through the setters
    // and their notices or redraw.
    t.control.state().lastBarColour = 0x123;
    t.control.state().Columns = 7;
    t.control.state().ShowLegend = false;
    host::JsonStore store = host::JsonStore::parse(c.json);
    t.control.readProperties(store);
    EXPECT_EQ(t.control.state().lastBarColour, c.colour) << c.json;
    EXPECT_EQ(t.control.Columns(), c.columns) << c.json;
    EXPECT_EQ(t.control.ShowLegend(), c.legend) << c.json;
  }
}

}  // namespace
