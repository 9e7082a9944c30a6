#pragma once
// GestioneMail: a TCP socket control on QTcpSocket with the state numbers,
// properties, methods and events of the classic socket control the console's
// mail retrieval is written against.
//
// With TLS set (setTls), the connection is TLS from its first byte: the
// server's certificate and host name are verified against the system's
// certificates or the given CA file, the connect event comes once the
// handshake is done, and a failed verification is a connection failure
// (state 9) whose text names the reason.
//
// The connect and data-arrival events are delivered as queued calls, so they
// run only while the window processes its events, never from inside connect()
// or sendData(). The mail dialogue relies on that: it clears its arrival flag
// after sending and only then lets events run.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QTcpSocket>
#include <functional>
#include <memory>

namespace korvane {

class SocketControl : public QObject {
  Q_OBJECT  // so the window finds it by class and name

 public:
  // State numbers of the classic socket control.
  enum State : int {
    kClosed = 0,
    kOpen = 1,
    kListening = 2,
    kConnectionPending = 3,
    kResolvingHost = 4,
    kHostResolved = 5,
    kConnecting = 6,
    kConnected = 7,
    kClosing = 8,  // the peer closed its side; close() must still be called
    kError = 9,
  };
  enum Protocol : int { kTcp = 0, kUdp = 1 };

  // A child of the window (found again by name on the next click).
  explicit SocketControl(QObject* parent = nullptr);
  ~SocketControl() override;
  SocketControl(const SocketControl&) = delete;
  SocketControl& operator=(const SocketControl&) = delete;

  int state() const;

  const QString& remoteHost() const { return remoteHost_; }
  void setRemoteHost(const QString& host) { remoteHost_ = host; }
  int remotePort() const { return remotePort_; }
  // Raises 380 outside 0..65535.
  void setRemotePort(int port);
  int localPort() const { return localPort_; }
  // 0 lets the system choose. Raises 380 outside 0..65535.
  void setLocalPort(int port);
  int protocol() const { return protocol_; }
  // Only TCP is provided; UDP raises 380 (invalid property value).
  void setProtocol(int protocol);
  // TLS from the first byte for the next connect(), trusting only the PEM
  // certificates of `caFile`; without one, the system's store (the file and
  // folders of SSL_CERT_FILE and SSL_CERT_DIR when set). Raises 380 when the
  // file holds no certificate, 40006 when the system offers no TLS.
  void setTls(bool on, const QString& caFile = {});
  bool tls() const { return tls_; }

  // Starts connecting to remoteHost:remotePort. Raises 40020 unless closed.
  void connect();
  // Closes the connection and drops unread data; the state becomes 0.
  void close();
  // Sends the text as UTF-8. Raises 40006 unless connected.
  void sendData(const QString& text);
  // Takes every byte waiting and returns it as text (UTF-8).
  QString getData();
  // Takes every byte waiting, as it came.
  QByteArray getBytes();
  qint64 bytesReceived() const;

  // What the last failure of the connection was, for messages ("" if none).
  QString lastErrorText() const { return lastError_; }

  // Events. They run only during event processing.
  std::function<void()> onConnect;
  std::function<void(qint64 bytesTotal)> onDataArrival;
  std::function<void(int number, const QString& description)> onError;

  // Error numbers of the classic socket control raised or reported here.
  static constexpr int kWrongProtocolOrState = 40006;
  static constexpr int kInvalidOperationAtState = 40020;
  static constexpr int kConnectionRefused = 10061;
  static constexpr int kTimedOut = 10060;
  static constexpr int kHostNotFound = 11001;
  static constexpr int kConnectionReset = 10054;

 private:
  void makeSocket();

  std::unique_ptr<QTcpSocket> socket_;
  QString remoteHost_;
  int remotePort_ = 0;
  int localPort_ = 0;
  int protocol_ = kTcp;
  bool tls_ = false;
  QList<QSslCertificate> trusted_;  // with ownTrust_, the only certificates trusted
  bool ownTrust_ = false;           // false: Qt's own list of the system's
  bool failed_ = false;      // state 9 until close()
  bool peerClosed_ = false;  // state 8 until close()
  unsigned generation_ = 0;  // which connection the queued events belong to
  QString lastError_;
  QString sslReasons_;  // why the server's certificate was refused
};

}  // namespace korvane
