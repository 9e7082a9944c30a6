#pragma once
// The control's dispatch interface `_Stelo`: its members in slot order, the
// property get/set pairs first, then the methods; and the events its event
// interface `__Stelo` declares. Hosts (command line, designer, stores) get and
// set any property by its interface name through this one table.

#include <span>
#include <string_view>
#include <vector>

#include "chart/stelo.h"
#include "common/variant.h"
#include "host/dispatch.h"
#include "chart/export.h"

namespace chart {

using host::Enumerator;

struct STELO_API Member {
  enum class Kind { Method, Property };
  std::string_view name;
  Kind kind;
  common::Variant::Kind type;         // property type (Empty for the methods)
  std::span<const Enumerator> enums;  // enumeration properties: their enumerators
  std::string_view description;       // help text, where the interface carries one
  int dispid;                         // dispatch identifier; About is the standard about-box member
  common::Variant (*get)(Stelo&);
  void (*set)(Stelo&, const common::Variant&);
  void (*call)(Stelo&);  // the methods take no arguments and return nothing
};

STELO_API std::span<const Member> members();
STELO_API const Member* findMember(std::string_view name);

// Sets a property by name; ChartType also takes an enumerator name
// ("Bar_Chart", "Pie_Chart"). Raises 438 for an unknown name or a method,
// 13/6 for a value that does not convert.
STELO_API void setProperty(Stelo& control, std::string_view name, const common::Variant& value);
STELO_API common::Variant getProperty(Stelo& control, std::string_view name);
// Runs a method by name; 438 for an unknown name or a property.
STELO_API void callMethod(Stelo& control, std::string_view name);

// An event of `__Stelo`. The control never raises them; hosts may bind to
// them. Every parameter is passed by reference.
struct STELO_API EventParam {
  std::string_view name;
  common::Variant::Kind type;  // F64 stands for the single-precision X and Y
};
struct STELO_API Event {
  std::string_view name;
  int id;
  std::span<const EventParam> params;
};
STELO_API std::span<const Event> events();

}  // namespace chart
