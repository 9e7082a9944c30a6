// The data file of a merge (RFC 4180 CSV in UTF-8) and the {column}
// placeholders it fills.

#include <gtest/gtest.h>

#include "common/error.h"
#include "form/csv.h"
#include "form/merge.h"

namespace {

using form::parseCsv;

// Turns the outcome of a parse into one string, the error number, a space and the description, so
// that a table of cases can compare both at once. Input that parses gives "none". Only
// common::RuntimeError is caught, so an exception of another type would fail the calling test.
std::string errorOf(std::string_view csv) {
  try {
    parseCsv(csv, "rows.csv");
  } catch (const common::RuntimeError& e) {
    return std::to_string(e.number()) + " " + e.description();
  }
  return "none";
}

TEST(Csv, ReadsRfc4180WithAByteOrderMarkAndEitherLineEnd) {
  // The letter after each \x escape here is no hex digit, which ends the escape. A text such as
  // "\xBFa" would be read as one longer escape, so split the literal if the data changes that way.
  const auto t = parseCsv("\xEF\xBB\xBFsku,name,note\r\n"
                          "A1,\"Smith, J.\",\"say \"\"hi\"\"\"\r\n"
                          "A2,,\"two\nlines\"\n"
                          "A3,\xC3\xA9t\xC3\xA9,last",
                          "rows.csv");
  EXPECT_EQ(t.columns, (std::vector<std::string>{"sku", "name", "note"}));
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[0], (std::vector<std::string>{"A1", "Smith, J.", "say \"hi\""}));
  EXPECT_EQ(t.rows[1], (std::vector<std::string>{"A2", "", "two\nlines"}));
  EXPECT_EQ(t.rows[2], (std::vector<std::string>{"A3", "\xC3\xA9t\xC3\xA9", "last"}));
  EXPECT_EQ(t.lines, (std::vector<std::size_t>{2, 3, 5}));
  // A header without records is a valid table with no rows, unlike the empty file refused in the
  // next test.
  EXPECT_EQ(parseCsv("sku\n", "x").rows.size(), 0u);
}

TEST(Csv, BadFilesAreRefusedNamingTheLine) {
  struct Case {
    const char* csv;
    const char* error;
  } cases[] = {
      {"", "321 rows.csv: line 1: there is no header row naming the columns"},
      {"sku,name\nA1\n", "321 rows.csv: line 2: 1 field, the header has 2"},
      {"sku\nA1\nA2,B2\n", "321 rows.csv: line 3: 2 fields, the header has 1"},
      {"sku\nA\xE9\n", "321 rows.csv: line 2: the bytes are not UTF-8"},
      {"sku\n\xED\xA0\x80\n", "321 rows.csv: line 2: the bytes are not UTF-8"},  // a surrogate
      {"sku\n\"open\n", "321 rows.csv: line 2: a quoted field is not closed"},
      {"sku\nab\"c\n", "321 rows.csv: line 2: a quote inside a field that does not start with one"},
      {"sku\n\"ab\"c\n", "321 rows.csv: line 2: a closing quote is followed by more than a comma or a line end"},
      {"sku,\nA,B\n", "321 rows.csv: line 1: column 2 of the header has no name"},
      {"sku,sku\n", "321 rows.csv: line 1: the header names the column \"sku\" twice"},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.csv), c.error) << c.csv;
}

