#pragma once
// Registry of the service buttons' click handlers. A service unit
// (console/ftp*.cpp, mail_send*, mail_receive*, web_page*) registers its
// handler by the button's name at static-initialisation time:
//
//   KORVANE_SERVICE(TastoInviaEMail, inviaEMail);   // void inviaEMail(ServiceContext&)
//
// and the window connects each service button's click to the handler found
// here (a button with no handler does nothing). The handler runs on the UI
// thread inside runGuarded (console/ui.h): a common::RuntimeError escaping it
// is shown as the run-time error box ("Run-time error 'N':" and the
// description) and the program ends, which is how an operation that arms no
// error handler fails. Ui::endProgram() may be called from anywhere inside it.
//
// What the window offers the services (see console/base_korv.h):
// - window.ftpAccount(): ServerFtp / UtenteFtp / PasswordFtp as loaded from
//   the settings on the window's last activation.
// - window.setTestoPonteText() / testoPonteText() / testoPonte(): the hidden
//   rich-text view TestoPonte.
// - window.serviceObject<T>("GestioneMail"), serviceObject<T>("AccessoWebPage"):
//   the socket control and the embedded browser are created by the service
//   that uses them, on first use, as children of the window (so they live as
//   long as the window and are found again by name on the next click). T must
//   be constructible from a QObject* parent (QTcpSocket, QWebEnginePage). A
//   widget created this way must be kept hidden and placed with
//   twipRect(); no operation makes a hidden control visible.
// - window.placeholder("AccessoWebPage") etc.: the empty hidden widgets that
//   mark where the layout puts the browser controls.
//
// Module values shared with the error handler (CodicePosizione,
// ArrestoSuErrore) are in context.errors.

#include <string_view>
#include <vector>

namespace korvane {

class Ui;
class Settings;
class BaseKORV;
struct ErrorState;

struct ServiceContext {
  Ui& ui;
  Settings& settings;
  BaseKORV& window;
  ErrorState& errors;
};

using ServiceHandler = void (*)(ServiceContext&);

// Registers the click handler of a service button; returns true (so it can
// initialise a static). A second registration for the same button replaces
// the first.
bool registerService(std::string_view button, ServiceHandler handler);
// The handler of a button, or nullptr.
ServiceHandler findService(std::string_view button);
// The names of the buttons that have a handler, in name order.
std::vector<std::string_view> registeredServices();

}  // namespace korvane

#define KORVANE_SERVICE_CAT2(a, b) a##b
#define KORVANE_SERVICE_CAT(a, b) KORVANE_SERVICE_CAT2(a, b)
// Registers `handler` (void(ServiceContext&)) as the click handler of the
// window button `button` (an identifier such as TastoInviaEMail).
#define KORVANE_SERVICE(button, handler)                                                  \
  [[maybe_unused]] static const bool KORVANE_SERVICE_CAT(korvaneService_, button) = \
      ::korvane::registerService(#button, handler)
