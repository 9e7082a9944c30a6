#pragma once
// The control's dispatch interface: its members in slot order, methods first,
// then the property get/set pairs. Hosts (command line, designer, stores) get
// and set any property by its interface name through this one table.

#include <span>
#include <string_view>
#include <vector>

#include "barcode/core/linovarx.h"
#include "common/variant.h"
#include "host/dispatch.h"
#include "barcode/core/export.h"

namespace barcode {

using host::Enumerator;

struct LINOVARX_API Member {
  enum class Kind { Method, Property };
  std::string_view name;
  Kind kind;
  common::Variant::Kind type;        // property type, or a method's result type (Empty for none)
  std::span<const Enumerator> enums;  // enumeration properties: their enumerators
  common::Variant (*get)(LinovarX&);
  void (*set)(LinovarX&, const common::Variant&);
  // Methods: arguments converted by the Variant rules; tables by catalogue name.
  common::Variant (*call)(LinovarX&, std::vector<common::Variant>& args);
  std::size_t arity;
  std::string_view description{};  // help text, where the interface carries one
  // The data-bound property: bindable, the default bound property, shown to
  // binding tools and bound immediately. Only barcode carries these marks.
  bool bound = false;
};

LINOVARX_API std::span<const Member> members();
LINOVARX_API const Member* findMember(std::string_view name);

// Sets a property by name; an enumeration property also takes the name of one
// of its enumerators. Raises 438 for an unknown name or a method, 13/6 for a
// value that does not convert.
LINOVARX_API void setProperty(LinovarX& control, std::string_view name, const common::Variant& value);
LINOVARX_API common::Variant getProperty(LinovarX& control, std::string_view name);

// The working fields a host shows beside the properties (the command line's
// --state, the Python module's state()), in that order, as the last paint
// left them.
struct WorkingField {
  std::string_view name;
  common::Variant value;
};
LINOVARX_API std::vector<WorkingField> workingFields(const LinovarX& control);

}  // namespace barcode
