// The console's FTP module and its two test buttons against a real FTP server
// on loopback: the buttons run through the window's service registry, the
// failures end the program after the box the user sees, with both handles
// closed and the password in no box.

#include "console/services/ftp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <fstream>
#include <iterator>

#include "console/base_korv.h"
#include "console/error_handler.h"
#include "console/services/services.h"
#include "console/settings.h"
#include "console/ui.h"
#include "tests/console/peer_process.h"
#include "tests/support/test_certificate.h"
#include "tests/support/temp_dir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPassword = "Qw3rty-Asdf#Zx9v!";  // 17 characters, like the account's

// Every byte value, CR LF and lone LF among them: a text-mode transfer shows.
std::string everyByte(char salt) {
  std::string s(1, salt);
  for (int round = 0; round < 4; ++round)
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s + "\r\n\n";
}

// Made once and never destroyed: a QApplication torn down among the static
// destructors after main() crashes.
QApplication& app() {
  static int argc = 1;
  static char name[] = "console_ftp_module_test";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = new QApplication(argc, argv);
  return *instance;
}

class FtpModule : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home() / "MODRANN");
    fs::create_directories(downloads());
    fs::create_directories(uploads());
    testsupport::writeBytes(home() / "MODRANN" / "Prova.Pdf", everyByte('P'));
    errors_.ArrestoSuErrore = 1;
  }

  void startServer(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--home", home().string(), "--user", "tester", "--password",
                                  kPassword};
    args.insert(args.end(), extra.begin(), extra.end());
    server_ = std::make_unique<peers::PeerProcess>("ftp_server.py", args, tmp_.path() / "ftp.log");
  }

  std::string serverLog() const { return testsupport::slurp(tmp_.path() / "ftp.log"); }
  fs::path home() const { return tmp_.path() / "home"; }
  fs::path downloads() const { return tmp_.path() / "down"; }
  fs::path uploads() const { return tmp_.path() / "up"; }

  void account(ModuloWinInet& ftp, int port, std::string password = kPassword) const {
    ftp.ServerFtp = "127.0.0.1";
    ftp.UtenteFtp = "tester";
    ftp.PasswordFtp = std::move(password);
    ftp.PortaFtp = port;
  }

  // Runs a button's work as the window does (runGuarded) and expects the
  // program to end after exactly one warning box.
  std::string endsWithOneBox(const std::function<Outcome()>& body) {
    EXPECT_FALSE(runGuarded(ui_, [&] { showOutcome(ui_, body()); }));
    EXPECT_TRUE(ui_.ended);
    EXPECT_EQ(ui_.boxes.size(), 1u);
    if (ui_.boxes.empty()) return {};
    EXPECT_EQ(ui_.boxes[0].title, kProgramTitle);
    EXPECT_EQ(ui_.boxes[0].icon, Icon::warning);
    EXPECT_EQ(ui_.boxes[0].text.find(kPassword), std::string::npos);
    return ui_.boxes[0].text;
  }

  peers::TempDir tmp_;
  std::unique_ptr<peers::PeerProcess> server_;
  ScriptedUi ui_;
  ErrorState errors_;
};

