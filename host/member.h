#pragma once
// A control's member table: one row per method and property, in the slot
// order of its dispatch interface. The one table drives everything that
// handles a control's members by name: dispatch (get, set and call by name,
// host/dispatch.h), the property store (which properties it keeps, under
// which key and in which order, with which default, and whether reading goes
// through the setter or straight into the field), and what hosts show: the
// command lines' --set, --state and help, the designer's property grid, the
// Python module's attributes and enumerations.
//
// A property's type is in its row, colours and enumerations included, so no
// host tells them apart by a property's name.

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "common/variant.h"
#include "host/container.h"

namespace host {

// An enumerator of an enumeration property, for setting it by name.
struct Enumerator {
  std::u16string_view name;
  std::int32_t value;
};

// A property's type as its hosts treat it.
enum class PropertyType {
  I16,
  I32,
  F64,
  Bool,
  Text,
  Font,
  Enum,    // a 32-bit number with named enumerators (the row's `enums`)
  Colour,  // a 32-bit colour 0x00BBGGRR, or a system colour reference 0x80000000 | index
  Flag,    // a switch the interface carries as the text "True" or "False"
};

// The Variant kind a property's getter returns and its setter converts to.
constexpr common::Variant::Kind valueKind(PropertyType t) {
  using K = common::Variant::Kind;
  switch (t) {
    case PropertyType::I16: return K::I16;
    case PropertyType::I32:
    case PropertyType::Enum:
    case PropertyType::Colour: return K::I32;
    case PropertyType::F64: return K::F64;
    case PropertyType::Bool: return K::Bool;
    case PropertyType::Text:
    case PropertyType::Flag: return K::Text;
    case PropertyType::Font: return K::Font;
  }
  return K::Empty;
}

// The type's name in help texts; a flag is a text in the interface.
constexpr std::string_view typeName(PropertyType t) {
  switch (t) {
    case PropertyType::I16: return "i16";
    case PropertyType::I32: return "i32";
    case PropertyType::F64: return "f64";
    case PropertyType::Bool: return "bool";
    case PropertyType::Text:
    case PropertyType::Flag: return "text";
    case PropertyType::Font: return "font";
    case PropertyType::Enum: return "enum";
    case PropertyType::Colour: return "colour";
  }
  return "";
}

// A Variant converted by the platform's rules to the C++ type a setter of
// type T takes (13 or 6 when it does not convert).
template <PropertyType T>
auto as(const common::Variant& v) {
  if constexpr (T == PropertyType::I16)
    return v.toI16();
  else if constexpr (T == PropertyType::I32 || T == PropertyType::Enum || T == PropertyType::Colour)
    return v.toI32();
  else if constexpr (T == PropertyType::F64)
    return v.toF64();
  else if constexpr (T == PropertyType::Bool)
    return v.toBool();
  else if constexpr (T == PropertyType::Font)
    return v.toFont();
  else
    return v.toText();
}

// How the property store keeps a property.
template <class Control>
struct Stored {
  std::string_view key;  // empty: the property is not stored
  int order = 0;         // its place among the stored keys, from 1: the order of writing and reading
  // The default when reading finds no value under the key (and the one
  // passed when writing, where the control passes defaults); nullptr: the
  // property's value when reading starts.
  common::Variant (*fixedDefault)() = nullptr;
  // Reading: nullptr passes the stored value to the setter (the change rule
  // runs); otherwise this stores it straight into the field.
  void (*field)(Control&, const common::Variant&) = nullptr;
  // Writing: nullptr writes the getter's value; otherwise this one.
  common::Variant (*value)(const Control&) = nullptr;
};

template <class Control>
struct Member {
  enum class Kind { Method, Property };
  std::string_view name;
  Kind kind;
  // ---- properties
  PropertyType type = PropertyType::Text;
  std::span<const Enumerator> enums{};  // Enum properties: their enumerators
  common::Variant (*get)(const Control&) = nullptr;
  void (*set)(Control&, const common::Variant&) = nullptr;
  Stored<Control> stored{};
  std::string_view summary{};  // what the property does, in a few words, for hosts' help
  // The data-bound property: bindable, the default bound property, shown to
  // binding tools and bound immediately.
  bool bound = false;
  // ---- methods: arguments converted by the Variant rules; a by-reference
  // argument is written back into `args`.
  common::Variant (*call)(Control&, std::vector<common::Variant>& args) = nullptr;
  std::size_t arity = 0;
  common::Variant::Kind result = common::Variant::Kind::Empty;  // Empty: returns nothing
  // ---- both
  std::string_view description{};  // help text, where the interface carries one
  int dispid = 0;                  // dispatch identifier, where the interface fixes one

  bool isProperty() const { return kind == Kind::Property; }
};

// The stored properties of `members` in store order. It refuses (at compile
// time where the table is constexpr) a table whose orders are not 1..N, each
// once, or a stored row that is not a property.
template <std::size_t N, class Control>
constexpr std::array<const Member<Control>*, N> inStoreOrder(std::span<const Member<Control>> members) {
  std::array<const Member<Control>*, N> out{};
  for (const auto& m : members) {
    if (m.stored.key.empty()) continue;
    const int i = m.stored.order - 1;
    if (m.kind != Member<Control>::Kind::Property || i < 0 || i >= static_cast<int>(N) || out[static_cast<std::size_t>(i)])
      throw std::logic_error("store orders must run from 1 to N, each once");
    out[static_cast<std::size_t>(i)] = &m;
  }
  for (const auto* m : out)
    if (!m) throw std::logic_error("store orders must run from 1 to N, each once");
  return out;
}

// Whether writing passes each key's default to the store (which may then
// leave out a value equal to it).
enum class Defaults { Omitted, Passed };

// Writes every stored property in store order; the first failing write ends
// the operation with its error.
template <class Control>
void writeStored(std::span<const Member<Control>* const> stored, const Control& control, PropertyStore& store,
                 Defaults defaults) {
  for (const auto* m : stored) {
    const common::Variant value = m->stored.value ? m->stored.value(control) : m->get(control);
    if (defaults == Defaults::Passed && m->stored.fixedDefault)
      store.write(m->stored.key, value, m->stored.fixedDefault());
    else
      store.write(m->stored.key, value);
  }
}

// Whether a stored null (the empty value) is used as a value or, like a
// value of the wrong type, leaves its property as it was.
enum class NullValue { Converts, Skips };

// Reads every stored property in store order, each with its default. Reading
// never fails as a whole: a failing store read or a value that does not
// convert skips that property, which keeps its value.
template <class Control>
void readStored(std::span<const Member<Control>* const> stored, Control& control, PropertyStore& store,
                NullValue nulls) {
  for (const auto* m : stored) {
    try {
      const common::Variant v =
          store.read(m->stored.key, m->stored.fixedDefault ? m->stored.fixedDefault() : m->get(control));
      if (nulls == NullValue::Skips && v.isEmpty()) continue;
      (m->stored.field ? m->stored.field : m->set)(control, v);
    } catch (const std::exception&) {
      // A value that cannot be used leaves the property as it was.
    }
  }
}

}  // namespace host
