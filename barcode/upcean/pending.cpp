// EAN/UPC symbols not drawn yet: each encoder paints nothing, so the pipeline
// still prints the text. Remove an entry when its unit lands.

#include "barcode/core/linovarx.h"
#include "barcode/core/tables.h"

namespace barcode {

namespace {
const PatternTable& emptyTable() {
  static const PatternTable t;
  return t;
}
}  // namespace

std::u16string LinovarX::UPCEANCheck(const std::u16string&) const { return u"0"; }
void LinovarX::paintUPCA() {}
void LinovarX::paintEAN13() {}
void LinovarX::paintEAN8() {}
void LinovarX::paintUPCE() {}
void LinovarX::paintSup2(std::u16string&) {}
void LinovarX::paintSup5(std::u16string&) {}

const PatternTable& eanSetATable() { return emptyTable(); }
const PatternTable& eanSetCTable() { return emptyTable(); }
const PatternTable& eanSetBTable() { return emptyTable(); }
const PatternTable& ean13ParityTable() { return emptyTable(); }
const PatternTable& upceParity0Table() { return emptyTable(); }
const PatternTable& upceParity1Table() { return emptyTable(); }
const PatternTable& sup5ParityTable() { return emptyTable(); }

}  // namespace barcode
