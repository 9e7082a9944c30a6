// The symbology table, one row per tbarType value in enumeration order; the
// pieces of each row come from the symbology's family file.

#include <array>

#include "barcode/core/symbology.h"
#include "barcode/linear/rows.h"
#include "barcode/matrix/rows.h"
#include "barcode/upcean/rows.h"
#include "host/dispatch.h"

namespace barcode {

namespace {

constexpr std::array<Symbology, 20> kSymbologies = {{
    {BAR39, u"BAR39", &LinovarX::paintBAR39, code39Length},
    {BAR39EXT, u"BAR39EXT", &LinovarX::paintBAR39Ext, code39ExtLength},
    {INTERLEAVED25, u"INTERLEAVED25", &LinovarX::paintInterleaved25, interleaved25Length},
    {CODE11, u"CODE11", &LinovarX::paintCODE11, code11Length},
    {CODABAR, u"CODABAR", &LinovarX::paintCODABAR, codabarLength},
    {MSI, u"MSI", &LinovarX::paintMSI, msiLength},
    {UPCA, u"UPCA", &LinovarX::paintUPCA, upcaLength, upcaText, true},
    {IND25, u"IND25", &LinovarX::paintIND25, twoOfFiveLength},
    {MAT25, u"MAT25", &LinovarX::paintMAT25, twoOfFiveLength},
    {CODE93, u"CODE93", &LinovarX::paintBAR93, code93Length},
    {EAN13, u"EAN13", &LinovarX::paintEAN13, ean13Length, ean13Text, true},
    {EAN8, u"EAN8", &LinovarX::paintEAN8, ean8Length, ean8Text, true},
    {UPCE, u"UPCE", &LinovarX::paintUPCE, upceLength, upceText, true},
    {CODE128, u"CODE128", &LinovarX::paintCode128, code128Length},
    {CODE93EXT, u"CODE93EXT", &LinovarX::paintBAR93Ext, code93Length},
    {POSTNET, u"POSTNET", &LinovarX::paintPOSTNET, postnetLength, postnetText},
    {QRCODE, u"QRCODE", &LinovarX::paintQRCODE, matrixLength, matrixText, false, true},
    {DATAMATRIX, u"DATAMATRIX", &LinovarX::paintDATAMATRIX, matrixLength, matrixText, false, true},
    {PDF417, u"PDF417", &LinovarX::paintPDF417, matrixLength, matrixText, false, true},
    {AZTEC, u"AZTEC", &LinovarX::paintAZTEC, matrixLength, matrixText, false, true},
}};

// The rows cover the enumeration up to its last enumerator, AZTEC, and row
// i is the symbology whose tbarType value is i: a missing row (left empty
// by the initialiser) or one out of place does not compile.
static_assert(kSymbologies.size() == AZTEC + 1);
constexpr bool rowsInOrder() {
  for (std::size_t i = 0; i < kSymbologies.size(); ++i)
    if (kSymbologies[i].type != static_cast<i32>(i) || kSymbologies[i].name.empty()) return false;
  return true;
}
static_assert(rowsInOrder());

// The enumerators of the barType property, named by the table.
constexpr auto kEnumerators = [] {
  std::array<host::Enumerator, kSymbologies.size()> e{};
  for (std::size_t i = 0; i < e.size(); ++i) e[i] = {kSymbologies[i].name, kSymbologies[i].type};
  return e;
}();

}  // namespace

std::span<const Symbology> symbologies() { return kSymbologies; }

const Symbology* symbology(i32 barType) {
  if (barType < 0 || barType >= static_cast<i32>(kSymbologies.size())) return nullptr;
  return &kSymbologies[static_cast<std::size_t>(barType)];
}

std::span<const host::Enumerator> barTypeEnumerators() { return kEnumerators; }

}  // namespace barcode
