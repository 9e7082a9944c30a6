/*
 * Runs the error handler and the two runners built around it against a ScriptedUi, which records
 * boxes, beeps and the end of the program. GestisciErrore takes a failure plus the position code
 * and stop flag in ErrorState, and leaves its decision in ModoRipresa or throws ProgramEnd.
 * runArmed acts on that decision for a list of steps: mode 1 repeats the step, mode 2 goes on to
 * the next, and mode 3 leaves the list. runGuarded is the outer layer, which shows a failure that
 * nothing else handled and ends the program.
 */
#include "console/error_handler.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

#include "common/error.h"

namespace korvane {
namespace {

// Closing line of the general box when the stop flag is 1; kPressOk takes its place when the flag
// is 0.
constexpr const char* kCallSupport = "Registrare la situazione e CHIAMARE L'ASSISTENZA!";
constexpr const char* kPressOk = "Premere il Tasto \u00abOK\u00bb per CONTINUARE! ";

struct HandlerCase {
  const char* name;
  int number;
  // Goes into CodicePosizione. It can change the decision as well as the text: error 70 is retried
  // at 100 but passed over silently at 610.
  std::int16_t code;
  // With 1, error 9 at code 800 ends the program; with 0 it gives mode 3. Errors with a mode 3
  // rule of their own, such as 24, still return mode 3 here when the flag is 1.
  std::int16_t stopFlag;
  std::string box;  // empty: silent
  int mode;         // 0: the program ends
  bool closesFiles;
};

// One row per rule of the resume table (its first match) and per kind of box.
const HandlerCase kCases[] = {
    {"fileNotFoundAtStartupIsSilent", 53, 100, 1, "", 2, false},
    {"deviceFaultRetriesWithItsMessage", 25, 800, 1, "ERRORE: Stampante SPENTA o GUASTO HARDWARE ! (800)", 1, false},
    {"outOfPaperRetries", 27, 0, 1, "ERRORE:  La Stampante e` SENZA CARTA ! (0)", 1, false},
    {"unnamedErrorEndsWhenStopping", 9, 800, 1, std::string(" ERRORE 9/800: Subscript out of range\r") + kCallSupport, 0, false},
    {"unnamedErrorLeavesWhenNotStopping", 9, 800, 0, std::string(" ERRORE 9/800: Subscript out of range\r") + kPressOk, 3, false},
    {"pathNotFoundEndsAfterItsBox", 76, 100, 1, "ERRORE: Assenza di una Directory necessaria sul DISCO in USO ! (100)", 0, false},
    {"damagedDiskClosesFilesAndRetries", 72, 0, 1, "ERRORE: Il Disco in uso risulta ROVINATO ! (0)", 1, true},
    {"silentCodeGoesOn", 9, 2003, 1, "", 2, false},
    {"silentCodeLowEnd", 9, 110, 1, "", 2, false},
    {"silentCodeHighEnd", 9, 2009, 1, "", 2, false},
    {"justPastTheSilentRange", 9, 120, 0, std::string(" ERRORE 9/120: Subscript out of range\r") + kPressOk, 3, false},
    {"ruleTwoBeatsTheSilentCode", 25, 2003, 1, "", 1, false},
    {"invalidArgumentAtStartupIsSilent", 5, 150, 1, "", 2, false},
    {"invalidArgumentElsewhereIsGeneral", 5, 800, 0, std::string(" ERRORE 5/800: Invalid procedure call or argument\r") + kPressOk, 3, false},
    {"deviceUnavailableLeaves", 24, 800, 1, "ERRORE: Dispositivo (Drive, Stampante,..) NON DISPONIBILE ! (800)", 3, true},
    {"deviceIoLeaves", 57, 0, 0, "ERRORE: Dispositivo (Drive, Stampante,..) NON DISPONIBILE ! (0)", 3, true},
    {"fileNotFoundElsewhereLeaves", 53, 801, 1, "ERRORE: Assenza di un FILE necessario sul DISCO  in USO ! (801)", 3, false},
    {"diskFullLeaves", 61, 0, 1, "ERRORE:  Il Disco in uso e` TROPPO PIENO! (0)", 3, true},
    {"tooManyFilesLeaves", 67, 0, 1, "ERRORE:  Il Disco in uso e` TROPPO PIENO! (0)", 3, true},
    {"writeProtectedAt610IsSilent", 70, 610, 1, "", 2, false},
    {"writeProtectedRetries", 70, 100, 1, "ERRORE: Il Disco in uso e` PROTETTO da SCRITTURA ! (100)", 1, false},
    {"diskNotReadyAt600IsSilent", 71, 600, 1, "", 2, false},
    {"diskNotReadyRetries", 71, 1000, 1, "ERRORE: Il Drive da usare e` APERTO o VUOTO ! (1000)", 1, false},
    {"badFileNameClosesFiles", 52, 0, 0, std::string(" ERRORE 52/0: Bad file name or number\r") + kPressOk, 3, true},
    {"negativeCodeIsShownAsIs", 9, -5, 0, std::string(" ERRORE 9/-5: Subscript out of range\r") + kPressOk, 3, false},
};

TEST(GestisciErrore, FollowsTheTable) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScriptedUi ui;
    ErrorState state;
    state.CodicePosizione = c.code;
    state.ArrestoSuErrore = c.stopFlag;
    int closed = 0;
    // Stands in for an open file: the counter shows whether the handler ran the registered closer.
    state.files.add([&] { ++closed; });
    const Failure failure{c.number, std::string(common::errorDescription(c.number))};
    if (c.mode == 0) {
      EXPECT_THROW(GestisciErrore(failure, state, ui), ProgramEnd);
      EXPECT_TRUE(ui.ended);
    } else {
      GestisciErrore(failure, state, ui);
      EXPECT_EQ(state.ModoRipresa, c.mode);
      EXPECT_FALSE(ui.ended);
    }
    EXPECT_EQ(closed, c.closesFiles ? 1 : 0);
    // Closing also empties the list, so a later failure cannot close the same file twice.
    EXPECT_EQ(state.files.count(), c.closesFiles ? 0u : 1u);
    if (c.box.empty()) {
      EXPECT_TRUE(ui.boxes.empty());
      EXPECT_EQ(ui.beeps, 0);
    } else {
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_EQ(ui.boxes[0].text, c.box);
      EXPECT_EQ(ui.boxes[0].title, "PELIRA");
      EXPECT_EQ(ui.boxes[0].icon, Icon::warning);
      EXPECT_EQ(ui.beeps, 1);
    }
  }
}

