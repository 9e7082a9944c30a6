// The FTP layer against a real FTP server on loopback: binary transfers,
// replacement of a local file only once a download is complete, and the
// error code / server reply after refusals.

#include "console/net/ftp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/console/peer_process.h"
#include "tests/support/temp_dir.h"

namespace korvane::ftp {

// What a failed assertion shows of a call's outcome (found by argument
// lookup, so it lives in the Status's own namespace).
static std::ostream& operator<<(std::ostream& out, const Status& status) {
  return out << status.error << " " << status.reply;
}

namespace {

namespace fs = std::filesystem;

// Every byte value, with CR LF, lone LF and lone CR among them, so an ASCII
// mode transfer would change the file.
std::string everyByte() {
  std::string s;
  for (int round = 0; round < 3; ++round)
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  s += "\r\n\n\r end";
  return s;
}

class FtpLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home() / "MODRANN");
    fs::create_directories(home() / "DENIED");
    fs::create_directories(local());
    server_ = std::make_unique<peers::PeerProcess>(
        "ftp_server.py",
        std::vector<std::string>{"--home", home().string(), "--user", "tester", "--password",
                                 "s3cret-Pw.17chars", "--deny", "DENIED"},
        tmp_.path() / "ftp.log");
    session_ = Session::open("korvane-test");
    ASSERT_TRUE(session_);
  }

  fs::path home() const { return tmp_.path() / "home"; }
  fs::path local() const { return tmp_.path() / "local"; }
  Account account(std::string password = "s3cret-Pw.17chars") const {
    return {"127.0.0.1", server_->port(), "tester", std::move(password), Tls::whenOffered, {}};
  }

  peers::TempDir tmp_;
  std::unique_ptr<peers::PeerProcess> server_;
  std::unique_ptr<Session> session_;
};

TEST_F(FtpLayer, UploadsAndDownloadsBinaryFilesByteForByte) {
  const std::string bytes = everyByte();
  testsupport::writeBytes(local() / "up.bin", bytes);
  testsupport::writeBytes(local() / "down.bin", "an older, longer file that the download replaces entirely");

  auto [conn, login] = session_->connect(account());
  ASSERT_TRUE(conn) << login;
  Status st = conn->setCurrentDirectory("/MODRANN");
  ASSERT_TRUE(st) << st;
  EXPECT_EQ(conn->currentDirectory(), "/MODRANN");
  st = conn->putFile(local() / "up.bin", "remote.bin");
  ASSERT_TRUE(st) << st;
  EXPECT_EQ(testsupport::slurp(home() / "MODRANN" / "remote.bin"), bytes);
  st = conn->getFile("remote.bin", local() / "down.bin");
  ASSERT_TRUE(st) << st;
  EXPECT_EQ(testsupport::slurp(local() / "down.bin"), bytes);
  EXPECT_EQ(st.error, 0u);

  // Back to the root: a relative name is then found from there.
  ASSERT_TRUE(conn->setCurrentDirectory("/"));
  st = conn->getFile("MODRANN/remote.bin", local() / "again.bin");
  ASSERT_TRUE(st) << st;
  EXPECT_EQ(testsupport::slurp(local() / "again.bin"), bytes);
  // Nothing but the three files: no temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(local()), fs::directory_iterator()), 3);
}

TEST_F(FtpLayer, FailedDownloadKeepsTheExistingFile) {
  testsupport::writeBytes(local() / "keep.bin", "precious");
  auto conn = session_->connect(account()).connection;
  ASSERT_TRUE(conn);
  ASSERT_TRUE(conn->setCurrentDirectory("/MODRANN"));
  Status st = conn->getFile("absent.pdf", local() / "keep.bin");
  EXPECT_FALSE(st);
  EXPECT_EQ(st.error, kErrorExtended);
  EXPECT_EQ(st.reply.substr(0, 4), "550 ");
  EXPECT_EQ(testsupport::slurp(local() / "keep.bin"), "precious");
  EXPECT_EQ(std::distance(fs::directory_iterator(local()), fs::directory_iterator()), 1);

  // A local folder that does not exist is a local path error, not a reply.
  st = conn->getFile("absent.pdf", local() / "missing" / "x.bin");
  EXPECT_FALSE(st);
  EXPECT_EQ(st.error, kErrorPathNotFound);
  // A local file that does not exist cannot be uploaded.
  st = conn->putFile(local() / "nothing.bin", "x.bin");
  EXPECT_FALSE(st);
  EXPECT_EQ(st.error, kErrorFileNotFound);
}

TEST_F(FtpLayer, RefusedDirectoriesReportTheServersReply) {
  auto conn = session_->connect(account()).connection;
  ASSERT_TRUE(conn);
  ASSERT_TRUE(conn->setCurrentDirectory("/MODRANN"));
  struct Case {
    const char* folder;
    const char* reply;
  };
  for (const Case& c : {Case{"/DENIED", "550 Not enough privileges."},
                        Case{"/NOWHERE", "550 No such file or directory."}}) {
    SCOPED_TRACE(c.folder);
    const Status st = conn->setCurrentDirectory(c.folder);
    EXPECT_FALSE(st);
    EXPECT_EQ(st.error, kErrorExtended);
    EXPECT_EQ(st.reply, c.reply);
    EXPECT_EQ(conn->currentDirectory(), "/MODRANN");
  }
}

TEST_F(FtpLayer, GoesStraightToTheServerWhateverProxyTheEnvironmentNames) {
  // The connection is direct: proxy variables in the environment (here
  // pointing at a port where nothing listens) must not reroute it.
  const std::string proxy = "http://127.0.0.1:" + std::to_string(peers::unusedPort());
  const char* names[] = {"ftp_proxy", "FTP_PROXY", "all_proxy", "ALL_PROXY"};
  for (const char* name : names) ::setenv(name, proxy.c_str(), 1);
  struct Restore {
    const char* const* names;
    ~Restore() {
      for (int i = 0; i < 4; ++i) ::unsetenv(names[i]);
    }
  } restore{names};

  testsupport::writeBytes(local() / "up.bin", "through no proxy");
  auto [conn, login] = session_->connect(account());
  ASSERT_TRUE(conn) << login;
  Status st = conn->setCurrentDirectory("/MODRANN");
  ASSERT_TRUE(st) << st;
  st = conn->putFile(local() / "up.bin", "direct.bin");
  ASSERT_TRUE(st) << st;
  st = conn->getFile("direct.bin", local() / "back.bin");
  ASSERT_TRUE(st) << st;
  EXPECT_EQ(testsupport::slurp(local() / "back.bin"), "through no proxy");
}

TEST_F(FtpLayer, ConnectFailuresLeaveNoConnection) {
  Connected c = session_->connect(account("wrong"));
  EXPECT_FALSE(c.connection);
  EXPECT_EQ(c.status.error, kErrorExtended);
  EXPECT_EQ(c.status.reply, "530 Authentication failed.");

  c = session_->connect({"127.0.0.1", peers::unusedPort(), "tester", "x", Tls::whenOffered, {}});
  EXPECT_FALSE(c.connection);
  EXPECT_EQ(c.status.error, kErrorCannotConnect);

  c = session_->connect({"bad host/name", 21, "tester", "x", Tls::whenOffered, {}});
  EXPECT_FALSE(c.connection);
  EXPECT_EQ(c.status.error, kErrorInvalidUrl);
}

}  // namespace
}  // namespace korvane::ftp
