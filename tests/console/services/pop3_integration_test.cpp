// Mail retrieval end to end: the TastoScaricaEMail click against a real
// dovecot and against the scripted peer for the faults a real server does not
// produce.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTextEdit>

#include "console/services/mail_receive.h"
#include "console/services/socket_control.h"
#include "tests/console/services/pop3_harness.h"

using pop3test::Console;
using pop3test::Dovecot;
using pop3test::ScriptedPeer;

namespace {

constexpr const char* kDone = "Ricezione Mail COMPLETATA!!!";

std::string message(int n) {
  return "From: mittente@example.org\nTo: tester@example.org\nSubject: Prova " + std::to_string(n) +
         "\n\nTesto del messaggio " + std::to_string(n) + "\n";
}

korvane::SocketControl& gestioneMail(Console& console) {
  return console.window->serviceObject<korvane::SocketControl>(QStringLiteral("GestioneMail"));
}

TEST(MailRetrievalDovecot, FetchesEveryMessageInOrderAndLeavesTheMailbox) {
  Dovecot server({message(1), message(2), message(3)});
  ASSERT_NE(server.port, 0) << "dovecot did not start";
  Console console(pop3test::pop3Ini(server.port, Dovecot::kUser, Dovecot::kPassword));

  EXPECT_TRUE(console.click("TastoScaricaEMail"));

  // TestoPonte ends with the reply to RETR 3: its status line and the third
  // message.
  const QString text = console.window->testoPonteText();
  EXPECT_TRUE(text.startsWith(QStringLiteral("+OK "))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Subject: Prova 3"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Testo del messaggio 3")));
  EXPECT_FALSE(text.contains(QStringLiteral("Prova 2")));
  ASSERT_EQ(console.ui.boxes.size(), 1u);
  EXPECT_EQ(console.ui.boxes[0].text, std::string(kDone) + "\n\nSubject: Prova 3");
  EXPECT_EQ(console.ui.boxes[0].title, "KORVANE");
  EXPECT_EQ(console.ui.boxes[0].icon, korvane::Icon::none);
  EXPECT_EQ(console.errors.CodicePosizione, 1010);
  EXPECT_EQ(gestioneMail(console).state(), korvane::SocketControl::kClosed);
  EXPECT_FALSE(console.ui.ended);
  // The three pauses of 1500 ms after USER, PASS and STAT, without events.
  EXPECT_EQ(console.ui.pauses, (std::vector<int>{1500, 1500, 1500}));

  // Every message was read (dovecot moves it to cur/) and none deleted: a
  // second click fetches the same mailbox again.
  EXPECT_EQ(server.count("new") + server.count("cur"), 3);
  EXPECT_EQ(server.count("cur"), 3);
  console.window->setTestoPonteText(QString());
  EXPECT_TRUE(console.click("TastoScaricaEMail"));
  EXPECT_TRUE(console.window->testoPonteText().contains(QStringLiteral("Subject: Prova 3")));
  EXPECT_EQ(console.ui.boxes.size(), 2u);
}

TEST(MailRetrievalDovecot, EmptyMailboxFetchesNothingAndCompletes) {
  Dovecot server({});
  ASSERT_NE(server.port, 0) << "dovecot did not start";
  Console console(pop3test::pop3Ini(server.port, Dovecot::kUser, Dovecot::kPassword));
  console.window->setTestoPonteText(QStringLiteral("testo di prima"));

  EXPECT_TRUE(console.click("TastoScaricaEMail"));

  EXPECT_EQ(console.window->testoPonteText(), QString());
  ASSERT_EQ(console.ui.boxes.size(), 1u);
  EXPECT_EQ(console.ui.boxes[0].text, kDone);
}

