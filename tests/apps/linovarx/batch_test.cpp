// linovarx batch: file names, failing lines, exit status, standard input.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/picture.h"
#include "tests/apps/linovarx/cli_fixture.h"

namespace {

using clitest::CliTest;
using testsupport::slurp;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class Batch : public CliTest {};

TEST_F(Batch, NamesCarryTheZeroPaddedLineNumberAndASafeText) {
  // Ten lines, so {n} has two digits; a Windows line end and no final one.
  spit(path("in.txt"), "A-1\nb c\nx/y\n\xC3\xA9t\xC3\xA9\n..\nDOT.OK_\n7\n8\n9\r\nTEN");
  const auto r = run({"batch", "--type", "CODE128", "-i", path("in.txt"), "-o", path("{n}-{text}.png")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("error"), std::string::npos) << r.err;
  EXPECT_EQ(files(), (Strings{"01-A-1.png", "02-b_c.png", "03-x_y.png", "04-_t_.png", "05-__.png", "06-DOT.OK_.png",
                              "07-7.png", "08-8.png", "09-9.png", "10-TEN.png", "in.txt"}));
}

TEST_F(Batch, AFailingLineIsReportedAndTheBatchGoesOn) {
  // Line 3 is too long for 16-bit coordinates (error 6), line 5 is not UTF-8,
  // line 4 is empty.
  spit(path("in.txt"), "ONE\nTWO\n" + std::string(4000, 'X') + "\n\n\xFF\xFE\nSIX\n");
  const auto r = run({"batch", "--type", "BAR39", "-i", path("in.txt"), "-o", path("{n}.bmp")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("linovarx: line 3: error 6: Overflow\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("linovarx: line 4: empty, skipped\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("linovarx: line 5: not valid UTF-8\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("linovarx: 2 of 6 lines failed\n"), std::string::npos) << r.err;
  EXPECT_EQ(files(), (Strings{"1.bmp", "2.bmp", "6.bmp", "in.txt"}));
  // Each line is drawn from the same settings: line 6 equals its own render.
  ASSERT_EQ(run({"render", "--type", "BAR39", "--text", "SIX", "-o", path("alone.bmp")}).status, 0);
  const host::Picture a = host::readBMP(path("6.bmp")), b = host::readBMP(path("alone.bmp"));
  EXPECT_EQ(a.width(), b.width());
  EXPECT_EQ(a.pixels(), b.pixels());
}

// Lines of changing sizes, one after the other, each give the very file that
// their own render writes: the batch keeps one surface for all of them.
TEST_F(Batch, EveryLineIsTheFileItsOwnRenderWrites) {
  struct Case {
    Strings options;
    // Growing, shrinking, shrinking far; an EAN-13 line that gets its check
    // digit from the first paint and one that has it already.
    std::vector<std::string> lines;
    std::string extension;
  };
  const Case cases[] = {
      {{"--type", "EAN13"}, {"400638133393", "9780201379624", "123", "40063813339"}, ".bmp"},
      {{"--type", "CODE128"}, {"A", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "AB", "Code 128", "A"}, ".bmp"},
      {{"--type", "CODE128", "--set", "Xsize=2"}, {"ABCDEFGHIJKLMNOPQRST", "x"}, ".BMP"},
      {{"--type", "BAR39", "--size", "60x40"}, {"TOO WIDE TO FIT", "A"}, ".bmp"},
      {{"--type", "UPCE", "--set", "barUPCEANSupplement5=True"}, {"0123456", "01234"}, ".png"},
      {{"--type", "POSTNET", "--set", "barleftMargin=-4"}, {"12345", "123456789"}, ".png"},
  };
  for (const Case& c : cases) {
    const std::string what = testing::PrintToString(c.options);
    fs::remove_all(path("out"));
    fs::create_directories(path("out"));
    std::string input;
    for (const auto& l : c.lines) input += l + "\n";
    spit(path("in.txt"), input);
    Strings args{"batch", "-i", path("in.txt"), "-o", path("out/{n}" + c.extension)};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto r = run(args);
    ASSERT_EQ(r.status, 0) << what << r.err;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      Strings single{"render", "--text", c.lines[i], "-o", path("alone" + c.extension)};
      single.insert(single.end(), c.options.begin(), c.options.end());
      ASSERT_EQ(run(single).status, 0) << what;
      const std::string line = slurp(path("out/" + std::to_string(i + 1) + c.extension));
      EXPECT_FALSE(line.empty()) << what << " line " << i + 1;
      EXPECT_TRUE(line == slurp(path("alone" + c.extension))) << what << " line " << i + 1 << " differs";
    }
  }
}

TEST_F(Batch, AFolderThatCannotBeMadeIsNamedWithItsCause) {
  spit(path("in.txt"), "1\n");
  // A file where the folder should be: no such folder, whatever the format.
  for (const char* ext : {"bmp", "png"}) {
    const auto r = run({"batch", "-i", path("in.txt"), "-o", path("in.txt/sub/{n}.") + ext});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("linovarx: line 1: error 76: Path not found: cannot create the folder " +
                         path("in.txt/sub") + ": Not a directory\n"),
              std::string::npos)
        << r.err;
  }
  EXPECT_EQ(files(), Strings{"in.txt"});
  // A folder the system refuses (sysfs takes no folders from anyone): the
  // system's reason and the number a file write gives for it, not 76.
  const std::string refused = "/sys/lsk-batch-" + std::to_string(::getpid());
  if (::mkdir(refused.c_str(), 0755) == 0) {
    ::rmdir(refused.c_str());
    GTEST_SKIP() << "this system lets " << refused << " be made";
  }
  const std::string reason = std::strerror(errno);
  const auto r = run({"batch", "-i", path("in.txt"), "-o", refused + "/{n}.png"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.find("linovarx: line 1: error 76"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(": cannot create the folder " + refused + ": " + reason + "\n"), std::string::npos) << r.err;
}

TEST_F(Batch, WarnsAboutLeftOutCharactersPerLine) {
  spit(path("in.txt"), "OK\nlower\n");
  const auto r = run({"batch", "--type", "BAR39", "-i", path("in.txt"), "-o", path("{n}.png")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "linovarx: line 2: warning: 5 characters of \"lower\" cannot be encoded in BAR39 and were left out\n");
}

TEST_F(Batch, StrictFailsTheLinesThatWarnAndGoesOn) {
  spit(path("in.txt"), "5901234123457\n5901234123458\n400638133393\n");
  const auto r = run({"batch", "--strict", "--type", "EAN13", "-i", path("in.txt"), "-o", path("{n}.png")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "linovarx: line 2: error: check digit should be 7, not 8 (--strict)\n"
            "linovarx: 1 of 3 lines failed\n");
  EXPECT_EQ(files(), (Strings{"1.png", "3.png", "in.txt"}));
  // Without --strict the line is drawn and warned about.
  const auto lax = run({"batch", "--type", "EAN13", "-i", path("in.txt"), "-o", path("lax{n}.png")});
  EXPECT_EQ(lax.status, 0);
  EXPECT_EQ(lax.err, "linovarx: line 2: warning: check digit should be 7, not 8\n");
}

TEST_F(Batch, BadCommandLinesAreUsageErrors) {
  spit(path("in.txt"), "1\n");
  struct Case {
    Strings args;
    const char* message;
  };
  const Case cases[] = {
      {{"-o", path("same.png")}, "needs {n} or {text}"},
      {{"-o", path("{N}.png")}, "knows only {n} and {text}"},
      {{"-o", path("{n}.gif")}, "unknown output format"},
      {{"--text", "X", "-o", path("{n}.png")}, "--text is not for batch"},
      {{"--set", "Xsize=wide", "-o", path("{n}.png")}, "bad value \"wide\" for Xsize"},
  };
  for (const auto& c : cases) {
    Strings args{"batch", "-i", path("in.txt")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = run(args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: linovarx batch"), std::string::npos) << r.err;
  }
  const auto missing = run({"batch", "-i", path("missing.txt"), "-o", path("{n}.png")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("error 53"), std::string::npos) << missing.err;
  EXPECT_EQ(files(), Strings{"in.txt"});
}

TEST_F(Batch, ReadsStandardInputAndPadsToItsLineCount) {
  std::string lines;
  for (int i = 1; i <= 10; ++i) lines += std::to_string(i * 7) + "\n";
  const auto r = exec({"batch", "--type", "CODE128", "--load", path("store.json"), "-i", "-", "-o", path("{n}.svg")},
                      lines);
  // No store yet: the whole batch fails before the first line.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("error 53"), std::string::npos) << r.err;

  spit(path("store.json"), R"({"Xsize": 2, "barCode": "ignored: every line sets its own"})");
  const auto ok = exec({"batch", "--type", "CODE128", "--load", path("store.json"), "-i", "-", "-o", path("{n}.svg")},
                       lines);
  ASSERT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ok.err, "") << "no progress bar when stderr is not a terminal";
  // Lines from a pipe are not counted first: {n} has six digits, or as many
  // as --number-width says.
  auto names = files();
  EXPECT_EQ(names.front(), "000001.svg");
  EXPECT_EQ(names[9], "000010.svg");
  EXPECT_NE(slurp(path("000010.svg")).find("<svg"), std::string::npos);
  const auto two = exec({"batch", "--number-width", "2", "-i", "-", "-o", path("w/{n}.png")}, lines);
  ASSERT_EQ(two.status, 0) << two.err;
  names = files("w");
  EXPECT_EQ(names.front(), "01.png");
  EXPECT_EQ(names.back(), "10.png");
}

// From a pipe, each line is drawn when it arrives, before the input ends.
TEST_F(Batch, LinesFromAPipeAreDrawnAsTheyArrive) {
  const char* bin = std::getenv("LSK_BIN_DIR");
  const std::string program = std::string(bin ? bin : ".") + "/linovarx";
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string pattern = path("{n}.png");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[0], 0);
    ::close(fds[0]);
    ::close(fds[1]);
    ::execl(program.c_str(), program.c_str(), "batch", "--jobs", "2", "-i", "-", "-o", pattern.c_str(), nullptr);
    ::_exit(127);
  }
  ::close(fds[0]);
  auto appears = [&](const std::string& name) {
    for (int i = 0; i < 1000; ++i) {
      if (fs::exists(path(name))) return true;
      ::usleep(10000);
    }
    return false;
  };
  for (const std::string name : {"000001.png", "000002.png"}) {
    ASSERT_EQ(::write(fds[1], "12345\n", 6), 6);
    EXPECT_TRUE(appears(name)) << name << " not drawn while the input is still open";
  }
  ::close(fds[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Two lines whose names come out the same: the later fails naming the
// earlier, whose picture stays; with --overwrite the later one's picture
// replaces it, whatever the number of jobs. A missing folder is made.
TEST_F(Batch, LinesOfTheSameNameDoNotSilentlyReplaceEachOther) {
  spit(path("in.txt"), "a b\nc\na_b\n");
  const auto own = [&](const std::string& text) {
    EXPECT_EQ(run({"render", "--type", "CODE128", "--text", text, "-o", path("own.png")}).status, 0);
    return slurp(path("own.png"));
  };
  const std::string first = own("a b"), last = own("a_b");
  const auto r = run({"batch", "--type", "CODE128", "-i", path("in.txt"), "-o", path("out/sub/{text}.png")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("linovarx: line 3: error 58: File already exists: " + path("out/sub/a_b.png") +
                       " is the name of line 1 too (--overwrite replaces it)\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(files("out/sub"), (Strings{"a_b.png", "c.png"}));
  EXPECT_TRUE(slurp(path("out/sub/a_b.png")) == first);
  for (const char* jobs : {"1", "4"}) {
    const auto o = run({"batch", "--jobs", jobs, "--overwrite", "--type", "CODE128", "-i", path("in.txt"), "-o",
                        path("out/sub/{text}.png")});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(slurp(path("out/sub/a_b.png")) == last) << jobs << " jobs";
  }
}

// Any number of jobs writes the same files and the same messages, in line
// order, with the same exit status as one job.
TEST_F(Batch, JobsChangeNothingButTheTime) {
  std::string in;
  for (int i = 0; i < 300; ++i) {
    if (i % 37 == 5) in += "\n";                        // skipped
    if (i % 53 == 7) in += "\xFF\n";                    // not UTF-8
    if (i % 61 == 9) in += std::string(4000, 'X') + "\n";  // error 6
    if (i % 29 == 3) in += "lower case " + std::to_string(i) + "\n";  // a warning
    in += "L" + std::to_string(i % 250) + "\n";  // names repeat past 250
  }
  spit(path("in.txt"), in);
  std::map<std::string, std::string> before;
  std::string beforeErr;
  for (const char* jobs : {"1", "5"}) {
    fs::remove_all(dir_ / "out");
    const auto r = run({"batch", "--jobs", jobs, "--type", "BAR39", "-i", path("in.txt"), "-o", path("out/{text}.bmp")});
    EXPECT_EQ(r.status, 1);
    std::map<std::string, std::string> got;
    for (const auto& name : files("out")) got[name] = slurp(path("out/" + name));
    if (std::string(jobs) == "1") {
      before = std::move(got);
      beforeErr = r.err;
      EXPECT_NE(r.err.find("error 58"), std::string::npos);
      EXPECT_NE(r.err.find("error 6:"), std::string::npos);
    } else {
      EXPECT_EQ(r.err, beforeErr);
      EXPECT_EQ(got.size(), before.size());
      EXPECT_TRUE(got == before);
    }
  }
}

}  // namespace
