// linovarx.Barcode: every property of the control as an attribute, drawn to
// bytes, a file or a numpy array.

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cstring>

#include "barcode/core/dispatch.h"
#include "barcode/core/warnings.h"
#include "common/text.h"
#include "host/json_store.h"
#include "python/bindings.h"
#include "python/convert.h"

namespace pylvx {

namespace {

using common::Variant;

// Gives the table entry for a name the bindings themselves use ("barType", "barcode"). A member
// that exists but is not a property is refused just like an unknown name, with Python's
// AttributeError.
const barcode::Member& property(std::string_view name) {
  const barcode::Member* m = barcode::findMember(name);
  if (!m || m->kind != barcode::Member::Kind::Property) throw py::attribute_error("no property " + std::string(name));
  return *m;
}

PropertyInfo infoOf(const barcode::Member& m) { return propertyInfo(m); }

// Keyword names besides the property names.
std::string_view canonical(std::string_view key) {
  // The result is a view of a literal or of the key itself, so the key's string must outlive it.
  if (key == "type") return "barType";
  if (key == "text") return "barcode";
  return key;
}

// The Python value is converted before the object's lock is taken, because conversion works on
// Python objects and the locked step runs without the interpreter's lock. A value that cannot be
// converted raises here and leaves the control as it was.
void set(PyBarcode& b, const barcode::Member& m, py::handle value) {
  const Variant v = toVariant(infoOf(m), value);
  withLock(b.lock, [&] { barcode::setProperty(b.engine.control(), m.name, v); });
}

// The reverse order of set: the value is copied out under the lock, and the Python object is made
// from the copy afterwards.
py::object get(PyBarcode& b, const barcode::Member& m) {
  const Variant v = withLock(b.lock, [&] { return m.get(b.engine.control()); });
  return fromVariant(infoOf(m), v);
}

py::object sizeOf(PyBarcode& b) {
  const auto size = withLock(b.lock, [&] { return b.engine.size; });
  if (!size) return py::none();
  return py::make_tuple(size->first, size->second);
}

// None gives an empty optional, meaning the symbol's natural size. Both ends of the range are
// allowed: (1, 32767) passes, (0, 50) raises ValueError.
std::optional<std::pair<int, int>> parseSize(const py::object& size) {
  if (size.is_none()) return std::nullopt;
  const auto wh = sizeFrom(size, "size");
  if (wh.first < 1 || wh.second < 1 || wh.first > 32767 || wh.second > 32767)
    throw py::value_error("size takes (width, height) in pixels, each 1 to 32767");
  return wh;
}

// Runs a drawing step without the interpreter's lock, then issues the
// warnings of its paint.
template <class F>
auto draw(PyBarcode& b, F&& step, bool svg = false) {
  std::vector<std::string> warnings;
  // The result type is taken from the step, so a step must return a value even when it has none to
  // give.
  decltype(step()) result = withLock(b.lock, [&] {
    auto r = step();
    // Read under the same lock as the step, so another thread's drawing cannot replace these
    // warnings in between. If the step throws, lastWarnings keeps those of the drawing before.
    warnings = b.engine.warnings();
    if (svg)
      for (std::string& w : barcode::svgWarnings(b.engine.control())) warnings.push_back(std::move(w));
    b.lastWarnings = warnings;
    return r;
  });
  // Issued only once the lock is released and the interpreter's is held again. lastWarnings is
  // already set by then, whatever issuing them leads to.
  warn(warnings);
  return result;
}

}  // namespace

// A given format wins over the extension: "a.png" with format="svg" is written as SVG. Without a
// format the path decides, and when there is no path either, ValueError is raised.
Format formatFor(const py::object& format, const std::string* path) {
  if (format.is_none()) {
    if (path)
      if (const auto f = barcode::imageFormatOf(*path)) return *f;
    throw py::value_error("cannot tell the format from \"" + (path ? *path : std::string()) +
                          "\": name it (format=\"png\") or use .bmp, .png, .svg or .pdf");
  }
  const std::string name = py::str(format);
  if (const auto f = barcode::imageFormatNamed(name)) return *f;
  throw py::value_error("unknown format \"" + name + "\" (use \"png\", \"svg\", \"pdf\" or \"bmp\")");
}

// Applies the entries in the dict's order and stops at the first that raises; those before it stay
// applied. `size` and `mono` are assigned without taking b.lock, which suits the constructor,
// where no other thread can reach the object yet.
void applyProperties(PyBarcode& b, const py::dict& properties, const char* where) {
  for (const auto& [key, value] : properties) {
    const std::string k = py::str(key);
    const std::string_view name = canonical(k);
    // `size` and `mono` belong to the engine, not to the control, so they are handled before the
    // member table is searched.
    if (name == "size") {
      b.engine.size = parseSize(py::reinterpret_borrow<py::object>(value));
      continue;
    }
    if (name == "mono") {
      b.engine.setMono(py::reinterpret_borrow<py::object>(value).cast<bool>());
      continue;
    }
    // Searched directly and not through property(), because Python reports an unknown keyword as
    // TypeError, not AttributeError.
    const barcode::Member* m = barcode::findMember(name);
    if (!m || m->kind != barcode::Member::Kind::Property)
      throw py::type_error(std::string(where) + " got an unexpected keyword argument '" + k + "'");
    set(b, *m, value);
  }
}

void bindBarcode(py::module_& m) {
  py::class_<PyBarcode> cls(m, "Barcode", R"(A linear barcode control.

Barcode(type="EAN13", text="590123412345", **properties)

Every property of the control is an attribute under its interface name
(barType, barcode, barHeight, Xsize, barForeColor, barFont, ...); `type` and
`text` are short for barType and barcode. Keyword arguments are applied in the
order given. `size` is the picture's (width, height) in pixels, or None for
just large enough for the symbol, its add-on and text with the margins.
`mono=True` draws two colours for label printers: text without antialiasing,
every pixel the bar or the back colour, 1-bit BMP and PNG.)");

  cls.def(py::init([](py::object type, py::object text, py::kwargs kwargs) {
            auto b = std::make_unique<PyBarcode>();
            // A Python dict keeps insertion order, so `type` is applied first and `text` second,
            // however the caller ordered them, then the other keywords. With barType="EAN13",
            // text="123" the text is therefore set before the type. Given both type="A" and
            // barType="B", the second assignment replaces the value in the first slot, and only
            // "B" is applied.
            py::dict ordered;
            if (!type.is_none()) ordered["barType"] = type;
            if (!text.is_none()) ordered["barcode"] = text;
            for (const auto& [k, v] : kwargs) ordered[k] = v;
            applyProperties(*b, ordered, "Barcode()");
            return b;
          }),
          py::arg("type") = py::none(), py::arg("text") = py::none());

  for (const auto& member : barcode::members()) {
    if (member.kind != barcode::Member::Kind::Property) continue;
    // The accessors below keep this pointer for as long as the class exists, so the member table
    // must stay in place.
    const barcode::Member* mp = &member;
    const std::string doc = member.description.empty() ? std::string() : std::string(member.description);
    cls.def_property(
        std::string(member.name).c_str(), [mp](PyBarcode& b) { return get(b, *mp); },
        [mp](PyBarcode& b, py::object v) { set(b, *mp, v); }, doc.c_str());
  }
  cls.def_property(
      "type", [](PyBarcode& b) { return get(b, property("barType")); },
      [](PyBarcode& b, py::object v) { set(b, property("barType"), v); }, "barType");
  cls.def_property(
      "text", [](PyBarcode& b) { return get(b, property("barcode")); },
      [](PyBarcode& b, py::object v) { set(b, property("barcode"), v); }, "barcode: the value to encode");
  cls.def_property(
      "size", sizeOf,
      [](PyBarcode& b, py::object v) {
        // Parsed before locking, since it reads Python objects; a bad size raises and the old one
        // stays.
        const auto size = parseSize(v);
        withLock(b.lock, [&] { b.engine.size = size; });
      },
      "The picture's (width, height) in pixels; None: the symbol's natural size.");
  cls.def_property(
      "mono",
      [](PyBarcode& b) {
        std::lock_guard guard(b.lock);
        return b.engine.mono();
      },
      [](PyBarcode& b, bool on) {
        std::lock_guard guard(b.lock);
        b.engine.setMono(on);
      },
      "Two colours for label printers: text without antialiasing, 1-bit BMP and PNG.");

  cls.def(
      "render",
      [](PyBarcode& b, py::object format) {
        // There is no path to judge by, so an explicit format=None raises ValueError here.
        const Format f = formatFor(format, nullptr);
        const std::vector<std::uint8_t> bytes = draw(b, [&] { return b.engine.render(f); }, f == Format::SVG);
        return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      },
      py::arg("format") = "png", "The picture as the bytes of a PNG, SVG, PDF or BMP file.");
  cls.def(
      "save",
      [](PyBarcode& b, py::object path, py::object format) {
        const std::string p = pathFrom(path);
        const Format f = formatFor(format, &p);
        draw(
            b,
            [&] {
              // Only plain C++ values are used in the step: path and format were converted from
              // Python beforehand.
              b.engine.save(p, f);
              return 0;
            },
            f == Format::SVG);
      },
      py::arg("path"), py::arg("format") = py::none(),
      "Writes the picture to `path` (format from the extension unless given); an existing file is replaced only "
      "once the new one is complete.");
  cls.def(
      "image",
      [](PyBarcode& b) {
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgb = draw(b, [&] {
          const Pixels px = b.engine.pixels();
          w = px.width, h = px.height;
          // The pixels are packed into RGB bytes inside the step, while the lock keeps another
          // thread from redrawing them. Width and height leave through the captured variables,
          // because the step returns only the bytes.
          return rgbBytes(px.width, px.height, px.data, px.stride);
        });
        return rgbArray(std::move(rgb), w, h);
      },
      "The picture as a numpy array of shape (height, width, 3), dtype uint8, RGB.");
  cls.def(
      "state",
      [](PyBarcode& b) {
        const std::string json = withLock(b.lock, [&] {
          // Settled first, under the same lock as the dump, so the working fields match the
          // current properties. This does not go through draw(), so lastWarnings stays unchanged.
          b.engine.settle();
          return barcode::stateStore(b.engine.control()).dump();
        });
        // The same JSON the command line's --state prints, as Python values
        // (made with the object's lock released: json runs Python).
        return py::module_::import("json").attr("loads")(json);
      },
      "Paints once and returns every property and the working fields, as `linovarx render --state` prints them.");
  cls.def_property_readonly(
      "warnings",
      [](PyBarcode& b) {
        return withLock(b.lock, [&] { return b.lastWarnings; });
      },
      "What the last render, save or image could not draw as asked (also issued as BarcodeWarning).");
  cls.def(
      "load",
      [](PyBarcode& b, py::object path, std::optional<std::string> name) {
        const std::string p = pathFrom(path);
        std::vector<std::string> warnings;
        withLock(b.lock, [&] {
          // The store is opened before the control is touched: a file that cannot be read raises
          // and leaves the properties alone.
          host::JsonStore store = storeToRead(p, name, "LinovarX");
          b.engine.control().readProperties(store);
          // Taken as the control reads them; what can only draw nothing is
          // warned about, as the command line's --load does.
          for (const barcode::UnusableValue& u : barcode::unusableValues(b.engine.control().state()))
            warnings.push_back(p + ": " + u.key + " " + u.value + u.problem);
        });
        // By now the values are in the control. These warnings are issued but not kept, so the
        // `warnings` attribute still tells of the last drawing.
        warn(warnings);
      },
      py::arg("path"), py::arg("name") = py::none(),
      "Reads the properties from a JSON property store file, as a container does for a saved design; from a "
      "design file, the LinovarX control `name` or the first one. A value that can only draw nothing (a barType "
      "outside the enumeration, an Xsize below 1, a negative barHeight or Hsize) is read as it stands and issued as "
      "a BarcodeWarning.");
  cls.def(
      "store",
      [](PyBarcode& b, py::object path) {
        const std::string p = pathFrom(path);
        // The lock is held until the file is saved, so the properties written all belong to one
        // moment.
        withLock(b.lock, [&] {
          host::JsonStore store;
          b.engine.control().writeProperties(store);
          store.save(p);
        });
      },
      py::arg("path"), "Writes the properties to a JSON property store file, atomically.");
  cls.def("__repr__", [](PyBarcode& b) {
    const py::object type = get(b, property("barType"));
    const py::object text = get(b, property("barcode"));
    // An enumeration value shows its name; a value without one, shows as its plain text. Both
    // parts then go through Python's repr, which quotes and escapes them.
    std::string t = py::hasattr(type, "name") ? std::string(py::str(type.attr("name"))) : std::string(py::str(type));
    return "linovarx.Barcode(type=" + std::string(py::repr(py::str(t))) + ", text=" + std::string(py::repr(text)) + ")";
  });
  addPickling(cls);
}

}  // namespace pylvx
