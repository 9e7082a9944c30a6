#include "console/services.h"

#include <map>
#include <string>

namespace korvane {

namespace {
// Built on first use, so registrations from other units' static
// initialisers never meet an unconstructed map.
std::map<std::string, ServiceHandler, std::less<>>& registry() {
  static std::map<std::string, ServiceHandler, std::less<>> handlers;
  return handlers;
}
}  // namespace

bool registerService(std::string_view button, ServiceHandler handler) {
  registry().insert_or_assign(std::string(button), handler);
  return true;
}

ServiceHandler findService(std::string_view button) {
  const auto& handlers = registry();
  const auto found = handlers.find(button);
  return found == handlers.end() ? nullptr : found->second;
}

std::vector<std::string_view> registeredServices() {
  std::vector<std::string_view> names;
  for (const auto& entry : registry()) names.emplace_back(entry.first);
  return names;
}

}  // namespace korvane
