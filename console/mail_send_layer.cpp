/*
 * Sends one plain-text mail to an SMTP server over TLS with libcurl. setField() gathers the
 * settings without judging them; update() checks them together and commits them as a Transport,
 * and send() refuses to work until such a commit exists. send() then checks both addresses, has
 * formatMessage() build the complete message and lets libcurl pull it through the callbacks of a
 * SendState, which also remembers the server's last reply. When the transfer fails, curl's result
 * code and that reply together choose the error number that is raised, and the password is masked
 * in the texts that curl and the server supplied.
 */
#include "console/mail_send_layer.h"

#include <curl/curl.h>

#include <cstdio>
#include <mutex>
#include <random>
#include <vector>

#include "common/error.h"

namespace korvane::mail {

namespace {

// Field names of the configuration.
constexpr std::string_view kSendUsing = "sendusing";
constexpr std::string_view kServer = "smtpserver";
constexpr std::string_view kUser = "sendusername";
constexpr std::string_view kPassword = "sendpassword";
constexpr std::string_view kAuthenticate = "smtpauthenticate";
constexpr std::string_view kPort = "smtpserverport";
constexpr std::string_view kUseSsl = "smtpusessl";

constexpr int kSendUsingNetwork = 2;  // send through the network to an SMTP server
constexpr int kAuthNone = 0;
constexpr int kAuthBasic = 1;
// RFC 5322 2.1.1: at most 998 characters on a line, CRLF excluded.
constexpr std::size_t kMaxLine = 998;

[[noreturn]] void fail(std::int32_t number, std::string description) {
  throw common::RuntimeError(number, std::move(description));
}

// Each 3 input bytes become 4 characters of 6 bits each. A tail of one or two bytes is padded with
// "=", so the output length is a multiple of 4: "Ma" gives "TWE=" and "M" gives "TQ==". An empty
// input gives an empty text.
std::string base64(std::string_view in) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    // The casts to unsigned char matter: a plain char may be signed, and a byte from 0x80 up would
    // then spread its sign bits over the other two bytes.
    const unsigned v = (static_cast<unsigned char>(in[i]) << 16) |
                       (static_cast<unsigned char>(in[i + 1]) << 8) |
                       static_cast<unsigned char>(in[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (i < in.size()) {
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
      // A CR followed by LF is one line end, so the LF is skipped here; otherwise it would add an
      // empty line.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  // An empty text also gets its CRLF here, so the result is never empty and always ends a line.
  if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
  return out;
}

// Expects text whose line ends are already CRLF, as withCrlf() makes them; a lone CR or LF would
// count as part of the line. A line of 998 characters passes, one of 999 does not.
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
    // Steps back while the first byte of the next chunk is a UTF-8 continuation byte (10xxxxxx).
    // With a two-byte character at bytes 44 and 45, end moves from 45 to 44 and the whole
    // character goes to the next word. The bound at + 1 keeps every chunk at one byte or more, so
    // the loop advances even on malformed input.
    while (end < plain.size() && end > at + 1 &&
           (static_cast<unsigned char>(plain[end]) & 0xC0) == 0x80)
      --end;  // do not split a UTF-8 sequence
    // A line end plus a blank folds the header: the next encoded word continues the Subject field,
    // and readers drop the white space between two adjacent encoded words.
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + base64(std::string_view(plain).substr(at, end - at)) + "?=";
    at = end;
  }
  return out;
}

// An empty secret would match at every position, so the text is returned untouched. The search
// resumes 8 characters on, past the mask just written, so a secret made of asterisks cannot match
// inside its own mask and loop for ever.
std::string redact(std::string text, const std::string& secret) {
  if (secret.empty()) return text;
  for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 8))
    text.replace(at, secret.size(), "********");
  return text;
}

// The library's global set-up runs once per process through this flag. Its result is kept so that
// later sends see a failed set-up too, rather than going on without one.
std::once_flag globalInit;
CURLcode globalInitResult = CURLE_OK;

// One send: the handle, the message being uploaded and the server's replies.
struct SendState {
  CURL* curl = nullptr;
  curl_slist* recipients = nullptr;
  std::string message;
  std::size_t sent = 0;
  std::string lastReply;
  int lastCode = 0;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  // Runs on every way out of send(), including the exceptions raised by fail(). The handle goes
  // first, because it holds pointers to the recipient list, the error buffer and this object;
  // freeing a null list does nothing.
  ~SendState() {
    if (curl) curl_easy_cleanup(curl);
    curl_slist_free_all(recipients);
  }