// The window is never shown nor activated: the account it loaded when it was
// made is enough for the buttons.
TEST_F(FtpModule, ButtonsTransferThroughTheWindowsRegistry) {
  startServer();
  testsupport::writeBytes(downloads() / "DOWN_Prova.PDF", "an older file in the way");
  testsupport::writeBytes(uploads() / "IconaAnalisi.jpg", everyByte('J'));
  const fs::path ini = tmp_.path() / "korvane.ini";
  {
    std::ofstream out(ini);
    out << "[ftp]\nserver=127.0.0.1\nport=" << server_->port() << "\nuser=tester\npassword="
        << kPassword << "\ndownload_folder=" << downloads().string()
        << "\nupload_folder=" << uploads().string() << "\n";
  }
  ::chmod(ini.c_str(), 0600);

  app();
  Settings settings(ini.string());
  BaseKORV window(ui_, settings, errors_);
  ServiceContext context{ui_, settings, window, errors_};
  for (const char* button : {"TastoProva1DownloadFile", "TastoProva1UploadFile"}) {
    SCOPED_TRACE(button);
    ServiceHandler handler = findService(button);
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(runGuarded(ui_, [&] { showOutcome(ui_, handler(context)); }));
  }
  EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes[0].text;
  EXPECT_FALSE(ui_.ended);
  EXPECT_EQ(ui_.busyHistory, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(errors_.CodicePosizione, kFtpLocationCode);

  EXPECT_EQ(testsupport::slurp(downloads() / "DOWN_Prova.PDF"), everyByte('P'));
  EXPECT_EQ(testsupport::slurp(home() / "MODRANN" / "ProvaIconaAnalisi.jpg"), everyByte('J'));
  EXPECT_EQ(testsupport::slurp(downloads() / "IconaAnalisiDown.jpg"), everyByte('J'));
  // Only the two downloads: no temporary file is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(downloads()), fs::directory_iterator()), 2);
}

TEST_F(FtpModule, ChangesFolderAsWrittenOrAfterTheHostName) {
  startServer();
  ModuloWinInet ftp(ui_, errors_);
  account(ftp, server_->port());
  EXPECT_FALSE(ftp.ApriFtp().endsProgram);
  ASSERT_EQ(ftp.Connesso, 1);
  EXPECT_FALSE(ftp.CambiaCartellaFtp("127.0.0.1/MODRANN").endsProgram);
  EXPECT_EQ(ftp.ConnessioneFtp->currentDirectory(), "/MODRANN");
  EXPECT_FALSE(ftp.CambiaCartellaFtp("").endsProgram);
  EXPECT_EQ(ftp.ConnessioneFtp->currentDirectory(), "/");
  ftp.ChiudiFtp();
  EXPECT_EQ(ftp.Connesso, 0);
  EXPECT_FALSE(ftp.ConnessioneFtp);
  EXPECT_FALSE(ftp.AccessoInternet);
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(FtpModule, RefusedRemoteFolderShowsTheServersReplyAndEnds) {
  struct Case {
    const char* name;
    bool deny;  // otherwise the folder is missing
    const char* reply;
  };
  for (const Case& c : {Case{"refused", true, "550 Not enough privileges."},
                        Case{"missing", false, "550 No such file or directory."}}) {
    SCOPED_TRACE(c.name);
    ui_ = ScriptedUi();
    if (c.deny) {
      startServer({"--deny", "MODRANN"});
    } else {
      fs::remove_all(home() / "MODRANN");
      startServer();
    }
    ModuloWinInet ftp(ui_, errors_);
    account(ftp, server_->port());
    const std::string text = endsWithOneBox([&] { return provaDownloadFile(ftp, downloads().string()); });
    EXPECT_EQ(text, std::string(kFtpErrorText) + "\rERRORE (" + c.reply + ")\r" +
                        std::string(kFtpContinueText));
    EXPECT_EQ(ftp.UltimoErroreDll, ftp::kErrorExtended);
    EXPECT_FALSE(ftp.ConnessioneFtp);
    EXPECT_FALSE(ftp.AccessoInternet);
    EXPECT_EQ(ftp.Connesso, 0);
    EXPECT_FALSE(fs::exists(downloads() / "DOWN_Prova.PDF"));
    server_.reset();
  }
}

TEST_F(FtpModule, ConnectionFailuresShowTheWarningAndEnd) {
  startServer();
  struct Case {
    const char* name;
    int port;
    const char* password;
    const char* reason;
  };
  for (const Case& c : {Case{"wrong password", server_->port(), "not-the-password",
                             "530 Authentication failed."},
                        Case{"nothing listening", peers::unusedPort(), kPassword,
                             "codice 12029: impossibile collegarsi al server"}}) {
    SCOPED_TRACE(c.name);
    ui_ = ScriptedUi();
    ModuloWinInet ftp(ui_, errors_);
    account(ftp, c.port, c.password);
    const std::string text = endsWithOneBox([&] { return provaDownloadFile(ftp, downloads().string()); });
    EXPECT_EQ(text, std::string(kFtpConnectFailedText) + "\rERRORE (" + c.reason + ")");
    EXPECT_FALSE(ftp.ConnessioneFtp);
    EXPECT_FALSE(ftp.AccessoInternet);
    EXPECT_EQ(ftp.Connesso, 0);
  }
}

// An option the network library refuses (here a password longer than the
// 8 MB it takes) fails the call with the option's name and the library's
// text in the connection's failure box; the server never sees a log-in.
TEST_F(FtpModule, RefusedTransferOptionIsNamedInTheFailureBox) {
  startServer();
  ModuloWinInet ftp(ui_, errors_);
  account(ftp, server_->port(), std::string(9 << 20, 'k'));
  const std::string text = endsWithOneBox([&] { return provaDownloadFile(ftp, downloads().string()); });
  EXPECT_EQ(text, std::string(kFtpConnectFailedText) +
                      "\rERRORE (codice 12009: opzione di trasferimento rifiutata dalla libreria di rete "
                      "(CURLOPT_PASSWORD: A libcurl function was given a bad argument))");
  EXPECT_EQ(ftp.UltimoErroreDll, ftp::kErrorInvalidOption);
  EXPECT_EQ(serverLog().find("USER"), std::string::npos) << serverLog();
  EXPECT_FALSE(fs::exists(downloads() / "DOWN_Prova.PDF"));
}

TEST_F(FtpModule, LocalFailuresNameTheirCause) {
  startServer();
  struct Case {
    const char* name;
    const char* file;
    fs::path folder;
    const char* reason;
  };
  // A local name that would leave its folder is refused before any transfer.
  for (const Case& c :
       {Case{"escaping name", "../outside.pdf", downloads(), "codice 123: nome di file non valido"},
        Case{"missing folder", "DOWN_Prova.PDF", tmp_.path() / "absent",
             "codice 3: cartella locale non trovata"}}) {
    SCOPED_TRACE(c.name);
    ui_ = ScriptedUi();
    ModuloWinInet ftp(ui_, errors_);
    account(ftp, server_->port());
    const std::string text = endsWithOneBox([&] {
      EXPECT_FALSE(ftp.ApriFtp().endsProgram);
      ftp.CartellaLocaleRicezione = c.folder.string() + "/";
      ftp.CartellaRemotaRicezione = "/MODRANN";
      ftp.FileLocaleRicezione = c.file;
      ftp.FileRemotoRicezione = "Prova.Pdf";
      return ftp.ScaricaFileFtp();
    });
    EXPECT_NE(text.find(std::string("ERRORE (") + c.reason + ")"), std::string::npos) << text;
    EXPECT_FALSE(ftp.ConnessioneFtp);
  }
  EXPECT_FALSE(fs::exists(tmp_.path() / "outside.pdf"));
}

// TLS when the server offers it, insisted on, or off; the certificate and
// host name verified against the CA file (a self-signed certificate is not in
// the system's store).
TEST_F(FtpModule, TlsIsUsedWhenOfferedAndVerified) {
  testsupport::TestCertificate certificate;
  ASSERT_TRUE(certificate.make(tmp_.path()));
  enum class Server { plain, tls, tlsRequired };
  struct Case {
    const char* name;
    Server server;
    ftp::Tls tls;
    bool trustCertificate;
    const char* host;
    const char* failure;  // nullptr: the download succeeds
  };
  const Case cases[] = {
      {"offered and taken", Server::tls, ftp::Tls::whenOffered, true, "127.0.0.1", nullptr},
      {"required and offered", Server::tlsRequired, ftp::Tls::required, true, "127.0.0.1", nullptr},
      {"not offered, in clear", Server::plain, ftp::Tls::whenOffered, true, "127.0.0.1", nullptr},
      {"required, not offered", Server::plain, ftp::Tls::required, true, "127.0.0.1", "codice 12157"},
      {"off, server insists", Server::tlsRequired, ftp::Tls::none, true, "127.0.0.1", "550 SSL/TLS required"},
      {"untrusted certificate", Server::tls, ftp::Tls::whenOffered, false, "127.0.0.1", "codice 12045"},
      {"name not in certificate", Server::tls, ftp::Tls::whenOffered, true, "localhost", "codice 12045"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_ = ScriptedUi();
    fs::remove(downloads() / "DOWN_Prova.PDF");
    std::vector<std::string> extra;
    if (c.server != Server::plain)
      extra = {"--certfile", certificate.cert.string(), "--keyfile", certificate.key.string()};
    if (c.server == Server::tlsRequired) extra.push_back("--tls-required");
    startServer(extra);
    ModuloWinInet ftp(ui_, errors_);
    account(ftp, server_->port());
    ftp.ServerFtp = c.host;
    ftp.TlsFtp = c.tls;
    if (c.trustCertificate) ftp.CertificatiFtp = certificate.cert.string();

    if (c.failure == nullptr) {
      EXPECT_TRUE(runGuarded(ui_, [&] { showOutcome(ui_, provaDownloadFile(ftp, downloads().string())); }));
      EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes[0].text;
      EXPECT_EQ(testsupport::slurp(downloads() / "DOWN_Prova.PDF"), everyByte('P'));
      // Both the commands (the password among them) and the file went
      // through TLS when the server offered it.
      const bool secured = serverLog().find("<- PROT P") != std::string::npos;
      EXPECT_EQ(secured, c.server != Server::plain) << serverLog();
    } else {
      const std::string text = endsWithOneBox([&] { return provaDownloadFile(ftp, downloads().string()); });
      EXPECT_NE(text.find(c.failure), std::string::npos) << text;
      EXPECT_FALSE(fs::exists(downloads() / "DOWN_Prova.PDF"));
    }
    server_.reset();
  }
}

TEST(FtpTlsSetting, ReadsTheThreeModes) {
  EXPECT_EQ(ftpTlsSetting(""), ftp::Tls::whenOffered);
  EXPECT_EQ(ftpTlsSetting("Auto"), ftp::Tls::whenOffered);
  EXPECT_EQ(ftpTlsSetting(" required"), ftp::Tls::required);
  EXPECT_EQ(ftpTlsSetting("NONE"), ftp::Tls::none);
  EXPECT_EQ(ftpTlsSetting("yes"), std::nullopt);
}

}  // namespace
}  // namespace korvane
