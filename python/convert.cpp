/*
 * Carries values between Python and the controls and turns unsuitable input into exceptions. On
 * the way in, toVariant goes by the property's type and the Python value's type, leaving range
 * checks and number parsing largely to the control; on the way out, fromVariant restores
 * enumerators, flags and colours and leaves the rest to stateValue. The enumerations, error and
 * warning classes sit in the one registry that types() returns, so they must be in place before
 * they are looked up. Most functions need the interpreter's lock; rgbBytes and storeToRead touch
 * no Python object and may run without it.
 */
#include "python/convert.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <memory>

#include "common/font.h"
#include "common/text.h"
#include "host/colour.h"

namespace pylvx {

using common::Variant;
using K = Variant::Kind;
using T = host::PropertyType;

Types& types() {
  static Types* t = new Types();  // lives as long as the interpreter: never destroyed at exit
  return *t;
}

// Builds an IntEnum from a control's enumerator table and registers it. Its members are ints, so
// toVariant takes them through its int branch.
py::object makeEnum(py::module_& m, const char* name, std::span<const host::Enumerator> enums, const char* doc) {
  py::list pairs;
  for (const auto& e : enums) pairs.append(py::make_tuple(common::toUtf8(e.name), e.value));
  // The module name is passed on because classes made by calling IntEnum cannot reliably find it
  // themselves, and pickling members depends on it.
  py::object cls = py::module_::import("enum").attr("IntEnum")(name, pairs, py::arg("module") = m.attr("__name__"));
  cls.attr("__doc__") = doc;
  m.attr(name) = cls;
  // The key is the address of the table, not its contents: enumTypeOf finds the class only when
  // given the same array, not an equal copy.
  types().enums.emplace_back(enums.data(), cls);
  return cls;
}

// Gives None for an empty table or one that makeEnum has not registered yet.
py::object enumTypeOf(std::span<const host::Enumerator> enums) {
  if (!enums.empty())
    for (const auto& [table, cls] : types().enums)
      if (table == enums.data()) return cls;
  return py::none();
}

// Makes the exception object without raising it, so that batch() can return it inside a line's
// result.
py::object errorObject(const common::RuntimeError& e) { return types().error(e.number(), e.description()); }

// The two forms have opposite byte orders: "#FF8000" is red 255, green 128, blue 0, and the same
// colour as an int is 0x000080FF.
std::int32_t colourFrom(py::handle value, std::string_view what) {
  if (py::isinstance<py::str>(value)) {
    const std::string s = utf8From(value, what);
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    bool ok = s.size() == 7 && s[0] == '#';
    unsigned v = 0;
    // Stops at the first character that is not a hex digit. `v` is then meaningless, but the check
    // below throws before it is used.
    for (std::size_t i = 1; ok && i < 7; ++i) {
      const int d = hex(s[i]);
      ok = d >= 0;
      v = v * 16 + static_cast<unsigned>(d);
    }
    if (!ok) throw py::value_error(std::string(what) + " takes \"#RRGGBB\" or an int 0x00BBGGRR, got \"" + s + "\"");
    return static_cast<std::int32_t>(host::rgb(v >> 16, (v >> 8) & 0xFF, v & 0xFF));
  }
  // Python's bool is a subclass of int, so without the second test True would pass as colour 1.
  if (py::isinstance<py::int_>(value) && !py::isinstance<py::bool_>(value)) {
    const long long v = value.cast<long long>();
    // Accepts the signed and the unsigned reading of 32 bits: -1 and 4294967295 end up as the same
    // stored value.
    if (v < INT32_MIN || v > static_cast<long long>(UINT32_MAX))
      throw py::value_error(std::string(what) + ": " + std::to_string(v) + " is not a 32-bit colour");
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  }
  throw py::type_error(std::string(what) + " takes \"#RRGGBB\" or an int 0x00BBGGRR, not " +
                       std::string(py::str(value.get_type().attr("__name__"))));
}

// Colours and fonts have their own text forms and are handled first. For the other types the
// Python value decides the Variant's kind, so "12" given to a number property travels as text and
// the control converts it.
Variant toVariant(const PropertyInfo& p, py::handle value) {
  const std::string what(p.name);
  auto wrongType = [&](const char* takes) {
    return py::type_error(what + " takes " + takes + ", not " + std::string(py::str(value.get_type().attr("__name__"))));
  };
  if (p.type == T::Colour) return Variant(colourFrom(value, what));
  if (p.type == T::Font) {
    // The control gets a copy, so later changes to the Python Font do not reach it.
    if (py::isinstance<common::Font>(value)) return Variant(std::make_shared<common::Font>(value.cast<common::Font>()));
    if (py::isinstance<py::str>(value)) return Variant(common::parseFont(utf8From(value, what)));
    throw wrongType("a linovarx.Font or a text FAMILY[:SIZE][:bold][:italic][:underline][:strikethrough]");
  }
  // Must come before the int test, which a bool would pass too.
  if (py::isinstance<py::bool_>(value)) return Variant(value.cast<bool>());
  if (py::isinstance<py::int_>(value)) {
    const py::int_ i = py::reinterpret_borrow<py::int_>(value);
    // Beyond 32 bits the control's own conversion reports the overflow.
    const double d = py::float_(i).cast<double>();
    if (d >= INT32_MIN && d <= INT32_MAX) return Variant(static_cast<std::int32_t>(i.cast<long long>()));
    return Variant(d);
  }
  if (py::isinstance<py::float_>(value)) return Variant(value.cast<double>());
  if (py::isinstance<py::str>(value)) {
    const std::string utf8 = utf8From(value, what);
    std::u16string text = common::toUtf16(utf8);
    // Text passes if it names an enumerator, ignoring blanks around it, or parses as a number.
    // parseNumber serves only as a test here: its result is dropped and the text goes on as given.
    if (p.type == T::Enum && !p.enumType.attr("__members__").contains(value.attr("strip")())) {
      // Neither an enumerator nor a number: the control's type mismatch,
      // with the names it takes.
      try {
        common::parseNumber(text);
      } catch (const common::RuntimeError&) {
        std::string names;
        for (const auto& name : p.enumType.attr("__members__")) names += (names.empty() ? "" : ", ") + py::str(name).cast<std::string>();
        throw common::RuntimeError(common::kTypeMismatch, "Type mismatch: \"" + utf8 + "\" is not a " +
                                                              what + " (" + names + ")");
      }
    }
    return Variant(std::move(text));
  }
  // Reached by values such as None or a list. The switch only picks the wording, and every branch
  // throws.
  switch (host::valueKind(p.type)) {
    case K::Text: throw wrongType("a str");
    case K::Bool: throw wrongType("a bool");
    default: throw wrongType(p.type == T::Enum ? "an enumerator, its name or an int" : "a number");
  }
}

py::object fromVariant(const PropertyInfo& p, const Variant& v) {
  switch (p.type) {
    // Unsigned, so a stored -1 comes back as 4294967295 and not as a negative int.
    case T::Colour: return py::int_(static_cast<std::uint32_t>(v.toI32()));
    case T::Flag: return py::bool_(v.toBool());
    case T::Enum: {
      const std::int32_t n = v.toI32();
      try {
        return p.enumType(n);
      } catch (py::error_already_set&) {
        return py::int_(n);  // a number outside the enumeration: the control keeps it, and draws nothing
      }
    }
    default: break;
  }
  return stateValue(v);
}

// Goes by the Variant's own kind with no property to consult, so colours and enumerators come out
// as plain, possibly negative, ints.
py::object stateValue(const Variant& v) {
  switch (v.kind()) {
    case K::Empty: return py::none();
    case K::I16: return py::int_(v.toI16());
    case K::I32: return py::int_(v.toI32());
    case K::F64: return py::float_(v.toF64());
    case K::Bool: return py::bool_(v.toBool());
    case K::Text: return py::str(common::toUtf8(v.toText()));
    case K::Font: return py::cast(*v.toFont());
  }
  return py::none();
}

void warn(const std::vector<std::string>& texts) {
  // PyErr_WarnEx fails when the caller's warning filter turns warnings into errors; that exception
  // is passed on and the remaining texts are not issued.
  for (const auto& t : texts)
    if (PyErr_WarnEx(types().warning.ptr(), t.c_str(), 1) < 0) throw py::error_already_set();
}

// Packs 32-bit pixels into three bytes each, dropping the top byte: 0x00112233 becomes 11 22 33.
// `stride` counts pixels, not bytes, and may exceed `width`; the padding is skipped.
std::vector<std::uint8_t> rgbBytes(int width, int height, const std::uint32_t* data, std::size_t stride) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  std::uint8_t* o = out.data();
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = data + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = row[x];
      *o++ = static_cast<std::uint8_t>(c >> 16);
      *o++ = static_cast<std::uint8_t>(c >> 8);
      *o++ = static_cast<std::uint8_t>(c);
    }
  }
  return out;
}