  // libcurl calls this repeatedly for the next piece of the upload. sent marks how far the message
  // has gone, and once it reaches the message size n is 0, which tells libcurl that the upload is
  // complete.
  static size_t onRead(char* buffer, size_t size, size_t count, void* user) {
    auto* self = static_cast<SendState*>(user);
    const size_t n = std::min(size * count, self->message.size() - self->sent);
    self->message.copy(buffer, n, self->sent);
    self->sent += n;
    return n;
  }

  static size_t onReply(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<SendState*>(user);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // A reply can span several lines, and only its last one has a blank, or nothing, after the
    // three digits. "250-SIZE 1000" is therefore passed over, while "250 HELP" is stored with code
    // 250.
    const bool final = line.size() >= 3 && line[0] >= '1' && line[0] <= '5' &&
                       (line.size() == 3 || line[3] == ' ');
    if (final) {
      self->lastReply = line;
      self->lastCode = std::atoi(line.substr(0, 3).c_str());
    }
    // The full size is returned for ignored lines as well, since libcurl takes any other count as
    // an error and aborts the transfer.
    return size * count;
  }
};

}  // namespace

// Stores the value with whatever type it has; a wrong type is noticed only in update(). Setting a
// field again replaces its value, and nothing reaches send() before the next successful update().
void Configuration::setField(std::string_view key, FieldValue value) {
  // ".../configuration/smtpserver" and "smtpserver" name the same field.
  const auto slash = key.rfind('/');
  if (slash != std::string_view::npos) key.remove_prefix(slash + 1);
  fields_.insert_or_assign(std::string(key), std::move(value));
}

void Configuration::update() {
  // These three readers share one rule: an absent field gives its default, and a field of another
  // type raises a type mismatch. Nothing is converted, so an integer 1 for smtpusessl is an error,
  // not true.
  auto number = [this](std::string_view name, int fallback) {
    const auto it = fields_.find(name);
    if (it == fields_.end()) return fallback;
    if (const auto* v = std::get_if<std::int32_t>(&it->second)) return static_cast<int>(*v);
    common::raise(common::kTypeMismatch);
  };
  auto text = [this](std::string_view name) {
    const auto it = fields_.find(name);
    if (it == fields_.end()) return std::string();
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    common::raise(common::kTypeMismatch);
  };
  auto flag = [this](std::string_view name) {
    const auto it = fields_.find(name);
    if (it == fields_.end()) return false;
    if (const auto* v = std::get_if<bool>(&it->second)) return *v;
    common::raise(common::kTypeMismatch);
  };

  // Everything is collected in a local Transport and moved into place only after the last check.
  // An update() that raises therefore leaves the previously committed transport in force.
  Transport t;
  // The default 0 differs from kSendUsingNetwork, so a configuration that never sets sendusing is
  // refused below.
  const int using_ = number(kSendUsing, 0);
  t.server = text(kServer);
  t.user = text(kUser);
  t.password = text(kPassword);
  const int auth = number(kAuthenticate, kAuthNone);
  t.port = number(kPort, 25);
  const bool ssl = flag(kUseSsl);
  t.caFile = caFile_;

  const std::string prefix = "Configurazione della posta NON valida: ";
  if (using_ != kSendUsingNetwork)
    fail(kErrorConfiguration, prefix + "l'invio deve passare per un server SMTP (sendusing 2)");
  if (t.server.empty()) fail(kErrorConfiguration, prefix + "manca il server SMTP (smtp/server)");
  if (t.port < 1 || t.port > 65535)
    fail(kErrorConfiguration, prefix + "porta " + std::to_string(t.port) + " fuori intervallo");
  // The account's password never travels in clear text.
  if (!ssl) fail(kErrorConfiguration, prefix + "la connessione deve essere cifrata (smtpusessl)");
  if (auth != kAuthNone && auth != kAuthBasic)
    fail(kErrorConfiguration, prefix + "e` disponibile solo l'autenticazione di base");
  t.authenticate = auth == kAuthBasic;
  if (t.authenticate && t.user.empty())
    fail(kErrorConfiguration, prefix + "manca l'utente dell'account (smtp/user)");
  transport_ = std::move(t);
  committed_ = true;
}

