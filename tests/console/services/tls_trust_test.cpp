// What ca_file means, the same for FTP with AUTH TLS, SMTP with TLS from the
// first byte and POP3 with TLS from the first byte, against the real servers:
// with ca_file set only its certificates are trusted, without it the
// system's store is. The test's own store (SSL_CERT_FILE and SSL_CERT_DIR
// pointing into a folder of the test's) holds one authority; ca_file names
// another.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "console/error_handler.h"
#include "console/net/smtp.h"
#include "console/services/ftp.h"
#include "console/services/mail_send.h"
#include "console/settings.h"
#include "console/ui.h"
#include "tests/console/peer_process.h"
#include "tests/console/services/pop3_harness.h"
#include "tests/console/test_authority.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPassword = "Qw3rty-Asdf#Zx9v!";

// The two authorities and a server certificate from each, made once.
struct Authorities {
  testsupport::TempDir dir{"korvane-trust"};
  consoletest::TestAuthority system;  // in the test's system store
  consoletest::TestAuthority file;    // the one ca_file names
  testsupport::TestCertificate bySystem;
  testsupport::TestCertificate byFile;
  bool ready = false;

  Authorities() {
    ready = system.make(dir.path() / "system-ca", "Korvane Test System CA") &&
            file.make(dir.path() / "file-ca", "Korvane Test File CA") && system.sign("server", bySystem) &&
            file.sign("server", byFile) && system.store(dir.path() / "store");
    // The system's store, as OpenSSL's variables name it.
    ::setenv("SSL_CERT_FILE", (dir.path() / "store" / "bundle.pem").c_str(), 1);
    ::setenv("SSL_CERT_DIR", (dir.path() / "store").c_str(), 1);
  }
};

Authorities& authorities() {
  static Authorities* made = new Authorities;  // before any TLS, never torn down
  return *made;
}

struct Case {
  const char* name;
  bool signedBySystem;  // else by the ca_file's authority
  bool withCaFile;
  bool accepted;
};
// The system store serves without ca_file, and only then; ca_file's own
// authority serves with it.
constexpr Case kCases[] = {
    {"system store, no ca_file", true, false, true},
    {"system store, ca_file of another authority", true, true, false},
    {"ca_file's authority", false, true, true},
};

const testsupport::TestCertificate& serverCertificate(const Case& c) {
  return c.signedBySystem ? authorities().bySystem : authorities().byFile;
}
std::string caFile(const Case& c) { return c.withCaFile ? authorities().file.cert().string() : std::string(); }

TEST(CaFile, FtpOverAuthTls) {
  ASSERT_TRUE(authorities().ready);
  testsupport::TempDir tmp;
  fs::create_directories(tmp.path() / "home" / "MODRANN");
  testsupport::writeBytes(tmp.path() / "home" / "MODRANN" / "Prova.Pdf", "contenuto");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const testsupport::TestCertificate& certificate = serverCertificate(c);
    peers::PeerProcess server("ftp_server.py",
                              {"--home", (tmp.path() / "home").string(), "--user", "tester", "--password", kPassword,
                               "--certfile", certificate.cert.string(), "--keyfile", certificate.key.string(),
                               "--tls-required"},
                              tmp.path() / "ftp.log");
    ScriptedUi ui;
    ErrorState errors;
    errors.ArrestoSuErrore = 1;
    ModuloWinInet ftp(ui, errors);
    ftp.ServerFtp = "127.0.0.1";
    ftp.PortaFtp = server.port();
    ftp.UtenteFtp = "tester";
    ftp.PasswordFtp = kPassword;
    ftp.TlsFtp = ftp::Tls::required;
    ftp.CertificatiFtp = caFile(c);
    fs::remove(tmp.path() / "DOWN_Prova.PDF");

    const bool goesOn = runGuarded(ui, [&] { showOutcome(ui, provaDownloadFile(ftp, tmp.path().string())); });

    EXPECT_EQ(goesOn, c.accepted);
    EXPECT_EQ(fs::exists(tmp.path() / "DOWN_Prova.PDF"), c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(ui.boxes.empty()) << ui.boxes[0].text;
    } else {
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_NE(ui.boxes[0].text.find("codice 12045"), std::string::npos) << ui.boxes[0].text;
    }
  }
}

TEST(CaFile, SmtpWithTlsFromTheFirstByte) {
  ASSERT_TRUE(authorities().ready);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir tmp;
    // The server takes the certificate it finds in its folder.
    const testsupport::TestCertificate& certificate = serverCertificate(c);
    fs::copy_file(certificate.cert, tmp.path() / "cert.pem");
    fs::copy_file(certificate.key, tmp.path() / "key.pem");
    peers::PeerProcess server("smtp_server.py",
                              {"--dir", tmp.path().string(), "--user", "prova@korvane.example", "--password",
                               kPassword},
                              tmp.path() / "smtp.log");
    const fs::path ini = tmp.path() / "korvane.ini";
    std::ofstream(ini) << "[smtp]\nserver=127.0.0.1\nport=" << server.port()
                       << "\nuser=prova@korvane.example\npassword=" << kPassword
                       << "\nrecipient=destinatario@korvane.example\n"
                       << (c.withCaFile ? "ca_file=" + caFile(c) + "\n" : "");
    ::chmod(ini.c_str(), 0600);
    Settings settings(ini.string());
    ScriptedUi ui;

    const bool goesOn = runGuarded(ui, [&] { showOutcome(ui, inviaEMail(ui, settings)); });

    EXPECT_EQ(goesOn, c.accepted);
    ASSERT_EQ(ui.boxes.size(), 1u);
    if (c.accepted) {
      EXPECT_EQ(ui.boxes[0].text, kMailSentText);
      EXPECT_TRUE(fs::exists(tmp.path() / "msg-1.eml"));
    } else {
      EXPECT_EQ(ui.boxes[0].text.rfind(unhandledErrorText(mail::kErrorUntrusted, ""), 0), 0u) << ui.boxes[0].text;
      EXPECT_FALSE(fs::exists(tmp.path() / "msg-1.eml"));
    }
  }
}

TEST(CaFile, Pop3WithTlsFromTheFirstByte) {
  ASSERT_TRUE(authorities().ready);
  for (const bool signedBySystem : {true, false}) {
    pop3test::Dovecot server({"From: a@example.org\nSubject: Uno\n\nTesto\n"},
                             signedBySystem ? &authorities().bySystem : &authorities().byFile);
    ASSERT_NE(server.port, 0) << "dovecot did not start";
    for (const Case& c : kCases) {
      if (c.signedBySystem != signedBySystem) continue;
      SCOPED_TRACE(c.name);
      pop3test::Console console(pop3test::pop3Ini(server.port, pop3test::Dovecot::kUser,
                                                  pop3test::Dovecot::kPassword, 3) +
                                "tls=implicit\n" + (c.withCaFile ? "ca_file=" + caFile(c) + "\n" : ""));

      EXPECT_TRUE(console.click("TastoScaricaEMail"));

      ASSERT_EQ(console.ui.boxes.size(), 1u);
      const std::string& text = console.ui.boxes[0].text;
      if (c.accepted)
        EXPECT_EQ(text.rfind("Ricezione Mail COMPLETATA!!!", 0), 0u) << text;
      else
        EXPECT_NE(text.find("NON RIUSCITA! (TLS: "), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace korvane

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  korvane::authorities();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
