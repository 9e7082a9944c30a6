#include "console/base_korv.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMoveEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <array>
#include <cmath>
#include <cstdint>

#include "common/twips.h"
#include "console/banner.h"
#include "console/error_handler.h"
#include "console/services/services.h"
#include "console/settings.h"
#include "console/ui.h"

namespace korvane {

namespace {

// Sizes and places in twips: left, top, width, height.
struct Place {
  int left, top, width, height;
};

constexpr Place kWindowSize{0, 0, 15288, 11100};

struct ButtonSpec {
  const char* name;
  Place place;
  const char* caption;
};
// TastoChiudi first: the one visible button; the rest are the service buttons.
constexpr std::array kButtons{
    ButtonSpec{"TastoChiudi", {13620, 288, 1488, 912}, "C H I U D I"},
    ButtonSpec{"TastoProva1UploadFile", {96, 10344, 2880, 420}, "Prova 1 Upload File"},
    ButtonSpec{"TastoProva1DownloadFile", {2988, 10344, 2880, 420}, "Prova 1 Download File"},
    ButtonSpec{"TastoLeggiWebPage1", {96, 9852, 2880, 420}, "LEGGI WEB PAGE 1"},
    ButtonSpec{"TastoLeggiWebPage2", {2988, 9852, 2880, 420}, "LEGGI WEB PAGE 2"},
    ButtonSpec{"TastoInviaEMail", {6420, 9852, 2256, 420}, "INVIO MAIL"},
    ButtonSpec{"TastoScaricaEMail", {8676, 9852, 2196, 420}, "RICEZIONE MAIL"},
};

struct LabelSpec {
  const char* name;
  Place place;
  const char* text;
  std::uint32_t colour;  // 0x00BBGGRR
};
constexpr std::array kLabels{
    LabelSpec{"Label3", {3327, 0, 8616, 564}, "KORVANE (Vessolario)", 0x000000C0},
    LabelSpec{"Label1", {1245, 3510, 12780, 570}, "Vessolario \u2013 Servizi Informatici", 0x00C00000},
    LabelSpec{"Label2", {1245, 4035, 13200, 570},
              "www.vessolario.example  \u2013  info@vessolario.example", 0x00C00000},
};

constexpr Place kBanner{2265, 570, 10740, 2910};
constexpr Place kTestoPonte{8328, 4644, 6588, 4704};

struct PlaceholderSpec {
  const char* name;
  Place place;
};
constexpr std::array kPlaceholders{
    PlaceholderSpec{"AccessoWebPage", {12648, 9648, 2280, 1416}},
    PlaceholderSpec{"WebBrowser1", {120, 4620, 7788, 4896}},
};

constexpr std::uint32_t kWindowColour = 0x00C0C0C0;
constexpr std::uint32_t kButtonColour = 0x00B4B4B4;

QColor fromBgr(std::uint32_t bgr) {
  return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QRect rectOf(const Place& p) { return BaseKORV::twipRect(p.left, p.top, p.width, p.height); }

// "Times New Roman" and "Arial" resolve to the metric-compatible Liberation
// faces where the originals are not installed.
QFont serifFont(double points, bool bold, bool italic) {
  QFont font;
  font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")});
  font.setPointSizeF(points);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

QFont sansFont(double points, bool bold) {
  QFont font;
  font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

}  // namespace

QRect BaseKORV::twipRect(int left, int top, int width, int height) {
  using common::twipsToPixels;
  return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

BaseKORV::BaseKORV(Ui& ui, Settings& settings, ErrorState& errors, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      ui_(ui),
      settings_(settings),
      errors_(errors) {
  setObjectName(QStringLiteral("BaseKORV"));
  build();
  // The account is there from the start: a window manager may never activate
  // the window (or not before the first click), and a click must not find
  // an empty server name.
  readFtpAccount();
  // Key preview: the window sees every key before its controls do.
  qApp->installEventFilter(this);
}

BaseKORV::~BaseKORV() = default;

void BaseKORV::build() {
  setWindowTitle(QString::fromUtf8(kCaption.data(), qsizetype(kCaption.size())));
  setFixedSize(rectOf(kWindowSize).size());
  setFont(serifFont(12, true, false));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, fromBgr(kWindowColour));
  setPalette(palette);
  setAutoFillBackground(true);

  auto* banner = new QLabel(this);
  banner->setObjectName(QStringLiteral("Image2"));
  banner->setGeometry(rectOf(kBanner));
  banner->setScaledContents(true);  // stretched to its frame
  banner->setPixmap(drawBanner(banner->size()));

  for (const auto& item : kLabels) {
    auto* label = new QLabel(QString::fromUtf8(item.text), this);
    label->setObjectName(QString::fromLatin1(item.name));
    label->setGeometry(rectOf(item.place));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(serifFont(19.8, true, true));
    QPalette lp = label->palette();
    lp.setColor(QPalette::WindowText, fromBgr(item.colour));
    label->setPalette(lp);
    label->setAutoFillBackground(false);  // transparent
  }

  const bool showServices = settings_.flag("window/show_service_buttons", false);
  const QString buttonLook = QStringLiteral(
      "QPushButton { background-color: %1; color: black; border: 2px outset #e4e4e4; }"
      "QPushButton:pressed { border-style: inset; }")
                                 .arg(fromBgr(kButtonColour).name());
  for (const auto& item : kButtons) {
    auto* button = new QPushButton(QString::fromUtf8(item.caption), this);
    const QString name = QString::fromLatin1(item.name);
    button->setObjectName(name);
    button->setGeometry(rectOf(item.place));
    button->setFont(sansFont(10.8, true));
    button->setStyleSheet(buttonLook);
    button->setFocusPolicy(Qt::NoFocus);
    if (name == QLatin1String("TastoChiudi")) {
      connect(button, &QPushButton::clicked, this, [this] {
        runGuarded(ui_, [this] { ui_.endProgram(0); });
      });
    } else {
      button->setVisible(showServices);
      connectService(button);
    }
  }

  testoPonte_ = new QTextEdit(this);
  testoPonte_->setObjectName(QStringLiteral("TestoPonte"));
  testoPonte_->setGeometry(rectOf(kTestoPonte));
  testoPonte_->setAcceptRichText(false);
  testoPonte_->hide();

  for (const auto& item : kPlaceholders) {
    auto* holder = new QWidget(this);
    holder->setObjectName(QString::fromLatin1(item.name));
    holder->setGeometry(rectOf(item.place));
    holder->setFocusPolicy(Qt::StrongFocus);
    holder->installEventFilter(this);  // WebBrowser1 hands its focus back
    holder->hide();
  }

  // The mail logon and message controls sit on the window; nothing uses them.
  for (const char* name : {"MAPISession1", "MAPIMessages1"}) {
    auto* control = new QObject(this);
    control->setObjectName(QString::fromLatin1(name));
  }
}

void BaseKORV::connectService(QPushButton* button) {
  const std::string name = button->objectName().toStdString();
  connect(button, &QPushButton::clicked, this, [this, name] {
    const ServiceHandler handler = findService(name);
    if (handler == nullptr) return;
    ServiceContext context{ui_, settings_, *this, errors_};
    runGuarded(ui_, [&] { showOutcome(ui_, handler(context)); });
  });
}

void showOutcome(Ui& ui, const Outcome& outcome) {
  if (!outcome.box.empty()) ui.messageBox(outcome.box, kProgramTitle, outcome.icon);
  if (outcome.endsProgram) ui.endProgram(1);
}

QPushButton* BaseKORV::button(std::string_view name) const {
  return findChild<QPushButton*>(QString::fromUtf8(name.data(), qsizetype(name.size())),
                                 Qt::FindDirectChildrenOnly);
}

QLabel* BaseKORV::label(std::string_view name) const {
  return findChild<QLabel*>(QString::fromUtf8(name.data(), qsizetype(name.size())),
                            Qt::FindDirectChildrenOnly);
}

QWidget* BaseKORV::placeholder(std::string_view name) const {
  const QString wanted = QString::fromUtf8(name.data(), qsizetype(name.size()));
  for (QWidget* child : findChildren<QWidget*>(wanted, Qt::FindDirectChildrenOnly))
    if (QString::fromLatin1(child->metaObject()->className()) == QLatin1String("QWidget")) return child;
  return nullptr;
}

void BaseKORV::setTestoPonteText(const QString& text) { testoPonte_->setPlainText(text); }

QString BaseKORV::testoPonteText() const { return testoPonte_->toPlainText(); }

void BaseKORV::loadFtpAccount() {
  settings_.reload();
  if (const auto& refusal = settings_.refusal()) {
    ui_.messageBox(*refusal, kProgramTitle, Icon::warning);
    ui_.endProgram(1);
  }
  readFtpAccount();
}

void BaseKORV::readFtpAccount() {
  ftp_.server = settings_.text("ftp/server");
  ftp_.user = settings_.text("ftp/user");
  ftp_.password = settings_.password("ftp");
}

void BaseKORV::centre() {
  QScreen* where = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  if (where == nullptr) return;
  const QRect area = where->availableGeometry();
  const QSize outer = frameGeometry().size();
  move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
}

bool BaseKORV::isOwnWidget(QObject* object) const {
  auto* widget = qobject_cast<QWidget*>(object);
  return widget != nullptr && widget->window() == this;
}

bool BaseKORV::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (!isOwnWidget(watched)) break;
      {
        auto* key = static_cast<QKeyEvent*>(event);
        keyDown(key->key(), key->modifiers());
      }
      return true;  // the character never reaches a control
    case QEvent::KeyRelease:
      if (!isOwnWidget(watched)) break;
      return true;
    case QEvent::ShortcutOverride:
      if (!isOwnWidget(watched)) break;
      event->accept();  // no shortcut fires either
      return true;
    case QEvent::FocusIn:
      if (watched->objectName() == QLatin1String("WebBrowser1") && isOwnWidget(watched)) {
        setFocus(Qt::OtherFocusReason);
        return true;
      }
      break;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

void BaseKORV::keyDown(int key, Qt::KeyboardModifiers modifiers) {
  shift_ = modifiers.testFlag(Qt::ShiftModifier);
  control_ = modifiers.testFlag(Qt::ControlModifier);
  alt_ = modifiers.testFlag(Qt::AltModifier);
  const bool refused = (key == Qt::Key_S && shift_ && control_) || (key == Qt::Key_P && control_);
  if (refused) runGuarded(ui_, [this] { ui_.messageBox("Tasto NON concesso!", kProgramTitle, Icon::information); });
}

void BaseKORV::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !ui_.ending())
    runGuarded(ui_, [this] { loadFtpAccount(); });
}

void BaseKORV::closeEvent(QCloseEvent* event) {
  // The window has no close box and swallows every key: only the program's
  // own end closes it.
  if (ui_.ending())
    event->accept();
  else
    event->ignore();
}

void BaseKORV::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!placed_) {
    centre();
    pinned_ = pos();
    placed_ = true;
  }
}

void BaseKORV::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // The window cannot be moved: a move the window manager makes after the
  // first placement is undone. A manager that insists (three times in a row)
  // wins, so the two never fight.
  if (!placed_ || !event->spontaneous() || pos() == pinned_) {
    corrections_ = 0;
    return;
  }
  if (++corrections_ > 3) {
    pinned_ = pos();
    corrections_ = 0;
    return;
  }
  move(pinned_);
}

}  // namespace korvane
