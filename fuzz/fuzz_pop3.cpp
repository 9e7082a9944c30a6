// POP3 replies as the mail retrieval reads them: the message count of a STAT
// reply, the platform's Val on any text, and the Subject line of a message.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/error.h"
#include "console/mail_receive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString reply = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  try {
    (void)korvane::messageCountFromStat(reply);
  } catch (const common::RuntimeError& e) {
    // 5 (no blank) and 6 (too many messages) are what a bad STAT reply raises.
    if (e.number() != common::kInvalidArgument && e.number() != common::kOverflow) std::abort();
  }
  (void)korvane::leadingNumber(reply);
  (void)korvane::subjectLine(reply);
  return 0;
}
