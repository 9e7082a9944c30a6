// saveToBMP: render once more into the persistent image and write it as BMP.

#include <new>

#include "barcode/core/linovarx.h"
#include "common/error.h"
#include "common/text.h"

namespace barcode {

i16 LinovarX::saveToBMP(const std::u16string& f) {
  try {
    surface_.setPersistentImage(true);
    paintBarcode();
    // Written from the persistent image's own pixels where the surface has
    // them: no copy of a picture that may be large.
    surface_.writeImageBMP(common::toUtf8(f) + ".bmp");  // ".bmp" is always appended
    surface_.clear();
    surface_.setPersistentImage(false);
    return 0;
  } catch (const common::RuntimeError& e) {
    return static_cast<i16>(e.number() != 0 ? e.number() : common::kInvalidArgument);
  } catch (const std::bad_alloc&) {
    return common::kOutOfMemory;
  }
}

}  // namespace barcode
