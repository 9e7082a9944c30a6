#include "common/atomic_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "common/error.h"
#include "tests/support/errors.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::errorOf;
using testsupport::slurp;

class AtomicFileTest : public testing::Test {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static mode_t modeOf(const std::string& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
  }

  testsupport::TempDir tmp_{"lsk-atomic"};
  const fs::path& dir_ = tmp_.path();
};

TEST_F(AtomicFileTest, CommitPutsTheWholeFileInPlaceWithTheRightMode) {
  // Small pieces are collected, large ones go through as they are: the order
  // must survive the mix.
  const std::string big(200000, 'b');
  std::string expected;
  const std::string target = path("out.bin"), kept = path("kept.bin");
  {
    common::AtomicFile f(target);
    for (int i = 0; i < 1000; ++i) {
      const std::string piece = std::to_string(i) + ",";
      EXPECT_TRUE(f.write(piece));
      expected += piece;
      if (i % 300 == 0) {
        EXPECT_TRUE(f.write(big));
        expected += big;
      }
    }
    EXPECT_TRUE(entries().empty()) << "nothing is visible before the commit";
    f.commit();
  }
  EXPECT_EQ(slurp(target), expected);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(modeOf(target), 0666 & ~mask) << "a new file";

  // Replacing keeps the replaced file's mode, with either durability.
  std::ofstream(kept) << "old";
  ::chmod(kept.c_str(), 0640);
  common::writeFileAtomically(kept, "new", common::Durability::NoFlush);
  EXPECT_EQ(slurp(kept), "new");
  EXPECT_EQ(modeOf(kept), 0640u);
  common::writeFileAtomically(kept, "newer");
  EXPECT_EQ(slurp(kept), "newer");
  EXPECT_EQ(modeOf(kept), 0640u);
  EXPECT_EQ(entries(), (std::vector<std::string>{"kept.bin", "out.bin"})) << "no temporary file is left";
}

// A name that holds anything but a regular file (a symbolic link, which is
// replaced and not followed, a FIFO, a device) gives the new file a new
// file's mode, never that of the link's target or of the device.
TEST_F(AtomicFileTest, TheModeIsTakenOnlyFromARegularFile) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const std::string linkTarget = path("target.bin");
  std::ofstream(linkTarget) << "target";
  ::chmod(linkTarget.c_str(), 0751);
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    mode_t mode;
  } cases[] = {
      {"regular", [](const std::string& p) { std::ofstream(p) << "old", ::chmod(p.c_str(), 0604); }, 0604},
      {"link", [&](const std::string& p) { ASSERT_EQ(::symlink(linkTarget.c_str(), p.c_str()), 0); }, 0666 & ~mask},
      {"dangling", [&](const std::string& p) { ASSERT_EQ(::symlink("nowhere", p.c_str()), 0); }, 0666 & ~mask},
      {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, 0666 & ~mask},
  };
  for (const Case& c : cases) {
    const std::string p = path(c.name);
    c.make(p);
    common::writeFileAtomically(p, "new", common::Durability::NoFlush);
    struct stat st {};
    ASSERT_EQ(::lstat(p.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << c.name << ": the name holds the new file";
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
    EXPECT_EQ(slurp(p), "new") << c.name;
  }
  EXPECT_EQ(modeOf(linkTarget), 0751u);
  EXPECT_EQ(slurp(linkTarget), "target") << "the link's target is left alone";
  EXPECT_EQ(entries(), (std::vector<std::string>{"dangling", "fifo", "link", "regular", "target.bin"}));
}

// A temporary file a killed write left (".NAME.linovarx-tmp") neither stops
// the next write of NAME nor is taken for its own.
TEST_F(AtomicFileTest, ATemporaryFileLeftByAKilledWriteIsLeftAlone) {
  const std::string target = path("label.png"), left = path(".label.png.linovarx-tmp");
  std::ofstream(target) << "old";
  std::ofstream(left) << "left";
  common::writeFileAtomically(target, "new", common::Durability::NoFlush);
  EXPECT_EQ(slurp(target), "new");
  EXPECT_EQ(slurp(left), "left");
  EXPECT_EQ(entries(), (std::vector<std::string>{".label.png.linovarx-tmp", "label.png"}));
}

TEST_F(AtomicFileTest, AnAbandonedOrKilledWriteLeavesNothingAndKeepsTheOldFile) {
  const std::string target = path("design.json");
  std::ofstream(target) << "previous";
  {
    common::AtomicFile f(target);
    f.write(std::string(100000, 'x'));
  }  // destroyed without commit
  EXPECT_EQ(slurp(target), "previous");
  EXPECT_EQ(entries(), std::vector<std::string>{"design.json"});

  // A process killed in the middle of a write, with and without a file under
  // the target's name.
  for (const bool replace : {true, false}) {
    if (!replace) fs::remove(target);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      common::AtomicFile f(target);
      f.write(std::string(300000, 'y'));
      ::raise(SIGKILL);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    if (replace) {
      EXPECT_EQ(slurp(target), "previous");
      EXPECT_EQ(entries(), std::vector<std::string>{"design.json"});
    } else {
      EXPECT_TRUE(entries().empty());
    }
  }
}

TEST_F(AtomicFileTest, FailuresRaiseTheirErrorNumberAndChangeNothing) {
  std::ofstream(path("plain")) << "a file";
  fs::create_directory(dir_ / "folder");
  struct Case {
    std::string target;
    int number;
  } const cases[] = {
      {path("missing/x.bmp"), common::kPathNotFound},
      {path("plain/x.bmp"), common::kPathNotFound},  // a file where a folder should be
      {path("folder"), common::kPathFileAccess},     // a folder where the file should be
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorOf([&] { common::writeFileAtomically(c.target, "bytes"); }), c.number) << c.target;
  }
  try {
    common::writeFileAtomically(path("missing/x.bmp"), "bytes");
  } catch (const common::RuntimeError& e) {
    EXPECT_NE(e.description().find(path("missing/x.bmp")), std::string::npos) << e.description();
  }

  // A disk that fills up part way (files may not grow past 1000 bytes here):
  // 61, and the old file is whole.
  const std::string target = path("plain");
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const int err = errorOf([&] {
    common::AtomicFile f(target);
    for (int i = 0; i < 100; ++i) f.write(std::string(100, 'z'));
    f.commit();
  });
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(err, common::kDiskFull);
  EXPECT_EQ(slurp(target), "a file");
  EXPECT_EQ(entries(), (std::vector<std::string>{"folder", "plain"}));
}

}  // namespace
