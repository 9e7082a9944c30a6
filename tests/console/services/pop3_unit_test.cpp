// The pieces of mail retrieval that need no server: the message count read
// from a STAT reply, the platform's Val behind it, the Subject line, and the
// data-arrival event outside the connected state.

#include <gtest/gtest.h>

#include "common/error.h"
#include "console/services/mail_receive.h"
#include "console/services/socket_control.h"
#include "tests/support/errors.h"

namespace {

// Checks the mail retrieval helpers on fixed strings, with no server or live connection involved.
// Most tests run a table of rows through one function and name the row with SCOPED_TRACE, so a
// failure in one row doesn't stop the others. The first three cover the STAT count and the number
// parsing behind it, and the later ones cover the Subject line, the arrival event and the socket
// control's refusals. Only the reply assembly test carries state from one input to the next,
// because its buffer keeps unfinished text between pieces.
TEST(StatReply, MessageCount) {
  struct Case {
    const char* reply;
    int count;
  };
  const Case cases[] = {
      {"+OK 2 320", 2},
      {"+OK 3 574\r\n", 3},
      {"+OK 0 0\r\n", 0},
      {"+OK 12 34567\r\n", 12},
      {"-ERR Unknown command.\r\n", 0},              // refused log-on: not a number
      {"-ERR [AUTH] Authentication failed.\r\n", 0},
      {"+OK 7\r\n", 0},                              // one blank: nothing between p and q
      {"+OK  4  99\r\n", 4},                         // leading blanks are skipped
      {"+OK 2.5 10\r\n", 2},                         // rounded half to even
      {"+OK 3.5 10\r\n", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(korvane::messageCountFromStat(QString::fromUtf8(c.reply)), c.count);
  }
}

TEST(StatReply, NoBlankOrHugeCountRaises) {
  struct Case {
    const char* reply;
    int error;
  };
  // Without a blank there is no count to cut out, which raises 5, while 40000 parses but lies
  // beyond the signed 16-bit maximum of 32767 and raises 6.
  for (const Case& c : {Case{"+OK\r\n", 5}, Case{"", 5}, Case{"+OK 40000 1\r\n", 6}}) {
    SCOPED_TRACE(c.reply);
    try {
      korvane::messageCountFromStat(QString::fromUtf8(c.reply));
      // Reached only when the call returns normally; without it a missing error would pass
      // unnoticed.
      ADD_FAILURE() << "no error raised";
    } catch (const common::RuntimeError& e) {
      EXPECT_EQ(e.number(), c.error);
    }
  }
}

TEST(StatReply, ValReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    double value;
  };
  // Blanks, tabs and line feeds are dropped even between digits, so "1 2 3" gives 123. D works as
  // an exponent letter like e, and an exponent with no digits is ignored, so "7e" gives 7.
  const Case cases[] = {
      {"", 0},        {" 2", 2},          {"1 2 3", 123},    {"\t-4x", -4}, {"3.25e2 ", 325},
      {"7e", 7},      {"abc", 0},         {" 5\n6", 56},     {"1.5D1", 15}, {".5", 0.5},
      {"+9 octets", 9}, {"2\r3", 2},  // a carriage return ends the number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(korvane::leadingNumber(QString::fromUtf8(c.text)), c.value);
  }
}

TEST(FetchedMessage, SubjectLine) {
  EXPECT_EQ(korvane::subjectLine(QStringLiteral("+OK 9 octets\r\nFrom: a\r\nSubject: Ciao mondo\r\n\r\nx\r\n.\r\n")),
            QStringLiteral("Subject: Ciao mondo"));
  // The last line counts even with no line ending after it.
  EXPECT_EQ(korvane::subjectLine(QStringLiteral("Subject: ultima riga")), QStringLiteral("Subject: ultima riga"));
  EXPECT_EQ(korvane::subjectLine(QStringLiteral("+OK 0 0\r\n")), QString());
}

TEST(DataArrival, OutsideTheConnectedStateChangesNothing) {
  korvane::SocketControl socket;  // closed
  korvane::MailDialogue state;
  // Starts non-empty so that clearing, replacing or appending would all show.
  state.Risposta = QStringLiteral("+OK precedente");
  korvane::mailDataArrivalEvent(state, socket);
  EXPECT_EQ(state.Risposta, QStringLiteral("+OK precedente"));
  EXPECT_EQ(state.RispostaArrivata, 0);
}

// Replies arriving in pieces: each is handed out once whole, the rest kept.
TEST(Pop3Replies, AssemblesEachReplyAcrossPieces) {
  struct Case {
    const char* name;
    std::vector<const char*> pieces;
    bool multiLine;
    std::vector<const char*> replies;  // handed out, in order
  };
  // A lone "." can't be judged until its line ending arrives, so the cut message waits for the
  // third piece. The terminating line is dropped and other lines lose one leading dot: ".."
  // becomes "." and ". " becomes " ".
  const Case cases[] = {
      {"status line in two pieces", {"+OK Logged", " in.\r\n"}, false, {"+OK Logged in.\r\n"}},
      {"two replies in one piece", {"+OK\r\n+OK 2 320\r\n"}, false, {"+OK\r\n", "+OK 2 320\r\n"}},
      {"message cut inside its terminating line",
       {"+OK 9 octets\r\nSubject: a\r\n", "\r\ncorpo\r\n.", "\r\n"}, true,
       {"+OK 9 octets\r\nSubject: a\r\n\r\ncorpo\r\n"}},
      {"dot-stuffed lines", {"+OK\r\n..\r\n..punto\r\n.a\r\n.\r\n"}, true, {"+OK\r\n.\r\n.punto\r\na\r\n"}},
      {"a \".\" inside a line ends nothing", {"+OK\r\nx.\r\n. \r\n", ".\r\n"}, true, {"+OK\r\nx.\r\n \r\n"}},
      {"bare line feeds", {"+OK\nriga\n.\n"}, true, {"+OK\nriga\n"}},
      {"error reply has no data lines", {"-ERR no such message\r\n+OK\r\n"}, true, {"-ERR no such message\r\n"}},
      {"what follows is the next reply", {"+OK\r\nm\r\n.\r\n+OK\r\n", "n\r\n.\r\n"}, true,
       {"+OK\r\nm\r\n", "+OK\r\nn\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    korvane::Pop3Replies replies;
    std::vector<std::string> out;  // everything handed out, piece by piece
    // Drained after each piece, since one piece may complete several replies or none.
    for (const char* piece : c.pieces) {
      replies.append(piece);
      while (const auto reply = replies.next(c.multiLine)) out.push_back(reply->toStdString());
    }
    // Converted to std::string because comparing const char* would compare addresses; whole
    // vectors also check number and order.
    EXPECT_EQ(out, std::vector<std::string>(c.replies.begin(), c.replies.end()));
  }
}

TEST(SocketControl, RefusesWhatTheControlRefuses) {
  korvane::SocketControl socket;
  EXPECT_EQ(socket.state(), 0);
  using testsupport::errorOf;
  EXPECT_EQ(errorOf([&] { socket.setProtocol(korvane::SocketControl::kUdp); }), 380);
  // 70000 exceeds 65535, the highest TCP port.
  EXPECT_EQ(errorOf([&] { socket.setRemotePort(70000); }), 380);
  EXPECT_EQ(errorOf([&] { socket.sendData(QStringLiteral("STAT\r\n")); }), 40006);
}

}  // namespace