py::object rgbArray(std::vector<std::uint8_t>&& bytes, int width, int height) {
  // pybind11 looks numpy's C API up once, under a C++ static-initialisation
  // guard, and that first look-up imports numpy, which lets go of the
  // interpreter lock. A second thread making its first array meanwhile would
  // then wait on the guard while holding the lock the first one needs: both
  // hang. Importing numpy here first, outside any guard, leaves that look-up
  // nothing to import (a dictionary look-up once numpy is loaded).
  py::module_::import("numpy.core.multiarray");
  // The array uses this buffer without copying it. The capsule is the array's base object and
  // frees the vector when the last array or view on it is gone.
  auto* owned = new std::vector<std::uint8_t>(std::move(bytes));
  py::capsule owner(owned, [](void* p) { delete static_cast<std::vector<std::uint8_t>*>(p); });
  // Height comes first, matching the row-by-row order in which rgbBytes packs.
  return py::array_t<std::uint8_t>({py::ssize_t(height), py::ssize_t(width), py::ssize_t(3)}, owned->data(), owner);
}

// Treats the file as a design when a name is given or when "controls" is its only key, otherwise
// as a plain store. In a design both class and name must match; without a name the first control
// of the class is taken.
host::JsonStore storeToRead(const std::string& path, const std::optional<std::string>& name, const std::string& controlClass) {
  host::JsonStore store = host::JsonStore::load(path);
  if (!name && store.keys() != std::vector<std::string>{"controls"}) return store;
  const host::DesignFile design = host::DesignFile::load(path);
  for (const auto& c : design.controls())
    if (c.controlClass == controlClass && (!name || c.name == *name)) return c.store;
  common::raise(host::kInvalidFileFormat, path + ": no " + controlClass + " control" +
                                              (name ? " named \"" + *name + "\"" : std::string()) + " in the design");
}

