#include "console/main_korvane.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/error.h"

namespace korvane {
namespace {

// A system query that writes `reply` (NUL-ended) and returns its length, or
// returns `result` when it is set.
std::function<int(char*, int)> folderQuery(std::string reply, int result = 1) {
  return [reply, result](char* buffer, int length) {
    if (result <= 0) return result;
    EXPECT_EQ(length, 255);
    EXPECT_EQ(std::string(buffer, 255), std::string(255, ' '));  // starts as blanks
    std::memcpy(buffer, reply.c_str(), reply.size() + 1);
    return int(reply.size());
  };
}

TEST(LeggiCartellaWindows, EndsInASeparator) {
  struct Case {
    std::string reply;
    int result;
    std::string folder;
  } cases[] = {
      {"C:\\WINDOWS", 1, "C:\\WINDOWS\\"},
      {"C:\\", 1, "C:\\"},
      {"/", 1, "/"},
      {"  C:\\WINNT  ", 1, "C:\\WINNT\\"},
      {std::string("C:\\WIN\0junk", 11), 1, "C:\\WIN\\"},
      {"C:\\WINDOWS", 0, ""},
      {"C:\\WINDOWS", -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(LeggiCartellaWindows(folderQuery(c.reply, c.result)), c.folder);
  }
  EXPECT_EQ(TroncaAlNul(std::string("ab\0cd", 5)), "ab");
  EXPECT_EQ(TroncaAlNul("abc"), "abc");
}

TEST(StartupValues, DateAndScale) {
  EXPECT_EQ(CodiceData(QDate(2024, 3, 15)), 20240315);
  EXPECT_EQ(CodiceData(QDate(1999, 12, 31)), 19991231);
  EXPECT_FLOAT_EQ(fattoreScala(QSize(12288, 9216)), 1.0f);
  EXPECT_FLOAT_EQ(fattoreScala(QSize(15360, 11520)), 1.25f);
  EXPECT_FLOAT_EQ(fattoreScala(QSize(12288 * 2, 9216)), 1.5f);
  // The mean is worked out in full precision and only then kept as a 32-bit
  // float. A 1280 x 1024 pixel screen: (1.5625 + 1.666...) / 2 = 1.6145833...,
  // whose nearest float is 1.61458337; ratios added in single precision would
  // give 1.61458325, one step below.
  EXPECT_EQ(fattoreScala(QSize(1280 * 15, 1024 * 15)), 1.61458337f);
  EXPECT_EQ(fattoreScala(QSize(2560 * 15, 1600 * 15)), 2.86458325f);
}

// A start-up whose steps can be made to fail.
struct FakeSystem {
  std::vector<int> screenErrors;  // errors raised by the screen query, in turn
  std::vector<int> windowErrors;  // errors raised by loading the window
  std::vector<int> dateErrors;
  int screenCalls = 0;
  int windowCalls = 0;
  int shown = 0;

  StartupSystem make() {
    StartupSystem s;
    s.today = [this] {
      if (!dateErrors.empty()) {
        const int e = dateErrors.front();
        dateErrors.erase(dateErrors.begin());
        common::raise(e);
      }
      return QDate(2024, 3, 15);
    };
    s.systemFolder = folderQuery("C:\\WINDOWS");
    s.programFolder = [] { return std::string("/opt/korvane"); };
    s.screenTwips = [this] {
      if (std::size_t(screenCalls++) < screenErrors.size()) common::raise(screenErrors[std::size_t(screenCalls - 1)]);
      return QSize(15360, 11520);
    };
    s.showWindow = [this] {
      if (std::size_t(windowCalls++) < windowErrors.size()) common::raise(windowErrors[std::size_t(windowCalls - 1)]);
      ++shown;
    };
    return s;
  }
};

TEST(Main, RecordsTheStartupValuesAndShowsTheWindow) {
  ScriptedUi ui;
  ErrorState errors;
  StartupValues values;
  FakeSystem fake;
  EXPECT_EQ(Main(values, errors, ui, fake.make()), Armed::completed);
  EXPECT_EQ(errors.ArrestoSuErrore, 1);
  EXPECT_EQ(errors.CodicePosizione, 100);
  EXPECT_EQ(values.DataCorrente, 20240315);
  EXPECT_EQ(values.CartellaWindows, "C:\\WINDOWS\\");
  EXPECT_EQ(values.CartellaProgramma, "/opt/korvane");
  EXPECT_FLOAT_EQ(values.FattoreScala, 1.25f);
  EXPECT_EQ(fake.shown, 1);
  EXPECT_EQ(ui.busyHistory, (std::vector<bool>{true, false}));
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(Main, ModeOneRunsTheFailedStepAgain) {
  ScriptedUi ui;
  ErrorState errors;
  StartupValues values;
  FakeSystem fake;
  fake.screenErrors = {71};  // disk not ready at code 0: box, then again
  EXPECT_EQ(Main(values, errors, ui, fake.make()), Armed::completed);
  EXPECT_EQ(fake.screenCalls, 2);
  EXPECT_FLOAT_EQ(values.FattoreScala, 1.25f);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "ERRORE: Il Drive da usare e` APERTO o VUOTO ! (0)");
  EXPECT_EQ(fake.shown, 1);
}

TEST(Main, ModeTwoGoesOnWithTheNextStep) {
  ScriptedUi ui;
  ErrorState errors;
  StartupValues values;
  FakeSystem fake;
  fake.windowErrors = {53};  // a missing file while loading the window (code 100): silent
  EXPECT_EQ(Main(values, errors, ui, fake.make()), Armed::completed);
  EXPECT_EQ(fake.windowCalls, 1);
  EXPECT_EQ(fake.shown, 0);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(ui.busyHistory, (std::vector<bool>{true, false}));  // the last step still ran
}

TEST(Main, ModeThreeEndsWhileStoppingOnErrors) {
  ScriptedUi ui;
  ErrorState errors;
  StartupValues values;
  FakeSystem fake;
  fake.dateErrors = {24};  // device unavailable: box, mode 3, ArrestoSuErrore is 1
  EXPECT_THROW(Main(values, errors, ui, fake.make()), ProgramEnd);
  EXPECT_TRUE(ui.ended);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "ERRORE: Dispositivo (Drive, Stampante,..) NON DISPONIBILE ! (0)");
  EXPECT_EQ(fake.windowCalls, 0);
}

TEST(Main, AnUnnamedFailureEndsTheProgramAfterItsBox) {
  ScriptedUi ui;
  ErrorState errors;
  StartupValues values;
  FakeSystem fake;
  fake.windowErrors = {9};
  EXPECT_THROW(Main(values, errors, ui, fake.make()), ProgramEnd);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text,
            " ERRORE 9/100: Subscript out of range\rRegistrare la situazione e CHIAMARE L'ASSISTENZA!");
}

}  // namespace
}  // namespace korvane
