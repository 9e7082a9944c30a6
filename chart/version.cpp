// The library's version numbers, from the build (the project's version).

#include "chart/stelo.h"
#include "stelo/version.h"

namespace chart {

Version version() { return {STELO_VERSION_MAJOR, STELO_VERSION_MINOR, STELO_VERSION_PATCH}; }

}  // namespace chart
