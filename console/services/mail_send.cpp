#include "console/services/mail_send.h"

#include "console/net/smtp.h"
#include "console/services/services.h"
#include "console/settings.h"
#include "console/ui.h"

namespace korvane {

Outcome inviaEMail(Ui& ui, const Settings& settings) {
  const std::string user = settings.text("smtp/user");
  const long long port = settings.integer("smtp/port", kMailPort);
  {
    // 1-2. The transport configuration, field by field, then committed.
    mail::Configuration configuration;
    configuration.setField("sendusing", std::int32_t{2});
    configuration.setField("smtpserver", settings.text("smtp/server"));
    configuration.setField("sendusername", user);
    configuration.setField("sendpassword", settings.password("smtp"));
    configuration.setField("smtpauthenticate", std::int32_t{1});
    configuration.setField("smtpserverport",
                           static_cast<std::int32_t>(port >= 0 && port <= 65535 ? port : -1));
    configuration.setField("smtpusessl", true);
    configuration.setCaFile(settings.text("smtp/ca_file"));
    configuration.update();

    // 3-4. The message.
    mail::Message message;
    message.setConfiguration(configuration);
    message.setSubject(std::string(kMailSubject));
    message.setFrom(user);
    message.setTo(settings.text("smtp/recipient"));
    message.setTextBody(std::string(kMailBody));

    // 5. The send is one blocking call: the window takes no input until it
    // returns, but keeps painting, with the hourglass.
    ui.setBusyCursor(true);
    struct NormalPointer {
      Ui& ui;
      ~NormalPointer() { ui.setBusyCursor(false); }
    } normal{ui};
    ui.runBlocking([&message] { message.send(); });
  }  // 6. Message and configuration are released here.

  // 7. Only after the server has taken the message.
  return notice(std::string(kMailSentText));
}

Outcome tastoInviaEMail(ServiceContext& context) { return inviaEMail(context.ui, context.settings); }

}  // namespace korvane
