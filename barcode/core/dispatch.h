#pragma once
// The control's member table (host/member.h): its dispatch interface in slot
// order, methods first, then the property get/set pairs, with what the
// property store keeps of each. Hosts (command lines, designer, Python) and
// the control's own persistence go through this one table.

#include <span>
#include <string_view>
#include <vector>

#include "barcode/core/linovarx.h"
#include "common/variant.h"
#include "host/dispatch.h"
#include "host/json_store.h"
#include "barcode/core/export.h"

namespace barcode {

using host::Enumerator;
using Member = host::Member<LinovarX>;

// The members in slot order, methods first.
LINOVARX_API std::span<const Member> members();
LINOVARX_API const Member* findMember(std::string_view name);
// The properties the property store keeps, in the order they are written
// and read: the control's twenty-nine keys, then the 2-D symbols' three.
constexpr std::size_t kClassicKeys = 29;
constexpr std::size_t kStoredKeys = 32;
LINOVARX_API std::span<const Member* const> storedMembers();

// Sets a property by name; an enumeration property also takes the name of one
// of its enumerators. Raises 438 for an unknown name or a method, 13/6 for a
// value that does not convert.
LINOVARX_API void setProperty(LinovarX& control, std::string_view name, const common::Variant& value);
LINOVARX_API common::Variant getProperty(const LinovarX& control, std::string_view name);

// The working fields a host shows beside the properties (the command line's
// --state, the Python module's state()), in that order, as the last paint
// left them.
struct WorkingField {
  std::string_view name;
  common::Variant value;
};
LINOVARX_API std::vector<WorkingField> workingFields(const LinovarX& control);

// What a host shows as the control's state (the command line's --state, the
// Python module's state()): every property in slot order, then the working
// fields, each as a property store holds its value. Lsize, both a property
// and a working field, is listed once, with the working field's value.
LINOVARX_API host::JsonStore stateStore(const LinovarX& control);

}  // namespace barcode
