#pragma once
// The test mail button TastoInviaEMail: configures the transport from the
// settings (smtp/server, smtp/port, smtp/user, smtp/password or
// KORVANE_SMTP_PASSWORD, smtp/recipient, smtp/ca_file), sends one fixed
// message over SMTP with TLS from the first byte and returns the
// confirmation "E-Mail Inviata!!!" for the window to show. It arms no error
// handler: a failure escapes as
// common::RuntimeError, which the window's guard shows with its number and
// description before the program ends.

#include <string_view>

#include "console/services/services.h"

namespace korvane {

inline constexpr std::string_view kMailSubject = "Prova Invio E-Mail";
inline constexpr std::string_view kMailBody = "Prova Invio E-Mail";
inline constexpr std::string_view kMailSentText = "E-Mail Inviata!!!";
// The port of SMTP with TLS from the first byte, unless smtp/port names another.
inline constexpr int kMailPort = 465;

// The click: the button's steps, with the account and addresses from
// `settings`; the confirmation comes only once the server took the message.
Outcome inviaEMail(Ui& ui, const Settings& settings);
Outcome tastoInviaEMail(ServiceContext& context);

}  // namespace korvane
