// Codabar: the modulo-16 check character, the frame of start and stop
// characters, and the refusal of a start or stop that is no Codabar
// character.

#include <gtest/gtest.h>

#include <string>

#include "common/text.h"
#include "tests/barcode/linear/fixture.h"

namespace {

using namespace lineartest;

struct Case {
  std::u16string start, stop, text;
  bool check;
  std::u16string shown;
};

class CodabarChecks : public ::testing::TestWithParam<Case> {};

TEST_P(CodabarChecks, ShownText) {
  const Case& c = GetParam();
  const Drawn d = draw([&](barcode::LinovarX& x) {
    x.barType(barcode::CODABAR);
    x.barCODABARStartChar(c.start);
    x.barCODABARStopChar(c.stop);
    x.barcode(c.text);
    x.barcheckCharacter(c.check);
  });
  ASSERT_FALSE(d.error);
  EXPECT_EQ(d.state.displayText, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, CodabarChecks,
    ::testing::Values(Case{u"A", u"B", u"40156", true, u"40156+"},  // sum 49, check 15
                      Case{u"A", u"B", u"12345", true, u"123450"},  // sum 48, check 0
                      Case{u"A", u"B", u"", true, u"+"},
                      Case{u"C", u"B", u"40156", true, u"40156/"},   // sum 51, check 13
                      Case{u"A", u"C", u"40156", true, u"40156."},   // sum 50, check 14
                      Case{u"A", u"B", u"40a156", true, u"40a156+"},  // "a" takes no part
                      Case{u"A", u"B", u"40156", false, u"40156"}));

TEST(Codabar, RunsOfStartCheckAndStop) {
  // Empty text: start A, the check "+", stop B; a narrow space after every
  // character but the stop. Patterns of USS-Codabar.
  const Drawn d = draw([](barcode::LinovarX& x) {
    x.barType(barcode::CODABAR);
    x.barcode(u"");
    x.Xsize(2);
    x.Nsize(3);
  });
  Expected e(2, 6);
  e.add("bwbwbwbw", "nnwwnwnn").add("bwbwbwbw", "nnwnwnwn").add("bwbwbwb", "nwnwnnw");
  EXPECT_EQ(show(runsOf(d)), show(e.runs()));
}

TEST(Codabar, StartOrStopThatIsNoCharacterDrawsNothing) {
  for (const auto& [start, stop] : {std::pair<std::u16string, std::u16string>{u"AB", u"B"},
                                    {u"", u"B"},
                                    {u"a", u"B"},
                                    {u"A", u"E"},
                                    {u"A", u""}}) {
    const Drawn d = draw([&, &start = start, &stop = stop](barcode::LinovarX& x) {
      x.barType(barcode::CODABAR);
      x.barCODABARStartChar(start);
      x.barCODABARStopChar(stop);
      x.barcode(u"123");
    });
    EXPECT_EQ(d.error, 5) << common::toUtf8(start) << "/" << common::toUtf8(stop);
    EXPECT_TRUE(blank(d.picture));
  }
}

TEST(Codabar, RefusedSymbolStillShowsItsText) {
  const Drawn d = draw([](barcode::LinovarX& x) {
    x.barType(barcode::CODABAR);
    x.barCODABARStartChar(u"E");
    x.barcode(u"123");
    x.bardrawText(true);
  });
  EXPECT_EQ(d.error, 5);
  const auto rowsInk = [&](int from, int to) {
    for (int y = from; y < to; ++y)
      if (!runsOfRow(d.picture, y, 0).empty()) return true;
    return false;
  };
  const int barsEnd = d.state.bartopMargin + d.state.barDrawHeight;
  EXPECT_FALSE(rowsInk(0, barsEnd));                  // no bar
  EXPECT_TRUE(rowsInk(barsEnd, d.picture.height()));  // the text row below
  EXPECT_EQ(d.state.displayText, u"123");
}

}  // namespace
