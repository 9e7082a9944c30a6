/*
 * Checks the lookups in the barcode pattern tables, the substring helper and the shape of the
 * tables themselves. A table is a flat list of strings: findChar reads it as key and pattern pairs
 * and returns a pair index, while findInArray compares entry by entry and returns an entry index.
 * Both search as far as the caller's length, give -1 when nothing matches and raise an error once
 * the search leaves the table.
 */
#include <string>
#include <string_view>
#include <vector>

#include "barcode/core/tables.h"
#include "tests/barcode/core/fixture.h"

namespace {

using barcode_test::ControlTest;
using barcode_test::errorOf;
using namespace std::literals;

// The length 44 counts pairs, so index 10 for A stands for entry 20 of the flat list. Lower case
// is not folded, and an empty or longer key finds nothing.
TEST_F(ControlTest, FindCharComparesWholeKeys) {
  const barcode::PatternTable& t = barcode::code39Table();
  struct Case {
    const char16_t* key;
    int index;
  };
  for (const Case c : {Case{u"0", 0}, Case{u"A", 10}, Case{u"Z", 35}, Case{u"-", 36}, Case{u"%", 42}, Case{u"*", 43},
                       Case{u"a", -1}, Case{u"", -1}, Case{u"AB", -1}}) {
    EXPECT_EQ(control.findChar(t, 44, c.key), c.index) << testing::PrintToString(std::u16string(c.key));
  }
  // "_1" never matches "_10", whatever the order.
  const barcode::PatternTable multi = barcode::buildTable(u"_10\u00FCx\u00FC_1\u00FCy\u00FC_\u00FCz", 3);
  // The three keys share a prefix, so a comparison by prefix would stop at pair 0 for each of
  // these searches.
  EXPECT_EQ(control.findChar(multi, 3, u"_1"), 1);
  EXPECT_EQ(control.findChar(multi, 3, u"_10"), 0);
  EXPECT_EQ(control.findChar(multi, 3, u"_"), 2);
  EXPECT_EQ(control.findChar(multi, 2, u"_"), -1);  // only `length` pairs are searched
}

TEST_F(ControlTest, LookupsPastTheTableRaiseNine) {
  const barcode::PatternTable empty;
  EXPECT_EQ(control.findChar(empty, 0, u"A"), -1);  // length 0 reads nothing
  EXPECT_EQ(control.findInArray(empty, 0, u"A"), -1);
  // Code 39 has 44 pairs, so with length 45 the search for a missing key goes on to pair 44, which
  // does not exist. A key that is present returns before that point, whatever the length.
  EXPECT_EQ(errorOf([&] { (void)control.findChar(barcode::code39Table(), 45, u"a"); }), common::kSubscriptOutOfRange);
  EXPECT_EQ(errorOf([&] { (void)control.findInArray(barcode::code39ExtTable(), 129, u"?"); }),
            common::kSubscriptOutOfRange);
  EXPECT_EQ(control.findChar(barcode::code39Table(), 45, u"A"), 10);  // found before the end
  EXPECT_EQ(errorOf([] { (void)barcode::code39Table().pattern(-1); }), common::kSubscriptOutOfRange);
}

// In the extended Code 39 list the index is the character code and the entry is the sequence that
// encodes it: a is code 97 and is written +A, so +A is found at 97.
TEST_F(ControlTest, FindInArraySearchesPlainLists) {
  const barcode::PatternTable& ext = barcode::code39ExtTable();
  EXPECT_EQ(control.findInArray(ext, 128, u"%U"), 0);
  EXPECT_EQ(control.findInArray(ext, 128, u"A"), 65);
  EXPECT_EQ(control.findInArray(ext, 128, u"+A"), 97);
  EXPECT_EQ(control.findInArray(ext, 128, u"%T"), 127);
  EXPECT_EQ(control.findInArray(ext, 128, u"+"), -1);
  EXPECT_EQ(control.findInArray(ext, 65, u"A"), -1);
}

// Single characters are found through each table's character index; the
// answer, and the error past the end, must be those of a plain scan over
// every catalogued table, a table with repeated and odd-placed keys, and
// characters beyond the index.
TEST_F(ControlTest, IndexedLookupsMatchAScan) {
  // The reference answer. Leaving the list is reported as -9, which cannot be mistaken for an
  // index or for -1, and a match earlier in the list wins over that error.
  auto scan = [](const std::vector<std::u16string>& items, std::int64_t length, char16_t c) -> int {
    for (std::int64_t i = 0; i < length; ++i) {
      if (static_cast<std::size_t>(i) >= items.size()) return -9;  // raises 9
      if (items[static_cast<std::size_t>(i)] == std::u16string(1, c)) return static_cast<int>(i);
    }
    return -1;
  };
  // Brings a lookup to the same scale as scan, with -9 in place of the raised subscript error.
  auto result = [](auto lookup) -> int {
    int r = 0;
    const int error = errorOf([&] { r = lookup(); });
    return error == common::kSubscriptOutOfRange ? -9 : r;
  };
  std::vector<barcode::PatternTable> tables = {
      barcode::buildTable(u"A\u00FCx\u00FCB\u00FCA\u00FCA\u00FCy\u00FC\u00E9\u00FCz\u00FCC", 4)};
  for (const char16_t* name : {u"code39Table", u"code39ExtTable", u"code93Table", u"code93ExtTable", u"int25Table",
                               u"codabarTable", u"code128SetATable", u"code128SetBTable", u"code128SetCTable",
                               u"eanSetBTable"})
    tables.push_back(*barcode::tableByName(name));
  for (const barcode::PatternTable& t : tables) {
    std::vector<std::u16string> keys;
    for (std::size_t i = 0; i < t.entries.size(); i += 2) keys.push_back(t.entries[i]);
    const auto all = static_cast<barcode::i16>(t.entries.size());
    const auto pairs = static_cast<barcode::i16>(keys.size());
    // For Code 39, with 88 entries and 44 keys, the lengths are 0, 3, 44, 44, 45, 88 and 89. A
    // missing character gives -1 from findChar up to 44 and the error from 45 on, while
    // findInArray fails only at 89.
    for (const barcode::i16 length : {barcode::i16{0}, barcode::i16{3}, t.count, pairs, barcode::i16(pairs + 1), all,
                                      barcode::i16(all + 1)}) {
      // The sv suffix keeps the literal's full length, so the leading null character is tested
      // instead of ending the string.
      for (char16_t c : u"\0\t *%-AZaxyz09_~\u007F\u00E9\u20AC"sv) {
        const std::u16string one(1, c);
        EXPECT_EQ(result([&] { return control.findChar(t, length, one); }), scan(keys, length, c))
            << t.entries[0].size() << " " << length << " " << int(c);
        EXPECT_EQ(result([&] { return control.findInArray(t, length, one); }), scan(t.entries, length, c))
            << length << " " << int(c);
      }
    }
  }
}

TEST_F(ControlTest, MyMid) {
  struct Case {
    int i, L;
    const char16_t* out;
  };
  // The start counts from 0. A length past the end is cut, so 3 and 5 give 45, and a start beyond
  // the text gives an empty string.
  for (const Case c : {Case{0, 1, u"1"}, Case{3, 5, u"45"}, Case{5, 1, u""}, Case{0, 0, u""}, Case{1, 3, u"234"},
                       Case{9, 9, u""}, Case{32766, 1, u""}}) {
    EXPECT_EQ(control.myMid(u"12345", static_cast<barcode::i16>(c.i), static_cast<barcode::i16>(c.L)), c.out)
        << c.i << "," << c.L;
  }
  EXPECT_EQ(errorOf([&] { (void)control.myMid(u"12345", -1, 1); }), common::kInvalidArgument);
  EXPECT_EQ(errorOf([&] { (void)control.myMid(u"12345", 0, -1); }), common::kInvalidArgument);
  // The one-based position i + 1 would be 32768, one above the 16-bit range; 32766 in the cases
  // above still fits.
  EXPECT_EQ(errorOf([&] { (void)control.myMid(u"12345", 32767, 1); }), common::kOverflow);
}

// The catalogue: shape and entry count of every table. Tables whose unit has
// not landed yet are empty and skipped.
TEST(TableCatalogueTest, EveryTableHasItsCataloguedSize) {
  struct Entry {
    const char16_t* name;
    bool pairs;
    int count;  // -1: no entry count (indexed directly)
    int entries;
  };
  const Entry catalogue[] = {
      {u"code39Table", true, 44, 88},      {u"code39ExtTable", false, 128, 128}, {u"code93Table", true, 47, 94},
      {u"code93ExtTable", false, 128, 128}, {u"int25Table", true, 10, 20},       {u"msiTable", true, 10, 20},
      {u"code11Table", true, 11, 22},      {u"codabarTable", true, 20, 40},      {u"postnetTable", true, 10, 20},
      {u"code128Table", false, 103, 103},  {u"code128SetATable", false, 103, 103},
      {u"code128SetBTable", false, 103, 103}, {u"code128SetCTable", false, 103, 103},
      {u"eanSetATable", true, 10, 20},     {u"eanSetCTable", true, 10, 20},      {u"eanSetBTable", true, 10, 20},
      {u"ean13ParityTable", false, 10, 10}, {u"upceParity0Table", false, 10, 10},
      {u"upceParity1Table", false, 10, 10}, {u"sup5ParityTable", false, -1, 10},
  };
  for (const auto& e : catalogue) {
    const barcode::PatternTable* t = barcode::tableByName(e.name);
    ASSERT_NE(t, nullptr) << testing::PrintToString(std::u16string(e.name));
    if (t->entries.empty()) continue;
    EXPECT_EQ(static_cast<int>(t->entries.size()), e.entries) << testing::PrintToString(std::u16string(e.name));
    if (e.count >= 0) {
      EXPECT_EQ(t->count, e.count) << testing::PrintToString(std::u16string(e.name));
    }
    // Two separators in a row would leave an empty entry, and a separator inside an entry would
    // mean the list was not split there.
    for (const auto& entry : t->entries) {
      EXPECT_FALSE(entry.empty()) << testing::PrintToString(std::u16string(e.name));
      EXPECT_EQ(entry.find(barcode::kTableSeparator), std::u16string::npos);
    }
  }
  EXPECT_EQ(barcode::tableByName(u"noSuchTable"), nullptr);
  // Every control shares the one list.
  EXPECT_EQ(&barcode::code39Table(), barcode::tableByName(u"code39Table"));
}

}  // namespace
