#include "console/services/mail_receive.h"

#include <QElapsedTimer>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/error.h"
#include "console/error_handler.h"
#include "console/net/curl.h"
#include "console/services/services.h"
#include "console/settings.h"
#include "console/services/socket_control.h"
#include "console/ui.h"

namespace korvane {

namespace {

constexpr int kPop3Port = 110;
constexpr int kPop3sPort = 995;  // POP3 over TLS from the first byte (RFC 8314)
constexpr int kDefaultTimeoutSeconds = 30;
constexpr int kPauseMs = 1500;
constexpr std::int16_t kCodeDialogue = 1000;
constexpr std::int16_t kCodeDone = 1010;

bool valIgnores(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// A wait that ended without its event: the time limit passed, or the
// connection failed or was closed. Carries the box text.
struct DialogueStopped {
  std::string message;
};

struct Endpoint {
  QString host;
  int port = kPop3Port;
  std::string user;
  std::string password;
  int timeoutMs = kDefaultTimeoutSeconds * 1000;
};

std::string where(const Endpoint& e) {
  return e.host.toStdString() + ":" + std::to_string(e.port);
}

// Keeps the window's events turning until `done` holds. The events of the
// socket run inside each round, which sleeps until an event comes (the
// socket's, the window's) or the time limit is reached, so the processor
// stays idle while the server is silent. The loop gives up when the server
// has sent nothing for the time limit or the connection is lost, so a silent
// or vanished server never leaves the operation waiting for ever, while a
// long message that keeps arriving is read to its end.
template <class Done>
void waitUntil(ServiceContext& c, MailDialogue& d, SocketControl& socket, const Endpoint& e, Done done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    d.RispostaArrivata = 0;
    // One millisecond past the limit, so the round that ends at the limit
    // sees it passed.
    c.ui.waitForEvents(static_cast<int>(std::max<qint64>(e.timeoutMs - clock.elapsed() + 1, 1)));
    if (done()) return;
    if (d.RispostaArrivata != 0) clock.restart();
    const int state = socket.state();
    if (state == SocketControl::kError)
      throw DialogueStopped{"ERRORE: Connessione al Server di Posta " + where(e) +
                            " NON RIUSCITA! (" + socket.lastErrorText().toStdString() + ")"};
    if (state == SocketControl::kClosing || state == SocketControl::kClosed)
      throw DialogueStopped{"ERRORE: il Server di Posta " + where(e) +
                            " ha CHIUSO la connessione!"};
    if (clock.elapsed() > e.timeoutMs)
      throw DialogueStopped{"ERRORE: il Server di Posta " + where(e) + " NON RISPONDE! (" +
                            std::to_string(e.timeoutMs / 1000) + " secondi)"};
  }
}

// Waits for the next whole reply and makes it Risposta.
void awaitReply(ServiceContext& c, MailDialogue& d, SocketControl& socket, const Endpoint& e, bool multiLine) {
  waitUntil(c, d, socket, e, [&] {
    std::optional<QByteArray> reply = d.received.next(multiLine);
    if (!reply) return false;
    d.Risposta = QString::fromUtf8(*reply);
    return true;
  });
}

// A reply that refuses the command ends the retrieval: the warning names the
// server, what was refused (a command, never the argument of PASS) and the
// reply text.
void refuseOnError(const MailDialogue& d, const Endpoint& e, const QString& refused) {
  if (!d.Risposta.startsWith(QLatin1String("-ERR"))) return;
  // A server may echo what it was sent.
  const std::string reply = net::maskSecret(d.Risposta.trimmed().toStdString(), e.password);
  throw DialogueStopped{"ERRORE: il Server di Posta " + where(e) + " ha RIFIUTATO " + refused.toStdString() +
                        ": " + reply};
}

// InviaComando: sends Comando as one CR LF line and waits for its whole reply
// (for RETR, the message to its terminating line) before anything else is
// sent, so no piece of one reply is ever taken for the next one's.
void inviaComando(ServiceContext& c, MailDialogue& d, SocketControl& socket, const Endpoint& e,
                  bool multiLine = false) {
  socket.sendData(d.Comando + QStringLiteral("\r\n"));
  d.RispostaArrivata = 0;
  awaitReply(c, d, socket, e, multiLine);
}

void wireEvents(MailDialogue& d, SocketControl& socket) {
  socket.onConnect = [&d] { mailConnectEvent(d); };
  socket.onDataArrival = [&d, &socket](qint64) { mailDataArrivalEvent(d, socket); };
  socket.onError = nullptr;  // failures are seen by the waits through state 9
}

// Clears the guard and the busy pointer however the operation ends.
struct RunningGuard {
  MailDialogue& d;
  Ui& ui;
  RunningGuard(MailDialogue& dialogue, Ui& u) : d(dialogue), ui(u) {
    d.running = true;
    ui.setBusyCursor(true);
  }
  ~RunningGuard() {
    d.running = false;
    ui.setBusyCursor(false);
  }
  RunningGuard(const RunningGuard&) = delete;
  RunningGuard& operator=(const RunningGuard&) = delete;
};

void dialogue(ServiceContext& c, MailDialogue& d, SocketControl& socket, const Endpoint& e) {
  // 1-2: location code; a socket left open is closed first.
  c.errors.CodicePosizione = kCodeDialogue;
  if (socket.state() != SocketControl::kClosed) socket.close();

  // 3: connect over TCP from any local port.
  socket.setRemoteHost(e.host);
  socket.setRemotePort(e.port);
  socket.setLocalPort(0);
  socket.setProtocol(SocketControl::kTcp);
  d.Connessa = 0;
  d.RispostaArrivata = 0;
  d.received.clear();
  socket.connect();

  // 4: wait for the connect event, and for the server's greeting too, so the
  // greeting is not taken for the reply to USER (which would shift every
  // later reply by one command and make STAT read the PASS reply).
  waitUntil(c, d, socket, e, [&] { return d.Connessa != 0; });
  awaitReply(c, d, socket, e, false);
  refuseOnError(d, e, QStringLiteral("la connessione"));

  // 5-7: log on and ask for the mailbox's size, each followed by a pause in
  // which no event is processed. A refusal ends the retrieval here.
  d.Comando = QStringLiteral("USER ") + QString::fromStdString(e.user);
  inviaComando(c, d, socket, e);
  refuseOnError(d, e, QStringLiteral("il comando USER"));
  c.ui.pause(kPauseMs);
  d.Comando = QStringLiteral("PASS ") + QString::fromStdString(e.password);
  inviaComando(c, d, socket, e);
  refuseOnError(d, e, QStringLiteral("il comando PASS"));
  c.ui.pause(kPauseMs);
  d.Comando = QStringLiteral("STAT");
  inviaComando(c, d, socket, e);
  refuseOnError(d, e, QStringLiteral("il comando STAT"));
  c.ui.pause(kPauseMs);

  // 8: the count; a reply without a blank raises 5.
  const std::int16_t count = messageCountFromStat(d.Risposta);

  // 9-10: each RETR reply, read to its end, replaces the text of TestoPonte.
  c.window.setTestoPonteText(QString());
  for (int i = 1; i <= count; ++i) {
    d.Comando = QStringLiteral("RETR ") + QString::number(i);
    inviaComando(c, d, socket, e, true);
    refuseOnError(d, e, QStringLiteral("il comando ") + d.Comando);
    c.window.setTestoPonteText(d.Risposta);
  }

  // 11-12: close without QUIT, so the mailbox stays as it was.
  socket.close();
  c.errors.CodicePosizione = kCodeDone;
}

}  // namespace

double leadingNumber(QStringView text) {
  std::string digits;
  qsizetype i = 0;
  const auto n = text.size();
  auto skip = [&] {
    while (i < n && valIgnores(text[i])) ++i;
  };
  auto isDigit = [&] { return i < n && text[i] >= u'0' && text[i] <= u'9'; };
  skip();
  if (i < n && (text[i] == u'+' || text[i] == u'-')) {
    digits += static_cast<char>(text[i].unicode());
    ++i;
  }
  bool any = false;
  for (skip(); isDigit(); ++i, skip()) {
    digits += static_cast<char>(text[i].unicode());
    any = true;
  }
  if (i < n && text[i] == u'.') {
    digits += '.';
    for (++i, skip(); isDigit(); ++i, skip()) {
      digits += static_cast<char>(text[i].unicode());
      any = true;
    }
  }
  if (!any) return 0.0;
  if (i < n && (text[i] == u'E' || text[i] == u'e' || text[i] == u'D' || text[i] == u'd')) {
    std::string exponent = "e";
    qsizetype j = i + 1;
    while (j < n && valIgnores(text[j])) ++j;
    if (j < n && (text[j] == u'+' || text[j] == u'-')) exponent += static_cast<char>(text[j++].unicode());
    bool expDigits = false;
    for (; j < n; ++j) {
      if (valIgnores(text[j])) continue;
      if (text[j] < u'0' || text[j] > u'9') break;
      exponent += static_cast<char>(text[j].unicode());
      expDigits = true;
    }
    if (expDigits) digits += exponent;
  }
  return std::strtod(digits.c_str(), nullptr);
}

std::int16_t messageCountFromStat(const QString& reply) {
  // First blank p and last blank q, 1-based; the count is read from the
  // q - p characters that start at p (the blank itself included).
  const qsizetype first = reply.indexOf(u' ');
  if (first < 0) common::raise(common::kInvalidArgument);
  const qsizetype last = reply.lastIndexOf(u' ');
  const double value = std::nearbyint(leadingNumber(QStringView(reply).mid(first, last - first)));
  if (!(value >= -32768.0 && value <= 32767.0)) common::raise(common::kOverflow);
  return static_cast<std::int16_t>(value);
}

QString subjectLine(const QString& text) {
  const qsizetype at = text.indexOf(QStringLiteral("Subject:"));
  if (at < 0) return {};
  qsizetype end = at;
  while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
  return text.mid(at, end - at).trimmed();
}

void mailConnectEvent(MailDialogue& state) { state.Connessa = 1; }

void mailDataArrivalEvent(MailDialogue& state, SocketControl& socket) {
  if (socket.state() != SocketControl::kConnected) return;
  state.received.append(socket.getBytes());
  state.RispostaArrivata = 1;
}

void Pop3Replies::clear() {
  pending_.clear();
  scanned_ = 0;
}

std::optional<QByteArray> Pop3Replies::next(bool multiLine) {
  const qsizetype statusEnd = pending_.indexOf('\n');
  if (statusEnd < 0) return std::nullopt;
  auto takeFront = [this](qsizetype length) {
    QByteArray front = pending_.left(length);
    pending_.remove(0, length);
    scanned_ = 0;
    return front;
  };
  // Only a positive answer carries data lines.
  if (!multiLine || !pending_.startsWith("+OK")) return takeFront(statusEnd + 1);

  // Look for the terminating line among the lines not yet looked at.
  auto lineAt = [this](qsizetype from, qsizetype end) {
    qsizetype stop = end;
    if (stop > from && pending_[stop - 1] == '\r') --stop;
    return QByteArrayView(pending_).sliced(from, stop - from);
  };
  qsizetype from = std::max(scanned_, statusEnd + 1);
  qsizetype terminator = -1;
  for (qsizetype end; (end = pending_.indexOf('\n', from)) >= 0; from = end + 1) {
    if (lineAt(from, end) == ".") {
      terminator = from;
      break;
    }
  }
  if (terminator < 0) {
    scanned_ = from;
    return std::nullopt;
  }

  // Status line, then every data line without its stuffed dot.
  QByteArray reply;
  reply.reserve(terminator);
  reply += QByteArrayView(pending_).first(statusEnd + 1);
  for (qsizetype at = statusEnd + 1; at < terminator;) {
    const qsizetype end = pending_.indexOf('\n', at);
    const qsizetype skip = pending_[at] == '.' ? 1 : 0;
    reply += QByteArrayView(pending_).sliced(at + skip, end + 1 - at - skip);
    at = end + 1;
  }
  const qsizetype terminatorEnd = pending_.indexOf('\n', terminator) + 1;
  takeFront(terminatorEnd);
  return reply;
}

Outcome scaricaEMail(ServiceContext& c) {
  auto& d = c.window.serviceObject<MailDialogue>(QStringLiteral("RicezioneMail"));
  // A click while a retrieval waits would otherwise start a second dialogue
  // inside the first one's wait, on the same socket.
  if (d.running) return {};
  auto& socket = c.window.serviceObject<SocketControl>(QStringLiteral("GestioneMail"));
  wireEvents(d, socket);

  Endpoint e;
  e.host = QString::fromStdString(c.settings.text("pop3/server"));
  const QString tls = QString::fromStdString(c.settings.text("pop3/tls")).trimmed().toLower();
  const bool implicitTls = tls == QLatin1String("implicit");
  // The range is checked on the whole value: a cast first would turn
  // 4294967406 into 110.
  const long long port = c.settings.integer("pop3/port", implicitTls ? kPop3sPort : kPop3Port);
  // Outside 0..65535 the socket control refuses it (error 380) at step 3.
  e.port = port >= 0 && port <= 65535 ? static_cast<int>(port) : -1;
  e.user = c.settings.text("pop3/user");
  e.password = c.settings.password("pop3");
  const long long seconds = c.settings.integer("pop3/timeout_seconds", kDefaultTimeoutSeconds);
  e.timeoutMs = static_cast<int>(std::clamp<long long>(seconds, 1, 24 * 3600) * 1000);

  if (c.settings.refusal()) return warning(*c.settings.refusal());
  if (e.host.isEmpty())
    return warning("ERRORE: Server di Posta NON IMPOSTATO! (pop3/server in " + c.settings.path() + ")");
  if (!implicitTls && !tls.isEmpty() && tls != QLatin1String("none"))
    return warning("ERRORE: impostazione pop3/tls NON VALIDA: \"" + tls.toStdString() +
                   "\" (valori ammessi: none, implicit) in " + c.settings.path());
  if (socket.state() != SocketControl::kClosed) socket.close();
  try {
    socket.setTls(implicitTls, QString::fromStdString(c.settings.text("pop3/ca_file")));
  } catch (const common::RuntimeError& failure) {
    return warning("ERRORE: TLS per il Server di Posta NON DISPONIBILE! (" + failure.description() + ")");
  }

  {
    RunningGuard guard(d, c.ui);
    try {
      dialogue(c, d, socket, e);
    } catch (const DialogueStopped& stopped) {
      socket.close();
      c.ui.setBusyCursor(false);
      return warning(stopped.message);
    }
  }

  // 14 (before the box the window shows): TestoPonte stays hidden, and a
  // hidden view cannot take the focus, so only the repaint is asked for.
  c.window.testoPonte().update();
  if (c.window.testoPonte().isVisible()) c.window.testoPonte().setFocus();

  // 13: the completion box, with the subject of the last message fetched.
  std::string text = "Ricezione Mail COMPLETATA!!!";
  const QString subject = subjectLine(c.window.testoPonteText());
  if (!subject.isEmpty()) text += "\n\n" + subject.toStdString();
  return notice(std::move(text));
}

}  // namespace korvane
