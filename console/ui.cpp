#include "console/ui.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QThread>
#include <exception>
#include <new>

#include "common/error.h"

namespace korvane {

std::string unhandledErrorText(int number, std::string_view description) {
  return "Run-time error '" + std::to_string(number) + "':\n\n" + std::string(description);
}

bool runGuarded(Ui& ui, const std::function<void()>& body) {
  int number = 0;
  std::string description;
  try {
    body();
    return !ui.ending();
  } catch (const ProgramEnd&) {
    return false;
  } catch (const common::RuntimeError& e) {
    number = e.number();
    description = e.description();
  } catch (const std::bad_alloc&) {
    number = common::kOutOfMemory;
    description = common::errorDescription(number);
  } catch (const std::exception& e) {
    number = 51;  // "Internal error": a fault of our own, not a run-time number
    description = std::string(common::errorDescription(number)) + " (" + e.what() + ")";
  }
  try {
    ui.messageBox(unhandledErrorText(number, description), kProgramTitle, Icon::critical);
    ui.endProgram(1);
  } catch (const ProgramEnd&) {
  }
  return false;
}

void ScriptedUi::messageBox(std::string_view text, std::string_view title, Icon icon) {
  boxes.push_back({std::string(text), std::string(title), icon});
  if (onMessageBox) onMessageBox(boxes.back());
}

void ScriptedUi::processEvents() {
  ++eventRounds;
  if (onProcessEvents) onProcessEvents();
  if (ended) throw ProgramEnd{exitCode};
}

namespace {

class QtUi : public Ui {
 public:
  void messageBox(std::string_view text, std::string_view title, Icon icon) override {
    QMessageBox box(toIcon(icon), QString::fromUtf8(title.data(), qsizetype(title.size())),
                    QString::fromUtf8(text.data(), qsizetype(text.size())), QMessageBox::Ok,
                    QApplication::activeWindow());
    // The pointer may be the hourglass while an operation runs; the box
    // wants the normal one.
    const bool busy = busy_;
    if (busy) QApplication::restoreOverrideCursor();
    box.exec();
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  void beep() override { QApplication::beep(); }
  void processEvents() override {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (ended_) throw ProgramEnd{exitCode_};
  }
  void pause(int ms) override {
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
  }
  void setBusyCursor(bool busy) override {
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  }
  bool ending() const override { return ended_; }

 protected:
  void requestEnd(int exitCode) override {
    if (ended_) return;
    ended_ = true;
    exitCode_ = exitCode;
    setBusyCursor(false);
    QCoreApplication::exit(exitCode);
  }

 private:
  static QMessageBox::Icon toIcon(Icon icon) {
    switch (icon) {
      case Icon::information: return QMessageBox::Information;
      case Icon::warning: return QMessageBox::Warning;
      case Icon::critical: return QMessageBox::Critical;
      case Icon::none: break;
    }
    return QMessageBox::NoIcon;
  }
  bool busy_ = false;
  bool ended_ = false;
  int exitCode_ = 0;
};

}  // namespace

std::unique_ptr<Ui> makeQtUi() { return std::make_unique<QtUi>(); }

}  // namespace korvane
