#pragma once
// The service buttons' steps, found by the button's name. The window connects
// each service button's click to the handler found here (a button with no
// handler does nothing), runs it on the UI thread inside runGuarded
// (console/ui.h) and shows the Outcome it returns: the box the steps end
// with, and the end of the program when a failure asks for it. A
// common::RuntimeError escaping a handler is shown as the run-time error box
// ("Run-time error 'N':" and the description) and the program ends, which is
// how an operation that arms no error handler fails.
//
// The services know the window only through ServiceWindow, what it offers
// them; module values shared with the error handler (CodicePosizione,
// ArrestoSuErrore) are in context.errors.

#include <QObject>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "console/ui.h"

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

// What the window offers the services.
class ServiceWindow {
 public:
  // ServerFtp / UtenteFtp / PasswordFtp as loaded from the settings on the
  // window's last activation.
  virtual const FtpAccount& ftpAccount() const = 0;

  // The hidden rich-text view TestoPonte. Its text is held as plain text;
  // line ends (CR LF, CR, LF) read back as LF, so positions searched in
  // testoPonteText() are positions in the text as the view holds it.
  virtual QTextEdit& testoPonte() const = 0;
  virtual void setTestoPonteText(const QString& text) = 0;
  virtual QString testoPonteText() const = 0;

  // A child object of the window made for a service (the socket control
  // GestioneMail, the embedded browser AccessoWebPage), created on first use
  // with the window as its parent, so it lives as long as the window and is
  // found again by name on the next click. T must be constructible from a
  // QObject* parent. A widget made this way stays hidden: no operation makes
  // a hidden control visible.
  template <class T>
  T& serviceObject(const QString& name) {
    // findChild matches by meta-object: without Q_OBJECT a class would match
    // any child of a base class with that name, such as a placeholder widget.
    static_assert(QtPrivate::HasQ_OBJECT_Macro<T>::Value, "service objects must declare Q_OBJECT");
    QObject& parent = serviceParent();
    if (auto* existing = parent.findChild<T*>(name, Qt::FindDirectChildrenOnly)) return *existing;
    auto* made = new T(&parent);
    made->setObjectName(name);
    return *made;
  }

 protected:
  ~ServiceWindow() = default;
  // The parent of the service objects: the window itself.
  virtual QObject& serviceParent() = 0;
};

struct ServiceContext {
  Ui& ui;
  Settings& settings;
  ServiceWindow& window;
  ErrorState& errors;
};

// What a button's steps end with, for the window to show: the text of a box
// titled with the program's title (no box when it is empty) and its icon,
// and whether the program ends once the box is closed.
struct [[nodiscard]] Outcome {
  std::string box;
  Icon icon = Icon::none;
  bool endsProgram = false;
};

// A box with no icon (a confirmation, a report), then the program goes on.
inline Outcome notice(std::string text) { return {std::move(text), Icon::none, false}; }
// A warning box, then the program goes on.
inline Outcome warning(std::string text) { return {std::move(text), Icon::warning, false}; }
// A warning box, then the program ends (exit status 1).
inline Outcome fatalWarning(std::string text) { return {std::move(text), Icon::warning, true}; }

using ServiceHandler = Outcome (*)(ServiceContext&);

// The handler of a button, or nullptr.
ServiceHandler findService(std::string_view button);
// Replaces the handler of a button (a test's own, for example); returns true.
bool registerService(std::string_view button, ServiceHandler handler);
// The names of the buttons that have a handler, in name order.
std::vector<std::string_view> registeredServices();

}  // namespace korvane
