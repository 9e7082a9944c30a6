#pragma once
// The console's main window BaseKORV: a fixed, centred, unmovable window laid
// out in twips (1 px = 15 twips at 96 dpi) with the title label, the
// organisation's name and addresses, the banner, the close button and the
// service buttons (hidden unless window/show_service_buttons is true). Every
// key is swallowed before it reaches a control; Ctrl+Shift+S and Ctrl+P are
// answered with "Tasto NON concesso!". The FTP account is read from the
// settings when the window is made and again on each activation. A service
// button's click runs its steps (console/services/) and shows the Outcome
// they return.

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <string>
#include <string_view>

#include "console/services/services.h"

class QLabel;
class QPushButton;
class QTextEdit;

namespace korvane {

class Ui;
class Settings;
struct ErrorState;

// Shows what a service button's steps ended with: the box, under the
// program's title, then the end of the program when the outcome asks for it
// (ProgramEnd is thrown, as Ui::endProgram does).
void showOutcome(Ui& ui, const Outcome& outcome);

class BaseKORV : public QWidget, public ServiceWindow {
  Q_OBJECT

 public:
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

  // What the services use (console/services/services.h): the hidden view
  // TestoPonte, the FTP account and the service objects.
  QTextEdit& testoPonte() const override { return *testoPonte_; }
  void setTestoPonteText(const QString& text) override;
  QString testoPonteText() const override;
  const FtpAccount& ftpAccount() const override { return ftp_; }

  // Reads the settings file again and loads the FTP account from it; runs on
  // every activation. A file refused now ends the program after its box.
  void loadFtpAccount();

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
  QObject& serviceParent() override { return *this; }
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
