// The member table of the chart control, its enumerators and its events.

#include "chart/dispatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/error.h"
#include "common/text.h"

namespace chart {

using common::Variant;
using K = Variant::Kind;

namespace {

constexpr int kDispidAboutBox = -552;

constexpr Enumerator kChartTypes[] = {{u"Bar_Chart", Bar_Chart}, {u"Pie_Chart", Pie_Chart}};

using T = host::PropertyType;

// A stored count or column number, which may be any 32-bit number, brought
// into lo..hi.
i16 clampedI16(const Variant& v, i32 lo, i32 hi) { return static_cast<i16>(std::clamp<i32>(v.toI32(), lo, hi)); }

// A colour is 32 bits: a store may hold it signed (-1) or unsigned
// (4294967295), and both are the same colour.
i32 storedColour(const Variant& v) {
  if (v.kind() == Variant::Kind::F64 || v.kind() == Variant::Kind::Text) {
    const double d = v.toF64();
    if (d >= 2147483648.0 && d <= 4294967295.0 && d == std::floor(d))
      return static_cast<i32>(static_cast<std::uint32_t>(d));
  }
  return v.toI32();
}

// A property row: its getter and setter by the interface name, then the rest
// of the row as designated initializers.
#define STELO_PROP(prop, ty, ...)                                                    \
  Member {                                                                           \
    .name = #prop, .kind = Member::Kind::Property, .type = ty,                       \
    .get = [](const Stelo& c) { return Variant(c.prop()); },                         \
    .set = [](Stelo& c, const Variant& v) { c.prop(host::as<ty>(v)); }, __VA_ARGS__  \
  }

#define STELO_METHOD(fn, id)                                                                        \
  Member {                                                                                          \
    .name = #fn, .kind = Member::Kind::Method,                                                      \
    .call = [](Stelo& c, std::vector<Variant>&) { c.fn(); return Variant(); }, .dispid = id          \
  }

// The members in slot order. Reading the store takes every key straight into
// its field, without the setters' notices, layout or drawing; Columns and
// CurrentColumn are clamped as their setters clamp, so a stored 0 or 1000
// cannot put a column index outside the arrays. Value, BarColour and
// LegendLabel keep the last value given to their setters, not the current
// column's.
constexpr Member kMembers[] = {
    STELO_PROP(Columns, T::I16,
               .stored = {"Columns", 1, [] { return Variant(i16{10}); },
                          [](Stelo& c, const Variant& v) { c.state().Columns = clampedI16(v, 1, kMaxColumns); }},
               .description = "Get / Set the Number of Bars to Display in the Graph", .dispid = 1),
    Member{.name = "ChartType",
           .kind = Member::Kind::Property,
           .type = T::Enum,
           .enums = kChartTypes,
           .get = [](const Stelo& c) { return Variant(c.ChartType()); },
           .set = [](Stelo& c, const Variant& v) { c.ChartType(v.toI32()); },
           .stored = {"ChartType", 7, [] { return Variant(i32{0}); },
                      [](Stelo& c, const Variant& v) { c.state().ChartType = v.toI32(); }},
           .dispid = 2},
    STELO_PROP(CurrentColumn, T::I16,
               .stored = {"CurrentColumn", 2, [] { return Variant(i16{1}); },
                          [](Stelo& c, const Variant& v) {
                            c.state().CurrentColumn = clampedI16(v, 1, c.state().Columns);
                          }},
               .description = "Specifies the Current Column (in the range 1 to Columns) in which is current.",
               .dispid = 3),
    STELO_PROP(ShowLegend, T::Bool,
               .stored = {"ShowLegend", 3, [] { return Variant(true); },
                          [](Stelo& c, const Variant& v) { c.state().ShowLegend = v.toBool(); }},
               .dispid = 4),
    STELO_PROP(Value, T::I32,
               .stored = {"Value", 4, [] { return Variant(i32{1}); },
                          [](Stelo& c, const Variant& v) { c.state().lastValue = v.toI32(); },
                          [](const Stelo& c) { return Variant(c.state().lastValue); }},
               .dispid = 5),
    STELO_PROP(BarColour, T::Colour,
               .stored = {"BarColour", 6, [] { return Variant(i32{0}); },
                          [](Stelo& c, const Variant& v) { c.state().lastBarColour = storedColour(v); },
                          [](const Stelo& c) { return Variant(c.state().lastBarColour); }},
               .dispid = 6),
    STELO_PROP(LegendLabel, T::Text,
               .stored = {"LegendLabel", 5, [] { return Variant(std::u16string()); },
                          [](Stelo& c, const Variant& v) { c.state().lastLegendLabel = v.toText(); },
                          [](const Stelo& c) { return Variant(c.state().lastLegendLabel); }},
               .dispid = 7),
    STELO_METHOD(Graph_It, 8),
    STELO_METHOD(Refresh, 9),
    STELO_METHOD(About, kDispidAboutBox),
};

#undef STELO_PROP
#undef STELO_METHOD

constexpr auto kStored = host::inStoreOrder<7>(std::span<const Member>(kMembers));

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
std::span<const Member* const> storedMembers() { return kStored; }
std::span<const Event> events() { return kEvents; }

const Member* findMember(std::string_view name) { return host::findMember(members(), name); }

void setProperty(Stelo& control, std::string_view name, const Variant& value) {
  host::setProperty(members(), control, name, value);
}

Variant getProperty(const Stelo& control, std::string_view name) { return host::getProperty(members(), control, name); }

void callMethod(Stelo& control, std::string_view name) {
  const Member* m = findMember(name);
  if (!m || m->kind != Member::Kind::Method) common::raise(common::kNotSupported);
  std::vector<Variant> none;
  m->call(control, none);
}

}  // namespace chart
