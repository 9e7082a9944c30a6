/*
 * Builds a complete plain-text mail message as one string, and the date, Message-ID and address
 * check that go with it. The caller passes the date and Message-ID in as finished text, so the
 * same parts give the same message each time. The body is first brought to CRLF line ends, and the
 * result decides between sending it as it is and base64. The functions share no state of their
 * own.
 */
#include "console/net/mail_message.h"

#include <cstdio>
#include <random>

namespace korvane::mail {

namespace {

// RFC 5322 2.1.1: at most 998 characters on a line, CRLF excluded.
constexpr std::size_t kMaxLine = 998;

// Takes three bytes at a time as a 24-bit number and cuts it into four 6-bit indexes; one or two
// bytes left over are padded with '='. The casts to unsigned char keep a byte of 0x80 or more from
// being sign-extended over its neighbours' bits.
std::string base64(std::string_view in) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((in.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(in[i]) << 16) |
                       (static_cast<unsigned char>(in[i + 1]) << 8) |
                       static_cast<unsigned char>(in[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (i < in.size()) {
    // Missing bytes count as zero bits: the single byte "A" (0x41) becomes "QQ==".
    unsigned v = static_cast<unsigned char>(in[i]) << 16;
    if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < in.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool isAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Lines of `text` with any of CRLF, CR or LF as the line end, each ended by
// CRLF (a last line without an end gets one).
std::string withCrlf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      // A CRLF pair is one line end; without the skip its LF would add an empty line.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  // Empty text becomes a single CRLF. The size test comes first because size() - 2 would wrap on a
  // shorter string.
  if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
  return out;
}

// Expects withCrlf() output, since a lone CR or LF does not end a line here. A line of 998
// characters passes, one of 999 does not.
bool hasLongLine(std::string_view crlfText) {
  std::size_t start = 0;
  while (start < crlfText.size()) {
    const auto end = crlfText.find("\r\n", start);
    const auto len = (end == std::string_view::npos ? crlfText.size() : end) - start;
    if (len > kMaxLine) return true;
    if (end == std::string_view::npos) break;
    start = end + 2;
  }
  return false;
}

// The subject as header text: ASCII as it is (line ends become blanks, so the
// subject cannot start another header); otherwise RFC 2047 "B" encoded words
// of at most 75 characters, cut between UTF-8 characters.
std::string subjectHeader(std::string_view subject) {
  std::string plain(subject);
  for (char& c : plain)
    if (c == '\r' || c == '\n') c = ' ';
  if (isAscii(plain)) return plain;
  constexpr std::size_t kChunk = 45;  // 45 bytes -> 60 base64 characters + 12 of framing
  std::string out;
  std::size_t at = 0;
  while (at < plain.size()) {
    std::size_t end = std::min(plain.size(), at + kChunk);
    // With 44 ASCII bytes before a two-byte character, the cut at 45 moves back to 44. Stopping at
    // at + 1 keeps each word non-empty, so the outer loop advances even on malformed UTF-8.
    while (end < plain.size() && end > at + 1 &&
           (static_cast<unsigned char>(plain[end]) & 0xC0) == 0x80)
      --end;  // do not split a UTF-8 sequence
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + base64(std::string_view(plain).substr(at, end - at)) + "?=";
    at = end;
  }
  return out;
}

}  // namespace

bool isMailbox(std::string_view address) {
  const auto at = address.rfind('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == address.size()) return false;
  for (char c : address) {
    // Unsigned, so that UTF-8 bytes are not negative and caught by the control character test.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F || c == '<' || c == '>' || c == ',' || c == '(' || c == ')' ||
        c == ';' || c == '"' || c == '\\')
      return false;
  }
  return true;
}

std::string formatDate(std::time_t t, int offsetMinutes) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Shifts the time and then reads it as UTC, which gives the wall clock at that offset: t = 0
  // with 60 minutes prints "Thu, 01 Jan 1970 01:00:00 +0100".
  const std::time_t shown = t + static_cast<std::time_t>(offsetMinutes) * 60;
  std::tm tm{};
  gmtime_r(&shown, &tm);
  // The sign is printed separately, so hours and minutes need the magnitude: -90 gives "-0130".
  const int off = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d %c%02d%02d",
                kDays[tm.tm_wday], tm.tm_mday, kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour,
                tm.tm_min, tm.tm_sec, offsetMinutes < 0 ? '-' : '+', off / 60, off % 60);
  return buffer;
}

std::string formatLocalDate(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm_gmtoff is in seconds and belongs to the moment t, daylight saving included: 7200 gives
  // "+0200".
  return formatDate(t, static_cast<int>(tm.tm_gmtoff / 60));
}

std::string makeMessageId(std::string_view sender, std::time_t t) {
  std::string domain;
  // isMailbox() guarantees an '@' with text after it, so rfind() cannot fail here.
  if (isMailbox(sender)) domain = sender.substr(sender.rfind('@') + 1);
  if (domain.empty()) domain = "korvane.invalid";
  std::random_device random;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%08x%08x.%lld", random(), random(),
                static_cast<long long>(t));
  return "<" + std::string(buffer) + "@" + domain + ">";
}

std::string formatMessage(const MessageParts& parts, std::string_view date,
                          std::string_view messageId) {
  const std::string body = withCrlf(parts.body);
  const bool plain = isAscii(body) && !hasLongLine(body);
  std::string m;
  m += "Date: " + std::string(date) + "\r\n";
  m += "Message-ID: " + std::string(messageId) + "\r\n";
  m += "From: " + parts.from + "\r\n";
  m += "To: " + parts.to + "\r\n";
  m += "Subject: " + subjectHeader(parts.subject) + "\r\n";
  m += "MIME-Version: 1.0\r\n";
  m += "Content-Type: text/plain; charset=UTF-8\r\n";
  m += std::string("Content-Transfer-Encoding: ") + (plain ? "7bit" : "base64") + "\r\n";
  m += "\r\n";
  if (plain) {
    m += body;
  } else {
    // The body as written, in base64 lines of 76 characters (RFC 2045 6.8).
    const std::string encoded = base64(body);
    // 76 is a multiple of 4, so no base64 group is split across lines.
    for (std::size_t i = 0; i < encoded.size(); i += 76) m += encoded.substr(i, 76) + "\r\n";
  }
  return m;
}

}  // namespace korvane::mail
