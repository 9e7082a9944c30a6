#pragma once
// Lookups over a control's dispatch table (its members in slot order). Both
// controls keep their own table of members; these templates find a member by
// name and get or set a property through it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/error.h"
#include "common/text.h"
#include "common/variant.h"

namespace host {

// An enumerator of an enumeration property, for setting it by name.
struct Enumerator {
  std::u16string_view name;
  std::int32_t value;
};

template <class Member>
const Member* findMember(std::span<const Member> members, std::string_view name) {
  for (const auto& m : members)
    if (m.name == name) return &m;
  return nullptr;
}

// The property `name`; raises 438 for an unknown name or a method.
template <class Member>
const Member& propertyMember(std::span<const Member> members, std::string_view name) {
  const Member* m = findMember(members, name);
  if (!m || m->kind != Member::Kind::Property) common::raise(common::kNotSupported);
  return *m;
}

// Sets a property by name; an enumeration property also takes the name of one
// of its enumerators. Raises 438 for an unknown name, 13/6 for a value that
// does not convert.
template <class Member, class Control>
void setProperty(std::span<const Member> members, Control& control, std::string_view name,
                 const common::Variant& value) {
  const Member& m = propertyMember(members, name);
  if (!m.enums.empty() && value.kind() == common::Variant::Kind::Text) {
    const std::u16string raw = value.toText();
    const auto text = common::trim(raw);
    for (const auto& e : m.enums)
      if (e.name == text) return m.set(control, common::Variant(e.value));
  }
  m.set(control, value);
}

template <class Member, class Control>
common::Variant getProperty(std::span<const Member> members, Control& control, std::string_view name) {
  return propertyMember(members, name).get(control);
}

}  // namespace host
