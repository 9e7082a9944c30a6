#include "host/container.h"
#include "host/surface.h"

// The key functions of the interfaces every host and both controls share:
// defined here, so liblsk holds their one vtable and type_info.
namespace host {

DrawingSurface::~DrawingSurface() = default;
Container::~Container() = default;
RunModeContainer::~RunModeContainer() = default;
RecordingContainer::~RecordingContainer() = default;
PropertyStore::~PropertyStore() = default;

}  // namespace host
