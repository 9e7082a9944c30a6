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
#include "tests/support/xvfb.h"

namespace {

// The process's own processor time (every thread), in milliseconds.
double cpuMs() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// At most this share of one core over a wait.
constexpr double kIdleShare = 0.05;

// The modal boxes the console shows, read and closed as a user would, with
// the time and processor time at which each came.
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

  BoxWatcher() {
    timer.setInterval(100);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      seen.push_back({box->text().toStdString(), clock.elapsed(), cpuMs() - cpuAtStart});
      box->accept();
    });
    timer.start();
  }
  void restart() {
    seen.clear();
    clock.start();
    cpuAtStart = cpuMs();
  }
};

// The real console: the window shown, Qt's own Ui, a settings file of its own.
struct RealConsole {
  QTemporaryDir dir;
  std::unique_ptr<korvane::Ui> ui = korvane::makeQtUi();
  std::unique_ptr<korvane::Settings> settings;
  korvane::ErrorState errors;
  std::unique_ptr<korvane::BaseKORV> window;

  explicit RealConsole(const std::string& ini) {
    const QString path = dir.filePath(QStringLiteral("korvane.ini"));
    consoletest::writeFile(path, ini);
    ::chmod(path.toLocal8Bit().constData(), 0600);
    settings = std::make_unique<korvane::Settings>(path.toStdString());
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

TEST(IdleWait, Pop3WaitForASilentServerLeavesTheProcessorIdle) {
  pop3test::ScriptedPeer peer(QStringLiteral("mute"));  // accepts, never sends
  ASSERT_NE(peer.port, 0);
  constexpr int kLimitSeconds = 4;
  RealConsole console(pop3test::pop3Ini(peer.port, "u", "p", kLimitSeconds));
  BoxWatcher boxes;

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
  BoxWatcher boxes;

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
  BoxWatcher boxes;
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
