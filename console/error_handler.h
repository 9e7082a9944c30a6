#pragma once
// The console's central run-time error handler (module GestioneErrori): the
// one place where a failure raised inside an operation that arms the handler
// (start-up, ApriFtp) is reported, and where it is decided how the operation
// goes on: run the failed step again, go on with the next step, or leave.
//
// Pure logic: the boxes, the beep and the end of the program go through Ui.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "console/ui.h"

namespace korvane {

// Files the program holds open through its own file operations. An operation
// that opens a local file registers how to close it and forgets it when done;
// the handler closes all of them on the errors that say a device or the
// file table is in trouble (24, 52, 54, 55, 57, 58, 61, 67, 68, 72).
class OpenFiles {
 public:
  using Token = std::size_t;
  Token add(std::function<void()> close);
  void forget(Token token);
  void closeAll();
  std::size_t count() const { return files_.size(); }

 private:
  std::map<Token, std::function<void()>> files_;
  Token next_ = 1;
};

// The module values the handler reads and writes. One instance lives for the
// whole run (owned by main()); start-up and the operations keep
// CodicePosizione current.
struct ErrorState {
  std::int16_t CodicePosizione = 0;  // location code, 0 until start-up sets it
  std::int16_t ArrestoSuErrore = 0;  // stop-on-error flag, 1 from start-up on
  std::int16_t ModoRipresa = 0;      // last decision: 1 again, 2 next, 3 leave
  OpenFiles files;
};

// The failure being handled: run-time error number and its description.
struct Failure {
  std::int32_t number = 0;
  std::string description;
};

// The failure carried by a caught exception: a common::RuntimeError as it
// is; std::bad_alloc as 7 (out of memory); any other std::exception as 51
// (internal error) with its text. Rethrows anything else (ProgramEnd).
Failure failureOf(const std::exception_ptr& error);

// GestisciErrore: closes files, beeps and shows the box unless the failure is
// silent, and sets state.ModoRipresa by the first matching rule. Ends the
// program (Ui::endProgram, which throws ProgramEnd) when no rule names the
// failure and ArrestoSuErrore is not 0.
void GestisciErrore(const Failure& failure, ErrorState& state, Ui& ui);

// Pieces of GestisciErrore, exposed for the tests and for callers that need
// the same texts.
bool isSilent(std::int32_t number, std::int16_t code);
// The text the box shows for this failure (general text or the error's own
// message followed by the location code).
std::string errorBoxText(const Failure& failure, std::int16_t code, std::int16_t stopFlag);
inline constexpr std::string_view kErrorBoxTitle = "PELIRA";

// How many times in a row one step is run again on mode 1 before the
// operation gives up: a device that stays off, a disk that stays protected.
inline constexpr int kMaxRepeats = 5;
// The box shown when that limit is reached (warning icon, title PELIRA).
std::string repeatLimitText(const Failure& failure, std::int16_t code);

// The error block of an operation that arms the handler. The operation is a
// list of steps; a failure raised by a step (common::RuntimeError; a standard
// exception is mapped to a run-time number) goes to GestisciErrore, then:
// mode 1 runs the step again (at most kMaxRepeats times in a row, then the
// limit box and the operation is handled as mode 3); mode 2 goes on with the
// next step; mode 3 ends the program when ArrestoSuErrore is 1 and otherwise
// leaves the operation; any other mode ends the program. ProgramEnd passes
// through untouched.
enum class Armed { completed, left };
using Step = std::function<void()>;
Armed runArmed(std::span<const Step> steps, ErrorState& state, Ui& ui);

}  // namespace korvane
