#include "console/net/webdriver_reply.h"

#include "common/error.h"
#include "common/json_parse.h"

namespace korvane {

using nlohmann::json;

namespace {
std::string firstLine(const std::string& text) {
  const auto end = text.find('\n');
  return end == std::string::npos ? text : text.substr(0, end);
}

// The text under `key` in an object, or `fallback` when there is none (or it
// is not a text: a driver's reply is not trusted to be well formed).
std::string textIn(const json& object, const char* key, const std::string& fallback) {
  if (!object.is_object()) return fallback;
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

}  // namespace

WebDriverReply readWebDriverReply(long status, std::string_view body) {
  // Real replies nest a few levels; a deep one would overflow the stack when
  // its value is copied or printed.
  auto parsed = common::parseJson<json>(body, 256);
  if (!parsed.ok || !parsed.value.is_object())
    common::raise(kAutomationError, "Automation error: the WebDriver server sent a reply that is not JSON (HTTP " +
                                        std::to_string(status) + ")");
  WebDriverReply reply;
  json value;
  if (const auto it = parsed.value.find("value"); it != parsed.value.end()) value = std::move(*it);
  if (status >= 400 || (value.is_object() && value.contains("error"))) {
    reply.failed = true;
    reply.error = textIn(value, "error", "unknown error");
    reply.message = firstLine(textIn(value, "message", std::string()));
    if (reply.message.empty()) reply.message = reply.error + " (HTTP " + std::to_string(status) + ")";
    return reply;
  }
  reply.value = std::move(value);
  return reply;
}

std::string sessionIdOf(const json& value) { return textIn(value, "sessionId", std::string()); }

bool driverReadyIn(const json& value) {
  if (!value.is_object()) return false;
  const auto it = value.find("ready");
  return it != value.end() && it->is_boolean() && it->get<bool>();
}

int readyStateOf(const json& value) {
  const std::string state = value.is_string() ? value.get<std::string>() : std::string();
  if (state == "complete") return 4;
  if (state == "interactive") return 3;
  return 1;
}

}  // namespace korvane