// A deliberately narrow check, not a full address parser: there must be text on both sides of the
// last "@", and blanks, control characters, brackets and the other listed separators are refused.
// send() relies on it because the address goes unchanged into a header line and between "<" and
// ">".
bool isMailbox(std::string_view address) {
  const auto at = address.rfind('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == address.size()) return false;
  for (char c : address) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F || c == '<' || c == '>' || c == ',' || c == '(' || c == ')' ||
        c == ';' || c == '"' || c == '\\')
      return false;
  }
  return true;
}

// The time is shifted by the offset and then broken down as UTC, which gives the wall clock of
// that zone without consulting the system's own. For t = 0 and an offset of 60 the result is "Thu,
// 01 Jan 1970 01:00:00 +0100". The fixed name tables keep the day and month in English under any
// locale.
std::string formatDate(std::time_t t, int offsetMinutes) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t shown = t + static_cast<std::time_t>(offsetMinutes) * 60;
  std::tm tm{};
  gmtime_r(&shown, &tm);
  // The sign is printed separately, so the division works on the absolute value: -90 minutes gives
  // "-0130".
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
  // tm_gmtoff is in seconds and belongs to the moment t, daylight saving included: 7200 becomes
  // 120 minutes and is shown as "+0200".
  return formatDate(t, static_cast<int>(tm.tm_gmtoff / 60));
}

// Two random 32-bit numbers in hexadecimal and the time in seconds make the left part, so two
// messages sent in the same second still differ. The right part is the sender's domain, or a name
// under the reserved "invalid" domain when the sender is not a mailbox.
std::string makeMessageId(std::string_view sender, std::time_t t) {
  std::string domain;
  if (isMailbox(sender)) domain = sender.substr(sender.rfind('@') + 1);
  if (domain.empty()) domain = "korvane.invalid";
  std::random_device random;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%08x%08x.%lld", random(), random(),
                static_cast<long long>(t));
  return "<" + std::string(buffer) + "@" + domain + ">";
}

// Writes from and to as they are, so the caller must have checked them with isMailbox(); only the
// subject is encoded here.
std::string formatMessage(const MessageParts& parts, std::string_view date,
                          std::string_view messageId) {
  const std::string body = withCrlf(parts.body);
  // Judged on the normalised body, so the line lengths are those that will be sent. A single
  // non-ASCII byte or one line over the limit switches the whole body to base64.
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
  // The empty line ends the headers; everything after it is body.
  m += "\r\n";
  if (plain) {
    m += body;
  } else {
    // The body as written, in base64 lines of 76 characters (RFC 2045 6.8).
    const std::string encoded = base64(body);
    // An encoded body of 100 characters gives one line of 76 and one of 24; substr() shortens the
    // last piece by itself.
    for (std::size_t i = 0; i < encoded.size(); i += 76) m += encoded.substr(i, 76) + "\r\n";
  }
  return m;
}