// A message far larger than one packet is read to its terminating line, its
// dot-stuffed lines restored, and the next RETR gets the next message.
TEST(MailRetrievalDovecot, LargeMessagesAreReadWholeAndInOrder) {
  std::string big = "From: mittente@example.org\nTo: tester@example.org\nSubject: Grande\n\n";
  for (int line = 0; big.size() < 360 * 1024; ++line)
    big += (line % 7 == 0 ? ".riga " : "riga ") + std::to_string(line) + " " + std::string(60, 'x') + "\n";
  big += ".\n..\nfine\n";
  struct Case {
    const char* name;
    std::vector<std::string> messages;
  };
  for (const Case& row : {Case{"large first", {big, message(2)}}, Case{"large last", {message(1), big}}}) {
    SCOPED_TRACE(row.name);
    Dovecot server(row.messages);
    ASSERT_NE(server.port, 0) << "dovecot did not start";
    Console console(pop3test::pop3Ini(server.port, Dovecot::kUser, Dovecot::kPassword));

    EXPECT_TRUE(console.click("TastoScaricaEMail"));

    // TestoPonte holds the last reply: its status line, then the message as
    // it was stored.
    const QString text = console.window->testoPonteText();
    const qsizetype statusEnd = text.indexOf(u'\n');
    EXPECT_TRUE(text.startsWith(QStringLiteral("+OK "))) << text.left(80).toStdString();
    EXPECT_EQ(text.mid(statusEnd + 1).toStdString(), row.messages.back());
    ASSERT_EQ(console.ui.boxes.size(), 1u);
    EXPECT_EQ(console.ui.boxes[0].text.rfind(kDone, 0), 0u) << console.ui.boxes[0].text;
    EXPECT_EQ(server.count("cur"), 2);  // both were fetched
  }
}

// Any error reply ends the retrieval with a warning naming the server and the
// reply; no completion box, the socket closed, the program goes on.
TEST(MailRetrievalRefusal, ErrorReplyEndsTheRetrievalWithAWarning) {
  struct Case {
    const char* scenario;  // nullptr: dovecot with a wrong password
    const char* refused;
    const char* reply;
    const char* sent;  // what the server received, for the scripted peer
  };
  const Case cases[] = {
      {nullptr, "il comando PASS", "-ERR [AUTH] Authentication failed.", nullptr},
      {"refuse-greeting", "la connessione", "-ERR Too many connections.", ""},
      {"refuse-user", "il comando USER", "-ERR Refused by policy.", "USER u\r\n"},
      {"refuse-stat", "il comando STAT", "-ERR Refused by policy.", "USER u\r\nPASS p4ss-w0rd\r\nSTAT\r\n"},
      {"refuse-retr", "il comando RETR 1", "-ERR Refused by policy.",
       "USER u\r\nPASS p4ss-w0rd\r\nSTAT\r\nRETR 1\r\n"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.refused);
    std::unique_ptr<Dovecot> dovecot;
    std::unique_ptr<ScriptedPeer> peer;
    int port = 0;
    std::string ini;
    if (row.scenario == nullptr) {
      dovecot = std::make_unique<Dovecot>(std::vector<std::string>{message(1), message(2)});
      port = dovecot->port;
      ini = pop3test::pop3Ini(port, Dovecot::kUser, "sbagliata");
    } else {
      peer = std::make_unique<ScriptedPeer>(QString::fromUtf8(row.scenario));
      port = peer->port;
      ini = pop3test::pop3Ini(port, "u", "p4ss-w0rd");
    }
    ASSERT_NE(port, 0);
    Console console(ini);
    console.window->setTestoPonteText(QStringLiteral("testo di prima"));

    EXPECT_TRUE(console.click("TastoScaricaEMail"));

    ASSERT_EQ(console.ui.boxes.size(), 1u);
    const std::string& text = console.ui.boxes[0].text;
    EXPECT_EQ(text, "ERRORE: il Server di Posta 127.0.0.1:" + std::to_string(port) + " ha RIFIUTATO " +
                        row.refused + ": " + row.reply);
    EXPECT_EQ(console.ui.boxes[0].icon, korvane::Icon::warning);
    EXPECT_EQ(text.find("sbagliata"), std::string::npos);
    EXPECT_FALSE(console.ui.ended);
    EXPECT_EQ(gestioneMail(console).state(), korvane::SocketControl::kClosed);
    EXPECT_EQ(console.errors.CodicePosizione, 1000);
    if (dovecot) {
      EXPECT_EQ(dovecot->count("new"), 2);  // nothing was fetched
      EXPECT_EQ(console.window->testoPonteText(), QStringLiteral("testo di prima"));
    } else {
      EXPECT_EQ(peer->received().toStdString(), row.sent);
    }
  }
}

