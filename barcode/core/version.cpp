// The library's version, from the build (the project's one version).

#include "linovarx/version.h"

namespace barcode {

Version version() { return {LINOVARX_VERSION_MAJOR, LINOVARX_VERSION_MINOR, LINOVARX_VERSION_PATCH}; }
const char* versionString() { return LINOVARX_VERSION_STRING; }

}  // namespace barcode
