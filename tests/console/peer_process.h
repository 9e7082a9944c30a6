/*
 * Gives tests a live peer, or a port that refuses connections, on loopback. The PeerProcess
 * constructor forks with the child's stdout on a pipe and returns once readReady() has taken the
 * port number from it, so port() is usable straight away and tests need no retry loop. The object
 * owns both the child and the read end of the pipe until its destructor runs.
 */
#pragma once
// Starts a Python peer server (tests/peers/*.py) as a child process, waits
// for its "READY <port>" line and stops it (SIGTERM, then waits for it) when
// the object goes away. The peer's stderr goes to a log file in `logDir`.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace peers {

inline std::filesystem::path sourceDir() {
  // Without the variable, scripts are looked up from the current directory, which must then be the
  // source root.
  const char* dir = std::getenv("LSK_SOURCE_DIR");
  return dir ? dir : ".";
}

using testsupport::TempDir;

class PeerProcess {
 public:
  PeerProcess(const std::string& script, const std::vector<std::string>& args,
              const std::filesystem::path& log) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      // A test that crashes must not leave its server running.
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      ::dup2(out[1], 1);
      // If the log cannot be opened, the peer keeps the test's own stderr.
      const int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (err >= 0) ::dup2(err, 2);
      ::close(out[0]);
      ::close(out[1]);
      const std::string path = (sourceDir() / "tests" / "peers" / script).string();
      // execv takes pointers to writable strings, so python, scriptArg and copy must stay alive
      // and unchanged until the call. The loop below takes references for the same reason:
      // pointers into loop copies would dangle.
      std::vector<char*> argv;
      std::string python = "/usr/bin/python3";
      argv.push_back(python.data());
      std::string scriptArg = path;
      argv.push_back(scriptArg.data());
      std::vector<std::string> copy = args;
      for (auto& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(python.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    // With the parent's write end closed, a child that exits early, such as with 127 when execv
    // fails, shows up as end of file in readReady() instead of using up the whole time limit.
    out_ = out[0];
    readReady();
  }

  // Waiting reaps the child, and closing the pipe afterwards means a late write by the peer does
  // not hit a broken pipe.
  ~PeerProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  int port() const { return port_; }

 private:
  // Reads one byte at a time, with polls of 200 ms so that the deadline is checked even when the
  // peer is silent. Other lines are dropped; "READY 2121" sets port_ to 2121. End of file or a
  // read error ends the wait at once with the exception.
  void readReady() {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, 200) <= 0) continue;
      char c;
      const ssize_t n = ::read(out_, &c, 1);
      if (n <= 0) break;
      if (c != '\n') {
        line += c;
        continue;
      }
      if (line.rfind("READY ", 0) == 0) {
        port_ = std::stoi(line.substr(6));
        return;
      }
      line.clear();
    }
    throw std::runtime_error("peer did not become ready");
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int port_ = 0;
};

// A port on 127.0.0.1 where nothing listens (bound, then released).
inline int unusedPort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port; getsockname then writes the chosen one back into
  // addr.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error("no free port");
  ::close(s);
  return ntohs(addr.sin_port);
}

}  // namespace peers
