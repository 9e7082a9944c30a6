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
#include "tests/console/services/real_console.h"
#include "tests/console/services/web_harness.h"
#include "tests/support/xvfb.h"

namespace {

using consoletest::BoxWatcher;

// The console whose web settings name `host`.
struct RealConsole : consoletest::RealConsole {
  explicit RealConsole(const std::string& host) : consoletest::RealConsole("[web]\nhost=" + host + "\n") {}
  void click() { consoletest::RealConsole::click("TastoLeggiWebPage1"); }
};

// Looked at every 20 ms: the box's time after the click is measured.
constexpr int kWatchMs = 20;

constexpr qint64 kPromptMs = 8000;  // page load and one 500 ms poll, with room for a loaded machine

TEST(WebPageEmbeddedXcb, EachClickReportsThePositionsPromptly) {
  webtest::WebServer server(
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>[§] uno [^] due</body></html>\n");
  ASSERT_NE(server.port, 0);
  RealConsole console(server.host());
  BoxWatcher boxes(kWatchMs);

  for (int click = 1; click <= 2; ++click) {
    SCOPED_TRACE("click " + std::to_string(click));
    boxes.restart();
    console.click();
    ASSERT_EQ(boxes.seen.size(), 1u);
    const std::string& text = boxes.seen[0].text;
    EXPECT_EQ(text.rfind("Lettura Pagina Web completata. Posizione [§] e [^] = ", 0), 0u) << text;
    const QString held = console.window->testoPonteText();
    const int a = int(held.indexOf(QStringLiteral("[§]"))) + 1;
    const int b = int(held.indexOf(QStringLiteral("[^]"))) + 1;
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    EXPECT_EQ(text, "Lettura Pagina Web completata. Posizione [§] e [^] = " + std::to_string(a) + " - " +
                        std::to_string(b));
    EXPECT_LT(boxes.seen[0].atMs, kPromptMs);
    EXPECT_EQ(server.requests(), click);
    EXPECT_FALSE(console.ui->ending());
  }
}

TEST(WebPageEmbeddedXcb, ServerDownIsError440Promptly) {
  RealConsole console("127.0.0.1:" + std::to_string(webtest::freePort()));
  BoxWatcher boxes(kWatchMs);
  boxes.restart();
  console.click();
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].text.rfind("Run-time error '440':", 0), 0u) << boxes.seen[0].text;
  EXPECT_LT(boxes.seen[0].atMs, kPromptMs);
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
