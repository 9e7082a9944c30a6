#pragma once
// The control's member table (host/member.h): its dispatch interface `_Stelo`
// in slot order, the property get/set pairs first, then the methods, with
// what the property store keeps of each; and the events its event interface
// `__Stelo` declares. Hosts (command line, designer, Python) and the
// control's own persistence go through this one table.

#include <span>
#include <string_view>
#include <vector>

#include "chart/stelo.h"
#include "common/variant.h"
#include "host/dispatch.h"
#include "chart/export.h"

namespace chart {

using host::Enumerator;
using Member = host::Member<Stelo>;

STELO_API std::span<const Member> members();
STELO_API const Member* findMember(std::string_view name);
// The properties the property store keeps (all seven), in the order they
// are written and read.
STELO_API std::span<const Member* const> storedMembers();

// Sets a property by name; ChartType also takes an enumerator name
// ("Bar_Chart", "Pie_Chart"). Raises 438 for an unknown name or a method,
// 13/6 for a value that does not convert.
STELO_API void setProperty(Stelo& control, std::string_view name, const common::Variant& value);
STELO_API common::Variant getProperty(const Stelo& control, std::string_view name);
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
