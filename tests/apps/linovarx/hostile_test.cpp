// The command line against hostile input and a hostile environment: endless
// or huge inputs, failed reads, lost standard output, unwritable BMP names,
// texts an SVG cannot hold, and signals in the middle of a batch.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/apps/linovarx/cli_fixture.h"

namespace {

using clitest::CliTest;
using clitest::Result;

namespace fs = std::filesystem;
using testsupport::slurp;

class Hostile : public CliTest {
 protected:
  // A shell script in the test's folder, with $L the built binary (for
  // redirections, pipes and limits).
  Result sh(const std::string& script) {
    const char* bin = std::getenv("LSK_BIN_DIR");
    const std::string full = "L=" + std::string(bin ? bin : ".") + "/linovarx; cd " + path("") + " && " + script;
    const std::string err = path(".stderr");
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::freopen(err.c_str(), "wb", stderr);
      ::execl("/bin/sh", "sh", "-c", full.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Result r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = slurp(err);
    fs::remove(err);
    return r;
  }
};

// Endless and oversized inputs end at once with the file and the limit
// named; a batch line over the limit fails alone, and the lines after it
// are drawn (before, getline's failed allocation was taken for the end of
// the input: exit 0, the rest lost).
TEST_F(Hostile, ReadsAreBoundedAndAFailedReadIsNeverTheEnd) {
  struct Case {
    const char* script;
    int status;
    const char* message;
  } cases[] = {
      {"$L render --load /dev/zero -o x.png", 1,
       "linovarx: error 321: /dev/zero: larger than 64 MiB, the most a property store or design file may hold\n"},
      {"$L render --load /dev/urandom -o x.png", 1,
       "linovarx: error 321: /dev/urandom: larger than 64 MiB, the most a property store or design file may hold\n"},
      {"$L render --type CODE128 --text - -o x.png </dev/zero", 1,
       "linovarx: error 5: Invalid procedure call or argument: --text -: standard input holds more than 1 MiB, the most "
       "a text may have\n"},
      {"$L batch -i /proc/self/mem -o 'm/{n}.png'", 1,
       "linovarx: error 57: Device I/O error: reading line 1 of the input: Input/output error\n"},
      {"{ printf 'A\\nB\\n'; head -c 300000000 /dev/zero; printf '\\nC\\n'; } | "
       "(ulimit -v 800000; exec $L batch --jobs 1 --type CODE128 -i - -o 'lost/{n}.png')",
       1,
       "linovarx: line 3: error 5: Invalid procedure call or argument: longer than 1 MiB, the most a line may hold\n"
       "linovarx: 1 of 4 lines failed\n"},
  };
  for (const Case& c : cases) {
    const Result r = sh(c.script);
    EXPECT_EQ(r.status, c.status) << c.script << "\n" << r.err;
    EXPECT_EQ(r.err, c.message) << c.script;
  }
  EXPECT_EQ(files("lost"), (std::vector<std::string>{"000001.png", "000002.png", "000004.png"}));
  EXPECT_FALSE(fs::exists(path("x.png")));
}

// Output to standard output that is lost is an error, as -o - already was;
// a BMP that cannot be written names its path and the cause.
TEST_F(Hostile, LostOutputAndUnwritableBitmapsAreNamedErrors) {
  fs::create_directory(path("d.bmp"));
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"$L render --text A --state -o s.png >/dev/full", "linovarx: error 57: Device I/O error: writing standard output\n"},
      {"$L --help >/dev/full", "linovarx: error 57: Device I/O error: writing standard output\n"},
      {"$L render --help >/dev/full", "linovarx: error 57: Device I/O error: writing standard output\n"},
      {"$L render --text A -o d.bmp", "linovarx: error 75: Path/File access error: d.bmp: Is a directory\n"},
      {"(ulimit -f 1; trap '' XFSZ; exec $L render --text ABCDEFGH -o big.bmp)",
       "linovarx: error 61: Disk full: big.bmp: no space is left for it (a full disk, a quota or a file size "
       "limit)\n"},
  };
  for (const Case& c : cases) {
    const Result r = sh(c.script);
    EXPECT_EQ(r.status, 1) << c.script;
    EXPECT_EQ(r.err, c.message) << c.script;
  }
  fs::create_directories(path("q/1.bmp"));
  const Result b = sh("printf 'A\\n' | $L batch --overwrite -i - --number-width 1 -o 'q/{n}.bmp'");
  EXPECT_EQ(b.err, "linovarx: line 1: error 75: Path/File access error: q/1.bmp: Is a directory\n"
                   "linovarx: 1 of 1 line failed\n");
  EXPECT_FALSE(fs::exists(path("big.bmp")));
}

