#pragma once
// Mail retrieval (button TastoScaricaEMail, "RICEZIONE MAIL"): a POP3
// dialogue (RFC 1939) over the window's socket control GestioneMail, driven
// by the socket's connect and data-arrival events and by waits that keep the
// window's events turning. Every message of the mailbox is fetched with RETR
// and each reply replaces the text of TestoPonte; the mailbox is left as it
// was (no DELE, no QUIT: the connection is simply closed).
//
// Each command waits for its whole reply before the next one is sent: one
// status line, and for RETR the message up to its terminating "." line, the
// message's own lines dot-unstuffed. An error reply ("-ERR ...") to USER,
// PASS, STAT or RETR ends the retrieval with a warning naming the server and
// the reply; the completion box comes only when every message was fetched.
//
// Settings: pop3/server, pop3/port (110 unless set, 995 with implicit TLS),
// pop3/user, the password from KORVANE_POP3_PASSWORD or pop3/password, and
// pop3/timeout_seconds (30 unless set): a wait gives up when the server has
// sent nothing for that long. pop3/tls=implicit speaks POP3 over TLS from the
// first byte, the server's certificate and host name verified against the
// system's certificates, or only against those of pop3/ca_file when it is
// set; pop3/tls=none (or unset) is plain TCP, where the password travels in
// clear. A pop3/port outside 0..65535 is refused (error 380) before
// anything connects.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

#include "console/services/services.h"

namespace korvane {

class SocketControl;

// The message count the dialogue reads from a STAT reply ("+OK 2 320" gives
// 2): the number at the start of the text from the first blank up to the last
// blank, as the platform's Val reads it, rounded to an integer. A reply whose
// text there is not a number (an error reply) counts 0. Raises 5 when the
// reply has no blank at all, 6 when the number does not fit 16 bits.
std::int16_t messageCountFromStat(const QString& reply);

// The platform's Val: the number at the start of `text`, blanks, tabs and line
// feeds ignored wherever they are, reading up to the first character that
// cannot continue a number; 0 when there is none.
double leadingNumber(QStringView text);

// The "Subject:" header line of a fetched message ("Subject: ..." without the
// line end), or an empty text when there is none.
QString subjectLine(const QString& text);

// The replies of a POP3 server as they arrive, in pieces of any size. Bytes
// are added as they come; next() hands out one complete reply at a time and
// keeps whatever follows it for the next call.
class Pop3Replies {
 public:
  void append(const QByteArray& bytes) { pending_ += bytes; }
  void clear();
  // The next complete reply, or nothing while it has not wholly arrived. A
  // single-line reply is its status line. A multi-line one (asked for with
  // `multiLine`, and sent by the server only after "+OK") is the status line
  // followed by the data lines up to, not including, the line holding only
  // "."; a data line that starts with "." loses that first dot (RFC 1939,
  // section 3). Line ends are kept as they came.
  std::optional<QByteArray> next(bool multiLine);

 private:
  QByteArray pending_;
  qsizetype scanned_ = 0;  // the complete lines before this offset end no reply
};

// Window-level state of the dialogue, a child of the window found by the name
// "RicezioneMail".
class MailDialogue : public QObject {
  Q_OBJECT  // so the window finds it by class and name

 public:
  explicit MailDialogue(QObject* parent = nullptr) : QObject(parent) {}

  std::int16_t Connessa = 0;          // set by the connect event
  std::int16_t RispostaArrivata = 0;  // set by the data-arrival event
  QString Risposta;                   // the last complete reply
  QString Comando;                    // the line InviaComando sends
  Pop3Replies received;               // what arrived and is not yet a reply
  bool running = false;               // a retrieval is under way
};

// GestioneMail_Connect.
void mailConnectEvent(MailDialogue& state);
// GestioneMail_DataArrival: in the connected state takes every waiting byte
// into the received replies and sets RispostaArrivata; in any other state
// does nothing. The wait that follows a command makes Risposta of the reply
// once it is complete.
void mailDataArrivalEvent(MailDialogue& state, SocketControl& socket);

// The click of TastoScaricaEMail: the completion box, or the warning that
// ended the retrieval (nothing for a click while a retrieval runs).
Outcome scaricaEMail(ServiceContext& context);

}  // namespace korvane
