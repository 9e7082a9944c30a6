#pragma once
// The real console for tests that drive it under a display: the window shown,
// Qt's own Ui, a settings file of its own; and a watcher that reads and closes
// the modal boxes it shows, as a user would.

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "console/base_korv.h"
#include "console/error_handler.h"
#include "console/settings.h"
#include "console/ui.h"
#include "tests/support/console_harness.h"

namespace consoletest {

// The process's own processor time (every thread), in milliseconds.
inline double cpuMs() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Each box's text, with the time and processor time since restart() at which
// it came. It looks every `intervalMs`.
struct BoxWatcher {
  struct Seen {
    std::string text;
    qint64 atMs;
    double cpuMs;
  };
  QTimer timer;
  QElapsedTimer clock;
  double cpuAtStart = 0;
  std::vector<Seen> seen;

  explicit BoxWatcher(int intervalMs) {
    timer.setInterval(intervalMs);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      seen.push_back({box->text().toStdString(), clock.elapsed(), consoletest::cpuMs() - cpuAtStart});
      box->accept();
    });
    timer.start();
  }
  void restart() {
    seen.clear();
    clock.start();
    cpuAtStart = consoletest::cpuMs();
  }
};

struct RealConsole {
  QTemporaryDir dir;
  std::unique_ptr<korvane::Ui> ui = korvane::makeQtUi();
  std::unique_ptr<korvane::Settings> settings;
  korvane::ErrorState errors;
  std::unique_ptr<korvane::BaseKORV> window;

  // `ini` is the settings file's text.
  explicit RealConsole(const std::string& ini) : settings(settingsIn(dir, ini)) {
    errors.ArrestoSuErrore = 1;
    window = std::make_unique<korvane::BaseKORV>(*ui, *settings, errors);
    window->show();
    // Let the window map and paint before anything is measured.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  // A console that ended asked the application to quit, which would make
  // every later modal box return at once: the application's own loop, run
  // once and quit, forgets that, so the next test starts clean.
  ~RealConsole() {
    if (!ui->ending()) return;
    window.reset();
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
  }
  RealConsole(const RealConsole&) = delete;
  RealConsole& operator=(const RealConsole&) = delete;
  void click(const char* name) { window->button(name)->click(); }
};

}  // namespace consoletest
