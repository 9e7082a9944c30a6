#pragma once
// The console's window with a scripted Ui and a settings file of its own, and
// the two POP3 peers of the integration test: a real dovecot started on a
// free loopback port with its own configuration, and the scripted peer of
// tests/peers/pop3_peer.py.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <fstream>
#include <memory>
#include <string>

#include "tests/support/console_harness.h"
#include "tests/support/test_certificate.h"
#include "console/base_korv.h"
#include "console/error_handler.h"
#include "console/services/services.h"
#include "console/settings.h"
#include "console/ui.h"

namespace pop3test {

using consoletest::Console;
using consoletest::freePort;
using consoletest::writeFile;

inline std::string pop3Ini(int port, const std::string& user, const std::string& password, int timeout = 10) {
  return "[pop3]\nserver=127.0.0.1\nport=" + std::to_string(port) + "\nuser=" + user + "\npassword=" + password +
         "\ntimeout_seconds=" + std::to_string(timeout) + "\n";
}

// The scripted peer: one connection, one scenario, every received byte logged.
struct ScriptedPeer {
  QTemporaryDir dir;
  QProcess process;
  int port = 0;

  explicit ScriptedPeer(const QString& scenario) {
    const QString script = qEnvironmentVariable("LSK_SOURCE_DIR") + QStringLiteral("/tests/peers/pop3_peer.py");
    process.start(QStringLiteral("/usr/bin/python3"), {script, scenario, logPath()});
    if (!process.waitForStarted(5000)) return;
    if (!process.waitForReadyRead(10000)) return;
    const QByteArray line = process.readLine().trimmed();
    if (line.startsWith("READY ")) port = line.mid(6).toInt();
  }
  ~ScriptedPeer() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(5000);
    }
  }
  QString logPath() const { return dir.filePath(QStringLiteral("received.log")); }
  // What the peer received, once it has seen the connection end.
  QByteArray received() {
    process.waitForFinished(5000);
    QFile f(logPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

// dovecot in the foreground with a configuration of its own, one user
// "tester" whose Maildir holds the given messages in new/. Given a
// certificate, it speaks POP3 over TLS from the first byte on its port, and
// no plain POP3 at all.
struct Dovecot {
  QTemporaryDir dir;
  // dovecot's sockets live under base_dir, and a Unix socket path holds at
  // most 107 bytes: keep them in a short folder of their own, whatever
  // TMPDIR or the build folder's depth.
  QTemporaryDir run{QStringLiteral("/tmp/kv-pop3-XXXXXX")};
  QProcess process;
  int port = 0;
  static constexpr const char* kUser = "tester";
  static constexpr const char* kPassword = "S3gr3t0-P0p.2024";

  QString maildir() const { return dir.filePath(QStringLiteral("mail/tester/Maildir")); }
  int count(const char* sub) const { return int(QDir(maildir() + "/" + sub).entryList(QDir::Files).size()); }

  explicit Dovecot(const std::vector<std::string>& messages, const testsupport::TestCertificate* tls = nullptr) {
    // The mail user must not be root and must reach its home through the
    // temporary folder.
    const bool root = ::geteuid() == 0;
    const unsigned uid = root ? 65534 : ::getuid();
    const unsigned gid = root ? 65534 : ::getgid();
    ::chmod(dir.path().toLocal8Bit().constData(), 0755);
    ::chmod(run.path().toLocal8Bit().constData(), 0755);
    for (const char* sub : {"new", "cur", "tmp"}) QDir().mkpath(maildir() + "/" + sub);
    int n = 0;
    for (const auto& m : messages)
      writeFile(maildir() + QStringLiteral("/new/17000000%1.M%1P1.korvane").arg(++n), m);
    if (root) QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("%1:%2").arg(uid).arg(gid),
                                                          dir.filePath(QStringLiteral("mail"))});
    port = freePort();
    writeFile(dir.filePath("users"), std::string(kUser) + ":{PLAIN}" + kPassword + "\n");
    const std::string base = dir.path().toStdString();
    const std::string conf =
        "base_dir = " + run.path().toStdString() + "\n"
        "state_dir = " + base + "/state\n"
        "instance_name = pop3test" + std::to_string(port) + "\n"
        "protocols = pop3\nlisten = 127.0.0.1\nlog_path = /dev/stderr\n" +
        (tls ? "ssl = required\nssl_cert = <" + tls->cert.string() + "\nssl_key = <" + tls->key.string() + "\n"
             : std::string("ssl = no\n")) +
        "disable_plaintext_auth = no\nauth_mechanisms = plain\nauth_failure_delay = 0\n"
        "mail_location = maildir:~/Maildir\n"
        "passdb {\n  driver = passwd-file\n  args = " + base + "/users\n}\n"
        "userdb {\n  driver = static\n  args = uid=" + std::to_string(uid) + " gid=" + std::to_string(gid) +
        " home=" + base + "/mail/%u\n}\n" +
        (tls ? "service pop3-login {\n  inet_listener pop3 {\n    port = 0\n  }\n  inet_listener pop3s {\n"
               "    address = 127.0.0.1\n    port = " + std::to_string(port) + "\n    ssl = yes\n  }\n}\n"
             : "service pop3-login {\n  inet_listener pop3 {\n    address = 127.0.0.1\n    port = " +
                   std::to_string(port) + "\n  }\n  inet_listener pop3s {\n    port = 0\n  }\n}\n") +
        "service anvil {\n  unix_listener anvil-auth-penalty {\n    mode = 0\n  }\n}\n";
    writeFile(dir.filePath("dovecot.conf"), conf);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("dovecot"), {QStringLiteral("-F"), QStringLiteral("-c"), dir.filePath("dovecot.conf")});
    if (!process.waitForStarted(5000)) {
      port = 0;
      return;
    }
    for (int i = 0; i < 100; ++i) {  // listening after about 0.1 s
      QTcpSocket probe;
      probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
      if (probe.waitForConnected(200)) return;
      if (process.waitForFinished(50)) break;
    }
    port = 0;
  }
  ~Dovecot() {
    if (process.state() != QProcess::NotRunning) {
      process.terminate();
      if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
      }
    }
  }
};

}  // namespace pop3test
