#pragma once
// What the designer's tests share: one QApplication (offscreen unless the run
// names another platform, as the run under Xvfb does), a temporary folder,
// captured error reports, and readers of the grid and the form's pixels.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "apps/designer/designer_window.h"
#include "tests/support/qt_app.h"

namespace designer_test {

using designer::DesignerWindow;
using designer::HostedControl;

inline QApplication& app() { return testsupport::offscreenApp("designer_test"); }

struct DesignerTest : ::testing::Test {
  void SetUp() override {
    app();
    ASSERT_TRUE(dir.isValid());
  }
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  QTemporaryDir dir;
  QStringList reported;
  void capture(DesignerWindow& w) {
    w.setErrorReporter([this](const QString& m) { reported << m; });
  }
};

// Shows the window and makes it the active one, as a window manager would:
// shortcuts go to the active window only.
inline void activate(QWidget& w) {
  w.show();
  QApplication::setActiveWindow(&w);
  w.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
}

inline QByteArray readAll(const QString& p) {
  QFile f(p);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Paints a control now, as its view does when the event loop runs: the
// view draws the form's widgets through its scene, so repaint() waits too.
inline void paintNow(QWidget& w) { (void)w.grab(); }

inline QImage shot(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Saves a screenshot into the artefact folder, to be looked at.
inline void keepShot(QWidget& w, const QString& name) {
  const QString dir = qEnvironmentVariable("LSK_ARTEFACT_DIR", QDir::tempPath());
  QDir().mkpath(dir);
  EXPECT_TRUE(w.grab().save(dir + "/" + name + ".png"));
}

// Every value the grid shows for the control.
inline QStringList gridValues(DesignerWindow& w, HostedControl* c) {
  w.select(c);
  QStringList out;
  for (const QString& p : w.grid().propertyNames())
    if (p != "Lsize") out << p + "=" + w.grid().value(p);  // recomputed on every paint
  return out;
}

inline void editAll(DesignerWindow& w, const std::vector<std::pair<QString, QString>>& edits) {
  for (const auto& [p, v] : edits) EXPECT_TRUE(w.grid().edit(p, v)) << p.toStdString() << "=" << v.toStdString();
}

// A left-button press, move and release on `w`, at points in its own
// coordinates when the press happens (in screen pixels: at a zoom of 200%,
// 32 of them are 16 form pixels); like a real mouse, the later points stay
// where they are on the screen while `w` moves.
inline void drag(QWidget& w, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QPoint origin = w.mapToGlobal(QPoint(0, 0));
  auto send = [&](QEvent::Type t, QPoint at, Qt::MouseButtons held) {
    const QPoint global = origin + at;
    QMouseEvent e(t, QPointF(w.mapFromGlobal(global)), QPointF(global), Qt::LeftButton, held, modifiers);
    QApplication::sendEvent(&w, &e);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
  send(QEvent::MouseMove, to, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Runs `act` on the first modal dialog of type D that opens while `open`
// runs (a dialog's own event loop calls it).
template <class D>
bool onDialog(const std::function<void()>& open, const std::function<void(D&)>& act) {
  bool seen = false;
  std::function<void()> poll;
  poll = [&] {
    if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
      seen = true;
      act(*d);
      return;
    }
    QTimer::singleShot(10, poll);
  };
  QTimer::singleShot(0, poll);
  open();
  return seen;
}

}  // namespace designer_test
