#include "apps/linovarx/signal_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace linovarx_cli {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The pipe from the handlers to the thread, and the handlers they replaced.
// One watch at a time (a process runs one batch).
int wake[2] = {-1, -1};
struct sigaction previous[3];

// Writes the signal's number to the pipe: all a handler may safely do.
void handler(int signal) {
  const int saved = errno;
  const char c = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t n = ::write(wake[1], &c, 1);
  errno = saved;
}

}  // namespace

SignalWatch::SignalWatch(std::function<void(int)> onSignal) {
  if (::pipe2(wake, O_CLOEXEC) != 0) return;  // no pipe: the signals keep their default action
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // reads and writes in progress go on
  for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &action, &previous[i]);
  installed_ = true;
  thread_ = std::thread([onSignal = std::move(onSignal)] {
    for (;;) {
      char c = 0;
      const ssize_t n = ::read(wake[0], &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || c == 0) return;  // the destructor's 0: the batch is over
      onSignal(static_cast<unsigned char>(c));
      return;
    }
  });
}

SignalWatch::~SignalWatch() {
  if (!installed_) return;
  for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &previous[i], nullptr);
  const char end = 0;
  [[maybe_unused]] const ssize_t n = ::write(wake[1], &end, 1);
  thread_.join();
  ::close(wake[0]);
  ::close(wake[1]);
  wake[0] = wake[1] = -1;
}

const char* SignalWatch::name(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

}  // namespace linovarx_cli
