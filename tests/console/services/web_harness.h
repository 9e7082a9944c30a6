#pragma once
// The console's window with a scripted Ui, and a real web server
// (/usr/bin/python3 -m http.server) serving one page at the address the page
// readers load, logging every request it answers.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <fstream>
#include <memory>
#include <string>

#include "tests/support/console_harness.h"
#include "console/base_korv.h"
#include "console/error_handler.h"
#include "console/services/services.h"
#include "console/settings.h"
#include "console/ui.h"

namespace webtest {

using consoletest::freePort;
using consoletest::writeFile;

// The console window, and the two marker positions its page readers report.
struct Console : consoletest::Console {
  using consoletest::Console::Console;

  // The two numbers at the end of the completion box, or {-1, -1}.
  std::pair<int, int> positions() const {
    if (ui.boxes.empty()) return {-1, -1};
    static const QRegularExpression tail(QStringLiteral(" = (\\d+) - (\\d+)$"));
    const auto m = tail.match(QString::fromStdString(ui.boxes.back().text));
    if (!m.hasMatch()) return {-1, -1};
    return {m.captured(1).toInt(), m.captured(2).toInt()};
  }
};

inline const char* kPagePath = "/1_MULTIMED/05_CORVALDIS/Utente_05040006.Html";

// http.server serving `html` as the page; `requests()` counts the GETs of the
// page it has answered.
struct WebServer {
  QTemporaryDir dir;
  QProcess process;
  int port = 0;

  explicit WebServer(const std::string& html) {
    QDir(dir.path()).mkpath(QStringLiteral("1_MULTIMED/05_CORVALDIS"));
    writeFile(dir.path() + QString::fromUtf8(kPagePath), html);
    port = freePort();
    process.setStandardErrorFile(dir.filePath(QStringLiteral("requests.log")));
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(port),
                   QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), dir.path()});
    if (!process.waitForStarted(5000)) {
      port = 0;
      return;
    }
    for (int i = 0; i < 100; ++i) {
      QTcpSocket probe;
      probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
      if (probe.waitForConnected(200)) return;
      if (process.waitForFinished(50)) break;
    }
    port = 0;
  }
  ~WebServer() {
    if (process.state() != QProcess::NotRunning) {
      process.terminate();
      if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
      }
    }
  }
  std::string host() const { return "127.0.0.1:" + std::to_string(port); }
  int requests() const {
    QFile f(dir.filePath(QStringLiteral("requests.log")));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return int(f.readAll().count(QByteArray("\"GET ") + kPagePath));
  }
};

}  // namespace webtest
