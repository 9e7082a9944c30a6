// QR Code (ISO/IEC 18004) through libqrencode: versions 1 to 40, levels L,
// M, Q and H, the text split into numeric, alphanumeric and byte segments
// (UTF-8 in byte mode behind ECI 26), Kanji mode for a text that Shift JIS writes wholly in
// double-byte characters. GS1 (FNC1 in the first position) through libzint.

#include <errno.h>
#include <iconv.h>
#include <qrencode.h>
#include <zint.h>

#include <memory>

#include "barcode/matrix/common.h"
#include "common/error.h"
#include "common/text.h"

namespace barcode::matrix {

namespace {

constexpr char kLevels[] = "LMQH";
// What version 40 holds at each level (ISO/IEC 18004 table 7).
constexpr int kMaxBytes[] = {2953, 2331, 1663, 1273};
constexpr int kMaxAlnum[] = {4296, 3391, 2420, 1852};
constexpr int kMaxDigits[] = {7089, 5596, 3993, 3057};

struct QrFree {
  void operator()(QRcode* q) const { QRcode_free(q); }
  void operator()(QRinput* i) const { QRinput_free(i); }
};
using Code = std::unique_ptr<QRcode, QrFree>;

QRecLevel levelOf(const State& s) {
  const std::string v = levelSetting(s);
  if (v.empty()) return QR_ECLEVEL_M;
  if (v.size() == 1)
    for (int i = 0; i < 4; ++i)
      if (v[0] == kLevels[i] || v[0] == kLevels[i] + ('a' - 'A')) return static_cast<QRecLevel>(i);
  fail(common::kInvalidPropertyValue, "barECLevel \"" + v + "\" is no QR Code level (L, M, Q or H)");
}

int versionOf(const State& s) {
  const std::string v = sizeSetting(s);
  if (v.empty()) return 0;
  if (const auto n = numberIn(v, 1, 40)) return *n;
  fail(common::kInvalidPropertyValue, "barSymbolSize \"" + v + "\" is no QR Code version (1 to 40)");
}

// The text in Shift JIS when every character is a double-byte one that Kanji
// mode takes (0x8140-0x9FFC, 0xE040-0xEBBF); otherwise empty.
std::string kanjiText(const std::u16string& text) {
  if (text.empty()) return {};
  for (char16_t c : text)
    if (c < 0x3000) return {};  // Latin, digits, symbols: not Kanji mode
  iconv_t cd = iconv_open("SHIFT_JIS", "UTF-16LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in;
  for (char16_t c : text) in += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  std::string out(in.size() * 2 + 4, '\0');
  char* ip = in.data();
  char* op = out.data();
  std::size_t il = in.size(), ol = out.size();
  const std::size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1) || il != 0) return {};
  out.resize(out.size() - ol);
  if (out.size() != text.size() * 2) return {};
  for (std::size_t i = 0; i < out.size(); i += 2) {
    const unsigned v = static_cast<unsigned char>(out[i]) << 8 | static_cast<unsigned char>(out[i + 1]);
    if (!((v >= 0x8140 && v <= 0x9FFC) || (v >= 0xE040 && v <= 0xEBBF))) return {};
  }
  return out;
}

bool allDigits(const std::string& t) {
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

bool alphanumeric(const std::string& t) {
  for (char c : t)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || std::string_view(" $%*+-./:").find(c) != std::string_view::npos))
      return false;
  return true;
}

// The symbol for the text, or nullptr with errno set (ERANGE: too large).
Code encode(const State& s, int version, QRecLevel level) {
  errno = 0;
  if (const std::string sjis = kanjiText(s.barcode); !sjis.empty())
    return Code(QRcode_encodeString(sjis.c_str(), version, level, QR_MODE_KANJI, 1));
  const std::string bytes = utf8Of(s.barcode);
  bool ascii = true;
  for (char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (!ascii) {
    // UTF-8 in byte mode behind ECI 26, which tells readers that the bytes
    // are UTF-8 (byte mode means ISO/IEC 8859-1 without it).
    std::unique_ptr<QRinput, QrFree> input(QRinput_new2(version, level));
    if (!input || QRinput_appendECIheader(input.get(), 26) != 0 ||
        QRinput_append(input.get(), QR_MODE_8, static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.data())) != 0)
      return nullptr;
    return Code(QRcode_encodeInput(input.get()));
  }
  if (bytes.find('\0') != std::string::npos)  // a C string cannot hold it: all in byte mode
    return Code(QRcode_encodeData(static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.data()), version, level));
  return Code(QRcode_encodeString(bytes.c_str(), version, level, QR_MODE_8, 1));
}

[[noreturn]] void tooLong(const State& s, QRecLevel level) {
  const std::string bytes = utf8Of(s.barcode);
  const int l = static_cast<int>(level);
  const std::string at = " at level " + std::string(1, kLevels[l]);
  if (allDigits(bytes) && static_cast<long long>(bytes.size()) > kMaxDigits[l])
    fail(common::kOverflow, "the text needs " + counted(static_cast<long long>(bytes.size())) + " digits; a QR code holds at most " + counted(kMaxDigits[l]) + at);
  if (alphanumeric(bytes) && static_cast<long long>(bytes.size()) > kMaxAlnum[l])
    fail(common::kOverflow, "the text needs " + counted(static_cast<long long>(bytes.size())) + " characters; a QR code holds at most " + counted(kMaxAlnum[l]) + " of 0-9, A-Z, space and $%*+-./:" + at);
  if (static_cast<long long>(bytes.size()) > kMaxBytes[l])
    fail(common::kOverflow, "the text needs " + counted(static_cast<long long>(bytes.size())) + " bytes; a QR code holds at most " + counted(kMaxBytes[l]) + at);
  fail(common::kOverflow, "the text needs more than a version 40 QR code holds" + at + " (" + counted(kMaxDigits[l]) + " digits, " +
                              counted(kMaxAlnum[l]) + " characters of 0-9, A-Z and space $%*+-./: or " + counted(kMaxBytes[l]) + " bytes)");
}

}  // namespace

ModuleMatrix encodeQRCode(const State& s) {
  const QRecLevel level = levelOf(s);
  const int version = versionOf(s);
  if (s.barGS1) {
    // libqrencode 4.1 refuses every input with FNC1 in the first position
    // (EINVAL), so GS1 QR codes come from libzint.
    const int l = static_cast<int>(level);
    return zintEncode(s, {BARCODE_QRCODE, l + 1, version, 0, 4, "QR Code",
                          "a QR code holds at most " + counted(kMaxBytes[l]) + " at level " + std::string(1, kLevels[l]) +
                              (version ? " in version 40; version " + std::to_string(version) + " holds less" : "")});
  }
  Code code = encode(s, version, level);
  if (!code) {
    if (errno == ERANGE) tooLong(s, level);
    if (errno == ENOMEM) common::raise(common::kOutOfMemory);
    fail(common::kSubscriptOutOfRange, "libqrencode cannot encode the text");
  }
  if (version != 0 && code->version != version)
    fail(common::kOverflow, "the text does not fit a version " + std::to_string(version) + " QR code at level " +
                                std::string(1, kLevels[level]) + "; it needs version " + std::to_string(code->version));
  ModuleMatrix m;
  m.columns = m.rows = code->width;
  m.quietZone = 4;
  m.dark.resize(static_cast<std::size_t>(code->width) * code->width);
  for (std::size_t i = 0; i < m.dark.size(); ++i) m.dark[i] = code->data[i] & 1;
  return m;
}

}  // namespace barcode::matrix
