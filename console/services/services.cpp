/*
 * Maps a button's name to the function its click runs: a constant table seeds one process-wide map
 * on first use, and lookup, replacement and listing all go through that map.
 */
#include "console/services/services.h"

#include <array>
#include <map>
#include <string>

#include "console/services/ftp.h"
#include "console/services/mail_receive.h"
#include "console/services/mail_send.h"
#include "console/services/web_page.h"

namespace korvane {

namespace {

struct ButtonService {
  std::string_view button;
  ServiceHandler handler;
};

// Each service button of the window and the steps its click runs.
constexpr std::array kButtons{
    ButtonService{"TastoInviaEMail", tastoInviaEMail},
    ButtonService{"TastoLeggiWebPage1", leggiWebPage1},
    ButtonService{"TastoLeggiWebPage2", leggiWebPage2},
    ButtonService{"TastoProva1DownloadFile", tastoProva1DownloadFile},
    ButtonService{"TastoProva1UploadFile", tastoProva1UploadFile},
    ButtonService{"TastoScaricaEMail", scaricaEMail},
};

// Filled on the first call from a compile-time table, so even a registration made during static
// initialisation finds the built-in entries present and replaces them.
std::map<std::string, ServiceHandler, std::less<>>& registry() {
  static std::map<std::string, ServiceHandler, std::less<>> handlers = [] {
    std::map<std::string, ServiceHandler, std::less<>> table;
    for (const ButtonService& entry : kButtons) table.emplace(entry.button, entry.handler);
    return table;
  }();
  return handlers;
}

}  // namespace

bool registerService(std::string_view button, ServiceHandler handler) {
  registry().insert_or_assign(std::string(button), handler);
  return true;
}

ServiceHandler findService(std::string_view button) {
  const auto& handlers = registry();
  // The map's std::less<> lets a string_view be searched without building a std::string.
  const auto found = handlers.find(button);
  return found == handlers.end() ? nullptr : found->second;
}

std::vector<std::string_view> registeredServices() {
  std::vector<std::string_view> names;
  // The views point into the map's own keys, which stay put because entries are never erased and
  // replacing a handler keeps its key.
  for (const auto& entry : registry()) names.emplace_back(entry.first);
  return names;
}

}  // namespace korvane
