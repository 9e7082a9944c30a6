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

#include "console/base_korv.h"
#include "console/error_handler.h"
#include "console/services.h"
#include "console/settings.h"
#include "console/ui.h"

namespace webtest {

inline int freePort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  return probe.serverPort();
}

inline void writeFile(const QString& path, const std::string& text) {
  std::ofstream out(path.toStdString(), std::ios::binary);
  out << text;
}

struct Console {
  QTemporaryDir dir;
  korvane::ScriptedUi ui;
  std::unique_ptr<korvane::Settings> settings;
  korvane::ErrorState errors;
  std::unique_ptr<korvane::BaseKORV> window;

  explicit Console(const std::string& ini) {
    const QString path = dir.filePath(QStringLiteral("korvane.ini"));
    writeFile(path, ini);
    ::chmod(path.toLocal8Bit().constData(), 0600);
    settings = std::make_unique<korvane::Settings>(path.toStdString());
    errors.ArrestoSuErrore = 1;
    ui.onProcessEvents = [] {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      QThread::usleep(500);
    };
    window = std::make_unique<korvane::BaseKORV>(ui, *settings, errors);
  }

  // Clicks the window's (hidden) button, which runs its handler inside
  // runGuarded as a real click does. False once the program is ending.
  bool click(const char* button) {
    QPushButton* b = window->button(button);
    EXPECT_NE(b, nullptr) << button;
    if (b) b->click();
    return !ui.ended;
  }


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