// The reply to RETR 1 comes in three pieces, cut after its headers and inside
// its terminating line: it is read whole and unstuffed before RETR 2 goes out,
// and RETR 2 gets message 2.
TEST(MailRetrievalPeer, ReplyCutAcrossPacketsIsReadWholeBeforeTheNextCommand) {
  ScriptedPeer peer(QStringLiteral("split"));
  ASSERT_NE(peer.port, 0);
  Console console(pop3test::pop3Ini(peer.port, "utente@example.org", "P4ss-w0rd.16car"));
  std::vector<QString> shown;  // TestoPonte after each RETR
  QObject::connect(&console.window->testoPonte(), &QTextEdit::textChanged, [&] {
    const QString text = console.window->testoPonteText();
    if (!text.isEmpty()) shown.push_back(text);
  });

  EXPECT_TRUE(console.click("TastoScaricaEMail"));

  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].toStdString(),
            "+OK 104 octets\nFrom: a@example.org\nSubject: Primo\n\nprima riga\n"
            ".riga che comincia con un punto\n.\n..\nultima riga\n");
  EXPECT_EQ(shown[1].toStdString(), "+OK 55 octets\nFrom: b@example.org\nSubject: Secondo\n\nseconda riga\n");
  // Each command left as one CR LF line, in order, each after the whole
  // previous reply, and no QUIT.
  EXPECT_EQ(peer.received().toStdString(),
            "USER utente@example.org\r\nPASS P4ss-w0rd.16car\r\nSTAT\r\nRETR 1\r\nRETR 2\r\n");
  ASSERT_EQ(console.ui.boxes.size(), 1u);
  EXPECT_EQ(console.ui.boxes[0].text, std::string(kDone) + "\n\nSubject: Secondo");
}

TEST(MailRetrievalPeer, StatWithoutBlankIsARunTimeFailureThatEndsTheProgram) {
  ScriptedPeer peer(QStringLiteral("noblank"));
  ASSERT_NE(peer.port, 0);
  Console console(pop3test::pop3Ini(peer.port, "u", "p"));

  EXPECT_FALSE(console.click("TastoScaricaEMail"));

  ASSERT_EQ(console.ui.boxes.size(), 1u);
  EXPECT_EQ(console.ui.boxes[0].text, "Run-time error '5':\n\nInvalid procedure call or argument");
  EXPECT_TRUE(console.ui.ended);
  EXPECT_EQ(console.errors.CodicePosizione, 1000);
}

TEST(MailRetrievalPeer, ServerThatDoesNotAnswerOrRefusesIsReportedAndTheSocketClosed) {
  struct Case {
    const char* scenario;  // nullptr: nothing listens on the port
    const char* says;
  };
  for (const Case& row : {Case{"mute", "NON RISPONDE"}, Case{"silent", "NON RISPONDE"},
                          Case{nullptr, "NON RIUSCITA"}}) {
    SCOPED_TRACE(row.scenario ? row.scenario : "refused");
    std::unique_ptr<ScriptedPeer> peer;
    int port = pop3test::freePort();
    if (row.scenario) {
      peer = std::make_unique<ScriptedPeer>(QString::fromUtf8(row.scenario));
      port = peer->port;
      ASSERT_NE(port, 0);
    }
    Console console(pop3test::pop3Ini(port, "u", "p", /*timeout=*/1));

    EXPECT_TRUE(console.click("TastoScaricaEMail"));

    ASSERT_EQ(console.ui.boxes.size(), 1u);
    EXPECT_NE(console.ui.boxes[0].text.find(row.says), std::string::npos) << console.ui.boxes[0].text;
    EXPECT_NE(console.ui.boxes[0].text.find("127.0.0.1:" + std::to_string(port)), std::string::npos);
    EXPECT_EQ(console.ui.boxes[0].icon, korvane::Icon::warning);
    EXPECT_FALSE(console.ui.ended);
    EXPECT_EQ(gestioneMail(console).state(), korvane::SocketControl::kClosed);
    EXPECT_EQ(console.errors.CodicePosizione, 1000);
  }
}