// A step that fails with the given errors in turn, then succeeds.
struct FlakyStep {
  std::vector<int> errors;
  int runs = 0;
  void operator()() {
    // The count goes up before the raise, so failed runs are included. With errors {25, 27}, runs
    // 0 and 1 raise and run 2 succeeds, leaving runs at 3.
    const auto index = std::size_t(runs++);
    if (index < errors.size()) common::raise(errors[index]);
  }
};

TEST(RunArmed, ModesDecideHowTheStepsGoOn) {
  ScriptedUi ui;
  ErrorState state;
  state.CodicePosizione = 2003;  // silent: only the decisions show
  FlakyStep retried{{25, 27}};
  FlakyStep skipped{{9}};
  int after = 0;
  // std::ref makes the steps call the local objects; a copied FlakyStep would keep its own count
  // and the checks below would read 0.
  const std::array<Step, 3> steps{Step{std::ref(retried)}, Step{std::ref(skipped)}, Step{[&] { ++after; }}};
  EXPECT_EQ(runArmed(steps, state, ui), Armed::completed);
  EXPECT_EQ(retried.runs, 3);  // two repeats (mode 1), then success
  EXPECT_EQ(skipped.runs, 1);  // mode 2: not run again
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(RunArmed, ModeThreeLeavesOrEnds) {
  for (const std::int16_t stop : {0, 1}) {
    SCOPED_TRACE(stop);
    ScriptedUi ui;
    ErrorState state;
    state.ArrestoSuErrore = stop;
    int after = 0;
    // Error 61 yields mode 3 whatever the stop flag is. It is runArmed that then turns the flag
    // into a choice between leaving the list and ending the program.
    const std::array<Step, 2> steps{Step{[] { common::raise(61); }}, Step{[&] { ++after; }}};
    if (stop == 1)
      EXPECT_THROW(runArmed(steps, state, ui), ProgramEnd);
    else
      EXPECT_EQ(runArmed(steps, state, ui), Armed::left);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(ui.boxes.size(), 1u);
  }
}

TEST(RunArmed, AStepThatKeepsFailingIsGivenUp) {
  ScriptedUi ui;
  ErrorState state;
  state.CodicePosizione = 800;
  int runs = 0;
  int after = 0;
  // Error 70 at code 800 asks for a repeat each time, so only the repeat limit can end this loop.
  const std::array<Step, 2> steps{Step{[&] {
                                    ++runs;
                                    common::raise(70);
                                  }},
                                  Step{[&] { ++after; }}};
  EXPECT_EQ(runArmed(steps, state, ui), Armed::left);
  EXPECT_EQ(runs, 1 + kMaxRepeats);
  EXPECT_EQ(after, 0);
  // The first run and its kMaxRepeats repeats show 1 + kMaxRepeats boxes, and the notice of giving
  // up adds one more.
  ASSERT_EQ(ui.boxes.size(), std::size_t(2 + kMaxRepeats));  // one per failure, then the limit
  EXPECT_EQ(ui.boxes.back().text, repeatLimitText({70, "Permission denied"}, 800));
  EXPECT_NE(ui.boxes.back().text.find("ABBANDONATA"), std::string::npos);

  // Stopping on errors, giving up ends the program, as mode 3 does.
  ScriptedUi stopping;
  // The state is reused with only the flag changed, while a new ScriptedUi keeps these boxes apart
  // from those counted above.
  state.ArrestoSuErrore = 1;
  EXPECT_THROW(runArmed(steps, state, stopping), ProgramEnd);
}

TEST(RunArmed, StandardExceptionsBecomeRunTimeNumbers) {
  ScriptedUi ui;
  ErrorState state;
  // An exception that carries no error number is reported as 51, with its what() text in brackets.
  // The untouched state supplies code 0 and a clear stop flag, hence "51/0", the kPressOk ending
  // and Armed::left.
  const std::array<Step, 1> steps{Step{[] { throw std::logic_error("broken"); }}};
  EXPECT_EQ(runArmed(steps, state, ui), Armed::left);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, std::string(" ERRORE 51/0: Internal error (broken)\r") + kPressOk);
}

TEST(RunGuarded, AnUnhandledFailureIsShownAndEndsTheProgram) {
  ScriptedUi ui;
  // No ErrorState is passed in, so no position code or stop flag plays a part: the failure gets a
  // plain critical box and exit code 1.
  EXPECT_FALSE(runGuarded(ui, [] { common::raise(53); }));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Run-time error '53':\n\nFile not found");
  EXPECT_EQ(ui.boxes[0].title, "KORVANE");
  EXPECT_EQ(ui.boxes[0].icon, Icon::critical);
  EXPECT_TRUE(ui.ended);
  EXPECT_EQ(ui.exitCode, 1);

  ScriptedUi quiet;
  EXPECT_TRUE(runGuarded(quiet, [] {}));
  // An end requested by the body also returns false, but it is not a failure and shows no box.
  EXPECT_FALSE(runGuarded(quiet, [&] { quiet.endProgram(0); }));
  EXPECT_TRUE(quiet.boxes.empty());
}

}  // namespace
}  // namespace korvane
