#pragma once
// The chart control's about box, frmAbout: the product's name, the library's
// own version, the copyright line, and two links (the web site and a new mail)
// that light up under the mouse and open with the system's default handlers.
// Laid out in twips (1 px = 15 twips at 96 dpi) on a black, fixed tool window.
//
// The opener is injectable, so a test captures the two open requests instead
// of starting a browser or a mail program.

#include <QDialog>
#include <QPixmap>
#include <QSize>
#include <QUrl>
#include <functional>
#include "qt/export.h"

class QLabel;
class QPushButton;

namespace chart::about {

// Asks the system to open a URL; the result tells whether it could. The box
// does not use the result: a failed open leaves it as it is.
using UrlOpener = std::function<bool(const QUrl&)>;
// QDesktopServices::openUrl.
STELO_QT_API UrlOpener systemOpener();

// Our own addresses, shown on the links and opened by them.
inline constexpr const char* kWebText = "www.quorvel.example";
inline constexpr const char* kWebAddress = "https://www.quorvel.example/";
inline constexpr const char* kMailAddress = "info@quorvel.example";
inline constexpr const char* kCopyright = "\u00A9 2026 Quorvel Chart developers";

// Link colours (0x00BBGGRR as the control names colours): yellow at rest,
// white under the mouse.
inline constexpr unsigned kYellow = 0x0000FFFF;
inline constexpr unsigned kWhite = 0x00FFFFFF;

// "Version 1.0.0": the chart library's major, minor and revision numbers.
STELO_QT_API QString versionText();

// The product logo, drawn for the given size.
STELO_QT_API QPixmap drawLogo(QSize size);

class STELO_QT_API frmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit frmAbout(UrlOpener opener = systemOpener(), QWidget* parent = nullptr);
  ~frmAbout() override;

  // The box's controls by name: Image1, Label1, Label2, lblVersion, lblURL,
  // lblemail (labels; Image1 shows the logo) and cmdClose.
  QLabel* label(const char* name) const;
  QPushButton* cmdClose() const { return cmdClose_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  void setLinkColours(unsigned url, unsigned mail);
  void openLink(const QUrl& url);

  UrlOpener opener_;
  QLabel* lblURL_ = nullptr;
  QLabel* lblemail_ = nullptr;
  QPushButton* cmdClose_ = nullptr;
  QLabel* pressed_ = nullptr;  // link under a left press, clicked on release over it
};

// Shows a new frmAbout modally and returns when it is closed.
STELO_QT_API void showAbout(QWidget* parent = nullptr, UrlOpener opener = systemOpener());

}  // namespace chart::about
