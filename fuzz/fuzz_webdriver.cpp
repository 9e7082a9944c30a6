// WebDriver replies as the browser client reads them: the HTTP status from
// the first two bytes, the body from the rest, then every way the client
// reads the value of a reply that did not fail.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/error.h"
#include "console/net/webdriver_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static constexpr long kStatuses[] = {200, 404, 500, 303};
  const long status = (data[0] & 0x80) ? kStatuses[data[0] & 3] : 100 + (data[0] << 8 | data[1]) % 500;
  const std::string_view body(reinterpret_cast<const char*>(data) + 2, size - 2);
  try {
    const korvane::WebDriverReply reply = korvane::readWebDriverReply(status, body);
    if (reply.failed) {
      if (reply.message.empty()) std::abort();  // every failure is described
      return 0;
    }
    (void)korvane::sessionIdOf(reply.value);
    (void)korvane::driverReadyIn(reply.value);
    (void)korvane::readyStateOf(reply.value);
  } catch (const common::RuntimeError&) {
  }
  return 0;
}
