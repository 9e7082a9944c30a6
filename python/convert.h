#pragma once
// Values between Python and the controls: properties by their member type,
// colours as ints or "#RRGGBB", fonts, the enumerations as Python IntEnums,
// run-time errors as linovarx.Error and warnings through Python's warnings.

#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error.h"
#include "common/variant.h"
#include "host/dispatch.h"
#include "host/member.h"
#include "host/json_store.h"

namespace pylvx {

namespace py = pybind11;

// The module's Python-level types, made when the module is imported.
struct Types {
  py::object error;    // linovarx.Error(number, description)
  py::object warning;  // linovarx.BarcodeWarning
  py::object batchResult;
  // The IntEnum of each enumeration, by its enumerators in the member table.
  std::vector<std::pair<const host::Enumerator*, py::object>> enums;
};
Types& types();

// An IntEnum named `name` with the enumerators of a member table's row; the
// properties of those enumerators show as it.
py::object makeEnum(py::module_& m, const char* name, std::span<const host::Enumerator> enums, const char* doc);

// The linovarx.Error instance for a run-time error.
py::object errorObject(const common::RuntimeError& e);

// A property as Python shows it, by its type in the member table: a colour
// is an int 0x00BBGGRR (read back unsigned) or "#RRGGBB"; a flag (a
// True/False text in the control's interface) a bool; an enumeration an int,
// an enumerator name or the IntEnum, read back as the IntEnum.
struct PropertyInfo {
  std::string_view name;
  host::PropertyType type;
  py::object enumType;  // for enumerations
};

// The IntEnum made for `enums`, or None.
py::object enumTypeOf(std::span<const host::Enumerator> enums);

template <class Control>
PropertyInfo propertyInfo(const host::Member<Control>& m) {
  return {m.name, m.type, enumTypeOf(m.enums)};
}

// A Python value for a property; TypeError for a Python type the property
// cannot take. Conversions the control makes itself (text to number, range)
// raise linovarx.Error later, when the setter runs.
common::Variant toVariant(const PropertyInfo& p, py::handle value);
py::object fromVariant(const PropertyInfo& p, const common::Variant& v);
// The value as the control's state lists it (the JSON types of --state).
py::object stateValue(const common::Variant& v);

// "#RRGGBB" or an int 0..0xFFFFFFFF (negative 32-bit values too) as 0x00BBGGRR.
std::int32_t colourFrom(py::handle value, std::string_view what);

// Issues each text as a linovarx.BarcodeWarning; a warnings filter that
// turns them into errors raises here.
void warn(const std::vector<std::string>& texts);

// RGB bytes, row by row, of pixels 0x00RRGGBB: the one copy an image makes.
std::vector<std::uint8_t> rgbBytes(int width, int height, const std::uint32_t* data, std::size_t stride);
// A numpy array (height, width, 3) of uint8 that owns `bytes` without a copy.
py::object rgbArray(std::vector<std::uint8_t>&& bytes, int width, int height);

// The property store to read for a control of `controlClass`: the file
// itself when it is one control's store; from a design file (one store per
// control), the control `name`, or the first of that class.
host::JsonStore storeToRead(const std::string& path, const std::optional<std::string>& name, const std::string& controlClass);

// A path from str or os.PathLike, as UTF-8.
std::string pathFrom(py::handle path);

// A Python str as UTF-8. A lone surrogate (which no UTF-8 text holds) is a
// ValueError naming `what` and the surrogate's index.
std::string utf8From(py::handle text, std::string_view what);

// A (width, height) of two ints, as a tuple or list; anything else is a
// TypeError naming `what`.
std::pair<int, int> sizeFrom(py::handle size, std::string_view what);

}  // namespace pylvx
