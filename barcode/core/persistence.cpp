// Reading and writing the control's settings in the container's property
// store: the twenty-nine keys of the member table, in its store order.
// Reading never fails as a whole: a value that cannot be used skips its step.
// Writing stops at the first error and passes no defaults: every key is
// written every time.

#include "barcode/core/dispatch.h"
#include "barcode/core/linovarx.h"

namespace barcode {

void LinovarX::writeProperties(host::PropertyStore& store) {
  host::writeStored(storedMembers(), *this, store, host::Defaults::Omitted);
}

void LinovarX::readProperties(host::PropertyStore& store) {
  // Setters called while reading never refresh; they still notify.
  s_.readingProperties = true;
  host::readStored(storedMembers(), *this, store, host::NullValue::Converts);
  s_.readingProperties = false;
}

}  // namespace barcode
