#pragma once
// SIGINT, SIGTERM and SIGHUP during a batch: the signal's handler only wakes
// a thread of the batch's own, which stops the batch in order (the lines in
// flight finished, none left half-written) instead of the default action,
// which would end the process with files in flight.

#include <functional>
#include <thread>

namespace linovarx_cli {

class SignalWatch {
 public:
  // While the object lives, each of the three signals calls `onSignal` with
  // its number on the object's thread (once: a second signal is taken for the
  // same stop). `onSignal` is expected to end the process.
  explicit SignalWatch(std::function<void(int)> onSignal);
  // Puts the previous handlers back and ends the thread.
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // "SIGINT", "SIGTERM" or "SIGHUP".
  static const char* name(int signal);

 private:
  std::thread thread_;
  bool installed_ = false;
};

}  // namespace linovarx_cli
