#include "console/ui.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

#include "common/error.h"
#include "console/error_handler.h"

namespace korvane {

std::string unhandledErrorText(int number, std::string_view description) {
  return "Run-time error '" + std::to_string(number) + "':\n\n" + std::string(description);
}

bool runGuarded(Ui& ui, const std::function<void()>& body) {
  Failure failure;
  try {
    body();
    return !ui.ending();
  } catch (const ProgramEnd&) {
    return false;
  } catch (const std::exception&) {
    failure = failureOf(std::current_exception());
  } catch (...) {  // nothing may escape into the toolkit's event loop
    failure = {51, std::string(common::errorDescription(51))};
  }
  try {
    ui.messageBox(unhandledErrorText(failure.number, failure.description), kProgramTitle, Icon::critical);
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

// While a blocking call runs, lets through what repaints the window and
// holds back what would run the console's handlers: input that Qt delivers
// directly (the event dispatcher itself already defers the window system's
// input) is dropped, and activation changes are kept to be delivered again
// once the call has returned.
class HoldBack : public QObject {
 public:
  HoldBack() { qApp->installEventFilter(this); }
  ~HoldBack() override {
    qApp->removeEventFilter(this);
    for (const QPointer<QObject>& target : activations_)
      if (target) QCoreApplication::postEvent(target, new QEvent(QEvent::ActivationChange));
  }
  HoldBack(const HoldBack&) = delete;
  HoldBack& operator=(const HoldBack&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ActivationChange:
        if (std::find(activations_.begin(), activations_.end(), watched) == activations_.end())
          activations_.emplace_back(watched);
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TabletPress:
      case QEvent::TabletRelease:
      case QEvent::TabletMove: return true;
      default: return false;
    }
  }

 private:
  std::vector<QPointer<QObject>> activations_;
};

class QtUi : public Ui {
 public:
  void messageBox(std::string_view text, std::string_view title, Icon icon) override {
    // The console's texts break lines with a carriage return alone.
    QString shown = QString::fromUtf8(text.data(), qsizetype(text.size()));
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(toIcon(icon), QString::fromUtf8(title.data(), qsizetype(title.size())), shown,
                    QMessageBox::Ok, QApplication::activeWindow());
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
  void processEventsFor(int ms) override {
    if (ended_) throw ProgramEnd{exitCode_};
    QEventLoop loop;
    QTimer::singleShot(std::max(ms, 0), &loop, &QEventLoop::quit);
    loop.exec();  // QCoreApplication::exit() ends this loop too
    if (ended_) throw ProgramEnd{exitCode_};
  }
  void waitForEvents(int ms) override {
    if (ended_) throw ProgramEnd{exitCode_};
    // The timer's expiry is an event of its own: the wait ends by then even
    // when nothing else happens.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(std::max(ms, 0));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (ended_) throw ProgramEnd{exitCode_};
  }
  void pause(int ms) override {
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
  }
  void runBlocking(const std::function<void()>& work) override {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    std::thread worker([&] {
      try {
        work();
      } catch (...) {
        failure = std::current_exception();
      }
      done.store(true, std::memory_order_release);
      if (dispatcher != nullptr) dispatcher->wakeUp();
    });
    {
      HoldBack hold;
      // Paints, timers and posted events only; the loop ends when the work
      // has, whatever the events ask for (even the end of the program, which
      // the caller sees once the call has returned).
      while (!done.load(std::memory_order_acquire)) {
        if (dispatcher == nullptr) {
          QThread::msleep(10);
          continue;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::ExcludeSocketNotifiers);
      }
    }
    worker.join();
    if (failure) std::rethrow_exception(failure);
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
