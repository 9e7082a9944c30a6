#pragma once
// The console's main window BaseKORV: a fixed, centred, unmovable window laid
// out in twips (1 px = 15 twips at 96 dpi) with the title label, the
// organisation's name and addresses, the banner, the close button and the
// service buttons (hidden unless window/show_service_buttons is true). Every
// key is swallowed before it reaches a control; Ctrl+Shift+S and Ctrl+P are
// answered with "Tasto NON concesso!". The FTP account is read from the
// settings when the window is made and again on each activation.

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <string>
#include <string_view>

class QLabel;
class QPushButton;
class QTextEdit;

namespace korvane {

class Ui;
class Settings;
struct ErrorState;

// The FTP account (ServerFtp, UtenteFtp, PasswordFtp) as the window loads it.
struct FtpAccount {
  std::string server;
  std::string user;
  std::string password;
};

class BaseKORV : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTwipsPerPixel = 15;
  static constexpr std::string_view kCaption = "KORVANE (Vessolario)";

  BaseKORV(Ui& ui, Settings& settings, ErrorState& errors, QWidget* parent = nullptr);
  ~BaseKORV() override;

  // A rectangle in twips (left, top, width, height) as window pixels.
  static QRect twipRect(int left, int top, int width, int height);

  // The window's controls by name (TastoChiudi, TastoInviaEMail, Label1, ...);
  // nullptr for an unknown name.
  QPushButton* button(std::string_view name) const;
  QLabel* label(std::string_view name) const;
  // The empty hidden widgets standing for the browser controls
  // (AccessoWebPage, WebBrowser1) at their places in the layout.
  QWidget* placeholder(std::string_view name) const;

  // The hidden rich-text view TestoPonte. Its text is held as plain text;
  // line ends (CR LF, CR, LF) read back as LF, so positions searched in
  // testoPonteText() are positions in the text as the view holds it.
  QTextEdit& testoPonte() const { return *testoPonte_; }
  void setTestoPonteText(const QString& text);
  QString testoPonteText() const;

  const FtpAccount& ftpAccount() const { return ftp_; }

  // Reads the settings file again and loads the FTP account from it; runs on
  // every activation. A file refused now ends the program after its box.
  void loadFtpAccount();

  // A child object of the window made for a service, created on first use
  // with the window as its parent and found again by name afterwards.
  template <class T>
  T& serviceObject(const QString& name) {
    // findChild matches by meta-object: without Q_OBJECT a class would match
    // any child of a base class with that name, such as a placeholder widget.
    static_assert(QtPrivate::HasQ_OBJECT_Macro<T>::Value, "service objects must declare Q_OBJECT");
    if (auto* existing = findChild<T*>(name, Qt::FindDirectChildrenOnly)) return *existing;
    auto* made = new T(this);
    made->setObjectName(name);
    return *made;
  }

  // Key-state flags recorded by the last key down (shift, control, alt).
  bool shiftHeld() const { return shift_; }
  bool controlHeld() const { return control_; }
  bool altHeld() const { return alt_; }

  Ui& ui() const { return ui_; }
  Settings& settings() const { return settings_; }
  ErrorState& errors() const { return errors_; }

  // Moves the window to the centre of its screen (first show).
  void centre();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  // The FTP account from the settings as they were last read.
  void readFtpAccount();
  void connectService(QPushButton* button);
  // Key down: records the flags and refuses the two combinations.
  void keyDown(int key, Qt::KeyboardModifiers modifiers);
  bool isOwnWidget(QObject* object) const;

  Ui& ui_;
  Settings& settings_;
  ErrorState& errors_;
  FtpAccount ftp_;
  QTextEdit* testoPonte_ = nullptr;
  QPoint pinned_;
  bool placed_ = false;
  int corrections_ = 0;
  bool shift_ = false;
  bool control_ = false;
  bool alt_ = false;
};

}  // namespace korvane