// pop3/port is range-checked on its whole value: the peer's port plus 2^32
// is out of range, and the socket control refuses it (380) before anything
// connects, rather than narrowing it to the peer's port.
TEST(MailRetrievalPeer, PortOutOfRangeIsRefusedNotNarrowed) {
  ScriptedPeer peer(QStringLiteral("normal"));
  ASSERT_NE(peer.port, 0);
  const long long wrapped = (1LL << 32) + peer.port;
  Console console("[pop3]\nserver=127.0.0.1\nport=" + std::to_string(wrapped) +
                  "\nuser=u\npassword=p\ntimeout_seconds=2\n");

  EXPECT_FALSE(console.click("TastoScaricaEMail"));

  ASSERT_EQ(console.ui.boxes.size(), 1u);
  EXPECT_EQ(console.ui.boxes[0].text, "Run-time error '380':\n\nInvalid property value");
}

TEST(MailRetrievalPeer, SecondClickDuringARetrievalIsIgnored) {
  ScriptedPeer peer(QStringLiteral("normal"));
  ASSERT_NE(peer.port, 0);
  Console console(pop3test::pop3Ini(peer.port, "u", "p"));
  int clicks = 0;
  auto runEvents = console.ui.onProcessEvents;
  console.ui.onProcessEvents = [&] {
    runEvents();
    if (clicks++ == 0) console.click("TastoScaricaEMail");  // pressed again while waiting
  };

  EXPECT_TRUE(console.click("TastoScaricaEMail"));

  EXPECT_EQ(peer.received().toStdString(), "USER u\r\nPASS p\r\nSTAT\r\nRETR 1\r\n");
  ASSERT_EQ(console.ui.boxes.size(), 1u);
  EXPECT_EQ(console.ui.boxes[0].text, std::string(kDone) + "\n\nSubject: Primo");
}

// POP3 over TLS from the first byte: the certificate and host name are
// verified against pop3/ca_file, and 995 is the port unless one is set.
TEST(MailRetrievalTls, ImplicitTlsIsVerified) {
  QTemporaryDir folder;
  testsupport::TestCertificate certificate;
  ASSERT_TRUE(certificate.make(folder.path().toStdString()));
  Dovecot server({message(1), message(2)}, &certificate);
  ASSERT_NE(server.port, 0) << "dovecot did not start";
  const std::string ca = "ca_file=" + certificate.cert.string() + "\n";
  struct Case {
    const char* name;
    std::string settings;  // added to the [pop3] group
    const char* says;      // in the one box
  };
  const Case cases[] = {
      {"trusted", "tls=implicit\n" + ca, kDone},
      {"untrusted certificate", "tls=implicit\n", "NON RIUSCITA! (TLS: "},
      {"name not in certificate", "tls=implicit\nserver=localhost\n" + ca, "NON RIUSCITA! (TLS: "},
      {"plain to a TLS port", "tls=none\n", "NON RISPONDE"},
      {"unknown mode", "tls=starttls\n", "pop3/tls NON VALIDA"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    std::string ini = pop3test::pop3Ini(server.port, Dovecot::kUser, Dovecot::kPassword, 2);
    // A later key wins in the INI reader: the row's server replaces 127.0.0.1.
    if (row.settings.find("server=") != std::string::npos) ini.replace(ini.find("server=127.0.0.1\n"), 17, "");
    Console console(ini + row.settings);

    EXPECT_TRUE(console.click("TastoScaricaEMail"));

    ASSERT_EQ(console.ui.boxes.size(), 1u);
    EXPECT_NE(console.ui.boxes[0].text.find(row.says), std::string::npos) << console.ui.boxes[0].text;
    EXPECT_EQ(gestioneMail(console).state(), korvane::SocketControl::kClosed);
  }
  EXPECT_EQ(server.count("cur"), 2);  // fetched once, over the trusted connection

  // Without a port, implicit TLS goes to 995.
  Console console("[pop3]\nserver=127.0.0.1\nuser=u\npassword=p\ntimeout_seconds=2\ntls=implicit\n");
  EXPECT_TRUE(console.click("TastoScaricaEMail"));
  ASSERT_EQ(console.ui.boxes.size(), 1u);
  EXPECT_NE(console.ui.boxes[0].text.find("127.0.0.1:995"), std::string::npos) << console.ui.boxes[0].text;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
