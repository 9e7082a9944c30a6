#pragma once
// Runs the command-line host in process or as the real binary, in a temporary
// folder of its own.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/linovarx/render.h"
#include "tests/support/temp_dir.h"

namespace clitest {

using testsupport::slurp;

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out;
  std::string err;
  long maxRssKiB = 0;  // the binary's peak resident memory
};

class CliTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // In process, through the same entry point as main().
  Result run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    Result r;
    r.status = linovarx_cli::run(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
  }

  // The built binary, with `input` on its standard input.
  Result exec(const std::vector<std::string>& args, const std::string& input = {}) {
    const char* bin = std::getenv("LSK_BIN_DIR");
    const std::string program = std::string(bin ? bin : ".") + "/linovarx";
    const std::string in = path(".stdin"), out = path(".stdout"), err = path(".stderr");
    spit(in, input);
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::freopen(in.c_str(), "rb", stdin);
      std::freopen(out.c_str(), "wb", stdout);
      std::freopen(err.c_str(), "wb", stderr);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    Result r;
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    r.maxRssKiB = usage.ru_maxrss;
    fs::remove(in), fs::remove(out), fs::remove(err);
    return r;
  }

  static void spit(const std::string& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

  // File names in the folder, sorted, without the runner's own files.
  std::vector<std::string> files(const std::string& sub = {}) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(sub.empty() ? dir_ : dir_ / sub)) {
      const std::string n = e.path().filename().string();
      if (n != ".stdin" && n != ".stdout" && n != ".stderr") names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  testsupport::TempDir tmp_{"linovarx-cli"};
  const fs::path& dir_ = tmp_.path();
};

}  // namespace clitest
