// POP3 replies as the mail retrieval reads them: the bytes arrive in pieces
// of any size and are cut into replies (single-line or multi-line, dot-
// stuffed), each read for its message count and Subject line. The first byte
// picks single- or multi-line replies and the piece size; the cut must not
// depend on how the bytes were split.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/error.h"
#include "console/services/mail_receive.h"

namespace {

void read(const QByteArray& reply) {
  const QString text = QString::fromUtf8(reply);
  try {
    (void)korvane::messageCountFromStat(text);
  } catch (const common::RuntimeError& e) {
    // 5 (no blank) and 6 (too many messages) are what a bad STAT reply raises.
    if (e.number() != common::kInvalidArgument && e.number() != common::kOverflow) std::abort();
  }
  (void)korvane::leadingNumber(text);
  (void)korvane::subjectLine(text);
}

std::vector<QByteArray> cut(const QByteArray& bytes, qsizetype piece, bool multiLine) {
  korvane::Pop3Replies replies;
  std::vector<QByteArray> out;
  for (qsizetype at = 0; at < bytes.size(); at += piece) {
    replies.append(bytes.mid(at, piece));
    while (auto r = replies.next(multiLine)) out.push_back(*r);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool multiLine = data[0] & 1;
  const qsizetype piece = 1 + (data[0] >> 1);
  const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  const std::vector<QByteArray> whole = cut(bytes, bytes.size() + 1, multiLine);
  if (cut(bytes, piece, multiLine) != whole) std::abort();  // the same replies however the bytes came
  for (const auto& r : whole) read(r);
  read(bytes);
  return 0;
}
