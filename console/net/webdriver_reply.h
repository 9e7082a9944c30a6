#pragma once
// What one WebDriver reply says, read apart from the HTTP transport that
// carried it (so it can be tested and fuzzed without a driver): the reply's
// HTTP status and body in, the command's value or its error out.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace korvane {

// Error numbers of the classic automation failures.
inline constexpr int kCannotCreateObject = 429;
inline constexpr int kAutomationError = 440;

struct WebDriverReply {
  bool failed = false;  // an error reply: HTTP 400 and above, or value.error
  std::string error;    // value.error ("timeout", "session not created", ...)
  std::string message;  // first line of value.message, or "ERROR (HTTP N)"
  nlohmann::json value; // the "value" member of a reply that did not fail
};

// Reads a reply. Raises 440 when the body is not a JSON object.
WebDriverReply readWebDriverReply(long httpStatus, std::string_view body);

// The new session's id in the value of POST /session (empty when none).
std::string sessionIdOf(const nlohmann::json& value);
// Whether the value of GET /status says the driver is ready.
bool driverReadyIn(const nlohmann::json& value);
// document.readyState as a number: 4 complete, 3 interactive, 1 otherwise.
int readyStateOf(const nlohmann::json& value);

}  // namespace korvane
