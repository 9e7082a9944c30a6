#pragma once
// A private X server for tests whose path offscreen would hide a fault
// (event loops, timers, an embedded browser's message pump). Xvfb picks a
// free display itself and names it on a pipe (-displayfd), so parallel tests
// never collide; the server is ended by its process id when the object goes.
//
//   int main(int argc, char** argv) {
//     testsupport::Xvfb x;            // before the QApplication
//     if (!x.start()) return 1;       // DISPLAY and QT_QPA_PLATFORM=xcb set
//     QApplication app(argc, argv);
//     ...
//   }

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace testsupport {

class Xvfb {
 public:
  Xvfb() = default;
  ~Xvfb() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  // Starts the server and points DISPLAY and QT_QPA_PLATFORM at it. False
  // (with a line on stderr) when it does not come up within 20 s.
  bool start() {
    int ready[2];
    if (::pipe(ready) != 0) return fail("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) return fail("fork failed");
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // a crashed test leaves no server behind
      ::close(ready[0]);
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) ::dup2(null, 2);  // its start-up chatter
      const std::string fd = std::to_string(ready[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ready[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{ready[0], POLLIN, 0};
      if (::poll(&p, 1, 200) <= 0) continue;
      char c;
      if (::read(ready[0], &c, 1) <= 0) break;
      if (c == '\n') break;
      number += c;
    }
    ::close(ready[0]);
    if (number.empty()) return fail("Xvfb did not start (is the xvfb package installed?)");
    display_ = ":" + number;
    ::setenv("DISPLAY", display_.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
  }

  const std::string& display() const { return display_; }

 private:
  static bool fail(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    return false;
  }
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace testsupport
