// Warnings hosts print after painting an EAN/UPC symbol.

#include <string>
#include <vector>

#include "barcode/core/linovarx.h"
#include "barcode/upcean/upcean.h"
#include "common/error.h"
#include "common/text.h"

namespace barcode {

namespace {

void upceSystem(const LinovarX& control, std::vector<std::string>& out) {
  const State& s = control.state();
  if (s.barType != UPCE || s.barcode.size() < 12) return;  // no UPC-E symbol drawn
  int system = 0;
  try {
    system = control.barUPCESytem() == 1 ? 1 : 0;
  } catch (const common::RuntimeError&) {
    return;  // an unreadable barUPCESytem fails the paint itself
  }
  const char16_t first = s.barcode[0];
  if (first == u'0' + system) return;
  const std::string code = common::toUtf8(s.barcode.substr(0, 12));
  const std::string given = common::toUtf8(s.barcode.substr(0, 1));
  const std::string used = std::to_string(system);
  if (first == u'0' || first == u'1')
    out.push_back("UPC-E: barcode " + code + " has number system " + given + " but barUPCESytem is " + used +
                  "; the symbol encodes number system " + used + " and does not scan as " + code +
                  " (set barUPCESytem=" + given + ")");
  else
    out.push_back("UPC-E: barcode " + code + " starts with \"" + given +
                  "\", but UPC-E has only the number systems 0 and 1; the symbol encodes number system " + used +
                  " (barUPCESytem) and does not scan as " + code);
}

void addOnLength(const LinovarX& control, std::vector<std::string>& out) {
  const State& s = control.state();
  const bool eanUpc = s.barType == EAN13 || s.barType == UPCA || s.barType == EAN8 || s.barType == UPCE;
  if (!eanUpc || (!s.barUPCEANSupplement2 && !s.barUPCEANSupplement5)) return;
  const std::size_t length = s.barUPCEANSupplement2 ? 2 : 5;
  // supplementText is empty when the main symbol drew nothing and the add-on
  // was never asked for.
  if (s.supplementText.empty() || s.supplementText.size() == length) return;
  out.push_back("the " + std::to_string(length) + "-digit add-on needs " + std::to_string(length) +
                " characters, \"" + common::toUtf8(s.supplementText) + "\" has " +
                std::to_string(s.supplementText.size()) + "; no add-on was drawn");
}

}  // namespace

std::vector<std::string> upceanWarnings(const LinovarX& control) {
  std::vector<std::string> out;
  upceSystem(control, out);
  addOnLength(control, out);
  return out;
}

}  // namespace barcode
