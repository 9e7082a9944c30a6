// The dispatch table of the chart control, its enumerators and its events.

#include "chart/dispatch.h"

#include "common/error.h"
#include "common/text.h"

namespace chart {

using common::Variant;
using K = Variant::Kind;

namespace {

constexpr int kDispidAboutBox = -552;

constexpr Enumerator kChartTypes[] = {{u"Bar_Chart", Bar_Chart}, {u"Pie_Chart", Pie_Chart}};

#define STELO_PROP(prop, type, conv, enums, help, id)                                           \
  {                                                                                              \
    #prop, Member::Kind::Property, type, enums, help, id, [](Stelo& c) { return Variant(c.prop()); }, \
        [](Stelo& c, const Variant& v) { c.prop(v.conv()); }, nullptr                             \
  }

#define STELO_METHOD(fn, id) \
  { #fn, Member::Kind::Method, K::Empty, {}, {}, id, nullptr, nullptr, [](Stelo& c) { c.fn(); } }

const Member kMembers[] = {
    STELO_PROP(Columns, K::I16, toI16, {}, "Get / Set the Number of Bars to Display in the Graph", 1),
    STELO_PROP(ChartType, K::I32, toI32, kChartTypes, {}, 2),
    STELO_PROP(CurrentColumn, K::I16, toI16, {},
               "Specifies the Current Column (in the range 1 to Columns) in which is current.", 3),
    STELO_PROP(ShowLegend, K::Bool, toBool, {}, {}, 4),
    STELO_PROP(Value, K::I32, toI32, {}, {}, 5),
    STELO_PROP(BarColour, K::I32, toI32, {}, {}, 6),
    STELO_PROP(LegendLabel, K::Text, toText, {}, {}, 7),
    STELO_METHOD(Graph_It, 8),
    STELO_METHOD(Refresh, 9),
    STELO_METHOD(About, kDispidAboutBox),
};

#undef STELO_PROP
#undef STELO_METHOD

constexpr EventParam kKeyParams[] = {{"KeyCode", K::I16}, {"Shift", K::I16}};
constexpr EventParam kKeyPressParams[] = {{"KeyAscii", K::I16}};
constexpr EventParam kMouseParams[] = {{"Button", K::I16}, {"Shift", K::I16}, {"X", K::F64}, {"Y", K::F64}};

constexpr Event kEvents[] = {
    {"Click", 1, {}},          {"DblClick", 2, {}},          {"KeyDown", 3, kKeyParams},
    {"KeyPress", 4, kKeyPressParams}, {"KeyUp", 5, kKeyParams}, {"MouseDown", 6, kMouseParams},
    {"MouseMove", 7, kMouseParams},   {"MouseUp", 8, kMouseParams},
};
static_assert(std::size(kEvents) == 8);

}  // namespace

std::span<const Member> members() { return kMembers; }
std::span<const Event> events() { return kEvents; }

const Member* findMember(std::string_view name) { return host::findMember(members(), name); }

void setProperty(Stelo& control, std::string_view name, const Variant& value) {
  host::setProperty(members(), control, name, value);
}

Variant getProperty(Stelo& control, std::string_view name) { return host::getProperty(members(), control, name); }

void callMethod(Stelo& control, std::string_view name) {
  const Member* m = findMember(name);
  if (!m || m->kind != Member::Kind::Method) common::raise(common::kNotSupported);
  m->call(control);
}

}  // namespace chart
