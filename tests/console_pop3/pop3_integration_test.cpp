// Mail retrieval end to end: the TastoScaricaEMail click against a real
// dovecot and against the scripted peer for the faults a real server does not
// produce.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTextEdit>

#include "console/mail_receive.h"
#include "console/socket_control.h"
#include "tests/console_pop3/pop3_harness.h"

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
  // message, dot-terminated.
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

TEST(MailRetrievalDovecot, EmptyMailboxAndRefusedLogonFetchNothingAndComplete) {
  struct Case {
    const char* name;
    int messages;
    const char* password;
  };
  for (const Case& row : {Case{"empty mailbox", 0, Dovecot::kPassword}, Case{"wrong password", 2, "sbagliata"}}) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> mails;
    for (int i = 1; i <= row.messages; ++i) mails.push_back(message(i));
    Dovecot server(mails);
    ASSERT_NE(server.port, 0) << "dovecot did not start";
    Console console(pop3test::pop3Ini(server.port, Dovecot::kUser, row.password));
    console.window->setTestoPonteText(QStringLiteral("testo di prima"));

    EXPECT_TRUE(console.click("TastoScaricaEMail"));

    EXPECT_EQ(console.window->testoPonteText(), QString());
    ASSERT_EQ(console.ui.boxes.size(), 1u);
    EXPECT_EQ(console.ui.boxes[0].text, kDone);
    // No RETR was sent: dovecot still holds every message as new.
    EXPECT_EQ(server.count("new"), row.messages);
  }
}

TEST(MailRetrievalPeer, ReplyCutAcrossPacketsCountsAsTheNextReply) {
  ScriptedPeer peer(QStringLiteral("split"));
  ASSERT_NE(peer.port, 0);
  Console console(pop3test::pop3Ini(peer.port, "utente@example.org", "P4ss-w0rd.16car"));

  EXPECT_TRUE(console.click("TastoScaricaEMail"));

  // RETR 1 got the first piece of its reply (status line and headers); the
  // body arrived in the wait after RETR 2 and became that command's reply.
  const QString text = console.window->testoPonteText();
  EXPECT_TRUE(text.contains(QStringLiteral("prima riga"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("+OK"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Subject:")));
  EXPECT_FALSE(text.contains(QStringLiteral("seconda riga")));
  // Each command left as one CR LF line, in order, and no QUIT.
  EXPECT_EQ(peer.received().toStdString(),
            "USER utente@example.org\r\nPASS P4ss-w0rd.16car\r\nSTAT\r\nRETR 1\r\nRETR 2\r\n");
  // The last text fetched holds no Subject line, so the box has none.
  ASSERT_EQ(console.ui.boxes.size(), 1u);
  EXPECT_EQ(console.ui.boxes[0].text, kDone);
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

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
