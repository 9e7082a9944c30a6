// The manual pages list every option of the command lines' option tables,
// and nothing else, and carry the project's version; each command's --help
// names its options: an option added to a table without its page entry and
// help line fails here, and so does a version bump that leaves the pages.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apps/linovarx/cli.h"
#include "apps/stelo/render.h"

namespace {

// "--name", or "-x" for a short option.
std::string written(const cli::OptionSpec& o) {
  return o.key < 256 ? std::string("-") + static_cast<char>(o.key) : std::string("--") + o.name;
}

std::set<std::string> writtenAll(const std::vector<cli::OptionSpec>& specs) {
  std::set<std::string> out;
  for (const auto& o : specs) out.insert(written(o));
  return out;
}

std::string readPage(const std::string& name) {
  const char* dir = std::getenv("LSK_SOURCE_DIR");
  std::ifstream in(std::string(dir ? dir : ".") + "/man/" + name);
  EXPECT_TRUE(in) << "no man/" << name;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The options a page documents: those named in the tag line of each .TP
// entry of its OPTIONS section (".BI \-\-load " STORE"", ".B \-o").
std::set<std::string> pageOptions(const std::string& page) {
  std::set<std::string> out;
  std::istringstream lines(page);
  std::string line;
  bool inOptions = false, tag = false;
  const std::regex escapes(R"(\\f[BIRP]|\\&)"), dash(R"(\\-)");
  const std::regex option(R"((^|[^A-Za-z0-9-])(--[a-z][a-z0-9-]*|-[a-zA-Z])(?![A-Za-z0-9-]))");
  while (std::getline(lines, line)) {
    if (line.rfind(".SH", 0) == 0) inOptions = line == ".SH OPTIONS";
    if (!inOptions) continue;
    if (line == ".TP") {
      tag = true;
      continue;
    }
    if (tag) {
      const std::string plain = std::regex_replace(std::regex_replace(line, escapes, ""), dash, "-");
      for (std::sregex_iterator m(plain.begin(), plain.end(), option), end; m != end; ++m) out.insert((*m)[2].str());
    }
    tag = false;
  }
  return out;
}

// The options a help text lists, one at the start of each of their lines.
bool helpLists(const std::string& help, const std::string& option) {
  return help.find("\n  " + option + " ") != std::string::npos || help.find("\n  " + option + ",") != std::string::npos;
}

TEST(ManPages, CarryTheProjectsVersion) {
  EXPECT_EQ(readPage("linovarx.1").substr(0, readPage("linovarx.1").find('\n')),
            ".TH LINOVARX 1 \"2026\" \"LinovarX " LSK_PROJECT_VERSION "\" \"User Commands\"");
  EXPECT_EQ(readPage("stelo.1").substr(0, readPage("stelo.1").find('\n')),
            ".TH STELO 1 \"2026\" \"Stelo " LSK_PROJECT_VERSION "\" \"User Commands\"");
}

TEST(ManPages, LinovarxListsEveryOptionOfRenderAndBatch) {
  std::set<std::string> table = writtenAll(linovarx_cli::renderOptions());
  table.merge(writtenAll(linovarx_cli::batchOptions()));
  table.insert({"--help", "--version"});
  EXPECT_EQ(pageOptions(readPage("linovarx.1")), table);
}

TEST(ManPages, SteloListsEveryOptionOfRender) {
  std::set<std::string> table = writtenAll(stelo_cli::renderOptions());
  table.insert({"--help", "--version"});
  EXPECT_EQ(pageOptions(readPage("stelo.1")), table);
}

TEST(ManPages, EachOptionHasAHelpLine) {
  // In the help of render or of batch (batch knows --text, --state and
  // --save only to refuse them).
  const std::string help = linovarx_cli::helpText("render") + linovarx_cli::helpText("batch");
  for (const auto& specs : {linovarx_cli::renderOptions(), linovarx_cli::batchOptions()})
    for (const auto& o : specs) EXPECT_TRUE(helpLists(help, written(o))) << written(o);
  std::istringstream in;
  std::ostringstream out, err;
  ASSERT_EQ(stelo_cli::run({"help", "render"}, in, out, err), 0);
  const std::string stelo = out.str();
  for (const auto& o : stelo_cli::renderOptions()) EXPECT_TRUE(helpLists(stelo, written(o))) << written(o);
}

}  // namespace
