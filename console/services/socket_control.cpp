#include "console/services/socket_control.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringList>

#include "common/error.h"
#include "console/net/curl.h"

namespace korvane {

namespace {
// The classic control's numbers for the failures QTcpSocket reports.
int errorNumberFor(QAbstractSocket::SocketError e) {
  switch (e) {
    case QAbstractSocket::ConnectionRefusedError: return SocketControl::kConnectionRefused;
    case QAbstractSocket::SocketTimeoutError: return SocketControl::kTimedOut;
    case QAbstractSocket::HostNotFoundError: return SocketControl::kHostNotFound;
    case QAbstractSocket::RemoteHostClosedError: return SocketControl::kConnectionReset;
    default: return SocketControl::kWrongProtocolOrState;
  }
}

void checkPort(int port) {
  if (port < 0 || port > 65535) common::raise(common::kInvalidPropertyValue);
}
}  // namespace

SocketControl::SocketControl(QObject* parent) : QObject(parent) {}

SocketControl::~SocketControl() {
  if (socket_) socket_->abort();
}

int SocketControl::state() const {
  if (failed_) return kError;
  if (!socket_) return kClosed;
  switch (socket_->state()) {
    case QAbstractSocket::UnconnectedState: return peerClosed_ ? kClosing : kClosed;
    case QAbstractSocket::HostLookupState: return kResolvingHost;
    case QAbstractSocket::ConnectingState: return kConnecting;
    case QAbstractSocket::ConnectedState: return kConnected;
    case QAbstractSocket::BoundState: return kOpen;
    case QAbstractSocket::ListeningState: return kListening;
    case QAbstractSocket::ClosingState: return kClosing;
  }
  return kClosed;
}

void SocketControl::setRemotePort(int port) {
  checkPort(port);
  remotePort_ = port;
}

void SocketControl::setLocalPort(int port) {
  checkPort(port);
  localPort_ = port;
}

void SocketControl::setProtocol(int protocol) {
  if (protocol != kTcp) common::raise(common::kInvalidPropertyValue);
  protocol_ = protocol;
}

void SocketControl::setTls(bool on, const QString& caFile) {
  trusted_.clear();
  ownTrust_ = false;
  if (on && !QSslSocket::supportsSsl())
    common::raise(kWrongProtocolOrState, "TLS is not available on this system");
  if (on && !caFile.isEmpty()) {
    trusted_ = QSslCertificate::fromPath(caFile, QSsl::Pem);
    if (trusted_.isEmpty())
      common::raise(common::kInvalidPropertyValue,
                    "Invalid property value: no certificate in " + caFile.toStdString());
    ownTrust_ = true;
  } else if (on) {
    // The system's store as OpenSSL finds it. Qt reads its own list of
    // folders and not OpenSSL's variables; where one is set, it names that
    // half of the store, the other half staying the system's.
    const net::SystemStore store = net::systemStore();
    if (!store.file.empty() || !store.dir.empty()) {
      ownTrust_ = true;
      if (!store.file.empty()) trusted_ += QSslCertificate::fromPath(QString::fromStdString(store.file), QSsl::Pem);
      for (const QString& dir : QString::fromStdString(store.dir).split(u':', Qt::SkipEmptyParts))
        trusted_ += QSslCertificate::fromPath(dir + QStringLiteral("/*"), QSsl::Pem,
                                              QSslCertificate::PatternSyntax::Wildcard);
      if (store.file.empty() || store.dir.empty()) trusted_ += QSslConfiguration::systemCaCertificates();
    }
  }
  tls_ = on;
}

void SocketControl::makeSocket() {
  if (tls_) {
    auto secure = std::make_unique<QSslSocket>();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setProtocol(QSsl::TlsV1_2OrLater);
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // Only these certificates, none of the system's (setting them turns off
    // Qt's loading of the system's on demand).
    if (ownTrust_) config.setCaCertificates(trusted_);
    secure->setSslConfiguration(config);
    socket_ = std::move(secure);
  } else {
    socket_ = std::make_unique<QTcpSocket>();
  }
  QTcpSocket* s = socket_.get();
  // State bookkeeping is immediate; the user-visible events are queued, and
  // each remembers the connection it belongs to, so an event still queued
  // when close() dropped that connection never reaches the handlers. The
  // control itself is the context of every connection, so nothing queued
  // outlives it (a closed socket is deleted later, possibly after it).
  const unsigned gen = ++generation_;
  auto current = [this, gen] { return gen == generation_; };
  QObject::connect(s, &QTcpSocket::disconnected, this, [this, current] { if (current()) peerClosed_ = true; });
  QObject::connect(s, &QTcpSocket::errorOccurred, this, [this, s, current](QAbstractSocket::SocketError e) {
    if (!current()) return;
    if (e == QAbstractSocket::RemoteHostClosedError) {
      peerClosed_ = true;
      return;
    }
    failed_ = true;
    lastError_ = sslReasons_.isEmpty() ? s->errorString() : sslReasons_;
    QMetaObject::invokeMethod(
        this, [this, e, current, text = lastError_] { if (current() && onError) onError(errorNumberFor(e), text); },
        Qt::QueuedConnection);
  });
  auto connectEvent = [this, current] { if (current() && onConnect) onConnect(); };
  if (auto* secure = qobject_cast<QSslSocket*>(s)) {
    // Connected for the dialogue once the handshake has verified the server.
    QObject::connect(secure, &QSslSocket::encrypted, this, connectEvent, Qt::QueuedConnection);
    QObject::connect(secure, &QSslSocket::sslErrors, this, [this, current](const QList<QSslError>& errors) {
      if (!current()) return;
      QStringList reasons;
      for (const QSslError& e : errors) reasons << e.errorString();
      sslReasons_ = QStringLiteral("TLS: ") + reasons.join(QStringLiteral("; "));
    });
  } else {
    QObject::connect(s, &QTcpSocket::connected, this, connectEvent, Qt::QueuedConnection);
  }
  QObject::connect(s, &QTcpSocket::readyRead, this, [this, s, current] {
    if (!current()) return;
    // Several notifications can be queued for one batch of bytes; the first
    // handler takes them all, so the later ones have nothing to announce.
    const qint64 n = s->bytesAvailable();
    if (n > 0 && onDataArrival) onDataArrival(n);
  }, Qt::QueuedConnection);
}

void SocketControl::connect() {
  if (state() != kClosed) common::raise(kInvalidOperationAtState, "Invalid operation at current state");
  close();
  makeSocket();
  if (localPort_ != 0 && !socket_->bind(QHostAddress::AnyIPv4, static_cast<quint16>(localPort_))) {
    failed_ = true;
    lastError_ = socket_->errorString();
    common::raise(kInvalidOperationAtState, "Address in use: " + lastError_.toStdString());
  }
  if (auto* secure = qobject_cast<QSslSocket*>(socket_.get()))
    secure->connectToHostEncrypted(remoteHost_, static_cast<quint16>(remotePort_));
  else
    socket_->connectToHost(remoteHost_, static_cast<quint16>(remotePort_));
}

void SocketControl::close() {
  ++generation_;
  if (socket_) {
    socket_->abort();
    // The socket may be the receiver of the event being delivered right now.
    socket_.release()->deleteLater();
  }
  failed_ = false;
  peerClosed_ = false;
  lastError_.clear();
  sslReasons_.clear();
}

void SocketControl::sendData(const QString& text) {
  if (state() != kConnected)
    common::raise(kWrongProtocolOrState,
                  "Wrong protocol or connection state for the requested transaction or request");
  socket_->write(text.toUtf8());
  socket_->flush();
}

QString SocketControl::getData() {
  if (!socket_) return {};
  return QString::fromUtf8(socket_->readAll());
}

QByteArray SocketControl::getBytes() {
  if (!socket_) return {};
  return socket_->readAll();
}

qint64 SocketControl::bytesReceived() const { return socket_ ? socket_->bytesAvailable() : 0; }

}  // namespace korvane
