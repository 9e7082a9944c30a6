// The console's waits and blocking calls with its real toolkit seam (QtUi),
// run offscreen and again under Xvfb with the xcb platform (--xvfb): a POP3
// wait against a server that never answers leaves the processor idle, and an
// FTP call against a server that never greets keeps the window painting with
// the hourglass, takes no input and ends in the same box as before.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/base_korv.h"
#include "console/error_handler.h"
#include "console/net/smtp.h"
#include "console/services/ftp.h"
#include "console/settings.h"
#include "console/ui.h"
#include "tests/console/services/pop3_harness.h"
#include "tests/console/services/real_console.h"
#include "tests/support/xvfb.h"

namespace {

// At most this share of one core over a wait.
constexpr double kIdleShare = 0.05;

using consoletest::BoxWatcher;
using consoletest::cpuMs;
using consoletest::RealConsole;

// Looked at every 100 ms, so that the watching itself costs next to nothing.
constexpr int kWatchMs = 100;

TEST(IdleWait, Pop3WaitForASilentServerLeavesTheProcessorIdle) {
  pop3test::ScriptedPeer peer(QStringLiteral("mute"));  // accepts, never sends
  ASSERT_NE(peer.port, 0);
  constexpr int kLimitSeconds = 4;
  RealConsole console(pop3test::pop3Ini(peer.port, "u", "p", kLimitSeconds));
  BoxWatcher boxes(kWatchMs);

  boxes.restart();
  console.click("TastoScaricaEMail");

  ASSERT_EQ(boxes.seen.size(), 1u);
  const BoxWatcher::Seen& box = boxes.seen[0];
  EXPECT_EQ(box.text, "ERRORE: il Server di Posta 127.0.0.1:" + std::to_string(peer.port) +
                          " NON RISPONDE! (" + std::to_string(kLimitSeconds) + " secondi)");
  // The time limit holds: not earlier, and not much later.
  EXPECT_GE(box.atMs, kLimitSeconds * 1000);
  EXPECT_LT(box.atMs, kLimitSeconds * 1000 + 1500);
  // A loop that spins takes the whole wait; one that sleeps, next to nothing.
  RecordProperty("cpu_ms", std::to_string(box.cpuMs));
  RecordProperty("wait_ms", std::to_string(box.atMs));
  EXPECT_LE(box.cpuMs, kIdleShare * double(box.atMs)) << box.cpuMs << " ms over " << box.atMs << " ms";
  EXPECT_FALSE(console.ui->ending());
}

TEST(BlockingCall, FtpServerThatNeverGreetsKeepsTheWindowPainting) {
  pop3test::ScriptedPeer peer(QStringLiteral("mute"));  // a TCP server that never greets
  ASSERT_NE(peer.port, 0);
  constexpr int kLimitSeconds = 3;
  QTemporaryDir downloads;
  RealConsole console("[ftp]\nserver=127.0.0.1\nport=" + std::to_string(peer.port) +
                      "\nuser=tester\npassword=secret\ntimeout_seconds=" + std::to_string(kLimitSeconds) +
                      "\ndownload_folder=" + downloads.path().toStdString() + "\n");
  korvane::BaseKORV& window = *console.window;
  BoxWatcher boxes(kWatchMs);

  // What happens while the call runs: the window asked to repaint every
  // 100 ms (as an uncovered or resized window is), the paints counted, the
  // pointer read, and the close button clicked once.
  struct Probe : QObject {
    QElapsedTimer* clock = nullptr;
    std::vector<qint64> paints;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) paints.push_back(clock->elapsed());
      return false;
    }
  } probe;
  probe.clock = &boxes.clock;
  window.installEventFilter(&probe);
  std::vector<Qt::CursorShape> pointers;
  int closeClicks = 0;
  QObject::connect(window.button("TastoChiudi"), &QPushButton::clicked, [&] { ++closeClicks; });
  bool clickedClose = false;
  QTimer ticks;
  ticks.setInterval(100);
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<QMessageBox*>(top) != nullptr) return;  // a box is made: the call is over
    window.update();
    const QCursor* pointer = QApplication::overrideCursor();
    pointers.push_back(pointer ? pointer->shape() : Qt::ArrowCursor);
    if (!clickedClose && boxes.clock.elapsed() > 500) {
      clickedClose = true;
      QTest::mouseClick(window.button("TastoChiudi"), Qt::LeftButton);
    }
  });

  boxes.restart();
  ticks.start();
  console.click("TastoProva1DownloadFile");
  ticks.stop();

  // The same box as a call that blocked the window: the connection failed
  // at the time limit, and the program ends after it.
  ASSERT_EQ(boxes.seen.size(), 1u);
  const BoxWatcher::Seen& box = boxes.seen[0];
  EXPECT_EQ(box.text, std::string(korvane::kFtpConnectFailedText) +
                          "\nERRORE (codice 12002: tempo scaduto in attesa del server)");
  EXPECT_GE(box.atMs, kLimitSeconds * 1000 - 100);
  EXPECT_LT(box.atMs, kLimitSeconds * 1000 + 2000);
  EXPECT_TRUE(console.ui->ending());

  // The window painted all through the call, with the hourglass.
  std::vector<qint64> during;
  for (qint64 at : probe.paints)
    if (at < box.atMs) during.push_back(at);
  EXPECT_GE(during.size(), std::size_t(kLimitSeconds * 5)) << "paints during the call: " << during.size();
  ASSERT_FALSE(pointers.empty());
  for (Qt::CursorShape shape : pointers) EXPECT_EQ(shape, Qt::WaitCursor);
  // Input was held back: the close button's click never ran.
  EXPECT_TRUE(clickedClose);
  EXPECT_EQ(closeClicks, 0);
  // And the processor stayed idle while the window waited for the call.
  RecordProperty("cpu_ms", std::to_string(box.cpuMs));
  RecordProperty("wait_ms", std::to_string(box.atMs));
  RecordProperty("paints", std::to_string(during.size()));
  EXPECT_LE(box.cpuMs, kIdleShare * double(box.atMs)) << box.cpuMs << " ms over " << box.atMs << " ms";
}

// A failure inside the blocking call (here the mail send to a port where
// nothing listens) reaches the handler as it did on the window's thread: the
// run-time error box, then the end of the program.
TEST(BlockingCall, FailureInsideTheCallIsTheOperationsRunTimeError) {
  RealConsole console("[smtp]\nserver=127.0.0.1\nport=" + std::to_string(consoletest::freePort()) +
                      "\nuser=prova@korvane.example\npassword=secret\nrecipient=dest@korvane.example\n");
  BoxWatcher boxes(kWatchMs);
  boxes.restart();
  console.click("TastoInviaEMail");

  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].text.rfind("Run-time error '" + std::to_string(korvane::mail::kErrorUnreachable) + "':", 0),
            0u)
      << boxes.seen[0].text;
  EXPECT_NE(boxes.seen[0].text.find("NON raggiungibile"), std::string::npos) << boxes.seen[0].text;
  EXPECT_TRUE(console.ui->ending());
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  testsupport::Xvfb display;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--xvfb") == 0 && !display.start()) return 1;
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
