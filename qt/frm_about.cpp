/*
 * Builds and runs a modal about box whose two links change colour under the mouse and open through
 * an injected callable. The constructor lays out the fixed window from twips tables, draws the
 * logo and installs the dialog as event filter on its labels. From then on the filter handles
 * moves and clicks over the labels, while moves over bare window area reach the dialog's own move
 * handler. Both paths set link colours, and the current colour lives only in each link's palette.
 * A left press is remembered until the release, which decides whether the opener is called.
 */
#include "qt/frm_about.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <cmath>

#include "chart/stelo.h"
#include "common/twips.h"

namespace chart::about {

namespace {

// Places in twips: left, top, width, height.
struct Place {
  int left, top, width, height;
};

// At 15 twips to the pixel the window is 361 by 235 pixels and the logo 166 by 83.
constexpr Place kFormSize{0, 0, 5415, 3525};
constexpr Place kImage1{2835, 90, 2490, 1245};
constexpr Place kCmdClose{2295, 2655, 915, 375};

struct LabelLook {
  const char* name;
  Place place;
  double points;
  bool bold;
  Qt::Alignment align;
};
// Row order matters: build() pairs each row with the entry of its texts array at the same index,
// so the third row, lblVersion, gets versionText(). The names become object names, which label()
// searches for.
constexpr LabelLook kLabels[] = {
    {"Label1", {180, 1530, 5055, 330}, 11.25, true, Qt::AlignHCenter},
    {"Label2", {180, 1890, 5055, 330}, 9.75, false, Qt::AlignHCenter},
    {"lblVersion", {180, 2250, 5055, 330}, 8.25, false, Qt::AlignHCenter},
    {"lblURL", {45, 3195, 2400, 240}, 8.25, false, Qt::AlignLeft},
    {"lblemail", {3420, 3195, 1860, 285}, 8.25, false, Qt::AlignRight},
};

constexpr unsigned kBlack = 0x00000000;

QRect rectOf(const Place& p) {
  using common::twipsToPixels;
  return QRect(twipsToPixels(p.left), twipsToPixels(p.top), twipsToPixels(p.width), twipsToPixels(p.height));
}

// The lowest byte is red, so 0x0000FFFF gives red 255, green 255, blue 0, which is yellow.
QColor fromBgr(unsigned bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// "Verdana" by name: where it is not installed, fontconfig picks its nearest
// sans face.
QFont verdana(double points, bool bold) {
  QFont font(QStringLiteral("Verdana"));
  // The floating-point setter keeps fractional sizes such as 11.25 and 8.25.
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

// Inverse of fromBgr for the text colour, letting eventFilter pass a link's present colour back
// unchanged while it lights the other one.
unsigned colourOf(const QLabel* label) {
  const QColor c = label->palette().color(QPalette::WindowText);
  return static_cast<unsigned>(c.blue()) << 16 | static_cast<unsigned>(c.green()) << 8 | static_cast<unsigned>(c.red());
}

void setColours(QWidget* w, unsigned text, unsigned back) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, fromBgr(text));
  p.setColor(QPalette::Window, fromBgr(back));
  w->setPalette(p);
  // A child widget does not paint its palette's Window colour by default; without this the back
  // colour would not be filled in.
  w->setAutoFillBackground(true);
}

}  // namespace

UrlOpener systemOpener() {
  return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

QString versionText() {
  const Version v = chart::version();
  return QStringLiteral("Version %1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision);
}

QPixmap drawLogo(QSize size) {
  QPixmap pm(size);
  pm.fill(Qt::black);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const double w = size.width(), h = size.height();
  const QColor yellow = fromBgr(kYellow);

  // Left half: three rising bars on an axis.
  const QRectF plot(w * 0.06, h * 0.12, w * 0.46, h * 0.74);
  const QColor bars[] = {QColor(0xE0, 0x40, 0x30), QColor(0x30, 0xB0, 0x50), QColor(0x30, 0x70, 0xE0)};
  const double heights[] = {0.45, 0.7, 0.95};
  const double bw = plot.width() / 3.0;
  for (int i = 0; i < 3; ++i) {
    // Heights are fractions of the plot, and y grows downwards, so each bar starts at bottom minus
    // its height. It fills 70% of its third, with 15% free on either side.
    const double bh = plot.height() * heights[i];
    p.fillRect(QRectF(plot.left() + bw * i + bw * 0.15, plot.bottom() - bh, bw * 0.7, bh), bars[i]);
  }
  p.setPen(QPen(yellow, 2));
  p.drawLine(QPointF(plot.left(), plot.top()), QPointF(plot.left(), plot.bottom()));
  p.drawLine(QPointF(plot.left(), plot.bottom()), QPointF(plot.right(), plot.bottom()));

  // Right half: a pie with one wedge pulled out.
  const double d = std::min(w * 0.38, h * 0.78);
  const QRectF pie(w * 0.58, (h - d) / 2, d, d);
  // Degrees, summing to 360 so the wedges close the circle. drawPie takes sixteenths of a degree,
  // counter-clockwise from three o'clock, so starting at 90 means twelve o'clock.
  const int spans[] = {150, 120, 90};
  int start = 90;
  for (int i = 0; i < 3; ++i) {
    QRectF r = pie;
    // The last wedge runs from 360 to 450 degrees, the upper right quarter, so moving it right and
    // up pulls it away from the centre.
    if (i == 2) r.translate(d * 0.06, -d * 0.04);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(bars[i]);
    p.drawPie(r, start * 16, spans[i] * 16);
    start += spans[i];
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(yellow, 1.5));
  p.drawEllipse(pie.adjusted(-2, -2, 2, 2));
  return pm;
}

// CustomizeWindowHint drops the default title bar buttons, so just the title and the close button
// asked for here are requested.
frmAbout::frmAbout(UrlOpener opener, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      opener_(std::move(opener)) {
  setObjectName(QStringLiteral("frmAbout"));
  build();
}

frmAbout::~frmAbout() = default;

void frmAbout::build() {
  setWindowTitle(QStringLiteral("About Quorvel Chart Bar"));
  setFixedSize(rectOf(kFormSize).size());
  setColours(this, kYellow, kBlack);
  // Without tracking, Qt delivers moves only while a button is held, and hovering would not change
  // the link colours. The labels need it set separately.
  setMouseTracking(true);
  setModal(true);

  auto* image = new QLabel(this);
  image->setObjectName(QStringLiteral("Image1"));
  image->setGeometry(rectOf(kImage1));
  // The logo is drawn at the label's size, so the geometry has to be set first.
  image->setPixmap(drawLogo(image->size()));
  image->setMouseTracking(true);
  image->installEventFilter(this);

  const QString texts[] = {QStringLiteral("Quorvel BarChart"), QString::fromUtf8(kCopyright), versionText(),
                           QString::fromLatin1(kWebText), QString::fromLatin1(kMailAddress)};
  int i = 0;
  for (const auto& look : kLabels) {
    auto* label = new QLabel(texts[i++], this);
    label->setObjectName(QString::fromLatin1(look.name));
    label->setGeometry(rectOf(look.place));
    label->setAlignment(look.align | Qt::AlignTop);
    label->setFont(verdana(look.points, look.bold));
    setColours(label, kYellow, kBlack);
    label->setMouseTracking(true);
    label->installEventFilter(this);
  }
  // The lookup goes by object name, so it has to follow the loop that names the labels.
  lblURL_ = label("lblURL");
  lblemail_ = label("lblemail");
  for (QLabel* link : {lblURL_, lblemail_}) link->setCursor(Qt::PointingHandCursor);

  cmdClose_ = new QPushButton(QStringLiteral("&Close"), this);
  cmdClose_->setObjectName(QStringLiteral("cmdClose"));
  cmdClose_->setGeometry(rectOf(kCmdClose));
  // Keeps Enter from pressing the button through QDialog's auto-default handling; Alt+C, from the
  // ampersand, still does.
  cmdClose_->setAutoDefault(false);
  connect(cmdClose_, &QPushButton::clicked, this, &QDialog::accept);
}

// Returns null when no direct child QLabel has that name; "cmdClose" gives null too, being a push
// button.
QLabel* frmAbout::label(const char* name) const {
  return findChild<QLabel*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void frmAbout::setLinkColours(unsigned url, unsigned mail) {
  for (auto [link, colour] : {std::pair{lblURL_, url}, std::pair{lblemail_, mail}}) {
    // Changes a copy of the link's own palette, so its black background stays.
    QPalette p = link->palette();
    p.setColor(QPalette::WindowText, fromBgr(colour));
    link->setPalette(p);
  }
}

void frmAbout::openLink(const QUrl& url) {
  // The result is not used: a failed open leaves the box as it is.
  if (opener_) (void)opener_(url);
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove) {
    // Only a link lights up; the picture and the other labels put both links
    // back to yellow. Passing from one link straight to the other leaves both
    // white.
    if (watched == lblURL_)
      setLinkColours(kWhite, colourOf(lblemail_));
    else if (watched == lblemail_)
      setLinkColours(colourOf(lblURL_), kWhite);
    else
      setLinkColours(kYellow, kYellow);
    // Consumes the move, so it reaches neither the label nor the dialog's mouseMoveEvent.
    return true;
  }
  if (watched == lblURL_ || watched == lblemail_) {
    auto* link = static_cast<QLabel*>(watched);
    if (event->type() == QEvent::MouseButtonPress) {
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) pressed_ = link;
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
      const auto* me = static_cast<QMouseEvent*>(event);
      // Qt keeps sending mouse events to the widget that was pressed, so a release can arrive with
      // the pointer elsewhere. Pressing lblURL, dragging off it and letting go fails the rect test
      // and opens nothing.
      const bool click = me->button() == Qt::LeftButton && pressed_ == link && link->rect().contains(me->position().toPoint());
      // Cleared on release of any button, so letting go of the right button while the left is held
      // cancels the pending click.
      pressed_ = nullptr;
      if (click) {
        if (link == lblURL_)
          openLink(QUrl(QString::fromLatin1(kWebAddress)));
        else
          openLink(QUrl(QStringLiteral("mailto:") + QString::fromLatin1(kMailAddress)));
      }
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void frmAbout::mouseMoveEvent(QMouseEvent* event) {
  // Moves over the window itself; those over a control that has no handler
  // of its own (cmdClose) arrive here too and change nothing.
  if (!childAt(event->position().toPoint())) setLinkColours(kYellow, kYellow);
  QDialog::mouseMoveEvent(event);
}

void frmAbout::showEvent(QShowEvent* event) {
  // Centred on the screen.
  if (const QScreen* s = screen()) {
    // move() places the window's outer frame, so the frame rectangle is centred rather than the
    // client area. The available geometry leaves out space reserved for task bars.
    QRect frame = frameGeometry();
    frame.moveCenter(s->availableGeometry().center());
    move(frame.topLeft());
  }
  QDialog::showEvent(event);
}

void showAbout(QWidget* parent, UrlOpener opener) {
  frmAbout box(std::move(opener), parent);
  // Blocks in a nested event loop until the box closes; the dialog's result is dropped, so Close
  // and Escape are alike to the caller.
  box.exec();
}

}  // namespace chart::about
