/*
 * Drives a real BaseKORV window with simulated clicks and keys, and checks its layout, key filter,
 * closing rules, account loading and service buttons. The fixture's open() writes an ini file,
 * builds Settings on it and then the window, so a test calls it before using window_. Outcomes are
 * mostly read from the ScriptedUi, which records boxes and the end of the program without stopping
 * the process. One test uses the Qt Ui instead, to see the event loop really end.
 */
#include "console/base_korv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <fstream>

#include "common/error.h"
#include "console/error_handler.h"
#include "console/services/services.h"
#include "console/settings.h"
#include "console/ui.h"

namespace korvane {
namespace {

// Widgets need a QApplication, and a process may have only one, so it is made on first use and
// shared. Qt keeps references to argc and argv, which is why they are static. The instance is
// never deleted, which keeps it out of the destruction order at exit.
QApplication& app() {
  static int argc = 1;
  static char name[] = "console_window_test";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = new QApplication(argc, argv);
  return *instance;
}

// A window over a settings file of its own and a scripted Ui.
class Window : public ::testing::Test {
 protected:
  void SetUp() override { app(); }
  void TearDown() override { ::unsetenv("KORVANE_FTP_PASSWORD"); }

  // The file must be complete before the window is built, because the constructor already loads
  // the FTP account from it. Mode 0600 lets a test put a password in the ini text without a
  // refusal.
  BaseKORV& open(const std::string& ini = "") {
    path_ = dir_.filePath("korvane.ini").toStdString();
    std::ofstream(path_) << ini;
    ::chmod(path_.c_str(), 0600);
    settings_ = std::make_unique<Settings>(path_);
    window_ = std::make_unique<BaseKORV>(ui_, *settings_, errors_);
    return *window_;
  }

  QTemporaryDir dir_;
  std::string path_;
  ScriptedUi ui_;
  ErrorState errors_;
  std::unique_ptr<Settings> settings_;
  // Declared last and so destroyed first, while the Ui, settings and error state it was built with
  // still exist.
  std::unique_ptr<BaseKORV> window_;
};

TEST_F(Window, IsLaidOutInTwips) {
  BaseKORV& w = open();
  // At 15 twips to the pixel, 15288 / 15 = 1019.2 gives 1019 and 11100 / 15 gives 740.
  EXPECT_EQ(w.size(), QSize(1019, 740));  // 15288 x 11100 twips
  EXPECT_EQ(w.windowTitle(), "KORVANE (Vessolario)");
  const Qt::WindowFlags flags = w.windowFlags();
  for (const auto hint : {Qt::WindowMaximizeButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowCloseButtonHint,
                          Qt::WindowSystemMenuHint})
    EXPECT_FALSE(flags.testFlag(hint));
  // Equal limits mean the user cannot resize the window.
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
  EXPECT_EQ(w.palette().color(QPalette::Window), QColor(192, 192, 192));

  struct Expected {
    const char* name;
    QRect px;
    const char* caption;
    bool visible;
  } buttons[] = {
      {"TastoChiudi", {908, 19, 99, 61}, "C H I U D I", true},
      {"TastoProva1UploadFile", {6, 690, 192, 28}, "Prova 1 Upload File", false},
      {"TastoProva1DownloadFile", {199, 690, 192, 28}, "Prova 1 Download File", false},
      {"TastoLeggiWebPage1", {6, 657, 192, 28}, "LEGGI WEB PAGE 1", false},
      {"TastoLeggiWebPage2", {199, 657, 192, 28}, "LEGGI WEB PAGE 2", false},
      {"TastoInviaEMail", {428, 657, 150, 28}, "INVIO MAIL", false},
      {"TastoScaricaEMail", {578, 657, 146, 28}, "RICEZIONE MAIL", false},
  };
  // Shown before the buttons are checked, since isVisible() is false for a child whose window is
  // hidden; every button would otherwise look hidden.
  w.show();
  const QRect screen = w.screen()->availableGeometry();
  // Centres are whole pixels, so halving odd sizes can shift them a little; the two axes together
  // may be off by 2.
  EXPECT_LE((w.frameGeometry().center() - screen.center()).manhattanLength(), 2);  // centred
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.name);
    QPushButton* button = w.button(b.name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->geometry(), b.px);
    EXPECT_EQ(button->text(), b.caption);
    EXPECT_EQ(button->isVisible(), b.visible);
    EXPECT_EQ(button->font().pointSizeF(), 10.8);
    EXPECT_TRUE(button->font().bold());
  }
  QLabel* title = w.label("Label3");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "KORVANE (Vessolario)");
  EXPECT_EQ(title->geometry(), QRect(222, 0, 574, 38));
  EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(192, 0, 0));
  EXPECT_EQ(w.label("Label1")->palette().color(QPalette::WindowText), QColor(0, 0, 192));
  EXPECT_TRUE(title->font().italic());
  EXPECT_EQ(title->font().pointSizeF(), 19.8);
  EXPECT_FALSE(w.testoPonte().isVisible());
  EXPECT_EQ(w.testoPonte().geometry(), QRect(555, 310, 439, 314));
  ASSERT_NE(w.placeholder("AccessoWebPage"), nullptr);
  EXPECT_FALSE(w.placeholder("AccessoWebPage")->isVisible());
  EXPECT_EQ(w.placeholder("WebBrowser1")->geometry(), QRect(8, 308, 519, 326));
  // An unknown name gives null; the lookup does not create a placeholder.
  EXPECT_EQ(w.placeholder("Nothing"), nullptr);

  // One screenshot for a person to look at.
  const char* bin = std::getenv("LSK_BIN_DIR");
  // Without LSK_BIN_DIR the picture goes to the parent of the working directory.
  const QString shot = QString::fromUtf8(bin != nullptr ? bin : ".") + "/../korvane_window.png";
  EXPECT_TRUE(w.grab().save(shot));
}

