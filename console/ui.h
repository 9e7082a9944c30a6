#pragma once
// The console's toolkit seam: everything the console logic asks of the window
// toolkit (message boxes, the beep, event processing, pauses, the busy
// pointer, ending the program). QtUi shows real boxes; ScriptedUi records what
// would be shown and answers OK, so handlers and services are tested without
// a display.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The console's own title, used by the boxes of the service operations.
inline constexpr std::string_view kProgramTitle = "KORVANE";

enum class Icon { none, information, warning, critical };

// Thrown by Ui::endProgram() to unwind the running handler up to the
// boundary that called it (main() or a window slot, see runGuarded). It does
// not derive from std::exception on purpose: code that catches
// std::exception must never swallow the end of the program. Never catch it
// with catch (...) without rethrowing.
struct ProgramEnd {
  int exitCode = 0;
};

class Ui {
 public:
  virtual ~Ui() = default;

  // A modal box with one OK button; returns when OK is pressed. Texts are UTF-8.
  virtual void messageBox(std::string_view text, std::string_view title, Icon icon) = 0;
  virtual void beep() = 0;
  // Runs the window events that are pending, then returns. Throws ProgramEnd
  // when one of those events (for example the close button) ended the
  // program, so a waiting loop never outlives the program.
  virtual void processEvents() = 0;
  // Lets the window's events run for `ms` milliseconds, then returns: a pause
  // during which the window, its timers and an embedded browser keep working
  // (one round of processEvents() now and then is not enough for a browser,
  // whose loading takes many rounds). Throws ProgramEnd like processEvents().
  virtual void processEventsFor(int ms) = 0;
  // Runs the window's events that are pending, or when there are none blocks
  // until one comes or `ms` milliseconds have passed, then returns: one round
  // of a loop that waits for a condition between rounds (a socket's reply, a
  // script's answer) while the processor stays idle. The caller passes the
  // time left until its own limit, so the round ends no later. Throws
  // ProgramEnd like processEvents().
  virtual void waitForEvents(int ms) = 0;
  // Blocks the thread for `ms` milliseconds without processing any event.
  virtual void pause(int ms) = 0;
  // Runs `work` to its end as one blocking call of the handler: the call
  // returns only when `work` has, and what `work` throws is thrown here. The
  // window keeps painting meanwhile (with the pointer the handler set), but
  // it takes no input, no socket events and no activation: those wait until
  // the call returns, as they would behind a call that blocked the thread.
  // `work` must not touch the toolkit (it may run on another thread).
  virtual void runBlocking(const std::function<void()>& work) = 0;
  // Hourglass on or off; nested calls do not stack.
  virtual void setBusyCursor(bool busy) = 0;
  // Ends the program at once: asks the toolkit to leave its event loop, then
  // throws ProgramEnd so no further statement of the caller runs.
  [[noreturn]] void endProgram(int exitCode = 0) {
    requestEnd(exitCode);
    throw ProgramEnd{exitCode};
  }
  // True once endProgram() was called.
  virtual bool ending() const = 0;

 protected:
  virtual void requestEnd(int exitCode) = 0;
};

// Runs `body` as a window event handler that arms no error handler: a
// run-time failure escaping it (common::RuntimeError, or a standard exception
// mapped to a run-time number) is shown in the platform's run-time error box,
// "Run-time error 'N':" with its description, and the program then ends;
// ProgramEnd stops here. Returns false when the program is ending.
bool runGuarded(Ui& ui, const std::function<void()>& body);

// Text of the run-time error box for an unhandled failure.
std::string unhandledErrorText(int number, std::string_view description);

// The Qt implementation: QMessageBox with the matching icon, the title and an
// OK button; QApplication::beep; QCoreApplication::processEvents; a local
// event loop ended by a timer; processEvents(WaitForMoreEvents) woken by a
// timer; a sleep of the thread; the blocking call on a worker thread while
// this thread only repaints; an override cursor; QCoreApplication::exit.
std::unique_ptr<Ui> makeQtUi();

// Test implementation: records every box, beep, pause and pointer change and
// answers every box with OK at once.
class ScriptedUi : public Ui {
 public:
  struct Box {
    std::string text;
    std::string title;
    Icon icon;
  };

  void messageBox(std::string_view text, std::string_view title, Icon icon) override;
  void beep() override { ++beeps; }
  void processEvents() override;
  // Records the wait, then runs one round of processEvents().
  void processEventsFor(int ms) override {
    eventWaits.push_back(ms);
    processEvents();
  }
  // One round of processEvents(): the test's hook decides what arrives.
  void waitForEvents(int) override { processEvents(); }
  void pause(int ms) override { pauses.push_back(ms); }
  // Runs the work on the calling thread and counts the call.
  void runBlocking(const std::function<void()>& work) override {
    ++blockingCalls;
    work();
  }
  void setBusyCursor(bool busy) override { busyHistory.push_back(busy); }
  bool ending() const override { return ended; }

  // Called by processEvents(), so a test can deliver events (a socket's data,
  // a click) while an operation waits.
  std::function<void()> onProcessEvents;
  // Called when a box is shown, after it is recorded.
  std::function<void(const Box&)> onMessageBox;

  std::vector<Box> boxes;
  int beeps = 0;
  int eventRounds = 0;
  std::vector<int> pauses;
  std::vector<int> eventWaits;
  int blockingCalls = 0;
  std::vector<bool> busyHistory;
  bool ended = false;
  int exitCode = 0;

 protected:
  void requestEnd(int code) override {
    ended = true;
    exitCode = code;
  }
};

}  // namespace korvane
