#pragma once
// Lookups over a control's member table (host/member.h): find a member by
// name, get or set a property.

#include <span>
#include <string_view>

#include "common/error.h"
#include "common/text.h"
#include "common/variant.h"
#include "host/member.h"

namespace host {

template <class Control>
const Member<Control>* findMember(std::span<const Member<Control>> members, std::string_view name) {
  for (const auto& m : members)
    if (m.name == name) return &m;
  return nullptr;
}

// The property `name`; raises 438 for an unknown name or a method.
template <class Control>
const Member<Control>& propertyMember(std::span<const Member<Control>> members, std::string_view name) {
  const Member<Control>* m = findMember(members, name);
  if (!m || !m->isProperty()) common::raise(common::kNotSupported);
  return *m;
}

// Sets a property by name; an enumeration property also takes the name of one
// of its enumerators. Raises 438 for an unknown name, 13/6 for a value that
// does not convert.
template <class Control>
void setProperty(std::span<const Member<Control>> members, Control& control, std::string_view name,
                 const common::Variant& value) {
  const Member<Control>& m = propertyMember(members, name);
  if (!m.enums.empty() && value.kind() == common::Variant::Kind::Text) {
    const std::u16string raw = value.toText();
    const auto text = common::trim(raw);
    for (const auto& e : m.enums)
      if (e.name == text) return m.set(control, common::Variant(e.value));
  }
  m.set(control, value);
}

template <class Control>
common::Variant getProperty(std::span<const Member<Control>> members, const Control& control, std::string_view name) {
  return propertyMember(members, name).get(control);
}

}  // namespace host