TEST_F(Window, ShowsTheServiceButtonsWhenTheSettingSaysSo) {
  BaseKORV& w = open("[window]\nshow_service_buttons=true\n");
  w.show();
  for (const char* name : {"TastoProva1UploadFile", "TastoProva1DownloadFile", "TastoLeggiWebPage1",
                           "TastoLeggiWebPage2", "TastoInviaEMail", "TastoScaricaEMail"})
    EXPECT_TRUE(w.button(name)->isVisible()) << name;
  EXPECT_FALSE(w.testoPonte().isVisible());
}

TEST_F(Window, SwallowsEveryKeyAndRefusesTwoCombinations) {
  BaseKORV& w = open();
  auto* probe = new QLineEdit(&w);  // a control that would take the keys
  w.show();
  probe->setFocus();
  // P is refused with Ctrl alone and also with Shift and Alt added, while S needs Ctrl and Shift
  // together. The remaining rows must be swallowed without a box.
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool refused;
  } cases[] = {
      {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, true},
      {Qt::Key_P, Qt::ControlModifier, true},
      {Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, true},
      {Qt::Key_S, Qt::ControlModifier, false},
      {Qt::Key_S, Qt::ShiftModifier, false},
      {Qt::Key_P, Qt::AltModifier, false},
      {Qt::Key_A, Qt::NoModifier, false},
      {Qt::Key_Return, Qt::NoModifier, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QKeySequence(int(c.key) | int(c.modifiers)).toString().toStdString());
    // Boxes pile up in ui_, so each case starts from an empty list and a refusal counts exactly
    // one.
    ui_.boxes.clear();
    QTest::keyClick(probe, c.key, c.modifiers);
    if (c.refused) {
      ASSERT_EQ(ui_.boxes.size(), 1u);
      EXPECT_EQ(ui_.boxes[0].text, "Tasto NON concesso!");
      EXPECT_EQ(ui_.boxes[0].title, "KORVANE");
      EXPECT_EQ(ui_.boxes[0].icon, Icon::information);
    } else {
      EXPECT_TRUE(ui_.boxes.empty());
    }
    // keyClick sends the press and the release, yet the flags still show the modifiers of that
    // click. The next key has to replace them: after Alt+P, a plain A must bring altHeld() back to
    // false.
    EXPECT_EQ(w.controlHeld(), c.modifiers.testFlag(Qt::ControlModifier));
    EXPECT_EQ(w.shiftHeld(), c.modifiers.testFlag(Qt::ShiftModifier));
    EXPECT_EQ(w.altHeld(), c.modifiers.testFlag(Qt::AltModifier));
  }
  QTest::keyClicks(probe, "hello");
  // The focused line edit would normally insert these letters; it stays empty because the window
  // takes the keys first.
  EXPECT_EQ(probe->text(), "");
  EXPECT_FALSE(ui_.ended);
}

