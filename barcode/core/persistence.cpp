// Reading and writing the control's settings in the container's property
// store: the twenty-nine keys of the member table, in its store order, then
// the three of the 2-D symbols where they differ from their defaults.
// Reading never fails as a whole: a value that cannot be used skips its step.
// Writing stops at the first error and passes no defaults: every key is
// written every time.

#include "barcode/core/dispatch.h"
#include "barcode/core/linovarx.h"

namespace barcode {

void LinovarX::writeProperties(host::PropertyStore& store) {
  const auto stored = storedMembers();
  host::writeStored(stored.first(kClassicKeys), *this, store, host::Defaults::Omitted);
  // The 2-D keys only where they differ from their defaults, so a linear
  // symbol's store is the same as before they existed.
  for (const Member* m : stored.subspan(kClassicKeys)) {
    const common::Variant value = m->get(*this);
    if (!(value == m->stored.fixedDefault())) store.write(m->stored.key, value);
  }
}

void LinovarX::readProperties(host::PropertyStore& store) {
  // Setters called while reading never refresh; they still notify.
  s_.readingProperties = true;
  host::readStored(storedMembers(), *this, store, host::NullValue::Converts);
  s_.readingProperties = false;
}

}  // namespace barcode