void Message::send() const {
  // The configuration and both addresses are checked before the network library is touched, so a
  // bad setting is reported without contacting the server.
  if (!configuration_ || !configuration_->committed())
    fail(kErrorConfiguration, "Configurazione della posta NON impostata");
  const Transport& t = configuration_->transport();
  if (!isMailbox(parts_.from))
    fail(kErrorConfiguration, "Indirizzo del mittente NON valido: \"" + parts_.from + "\"");
  if (!isMailbox(parts_.to))
    fail(kErrorConfiguration, "Indirizzo del destinatario NON valido: \"" + parts_.to + "\"");

  std::call_once(globalInit, [] { globalInitResult = curl_global_init(CURL_GLOBAL_DEFAULT); });
  SendState s;
  if (globalInitResult != CURLE_OK || !(s.curl = curl_easy_init()))
    fail(kErrorConfiguration, "Libreria di rete NON disponibile");

  const std::time_t now = std::time(nullptr);
  s.message = formatMessage(parts_, formatLocalDate(now), makeMessageId(parts_.from, now));

  // smtps:// is TLS from the first byte, before the server's greeting.
  CURLU* url = curl_url();
  std::string host = t.server;
  // An IPv6 address needs brackets in a URL, or its colons would be read as the start of the port:
  // "::1" becomes "[::1]".
  if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
  const std::string port = std::to_string(t.port);
  char* urlText = nullptr;
  const bool urlOk = url && curl_url_set(url, CURLUPART_SCHEME, "smtps", 0) == CURLUE_OK &&
                     curl_url_set(url, CURLUPART_HOST, host.c_str(), 0) == CURLUE_OK &&
                     curl_url_set(url, CURLUPART_PORT, port.c_str(), 0) == CURLUE_OK &&
                     curl_url_get(url, CURLUPART_URL, &urlText, 0) == CURLUE_OK;
  if (urlOk) curl_easy_setopt(s.curl, CURLOPT_URL, urlText);
  // libcurl has copied the URL by now, so the text can be released. This happens before the urlOk
  // test because fail() throws and would skip it.
  curl_free(urlText);
  curl_url_cleanup(url);
  if (!urlOk) fail(kErrorConfiguration, "Nome del server di posta NON valido: \"" + t.server + "\"");

  CURL* c = s.curl;
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtps");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, s.errorBuffer);
  curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!t.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, t.caFile.c_str());
  if (t.authenticate) {
    curl_easy_setopt(c, CURLOPT_USERNAME, t.user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, t.password.c_str());
    // Basic authentication only: the user and password as they are, inside TLS.
    curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=PLAIN;AUTH=LOGIN");
  }
  const std::string from = "<" + parts_.from + ">";
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  // The list copies the text, so the temporary may go, but libcurl only keeps a pointer to the
  // list itself; SendState holds it until the handle is closed.
  s.recipients = curl_slist_append(nullptr, ("<" + parts_.to + ">").c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, s.recipients);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, &SendState::onRead);
  curl_easy_setopt(c, CURLOPT_READDATA, &s);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(s.message.size()));
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &SendState::onReply);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &s);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);
  // A transfer slower than 1 byte per second for 60 seconds is ended with the timeout result, so a
  // stalled server cannot hold the program indefinitely.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);

  const CURLcode rc = curl_easy_perform(c);
  if (rc == CURLE_OK) return;

  // libcurl does not fill the buffer for every error; its general text for the code stands in when
  // the buffer is empty.
  std::string detail = s.errorBuffer[0] ? s.errorBuffer : curl_easy_strerror(rc);
  detail = redact(detail, t.password);
  const std::string reply = redact(s.lastReply, t.password);
  const std::string where = t.server + ":" + port;
  switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      fail(kErrorUnreachable, "Server di posta " + where + " NON raggiungibile (" + detail + ")");
    case CURLE_OPERATION_TIMEDOUT:
      // With no complete reply so far the server counts as unreachable. If it had already
      // answered, the code of its last reply decides after the switch.
      if (s.lastCode == 0)
        fail(kErrorUnreachable, "Server di posta " + where + " NON raggiungibile (" + detail + ")");
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      fail(kErrorUntrusted, "Certificato del server di posta " + where +
                                " NON attendibile: connessione TLS interrotta (" + detail + ")");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
      fail(kErrorTlsRefused, "Connessione TLS con il server di posta " + where +
                                 " NON riuscita (" + detail + ")");
    case CURLE_LOGIN_DENIED:
      fail(kErrorLogonRefused, "Accesso al server di posta RIFIUTATO: utente o password errati (" +
                                   (reply.empty() ? detail : reply) + ")");
    default: break;
  }
  // Must come before the general test for 400 and above, which would otherwise report these
  // authentication replies as a refused message.
  if (s.lastCode == 530 || s.lastCode == 534 || s.lastCode == 535 || s.lastCode == 538)
    fail(kErrorLogonRefused, "Accesso al server di posta RIFIUTATO (" + reply + ")");
  if (s.lastCode >= 400)
    fail(kErrorRefused, "Il server di posta ha RIFIUTATO il messaggio (" + reply + ")");
  if (s.lastCode == 0)
    // Nothing was understood before the connection failed: with TLS from
    // the first byte that is the handshake.
    fail(kErrorTlsRefused, "Connessione TLS con il server di posta " + where +
                               " NON riuscita (" + detail + ")");
  // Reached when the last reply was a positive one, for example a connection lost after a 250, so
  // only curl's own text explains the failure.
  fail(kErrorRefused, "Invio del messaggio NON riuscito (" + detail + ")");
}

}  // namespace korvane::mail
