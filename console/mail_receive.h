#pragma once
// Mail retrieval (button TastoScaricaEMail, "RICEZIONE MAIL"): a plain POP3
// dialogue (RFC 1939, no TLS) over the window's socket control GestioneMail,
// driven by the socket's connect and data-arrival events and by waits that
// keep the window's events turning. Every message of the mailbox is fetched
// with RETR and each reply replaces the text of TestoPonte; the mailbox is
// left as it was (no DELE, no QUIT: the connection is simply closed).
//
// Settings: pop3/server, pop3/port (110 unless set), pop3/user, the password
// from KORVANE_POP3_PASSWORD or pop3/password, and pop3/timeout_seconds (30
// unless set), the limit of every wait.

#include <QObject>
#include <QString>
#include <cstdint>

namespace korvane {

struct ServiceContext;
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

// Window-level state of the dialogue, a child of the window found by the name
// "RicezioneMail".
class MailDialogue : public QObject {
  Q_OBJECT  // so the window finds it by class and name

 public:
  explicit MailDialogue(QObject* parent = nullptr) : QObject(parent) {}

  std::int16_t Connessa = 0;          // set by the connect event
  std::int16_t RispostaArrivata = 0;  // set by the data-arrival event
  QString Risposta;                   // what the last arrival delivered
  QString Comando;                    // the line InviaComando sends
  bool running = false;               // a retrieval is under way
};

// GestioneMail_Connect.
void mailConnectEvent(MailDialogue& state);
// GestioneMail_DataArrival: in the connected state takes every waiting byte
// into Risposta and sets RispostaArrivata; in any other state does nothing.
void mailDataArrivalEvent(MailDialogue& state, SocketControl& socket);

// The click of TastoScaricaEMail.
void scaricaEMail(ServiceContext& context);

}  // namespace korvane
