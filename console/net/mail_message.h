#pragma once
// One plain-text mail as it goes on the wire (RFC 5322 headers and a MIME
// text/plain body), written apart from the transport that sends it, and the
// checks and header values that go with it.

#include <ctime>
#include <string>
#include <string_view>

namespace korvane::mail {

// The parts of a message as they go on the wire.
struct MessageParts {
  std::string from;
  std::string to;
  std::string subject;
  std::string body;  // UTF-8; line ends are made CRLF
};

// True for a plain mailbox address "local@domain" with no blanks, angle
// brackets, commas or control characters (so it cannot add a header or an
// SMTP command).
bool isMailbox(std::string_view address);

// The date in RFC 5322 form ("Tue, 05 Mar 2024 14:07:09 +0100") for the UTC
// time `t` shown at `offsetMinutes` east of UTC.
std::string formatDate(std::time_t t, int offsetMinutes);
// The same in the local time zone.
std::string formatLocalDate(std::time_t t);
// A fresh Message-ID "<random.time@domain>", the domain taken from `sender`.
std::string makeMessageId(std::string_view sender, std::time_t t);

// The message as sent: RFC 5322 headers (Date, Message-ID, From, To, Subject,
// MIME-Version, Content-Type text/plain UTF-8, Content-Transfer-Encoding), a
// blank line and the body, every line ending in CRLF. A subject that is not
// ASCII is an RFC 2047 encoded word; a body that is not ASCII or has a line
// longer than RFC 5322 allows is sent in base64.
std::string formatMessage(const MessageParts& parts, std::string_view date,
                          std::string_view messageId);

}  // namespace korvane::mail
