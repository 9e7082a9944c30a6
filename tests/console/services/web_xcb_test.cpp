// LEGGI WEB PAGE 1 under a real X server (Xvfb, xcb platform) with the
// console's own toolkit seam: real message boxes, real pauses and event
// processing. Offscreen, a polling loop that starves the embedded browser
// still passes; here the page would never load, or load and never report.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "console/base_korv.h"
#include "console/error_handler.h"
#include "console/settings.h"
#include "console/ui.h"
#include "tests/console/services/web_harness.h"
#include "tests/support/xvfb.h"

namespace {

// The modal boxes the console shows, read and closed as a user would: the
// text and how long after the click the box came.
struct BoxWatcher {
  QTimer timer;
  QElapsedTimer clock;
  std::vector<std::pair<std::string, qint64>> seen;

  BoxWatcher() {
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      seen.emplace_back(box->text().toStdString(), clock.elapsed());
      box->accept();
    });
    timer.start();
  }
  void restart() {
    seen.clear();
    clock.start();
  }
};

// The real console: window shown on the X display, Qt's own Ui.
struct RealConsole {
  QTemporaryDir dir;
  std::unique_ptr<korvane::Ui> ui = korvane::makeQtUi();
  std::unique_ptr<korvane::Settings> settings;
  korvane::ErrorState errors;
  std::unique_ptr<korvane::BaseKORV> window;

  explicit RealConsole(const std::string& host) {
    const QString path = dir.filePath(QStringLiteral("korvane.ini"));
    consoletest::writeFile(path, "[web]\nhost=" + host + "\n");
    settings = std::make_unique<korvane::Settings>(path.toStdString());
    errors.ArrestoSuErrore = 1;
    window = std::make_unique<korvane::BaseKORV>(*ui, *settings, errors);
    window->show();
  }
  void click() { window->button("TastoLeggiWebPage1")->click(); }
};

constexpr qint64 kPromptMs = 8000;  // page load and one 500 ms poll, with room for a loaded machine

TEST(WebPageEmbeddedXcb, EachClickReportsThePositionsPromptly) {
  webtest::WebServer server(
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>[§] uno [^] due</body></html>\n");
  ASSERT_NE(server.port, 0);
  RealConsole console(server.host());
  BoxWatcher boxes;

  for (int click = 1; click <= 2; ++click) {
    SCOPED_TRACE("click " + std::to_string(click));
    boxes.restart();
    console.click();
    ASSERT_EQ(boxes.seen.size(), 1u);
    const std::string& text = boxes.seen[0].first;
    EXPECT_EQ(text.rfind("Lettura Pagina Web completata. Posizione [§] e [^] = ", 0), 0u) << text;
    const QString held = console.window->testoPonteText();
    const int a = int(held.indexOf(QStringLiteral("[§]"))) + 1;
    const int b = int(held.indexOf(QStringLiteral("[^]"))) + 1;
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    EXPECT_EQ(text, "Lettura Pagina Web completata. Posizione [§] e [^] = " + std::to_string(a) + " - " +
                        std::to_string(b));
    EXPECT_LT(boxes.seen[0].second, kPromptMs);
    EXPECT_EQ(server.requests(), click);
    EXPECT_FALSE(console.ui->ending());
  }
}

TEST(WebPageEmbeddedXcb, ServerDownIsError440Promptly) {
  RealConsole console("127.0.0.1:" + std::to_string(webtest::freePort()));
  BoxWatcher boxes;
  boxes.restart();
  console.click();
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].first.rfind("Run-time error '440':", 0), 0u) << boxes.seen[0].first;
  EXPECT_LT(boxes.seen[0].second, kPromptMs);
  EXPECT_TRUE(console.ui->ending());
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  testsupport::Xvfb display;
  if (!display.start()) return 1;
  // A page reader that never finishes would hang the run: stop it with a
  // clear line instead of waiting for the test driver's time limit.
  std::atomic<bool> finished{false};
  std::thread watchdog([&finished] {
    for (int i = 0; i < 1200 && !finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (finished) return;
    std::fprintf(stderr, "the page reader did not finish within 120 s\n");
    std::_Exit(1);
  });
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  int code = 0;
  {
    QApplication app(argc, argv);
    code = RUN_ALL_TESTS();
  }
  finished = true;
  watchdog.join();
  return code;
}
