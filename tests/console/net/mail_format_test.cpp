// The mail layer's pure parts: the message as it goes on the wire, the
// date, mailbox checks and the configuration's commit rules.

#include <gtest/gtest.h>

#include "common/error.h"
#include "console/net/smtp.h"

namespace korvane::mail {
namespace {

// The whole text is compared, so header order, line ends and the blank line before the body are
// all fixed here. The body goes in without a line end and comes out with one CRLF, and pure ASCII
// is sent as 7bit.
TEST(MailFormat, TestMessageIsExactRfc5322Text) {
  const MessageParts parts{"sender@example.org", "rcpt@example.net", "Prova Invio E-Mail",
                           "Prova Invio E-Mail"};
  EXPECT_EQ(formatMessage(parts, "Fri, 15 Mar 2024 14:07:09 +0100", "<abc.1@example.org>"),
            "Date: Fri, 15 Mar 2024 14:07:09 +0100\r\n"
            "Message-ID: <abc.1@example.org>\r\n"
            "From: sender@example.org\r\n"
            "To: rcpt@example.net\r\n"
            "Subject: Prova Invio E-Mail\r\n"
            "MIME-Version: 1.0\r\n"
            "Content-Type: text/plain; charset=UTF-8\r\n"
            "Content-Transfer-Encoding: 7bit\r\n"
            "\r\n"
            "Prova Invio E-Mail\r\n");
}

TEST(MailFormat, BodyLineEndsBecomeCrlfAndHeadersCannotBeInjected) {
  const MessageParts parts{"a@b.c", "d@e.f", "one\r\nBcc: x@y.z", "l1\nl2\r\nl3\rl4"};
  const std::string m = formatMessage(parts, "D", "<i@b.c>");
  // CR and LF in the subject each turn into a space, hence the two spaces: the Bcc text stays
  // inside the Subject line and cannot start a header of its own.
  EXPECT_NE(m.find("Subject: one  Bcc: x@y.z\r\n"), std::string::npos) << m;
  // The 4 skips the CRLF pair that ends the headers. LF, CRLF and lone CR each count as one line
  // end, and the last line gets the CRLF it lacks.
  EXPECT_EQ(m.substr(m.find("\r\n\r\n") + 4), "l1\r\nl2\r\nl3\r\nl4\r\n");
  // No line end in the whole message is anything but CRLF.
  for (std::size_t i = 0; i < m.size(); ++i) {
    if (m[i] == '\n') {
      EXPECT_TRUE(i > 0 && m[i - 1] == '\r') << i;
    }
    if (m[i] == '\r') {
      EXPECT_TRUE(i + 1 < m.size() && m[i + 1] == '\n') << i;
    }
  }
}

TEST(MailFormat, NonAsciiIsEncoded) {
  // Byte 45 of this subject is inside the two-byte "\xC3\xB9": the first
  // encoded word must end before that character, not in the middle of it.
  const std::string subject =
      "Perch\xC3\xA9 s\xC3\xAC, una prova con accenti: \xC3\xA0\xC3\xA8\xC3\xAC\xC3\xB2\xC3\xB9 ancora";
  const MessageParts parts{"a@b.c", "d@e.f", subject, "Citt\xC3\xA0\n"};
  const std::string m = formatMessage(parts, "D", "<i@b.c>");
  // The first word carries 44 bytes in 15 base64 groups, the last one padded. The continuation
  // line begins with a space, and decoders drop white space between adjacent encoded words, so the
  // space before "ancora" has to be encoded inside the second word.
  EXPECT_NE(m.find("Subject: =?UTF-8?B?UGVyY2jDqSBzw6wsIHVuYSBwcm92YSBjb24gYWNjZW50aTogw6DDqMOsw7I=?=\r\n"
                   " =?UTF-8?B?w7kgYW5jb3Jh?=\r\n"),
            std::string::npos)
      << m;
  // Decoded, this is the body with CRLF at its end: the lone LF is converted before the encoding,
  // giving 8 bytes in 12 characters.
  EXPECT_NE(m.find("Content-Transfer-Encoding: base64\r\n\r\nQ2l0dMOgDQo=\r\n"), std::string::npos)
      << m;
}

// The offset is in minutes and moves the clock time as well as the suffix: 1710511629 is 14:07:09
// UTC, so 60 gives 15:07:09 +0100 and -330 (5 h 30 min) gives 08:37:09 -0530.
TEST(MailFormat, DatesInRfc5322Form) {
  struct Case {
    std::time_t t;
    int offset;
    const char* text;
  };
  for (const Case& c : {Case{1710511629, 60, "Fri, 15 Mar 2024 15:07:09 +0100"},
                        Case{0, 0, "Thu, 01 Jan 1970 00:00:00 +0000"},
                        Case{1710511629, -330, "Fri, 15 Mar 2024 08:37:09 -0530"}})
    EXPECT_EQ(formatDate(c.t, c.offset), c.text);
}

TEST(MailFormat, MailboxesAndMessageIds) {
  for (const char* good : {"user@example.org", "a.b+c@sub.example.org"}) EXPECT_TRUE(isMailbox(good)) << good;
  // A line end inside an address could carry a second SMTP command, and a comma would make it two
  // recipients.
  for (const char* bad : {"", "user", "@example.org", "user@", "a b@c.d", "<a@b.c>", "a@b.c\r\nRCPT",
                          "a@b.c,d@e.f"})
    EXPECT_FALSE(isMailbox(bad)) << bad;
  const std::string id = makeMessageId("user@example.org", 5);
  EXPECT_EQ(id.front(), '<');
  EXPECT_EQ(id.substr(id.size() - 13), "@example.org>");
  // Equal arguments must still give different ids, so an id cannot be derived from the arguments
  // alone.
  EXPECT_NE(id, makeMessageId("user@example.org", 5));
}

TEST(MailConfiguration, CommitsTheTlsTransport) {
  Configuration c;
  c.setField("sendusing", 2);
  // A field given by its full name must reach the same setting as the short form, which the check
  // of transport().server confirms.
  c.setField("http://configuration.example/cdo/configuration/smtpserver", std::string("mail.example"));
  c.setField("sendusername", std::string("me@example"));
  c.setField("sendpassword", std::string("pw"));
  c.setField("smtpauthenticate", 1);
  c.setField("smtpserverport", 465);
  c.setField("smtpusessl", true);
  c.setCaFile("/tmp/ca.pem");
  // Setting fields does not commit them, even when the set is complete; that takes update().
  EXPECT_FALSE(c.committed());
  c.update();
  ASSERT_TRUE(c.committed());
  EXPECT_EQ(c.transport().server, "mail.example");
  EXPECT_EQ(c.transport().port, 465);
  EXPECT_TRUE(c.transport().authenticate);
  EXPECT_EQ(c.transport().caFile, "/tmp/ca.pem");
}

TEST(MailConfiguration, RefusesWhatCannotBeSentSafely) {
  struct Case {
    const char* name;
    const char* field;
    FieldValue value;
    int number;
  };
  // Each row changes one field of the same base configuration. 70000 is above the highest TCP
  // port, 65535, and "465" as text is a type mismatch although it reads as a valid number.
  const Case cases[] = {
      {"pickup folder", "sendusing", 1, kErrorConfiguration},
      {"no server", "smtpserver", std::string(), kErrorConfiguration},
      {"clear text", "smtpusessl", false, kErrorConfiguration},
      {"port out of range", "smtpserverport", 70000, kErrorConfiguration},
      {"unknown log-on", "smtpauthenticate", 2, kErrorConfiguration},
      {"port as text", "smtpserverport", std::string("465"), common::kTypeMismatch},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Configuration c;
    c.setField("sendusing", 2);
    c.setField("smtpserver", std::string("mail.example"));
    c.setField("sendusername", std::string("me@example"));
    c.setField("smtpauthenticate", 1);
    c.setField("smtpserverport", 465);
    c.setField("smtpusessl", true);
    // This comes last so that it replaces the value set above. It is outside the try block because
    // a value of the wrong type is expected to be reported by update(), not here.
    c.setField(k.field, k.value);
    try {
      c.update();
      ADD_FAILURE() << "committed";
    } catch (const common::RuntimeError& e) {
      EXPECT_EQ(e.number(), k.number) << e.description();
    }
    EXPECT_FALSE(c.committed());
  }
}

}  // namespace
}  // namespace korvane::mail
