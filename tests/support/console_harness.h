#pragma once
// The console's window with a scripted Ui and a settings file of its own, for
// the service tests that press the window's buttons against real peers.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <fstream>
#include <memory>
#include <string>

#include "console/base_korv.h"
#include "console/error_handler.h"
#include "console/services/services.h"
#include "console/settings.h"
#include "console/ui.h"

namespace consoletest {

inline int freePort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  return probe.serverPort();
}

inline void writeFile(const QString& path, const std::string& text) {
  std::ofstream out(path.toStdString(), std::ios::binary);
  out << text;
}

// Settings read from an INI file of the text `ini` in `dir`, with mode 0600
// (it may hold a password).
inline std::unique_ptr<korvane::Settings> settingsIn(const QTemporaryDir& dir, const std::string& ini) {
  const QString path = dir.filePath(QStringLiteral("korvane.ini"));
  writeFile(path, ini);
  ::chmod(path.toLocal8Bit().constData(), 0600);
  return std::make_unique<korvane::Settings>(path.toStdString());
}

// A console window wired to a scripted Ui whose event rounds run the real Qt
// events, with an INI file (mode 0600, it holds a password) in a folder of
// its own.
struct Console {
  QTemporaryDir dir;
  korvane::ScriptedUi ui;
  std::unique_ptr<korvane::Settings> settings;
  korvane::ErrorState errors;
  std::unique_ptr<korvane::BaseKORV> window;

  explicit Console(const std::string& ini) : settings(settingsIn(dir, ini)) {
    errors.ArrestoSuErrore = 1;
    ui.onProcessEvents = [] {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      QThread::usleep(500);  // a busy wait, but not one that starves the machine
    };
    window = std::make_unique<korvane::BaseKORV>(ui, *settings, errors);
  }

  korvane::ServiceContext context() { return {ui, *settings, *window, errors}; }

  // Clicks the window's (hidden) button, which runs its handler inside
  // runGuarded as a real click does. False once the program is ending.
  bool click(const char* button) {
    QPushButton* b = window->button(button);
    EXPECT_NE(b, nullptr) << button;
    if (b) b->click();
    return !ui.ended;
  }
};

}  // namespace consoletest