std::string pathFrom(py::handle path) {
  const py::object p = py::module_::import("os").attr("fspath")(path);
  // os.fspath also lets bytes through, so this check is what turns them away.
  if (!py::isinstance<py::str>(p)) throw py::type_error("the path must be a str or os.PathLike of str");
  // As the file system's encoding gives it: a name read from the folder with
  // bytes that are not UTF-8 comes back as those bytes.
  return py::module_::import("os").attr("fsencode")(p).cast<std::string>();
}

std::string utf8From(py::handle text, std::string_view what) {
  Py_ssize_t size = 0;
  if (const char* bytes = PyUnicode_AsUTF8AndSize(text.ptr(), &size)) return std::string(bytes, static_cast<std::size_t>(size));
  py::error_already_set error;  // takes the UnicodeEncodeError out of the interpreter
  // Other failures, such as an object that is not a str, keep their own exception.
  if (!error.matches(PyExc_UnicodeEncodeError)) throw error;
  const py::object value = error.value();
  const Py_ssize_t at = value.attr("start").cast<Py_ssize_t>();
  const Py_UCS4 code = PyUnicode_ReadChar(text.ptr(), at);
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
  throw py::value_error(std::string(what) + ": the text holds a lone surrogate " + hex + " at index " +
                        std::to_string(at) + ", which is not a character (only a pair of surrogates makes one)");
}

// Checks the shape and the types, not the range. Bools are refused although Python counts them as
// ints.
std::pair<int, int> sizeFrom(py::handle size, std::string_view what) {
  const auto isInt = [](py::handle v) { return py::isinstance<py::int_>(v) && !py::isinstance<py::bool_>(v); };
  if ((py::isinstance<py::tuple>(size) || py::isinstance<py::list>(size)) && py::len(size) == 2) {
    const py::sequence wh = py::reinterpret_borrow<py::sequence>(size);
    if (isInt(wh[0]) && isInt(wh[1])) {
      // Beyond an int the range check of the caller reports it as out of range.
      const auto clamp = [](py::handle v) {
        // Two limits apply: 2**70 overflows long long and is caught by the flag, while 3000000000
        // fits and is clamped; both give 2147483647.
        int overflow = 0;
        const long long n = PyLong_AsLongLongAndOverflow(v.ptr(), &overflow);
        if (overflow != 0) return overflow < 0 ? INT32_MIN : INT32_MAX;
        return static_cast<int>(std::clamp<long long>(n, INT32_MIN, INT32_MAX));
      };
      return {clamp(wh[0]), clamp(wh[1])};
    }
  }
  throw py::type_error(std::string(what) + " takes (width, height), two ints, not " +
                       std::string(py::str(py::repr(size))));
}

}  // namespace pylvx
