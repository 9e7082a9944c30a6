// The WebDriver client without Qt: a real chromedriver and headless chromium
// reading a page, and drivers that fail to start, with what each leaves
// behind (no temporary folder, no descriptor of ours in the driver).

#include "console/net/webdriver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/error.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using korvane::webdriver::Client;
using korvane::webdriver::Programs;

fs::path tempFolder() { return fs::temp_directory_path(); }

// The browser folders under the temporary folder.
std::vector<std::string> browserFolders() {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(tempFolder()))
    if (entry.path().filename().string().rfind("korvane-browser-", 0) == 0) found.push_back(entry.path());
  return found;
}

fs::path script(const std::string& name, const std::string& body) {
  const fs::path path = tempFolder() / name;
  std::ofstream(path) << "#!/bin/sh\n" << body;
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

TEST(WebDriverClient, ReadsAPageInHeadlessChromiumAndLeavesNothingBehind) {
  if (Client::findProgram({}, {"chromedriver"}).empty() || Client::findProgram({}, {"chromium"}).empty())
    GTEST_SKIP() << "chromedriver or chromium is not installed";
  auto started = Client::start({});
  ASSERT_TRUE(started.status) << started.status.description;
  Client& client = *started.client;
  ASSERT_EQ(browserFolders().size(), 1u) << "the driver's private folder";

  client.setVisible(false);
  ASSERT_TRUE(client.navigate("data:text/html;charset=utf-8,<p>citt%C3%A0 [%C2%A7]</p>"));
  const auto state = client.readyState();
  ASSERT_TRUE(state.status) << state.status.description;
  EXPECT_EQ(state.value, 4);
  ASSERT_TRUE(client.refresh());
  const auto html = client.documentInnerHtml();
  ASSERT_TRUE(html.status) << html.status.description;
  EXPECT_NE(html.value.find("<body><p>città [§]</p></body>"), std::string::npos) << html.value;

  client.quit();
  client.quit();
  EXPECT_TRUE(browserFolders().empty());
  // After quit every call fails cleanly instead of reaching a stale driver.
  EXPECT_EQ(client.readyState().status.error, korvane::kAutomationError);
  EXPECT_TRUE(browserFolders().empty());
}

TEST(WebDriverClient, DriversThatCannotServeAre429NamingTheCause) {
  // The fake driver records its open descriptors: 0, 1 and 2 only, so no
  // socket or file of the caller's stays open while it runs.
  const fs::path fds = tempFolder() / "driver-fds";
  const fs::path plain = tempFolder() / "plain.txt";
  std::ofstream(plain) << "not a program\n";
  struct Case {
    const char* name;
    Programs programs;
    std::string cause;
  };
  const Case cases[] = {
      {"driver exits at once", {"/bin/false", "/bin/true"}, "did not start (exit code 1)"},
      {"driver says why on stderr",
       {script("driver.sh", "ls /proc/self/fd > " + fds.string() + "\necho 'port 0 refused' >&2\nexit 3\n"),
        "/bin/true"},
       "did not start (exit code 3): port 0 refused"},
      {"no such driver", {"/nonexistent/chromedriver", "/bin/true"},
       "The WebDriver server /nonexistent/chromedriver (web/chromedriver) is not an executable program"},
      {"browser not executable", {"/bin/true", plain.string()},
       "The web browser " + plain.string() + " (web/browser) is not an executable program"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const auto started = Client::start(row.programs);
    EXPECT_EQ(started.client, nullptr);
    EXPECT_EQ(started.status.error, korvane::kCannotCreateObject);
    EXPECT_NE(started.status.description.find(row.cause), std::string::npos) << started.status.description;
    EXPECT_TRUE(browserFolders().empty());
  }
  // ls itself opens its folder after starting: the descriptors it lists
  // beyond 0-2 are its own (one at most).
  std::string listed = testsupport::slurp(fds);
  std::vector<int> open;
  for (std::size_t at = 0; at < listed.size();) {
    const std::size_t end = listed.find('\n', at);
    open.push_back(std::atoi(listed.substr(at, end - at).c_str()));
    at = end == std::string::npos ? listed.size() : end + 1;
  }
  ASSERT_GE(open.size(), 3u) << listed;
  EXPECT_EQ(open[0], 0);
  EXPECT_EQ(open[1], 1);
  EXPECT_EQ(open[2], 2);
  EXPECT_LE(open.size(), 4u) << listed;
}

TEST(WebDriverClient, FindsProgramsByPathOrOnPath) {
  const std::string ls = Client::findProgram({}, {"no-such-program-here", "ls"});
  EXPECT_TRUE(fs::path(ls).is_absolute()) << ls;
  EXPECT_EQ(fs::path(ls).filename(), "ls");
  EXPECT_EQ(Client::findProgram("ls", {}), ls);
  EXPECT_EQ(Client::findProgram("/bin/sh", {}), "/bin/sh");
  EXPECT_EQ(Client::findProgram("/etc", {}), "");          // a folder
  const fs::path plain = tempFolder() / "plain.txt";
  std::ofstream(plain) << "not a program\n";
  EXPECT_EQ(Client::findProgram(plain.string(), {}), "");  // not executable
  EXPECT_EQ(Client::findProgram({}, {"no-such-program-here"}), "");
}

}  // namespace