// The file is read in pieces of 64 KiB: records, quoted line breaks, CRLF
// and UTF-8 sequences cut between two pieces read the same, wherever the
// cut falls; a fault's line counts across pieces, and bytes that are not
// UTF-8 far on in the file still come before an earlier fault.
TEST(Csv, ALongFileReadsTheSameWhereverItsPiecesAreCut) {
  // This is what `quoted` must decode to: the same bytes without the outer quotes and with each
  // doubled quote made single. Change the two together.
  const std::string value = "\xF0\x9D\x84\x9E\xC3\xA9\xE2\x82\xAC two\nlines, \"q\"";  // 4, 2 and 3 bytes
  const std::string quoted = "\"\xF0\x9D\x84\x9E\xC3\xA9\xE2\x82\xAC two\nlines, \"\"q\"\"\"";
  // Each extra x in the header moves all later bytes by one, so the cuts fall at eight different
  // places in the records. At 200000 bytes a file spans three cuts, the last at 196608.
  for (int shift = 0; shift < 8; ++shift) {
    std::string csv = "k" + std::string(static_cast<std::size_t>(shift), 'x') + ",v\r\n";
    int n = 0;
    while (csv.size() < 200000) csv += std::to_string(++n) + "," + quoted + "\r\n";
    const auto t = parseCsv(csv, "rows.csv");
    ASSERT_EQ(t.rows.size(), static_cast<std::size_t>(n)) << shift;
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
      ASSERT_EQ(t.rows[i], (std::vector<std::string>{std::to_string(i + 1), value})) << shift << " row " << i + 1;
      ASSERT_EQ(t.lines[i], 2 + 2 * i) << shift;
    }
  }
  std::string good;
  for (int i = 0; i < 20000; ++i) good += "A" + std::to_string(i) + "\n";  // lines 3 to 20002
  EXPECT_EQ(errorOf("sku\nA,B\n" + good + "\xE9\n"), "321 rows.csv: line 20003: the bytes are not UTF-8");
  EXPECT_EQ(errorOf("sku\nA,B\n" + good), "321 rows.csv: line 2: 2 fields, the header has 1");
  EXPECT_EQ(errorOf("sku\n" + good + "\"open\n" + good), "321 rows.csv: line 20002: a quoted field is not closed");
}

TEST(Merge, PlaceholdersAreFilledAndDoubledBracesAreLiteral) {
  const auto t = parseCsv("sku,qty\nA-1,12\n", "x");
  struct Case {
    const char* text;
    const char* filled;
  } cases[] = {
      {"{sku}", "A-1"},
      {"{sku}/{qty}/{sku}", "A-1/12/A-1"},
      {"{{sku}}", "{sku}"},
      {"{{{sku}}}", "{A-1}"},
      {"no fields", "no fields"},
  };
  // Doubled braces pair off from the outside: "{{{sku}}}" is a literal brace, the field and a
  // literal brace, giving "{A-1}". The same texts must also pass the syntax check, which takes no
  // table.
  for (const Case& c : cases) {
    EXPECT_NO_THROW(form::placeholders(c.text, "here"));
    EXPECT_EQ(form::fill(c.text, t, t.rows[0]), c.filled) << c.text;
  }
  // In turn: a field never closed, a closing brace on its own, an empty name, and an opening brace
  // inside a name.
  for (const char* bad : {"{sku", "sku}", "{}", "{a{b}"})
    EXPECT_THROW(form::placeholders(bad, "here"), common::RuntimeError) << bad;
}

TEST(Merge, AnUnknownColumnIsNamedWithTheControlAndKey) {
  // Only "region" is missing from the table below. The "sku" placeholder is valid, so the error
  // has to point to the first control.
  host::DesignFile design = host::DesignFile::parse(
      R"({"controls": {"Stelo1": {"class": "Stelo", "properties": {"designer.Column1.LegendLabel": "{region}"}},
                       "LinovarX1": {"class": "LinovarX", "properties": {"barCode": "{sku}", "Xsize": 2}}}})");
  const auto t = parseCsv("sku\nA\n", "x");
  try {
    form::checkColumns(design, t, "rows.csv");
    // Without this, a check that threw nothing would let the test pass.
    FAIL() << "no error";
  } catch (const common::RuntimeError& e) {
    // A missing column carries number 5, while faults in the data file itself carry 321.
    EXPECT_EQ(e.number(), 5);
    EXPECT_EQ(e.description(), "Stelo1.designer.Column1.LegendLabel: the column \"region\" is not in rows.csv");
  }
  // Index 1 is LinovarX1, the second control in the design text. Its text property is filled from
  // the row, and its numeric Xsize must come through unchanged.
  const host::JsonStore filled = form::fillStore(design.controls()[1].store, t, t.rows[0]);
  EXPECT_EQ(const_cast<host::JsonStore&>(filled).read("barCode", {}).toText(), u"A");
  EXPECT_EQ(const_cast<host::JsonStore&>(filled).read("Xsize", {}).toI32(), 2);
}

}  // namespace
