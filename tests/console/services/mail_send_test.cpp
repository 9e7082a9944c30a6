// The test mail button against a real SMTP server with TLS from the first
// byte and AUTH on loopback: what the server receives, the confirmation, and
// each kind of failure with its number, cause and no confirmation.

#include "console/services/mail_send.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <fstream>
#include <iterator>

#include "console/base_korv.h"
#include "console/error_handler.h"
#include "console/net/smtp.h"
#include "console/services/services.h"
#include "console/settings.h"
#include "console/ui.h"
#include "tests/console/peer_process.h"
#include "tests/support/temp_dir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUser = "prova@korvane.example";
constexpr const char* kRecipient = "destinatario@korvane.example";
constexpr const char* kPassword = "Pa55-w0rd!Secret";  // 16 characters, like the account's

QApplication& app() {
  // Never destroyed: a QApplication torn down after main() crashes.
  static int argc = 1;
  static char name[] = "console_smtp_send_test";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = new QApplication(argc, argv);
  return *instance;
}

class MailSend : public ::testing::Test {
 protected:
  void startServer(bool plain = false) {
    std::vector<std::string> args{"--dir", dir().string(), "--user", kUser, "--password", kPassword};
    if (plain) args.push_back("--plain");
    server_ = std::make_unique<peers::PeerProcess>("smtp_server.py", args, tmp_.path() / "smtp.log");
  }
  fs::path dir() const { return tmp_.path(); }

  // Writes the settings file (0600: it holds a password) and returns it.
  std::unique_ptr<Settings> settings(int port, const std::string& password, bool withCa) {
    const fs::path ini = tmp_.path() / "korvane.ini";
    std::ofstream out(ini);
    out << "[smtp]\nserver=127.0.0.1\nport=" << port << "\nuser=" << kUser
        << "\npassword=" << password << "\nrecipient=" << kRecipient << "\n";
    if (withCa) out << "ca_file=" << (dir() / "cert.pem").string() << "\n";
    out.close();
    ::chmod(ini.c_str(), 0600);
    return std::make_unique<Settings>(ini.string());
  }

  int receivedMessages() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir())) n += e.path().extension() == ".eml";
    return n;
  }

  peers::TempDir tmp_;
  std::unique_ptr<peers::PeerProcess> server_;
  ScriptedUi ui_;
  ErrorState errors_;
};

TEST_F(MailSend, ButtonSendsOneMessageOverTlsAndConfirms) {
  startServer();
  auto config = settings(server_->port(), kPassword, true);
  app();
  BaseKORV window(ui_, *config, errors_);
  ServiceContext context{ui_, *config, window, errors_};
  ServiceHandler handler = findService("TastoInviaEMail");
  ASSERT_NE(handler, nullptr);
  EXPECT_TRUE(runGuarded(ui_, [&] { showOutcome(ui_, handler(context)); }));

  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, kMailSentText);
  EXPECT_EQ(ui_.boxes[0].title, kProgramTitle);
  EXPECT_EQ(ui_.boxes[0].icon, Icon::none);
  EXPECT_FALSE(ui_.ended);
  EXPECT_EQ(ui_.busyHistory, (std::vector<bool>{true, false}));

  ASSERT_EQ(receivedMessages(), 1);
  const std::string envelope = testsupport::slurp(dir() / "msg-1.json");
  EXPECT_EQ(envelope, std::string("{\"mail_from\": \"") + kUser + "\", \"rcpt_tos\": [\"" +
                          kRecipient + "\"], \"login\": \"" + kUser + "\"}");
  const std::string m = testsupport::slurp(dir() / "msg-1.eml");
  const auto split = m.find("\r\n\r\n");
  ASSERT_NE(split, std::string::npos) << m;
  const std::string headers = m.substr(0, split + 2);
  EXPECT_EQ(m.substr(split + 4), "Prova Invio E-Mail\r\n");
  for (const std::string& line :
       {std::string("From: ") + kUser, std::string("To: ") + kRecipient,
        std::string("Subject: Prova Invio E-Mail"), std::string("MIME-Version: 1.0"),
        std::string("Content-Type: text/plain; charset=UTF-8")})
    EXPECT_NE(headers.find(line + "\r\n"), std::string::npos) << line << "\n" << headers;
  EXPECT_EQ(headers.rfind("Date: ", 0), 0u) << headers;
  EXPECT_NE(headers.find("\r\nMessage-ID: <"), std::string::npos) << headers;
  EXPECT_NE(headers.find("@korvane.example>\r\n"), std::string::npos) << headers;
  for (std::size_t i = 0; i < m.size(); ++i)
    if (m[i] == '\n') {
      EXPECT_EQ(m[i - 1], '\r') << "bare LF at " << i;
    }
}

TEST_F(MailSend, FailuresNameTheirCauseAndSendNothing) {
  const std::string hugePassword(9 << 20, 'k');
  struct Case {
    const char* name;
    bool plainServer;
    bool listening;
    const char* password;
    bool withCa;
    std::int32_t number;
    const char* cause;  // a piece of the description
  };
  const Case cases[] = {
      {"wrong password", false, true, "not-the-password", true, mail::kErrorLogonRefused,
       "Accesso al server di posta RIFIUTATO"},
      {"certificate not trusted", false, true, kPassword, false, mail::kErrorUntrusted,
       "NON attendibile"},
      {"plain-text server", true, true, kPassword, false, mail::kErrorTlsRefused,
       "Connessione TLS con il server di posta"},
      {"nothing listening", false, false, kPassword, true, mail::kErrorUnreachable,
       "NON raggiungibile"},
      // An option the network library refuses (a password over the 8 MB it
      // takes) stops the send before anything goes out, and is named.
      {"option refused", false, true, hugePassword.c_str(), true, mail::kErrorOptionRefused,
       "CURLOPT_PASSWORD: A libcurl function was given a bad argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_ = ScriptedUi();
    server_.reset();
    if (c.listening) startServer(c.plainServer);
    const int port = c.listening ? server_->port() : peers::unusedPort();
    auto config = settings(port, c.password, c.withCa);

    EXPECT_FALSE(runGuarded(ui_, [&] { showOutcome(ui_, inviaEMail(ui_, *config)); }));
    EXPECT_TRUE(ui_.ended);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    const std::string& text = ui_.boxes[0].text;
    EXPECT_EQ(text.rfind(unhandledErrorText(c.number, ""), 0), 0u) << text;
    EXPECT_NE(text.find(c.cause), std::string::npos) << text;
    EXPECT_EQ(text.find(kPassword), std::string::npos) << text;
    EXPECT_EQ(text.find(c.password), std::string::npos) << text;
    EXPECT_EQ(receivedMessages(), 0);
    EXPECT_EQ(ui_.busyHistory, (std::vector<bool>{true, false}));
  }
}

}  // namespace
}  // namespace korvane
