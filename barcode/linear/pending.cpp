// Symbologies of this family not drawn yet: each encoder paints nothing, so
// the pipeline still prints the text. Remove an entry when its unit lands.

#include "barcode/core/linovarx.h"
#include "barcode/core/tables.h"

namespace barcode {

namespace {
const PatternTable& emptyTable() {
  static const PatternTable t;
  return t;
}
}  // namespace

void LinovarX::paintBAR93() {}
void LinovarX::paintBAR93Ext() {}
void LinovarX::paintCode128() {}
void LinovarX::paintInterleaved25() {}
void LinovarX::paintIND25() {}
void LinovarX::paintMAT25() {}
void LinovarX::paintCODABAR() {}
void LinovarX::paintCODE11() {}
void LinovarX::paintMSI() {}
void LinovarX::paintPOSTNET() {}
void LinovarX::paintPostNetChar(const std::u16string&, i16) {}

const PatternTable& code93Table() { return emptyTable(); }
const PatternTable& code93ExtTable() { return emptyTable(); }
const PatternTable& int25Table() { return emptyTable(); }
const PatternTable& msiTable() { return emptyTable(); }
const PatternTable& code11Table() { return emptyTable(); }
const PatternTable& codabarTable() { return emptyTable(); }
const PatternTable& postnetTable() { return emptyTable(); }
const PatternTable& code128Table() { return emptyTable(); }
const PatternTable& code128SetATable() { return emptyTable(); }
const PatternTable& code128SetBTable() { return emptyTable(); }
const PatternTable& code128SetCTable() { return emptyTable(); }

}  // namespace barcode