TEST_F(Window, TheCloseButtonEndsTheProgram) {
  BaseKORV& w = open();
  w.show();
  QTest::mouseClick(w.button("TastoChiudi"), Qt::LeftButton);
  EXPECT_TRUE(ui_.ended);
  EXPECT_EQ(ui_.exitCode, 0);
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(Window, TheCloseButtonLeavesTheEventLoop) {
  const auto ui = makeQtUi();
  // none.ini is never written, so the window is also built here over a missing settings file.
  Settings settings(dir_.filePath("none.ini").toStdString());
  ErrorState errors;
  BaseKORV w(*ui, settings, errors);
  w.show();
  // The click waits for the loop to start, because asking Qt to exit before exec() has no effect.
  QTimer::singleShot(0, &w, [&] { QTest::mouseClick(w.button("TastoChiudi"), Qt::LeftButton); });
  QTimer::singleShot(10000, &w, [] { QCoreApplication::exit(99); });  // the loop would hang otherwise
  // 0 comes from the close button; 99 would mean that the guard timer had to stop the loop.
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(ui->ending());
  EXPECT_TRUE(w.close());  // the program's end lets the window close
}

TEST_F(Window, CannotBeClosedOtherwise) {
  BaseKORV& w = open();
  w.show();
  // close() returns false when the window ignores the close event, which it does as long as the
  // program is not ending.
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
}

// The account is there before any activation (a window manager may never
// activate the window), and each activation reads the file again.
TEST_F(Window, CreationAndActivationLoadTheFtpAccount) {
  ::setenv("KORVANE_FTP_PASSWORD", "pw-from-env", 1);
  BaseKORV& w = open("[ftp]\nserver=ftp.example.org\nuser=tester\n");
  EXPECT_EQ(w.ftpAccount().server, "ftp.example.org");
  EXPECT_EQ(w.ftpAccount().user, "tester");
  EXPECT_EQ(w.ftpAccount().password, "pw-from-env");

  // Rewriting keeps the 0600 mode set by open(), and no test code calls a reload: the new account
  // can only come from the activation below.
  std::ofstream(path_) << "[ftp]\nserver=ftp2.example.org\nuser=altro\n";
  w.show();
  QApplication::setActiveWindow(&w);
  // Asserted, because without an activation the checks below would only see the old account.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  EXPECT_EQ(w.ftpAccount().server, "ftp2.example.org");
  EXPECT_EQ(w.ftpAccount().user, "altro");
}

// An edit made while the console runs is seen on the next activation; a file
// that now exposes a password is refused and the program ends with the reason.
TEST_F(Window, ARefusedFileOnActivationEndsTheProgram) {
  BaseKORV& w = open("[ftp]\nserver=one\n");
  std::ofstream(path_) << "[ftp]\nserver=other\npassword=x\n";
  ::chmod(path_.c_str(), 0644);
  // The reason is put in a box before ProgramEnd is thrown, so both can be checked after the call.
  EXPECT_THROW(w.loadFtpAccount(), ProgramEnd);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_NE(ui_.boxes[0].text.find("chmod 600 " + path_), std::string::npos);
  EXPECT_EQ(w.ftpAccount().password, "");
}

TEST_F(Window, ServiceButtonsRunTheirRegisteredHandlers) {
  // The service registry outlives this test, so the handler found here is put back below.
  const ServiceHandler previous = findService("TastoInviaEMail");
  // Static, so that the lambda can write to it without a capture.
  static ServiceWindow* seen = nullptr;
  registerService("TastoInviaEMail", [](ServiceContext& context) -> Outcome {
    seen = &context.window;
    context.window.setTestoPonteText("riga 1\nriga 2");
    common::raise(53);  // an operation without a handler of its own
  });
  BaseKORV& w = open("[window]\nshow_service_buttons=true\n");
  w.show();
  QTest::mouseClick(w.button("TastoInviaEMail"), Qt::LeftButton);
  // Restored before the checks, since a failing ASSERT leaves the test at once and would keep the
  // fake handler registered.
  registerService("TastoInviaEMail", previous);
  EXPECT_EQ(seen, &w);
  EXPECT_EQ(w.testoPonteText(), "riga 1\nriga 2");
  ASSERT_EQ(ui_.boxes.size(), 1u);
  // The error raised in the handler does not reach the test: the click turns it into this box and
  // then ends the program.
  EXPECT_EQ(ui_.boxes[0].text, "Run-time error '53':\n\nFile not found");
  EXPECT_TRUE(ui_.ended);
}

TEST_F(Window, ServiceObjectsAreMadeOnceAsChildren) {
  BaseKORV& w = open();
  // The first call makes the object under this name and the second finds it again. As a child of
  // the window, it is deleted with it.
  QObject& first = w.serviceObject<QObject>("GestioneMail");
  EXPECT_EQ(&w.serviceObject<QObject>("GestioneMail"), &first);
  EXPECT_EQ(first.parent(), &w);
}

}  // namespace
}  // namespace korvane
