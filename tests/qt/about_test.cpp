// The chart's about box on the offscreen platform: places, texts and looks,
// the version line, the link colours under the mouse, the two open requests
// (captured, never launched) and the modal showing through the control.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <vector>

#include "qt/frm_about.h"
#include "chart/stelo.h"
#include "host/cairo/cairo_surface.h"
#include "qt/qt_container.h"
#include "stelo/version.h"
#include "tests/support/qt_app.h"

namespace {

using chart::about::frmAbout;

// A QApplication has to exist before the first widget is built, so the fixture calls this ahead of
// each test body.
QApplication& app() { return testsupport::offscreenApp("chart_about_test"); }

struct AboutTest : ::testing::Test {
  void SetUp() override { app(); }
};

const QColor kYellow(255, 255, 0);
const QColor kWhite(255, 255, 255);

// Reads the palette entry a QLabel draws its text with, so the tests compare colours without
// looking at rendered pixels.
QColor textColour(const QWidget* w) { return w->palette().color(QPalette::WindowText); }

// Builds the event by hand and delivers it synchronously, so its effects are in place when this
// returns. The position is in the widget's own coordinates and may lie outside it. The held
// buttons are the state after the event: a press includes its button, a release or a plain move
// has none.
void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
// Qt drops a move with no button held unless the widget has mouse tracking on, so the colour
// checks depend on tracking as well as on the handlers.
void moveOver(QWidget* w) { mouse(w, QEvent::MouseMove, w->rect().center()); }
void click(QWidget* w) {
  mouse(w, QEvent::MouseButtonPress, w->rect().center(), Qt::LeftButton);
  mouse(w, QEvent::MouseButtonRelease, w->rect().center(), Qt::LeftButton);
}

TEST_F(AboutTest, ControlsSitAtTheirTwipPlacesWithTheirTextsAndLooks) {
  QCoreApplication::setApplicationVersion("9.8.7");  // the host's version is not shown
  frmAbout box([](const QUrl&) { return true; });
  EXPECT_EQ(box.windowTitle(), "About Quorvel Chart Bar");
  EXPECT_EQ(box.size(), QSize(361, 235));  // 5415 x 3525 twips
  EXPECT_EQ(box.palette().color(QPalette::Window), QColor(0, 0, 0));
  EXPECT_TRUE(box.windowFlags() & Qt::Tool);
  EXPECT_FALSE(box.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(box.windowFlags() & Qt::WindowMinimizeButtonHint);

  const chart::Version v = chart::version();
  const QString version = QStringLiteral("Version %1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision);
  // The literal and the macro are joined at compile time, so the macro must be a string literal.
  // This ties it to the three numbers from chart::version().
  EXPECT_EQ(version, "Version " STELO_VERSION_STRING);

  struct Row {
    const char* name;
    // For example, a left edge of 12 pixels is 180 twips and a width of 337 is 5055.
    QRect place;  // twips / 15
    QString text;
    double points;
    bool bold;
    Qt::Alignment align;
  };
  const Row rows[] = {
      {"Label1", {12, 102, 337, 22}, "Quorvel BarChart", 11.25, true, Qt::AlignHCenter},
      {"Label2", {12, 126, 337, 22}, QString::fromUtf8(chart::about::kCopyright), 9.75, false, Qt::AlignHCenter},
      {"lblVersion", {12, 150, 337, 22}, version, 8.25, false, Qt::AlignHCenter},
      {"lblURL", {3, 213, 160, 16}, chart::about::kWebText, 8.25, false, Qt::AlignLeft},
      {"lblemail", {228, 213, 124, 19}, chart::about::kMailAddress, 8.25, false, Qt::AlignRight},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    QLabel* l = box.label(r.name);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->geometry(), r.place);
    EXPECT_EQ(l->text(), r.text);
    // This is the family asked for, not the one matched, so it holds on a machine without Verdana
    // too.
    EXPECT_EQ(l->font().family(), "Verdana");
    EXPECT_FALSE(QFontInfo(l->font()).family().isEmpty());  // what fontconfig found for it
    // The sizes are fractional, such as 8.25, which the integer pointSize() could not return.
    EXPECT_DOUBLE_EQ(l->font().pointSizeF(), r.points);
    EXPECT_EQ(l->font().bold(), r.bold);
    // A shared bit is enough, so a vertical alignment flag may be set as well.
    EXPECT_TRUE(l->alignment() & r.align);
    EXPECT_EQ(textColour(l), kYellow);
    EXPECT_EQ(l->palette().color(QPalette::Window), QColor(0, 0, 0));
  }
  QLabel* image = box.label("Image1");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->geometry(), QRect(189, 6, 166, 83));
  EXPECT_FALSE(image->pixmap().isNull());
  EXPECT_EQ(box.cmdClose()->geometry(), QRect(153, 177, 61, 25));
  EXPECT_EQ(box.cmdClose()->text(), "&Close");

  box.show();
  const QPoint centre = box.screen()->availableGeometry().center();
  // The distance is |dx| + |dy|, which leaves room for whole-pixel rounding: one pixel off both
  // ways gives 2 and passes, 2 and 1 gives 3 and fails.
  EXPECT_LE((box.frameGeometry().center() - centre).manhattanLength(), 2);  // centred on the screen
  const QString dir = qEnvironmentVariable("LSK_ARTEFACT_DIR", QDir::tempPath());
  // save() creates no folders, so a missing one must be made first.
  QDir().mkpath(dir);
  EXPECT_TRUE(box.grab().save(dir + "/about_box.png"));
}

TEST_F(AboutTest, LinksLightUpUnderTheMouseUntilAnotherPartOfTheBox) {
  frmAbout box([](const QUrl&) { return true; });
  box.show();
  QLabel* url = box.label("lblURL");
  QLabel* mail = box.label("lblemail");
  // Each step: where the mouse moves, then the colours of lblURL and lblemail.
  struct Step {
    const char* over;
    QColor url, mail;
  };
  // The box carries its colours from one step to the next, so the rows depend on their order.
  const Step steps[] = {
      {"lblURL", kWhite, kYellow},   {"Image1", kYellow, kYellow},     {"lblemail", kYellow, kWhite},
      {"lblURL", kWhite, kWhite},    // straight from one link to the other: both stay white
      {"cmdClose", kWhite, kWhite},  // the button has no mouse handler of its own
      {"Label2", kYellow, kYellow},  {"lblemail", kYellow, kWhite},    {"frmAbout", kYellow, kYellow},
      {"lblURL", kWhite, kYellow},   {"lblVersion", kYellow, kYellow}, {"lblemail", kYellow, kWhite},
      {"Label1", kYellow, kYellow},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.over);
    const QString name = QString::fromLatin1(s.over);
    if (name == "frmAbout")
      mouse(&box, QEvent::MouseMove, QPoint(5, 50));  // the window itself, clear of every control
    else if (name == "cmdClose")
      moveOver(box.cmdClose());
    else
      moveOver(box.label(s.over));
    EXPECT_EQ(textColour(url), s.url);
    EXPECT_EQ(textColour(mail), s.mail);
  }
}