// U+FFFE and U+FFFF cannot be in an XML document: the SVG shows U+FFFD and
// says so, and --strict refuses.
TEST_F(Hostile, AnSvgOfANoncharacterWarns) {
  const std::string warning =
      "linovarx: warning: SVG: the text \"A\xEF\xBF\xBF\" holds U+FFFF at character 2, which XML 1.0 does not allow; "
      "the document shows U+FFFD there\n";
  const Result r = exec({"render", "--type", "CODE128", "--text", "A\xEF\xBF\xBF", "-o", path("a.svg")});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find(warning), std::string::npos) << r.err;
  const std::string svg = slurp(path("a.svg"));
  EXPECT_NE(svg.find("preserve\">A\xEF\xBF\xBD</text>"), std::string::npos) << svg;
  EXPECT_EQ(exec({"render", "--type", "CODE128", "--text", "A\xEF\xBF\xBF", "-o", path("a.png")}).err.find("SVG:"),
            std::string::npos);
  EXPECT_EQ(exec({"render", "--strict", "--type", "CODE128", "--text", "A\xEF\xBF\xBF", "-o", path("b.svg")}).status, 1);
  const Result b = exec({"batch", "--type", "CODE128", "-i", "-", "-o", path("{n}.svg")}, "A\xEF\xBF\xBE\nB\n");
  EXPECT_NE(b.err.find("linovarx: line 1: warning: SVG: the text \"A\xEF\xBF\xBE\" holds U+FFFE"), std::string::npos)
      << b.err;
}

// A batch stopped by a signal: an endless pipe of lines whose names repeat,
// so that files are being replaced all the time.
class BatchSignals : public CliTest {
 protected:
  struct Stopped {
    int status = -1;  // exit status, or -signal when killed
    std::string err;
  };

  Stopped stopWith(int signal, int jobs) {
    const char* bin = std::getenv("LSK_BIN_DIR");
    const std::string program = std::string(bin ? bin : ".") + "/linovarx", err = path(".stderr");
    const std::string pattern = path("out/{text}.png"), jobsText = std::to_string(jobs);
    fs::remove_all(path("out"));
    int feed[2];
    EXPECT_EQ(::pipe(feed), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(feed[0], 0);
      ::close(feed[0]), ::close(feed[1]);
      std::freopen(err.c_str(), "wb", stderr);
      ::execl(program.c_str(), program.c_str(), "batch", "--overwrite", "--jobs", jobsText.c_str(), "--type",
              "CODE128", "--size", "600x300", "-i", "-", "-o", pattern.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(feed[0]);
    std::thread writer([fd = feed[1]] {
      std::string block;
      for (int i = 0; i < 2000; ++i) block += "LINE" + std::to_string(i % 40) + "\n";
      while (::write(fd, block.data(), block.size()) > 0) {
      }
      ::close(fd);
    });
    // Running and replacing its files before the signal comes: its first
    // pictures are there (however slow the machine), then some more time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline &&
           !(fs::exists(path("out")) && files("out").size() >= 10))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    writer.join();
    Stopped s;
    s.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1000;
    s.err = slurp(err);
    fs::remove(err);
    return s;
  }

  std::vector<std::string> leftovers() const {
    std::vector<std::string> out;
    for (const std::string& n : files("out"))
      if (n.find(".png") != n.size() - 4) out.push_back(n);
    return out;
  }
};

TEST_F(BatchSignals, AStopSignalFinishesTheLinesInFlightAndSaysHowManyWereDone) {
  ::signal(SIGPIPE, SIG_IGN);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const Stopped s = stopWith(signal, 4);
    EXPECT_EQ(s.status, 128 + signal) << s.err;
    const std::string name = signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
    const auto at = s.err.find("linovarx: " + name + ": stopped after ");
    ASSERT_NE(at, std::string::npos) << s.err;
    EXPECT_GT(std::stoul(s.err.substr(at + name.size() + 26)), 0u) << s.err;
    EXPECT_NE(s.err.find("; the lines after them were not drawn\n"), std::string::npos) << s.err;
    EXPECT_EQ(leftovers(), std::vector<std::string>{}) << name;
    // Every file in place is whole.
    for (const std::string& n : files("out")) {
      const std::string png = slurp(path("out/" + n));
      ASSERT_GT(png.size(), 12u) << n;
      EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND") << n;
    }
  }
}

// SIGKILL cannot be caught: at most one temporary per job is left, named
// after its file (".NAME.linovarx-tmp").
TEST_F(BatchSignals, AfterSigkillAtMostOneTemporaryPerJobIsLeftUnderAFindableName) {
  ::signal(SIGPIPE, SIG_IGN);
  for (int round = 0; round < 3; ++round) {
    const Stopped s = stopWith(SIGKILL, 4);
    EXPECT_EQ(s.status, -SIGKILL);
    const std::vector<std::string> left = leftovers();
    EXPECT_LE(left.size(), 4u);
    for (const std::string& n : left) {
      EXPECT_EQ(n.front(), '.') << n;
      EXPECT_EQ(n.substr(n.size() - 13), ".linovarx-tmp") << n;
    }
  }
}

}  // namespace
