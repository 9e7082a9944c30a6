#include "console/net/smtp.h"

#include <curl/curl.h>

#include <cstdio>
#include <vector>

#include "common/error.h"
#include "console/net/curl.h"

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

[[noreturn]] void fail(std::int32_t number, std::string description) {
  throw common::RuntimeError(number, std::move(description));
}

// One send: the handle, the message being uploaded and the server's replies.
struct SendState {
  net::EasyHandle curl;
  curl_slist* recipients = nullptr;
  std::string message;
  std::size_t sent = 0;
  std::string lastReply;
  int lastCode = 0;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~SendState() {
    curl.reset();  // before the recipients it points to
    curl_slist_free_all(recipients);
  }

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
    const bool final = line.size() >= 3 && line[0] >= '1' && line[0] <= '5' &&
                       (line.size() == 3 || line[3] == ' ');
    if (final) {
      self->lastReply = line;
      self->lastCode = std::atoi(line.substr(0, 3).c_str());
    }
    return size * count;
  }
};

}  // namespace

void Configuration::setField(std::string_view key, FieldValue value) {
  // ".../configuration/smtpserver" and "smtpserver" name the same field.
  const auto slash = key.rfind('/');
  if (slash != std::string_view::npos) key.remove_prefix(slash + 1);
  fields_.insert_or_assign(std::string(key), std::move(value));
}

void Configuration::update() {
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

  Transport t;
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

void Message::send() const {
  if (!configuration_ || !configuration_->committed())
    fail(kErrorConfiguration, "Configurazione della posta NON impostata");
  const Transport& t = configuration_->transport();
  if (!isMailbox(parts_.from))
    fail(kErrorConfiguration, "Indirizzo del mittente NON valido: \"" + parts_.from + "\"");
  if (!isMailbox(parts_.to))
    fail(kErrorConfiguration, "Indirizzo del destinatario NON valido: \"" + parts_.to + "\"");

  SendState s;
  if (!(s.curl = net::openEasy()))
    fail(kErrorConfiguration, "Libreria di rete NON disponibile");

  const std::time_t now = std::time(nullptr);
  s.message = formatMessage(parts_, formatLocalDate(now), makeMessageId(parts_.from, now));

  // smtps:// is TLS from the first byte, before the server's greeting.
  const std::string port = std::to_string(t.port);
  const std::string url = net::serverUrl("smtps", t.server, t.port);
  if (url.empty()) fail(kErrorConfiguration, "Nome del server di posta NON valido: \"" + t.server + "\"");
  CURL* c = s.curl.get();
  net::OptionCheck options;
  KORVANE_SETOPT(options, c, CURLOPT_URL, url.c_str());
  KORVANE_SETOPT(options, c, CURLOPT_PROTOCOLS_STR, "smtps");
  KORVANE_SETOPT(options, c, CURLOPT_NOSIGNAL, 1L);
  KORVANE_SETOPT(options, c, CURLOPT_ERRORBUFFER, s.errorBuffer);
  KORVANE_SETOPT(options, c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  KORVANE_SETOPT(options, c, CURLOPT_SSL_VERIFYPEER, 1L);
  KORVANE_SETOPT(options, c, CURLOPT_SSL_VERIFYHOST, 2L);
  net::setTrustedCertificates(options, c, t.caFile);
  if (t.authenticate) {
    KORVANE_SETOPT(options, c, CURLOPT_USERNAME, t.user.c_str());
    KORVANE_SETOPT(options, c, CURLOPT_PASSWORD, t.password.c_str());
    // Basic authentication only: the user and password as they are, inside TLS.
    KORVANE_SETOPT(options, c, CURLOPT_LOGIN_OPTIONS, "AUTH=PLAIN;AUTH=LOGIN");
  }
  const std::string from = "<" + parts_.from + ">";
  KORVANE_SETOPT(options, c, CURLOPT_MAIL_FROM, from.c_str());
  s.recipients = curl_slist_append(nullptr, ("<" + parts_.to + ">").c_str());
  if (!s.recipients) fail(kErrorConfiguration, "Libreria di rete senza memoria per il destinatario");
  KORVANE_SETOPT(options, c, CURLOPT_MAIL_RCPT, s.recipients);
  KORVANE_SETOPT(options, c, CURLOPT_UPLOAD, 1L);
  KORVANE_SETOPT(options, c, CURLOPT_READFUNCTION, &SendState::onRead);
  KORVANE_SETOPT(options, c, CURLOPT_READDATA, &s);
  KORVANE_SETOPT(options, c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(s.message.size()));
  KORVANE_SETOPT(options, c, CURLOPT_HEADERFUNCTION, &SendState::onReply);
  KORVANE_SETOPT(options, c, CURLOPT_HEADERDATA, &s);
  KORVANE_SETOPT(options, c, CURLOPT_CONNECTTIMEOUT, 30L);
  KORVANE_SETOPT(options, c, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);
  KORVANE_SETOPT(options, c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  KORVANE_SETOPT(options, c, CURLOPT_LOW_SPEED_TIME, 60L);

  // A refused option would make the send mean something else (no log-on,
  // no verification): nothing is sent.
  if (!options.ok())
    fail(kErrorOptionRefused, "Opzione di trasferimento RIFIUTATA dalla libreria di rete: " + options.failure());
  const CURLcode rc = curl_easy_perform(c);
  if (rc == CURLE_OK) return;

  std::string detail = s.errorBuffer[0] ? s.errorBuffer : curl_easy_strerror(rc);
  detail = net::maskSecret(detail, t.password);
  const std::string reply = net::maskSecret(s.lastReply, t.password);
  const std::string where = t.server + ":" + port;
  switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      fail(kErrorUnreachable, "Server di posta " + where + " NON raggiungibile (" + detail + ")");
    case CURLE_OPERATION_TIMEDOUT:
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
  if (s.lastCode == 530 || s.lastCode == 534 || s.lastCode == 535 || s.lastCode == 538)
    fail(kErrorLogonRefused, "Accesso al server di posta RIFIUTATO (" + reply + ")");
  if (s.lastCode >= 400)
    fail(kErrorRefused, "Il server di posta ha RIFIUTATO il messaggio (" + reply + ")");
  if (s.lastCode == 0)
    // Nothing was understood before the connection failed: with TLS from
    // the first byte that is the handshake.
    fail(kErrorTlsRefused, "Connessione TLS con il server di posta " + where +
                               " NON riuscita (" + detail + ")");
  fail(kErrorRefused, "Invio del messaggio NON riuscito (" + detail + ")");
}

}  // namespace korvane::mail