TEST_F(AboutTest, LinkClicksAskTheSystemToOpenTheWebSiteAndANewMail) {
  std::vector<QUrl> requests;
  bool succeed = true;
  // succeed is captured by reference, so changing it later alters what the box already built gets
  // back.
  frmAbout box([&](const QUrl& u) {
    requests.push_back(u);
    return succeed;
  });
  box.show();
  click(box.label("lblURL"));
  click(box.label("lblemail"));
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0], QUrl("https://www.quorvel.example/"));
  EXPECT_EQ(requests[1], QUrl("mailto:info@quorvel.example"));
  EXPECT_EQ(requests[1].scheme(), "mailto");

  // A failed open is ignored: the box stays open and answers the next click.
  succeed = false;
  click(box.label("lblURL"));
  EXPECT_TRUE(box.isVisible());
  // The request is recorded before the opener reports failure, so the failed one counts as the
  // third.
  EXPECT_EQ(requests.size(), 3u);

  // A press that ends off the link is no click; other labels open nothing.
  mouse(box.label("lblURL"), QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton);
  // The label is 160 pixels wide, so x = 400 is well outside it.
  mouse(box.label("lblURL"), QEvent::MouseButtonRelease, QPoint(400, 2), Qt::LeftButton);
  click(box.label("Label1"));
  EXPECT_EQ(requests.size(), 3u);
}

TEST_F(AboutTest, AboutShowsTheBoxModallyAndReturnsWhenCmdCloseIsClicked) {
  host::CairoSurface self(486, 266), graph(1, 1), legend(1, 1);
  host::qt::QtContainer container;
  std::vector<QUrl> requests;
  container.setAboutHandler([&](std::string_view cls) {
    EXPECT_EQ(cls, "Stelo");
    // Blocks until the box closes, so the handler returns to the control only after that.
    chart::about::showAbout(nullptr, [&](const QUrl& u) {
      requests.push_back(u);
      return true;
    });
    return true;
  });
  chart::Stelo control(self, graph, legend, container);

  bool wasModal = false;
  QString shownVersion;
  // Queued before About() because that call blocks; the box's own event loop then runs it. Without
  // it nothing would close the box.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<frmAbout*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    // Noted while the box is still open and checked after About() returns. The flag starts false,
    // so a timer that never fired fails the test.
    wasModal = box->isModal() && box->isVisible();
    shownVersion = box->label("lblVersion")->text();
    click(box->label("lblemail"));
    box->cmdClose()->click();
  });
  control.About();  // returns once the box is closed
  EXPECT_TRUE(wasModal);
  EXPECT_EQ(shownVersion, chart::about::versionText());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].toString(), "mailto:info@quorvel.example");
}

}  // namespace
