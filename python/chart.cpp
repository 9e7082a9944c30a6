// linovarx.Chart: the bar and pie chart control, fed from a list of columns.

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <mutex>

#include "chart/dispatch.h"
#include "common/text.h"
#include "host/json_store.h"
#include "python/bindings.h"
#include "python/convert.h"

namespace pylvx {

namespace {

using common::Variant;

// Looks a name up in the control's member table and raises AttributeError when it is missing or
// belongs to a member that is not a property. The fixed names used here, such as "ChartType", go
// through it.
const chart::Member& property(std::string_view name) {
  const chart::Member* m = chart::findMember(name);
  if (!m || m->kind != chart::Member::Kind::Property) throw py::attribute_error("no property " + std::string(name));
  return *m;
}

PropertyInfo infoOf(const chart::Member& m) { return propertyInfo(m); }

// The conversion comes first because it reads a Python object and may raise; withLock then gives
// up the interpreter's lock, so its lambda may use the finished Variant but not `value`.
void set(PyChart& c, const chart::Member& m, py::handle value) {
  const Variant v = toVariant(infoOf(m), value);
  withLock(c.lock, [&] { chart::setProperty(c.engine.control(), m.name, v); });
}

// The reverse order of set: the Variant is fetched under the object's lock, and the Python object
// is built from it once the interpreter's lock is held again.
py::object get(PyChart& c, const chart::Member& m) {
  const Variant v = withLock(c.lock, [&] { return m.get(c.engine.control()); });
  return fromVariant(infoOf(m), v);
}

// Columns from a list: each a value, or (value[, colour[, label]]).
void setColumns(PyChart& c, const py::handle& columns) {
  // An omitted or None colour or label stays unset here and is written as 0 or empty text below,
  // so nothing of the column's earlier look survives.
  struct Column {
    Variant value;
    std::optional<std::int32_t> colour;
    std::optional<std::u16string> label;
  };
  std::vector<Column> rows;
  // Column values follow the conversion rules of the Value property, as if each had been assigned
  // to that attribute.
  const PropertyInfo valueInfo = infoOf(property("Value"));
  // Iterating and converting need the interpreter's lock, so the whole input becomes plain C++
  // data before the object's lock is taken.
  for (const py::handle item : columns) {
    Column col;
    if (py::isinstance<py::tuple>(item) || py::isinstance<py::list>(item)) {
      const py::sequence t = py::reinterpret_borrow<py::sequence>(item);
      if (t.size() < 1 || t.size() > 3) throw py::value_error("a column is value or (value[, colour[, label]])");
      col.value = toVariant(valueInfo, t[0]);
      if (t.size() > 1 && !t[1].is_none()) col.colour = colourFrom(t[1], "a column's colour");
      // Going through str() lets a label be another kind of object: the int 2024 becomes "2024".
      if (t.size() > 2 && !t[2].is_none()) col.label = common::toUtf16(utf8From(py::str(t[2]), "a column's label"));
    } else {
      col.value = toVariant(valueInfo, item);
    }
    rows.push_back(std::move(col));
  }
  // Checked before the control is touched; it also keeps the count within what the casts to i16
  // below are given.
  if (rows.empty() || rows.size() > chart::kMaxColumns)
    throw py::value_error("a chart has 1 to " + std::to_string(chart::kMaxColumns) + " columns, got " +
                          std::to_string(rows.size()));
  // One hold of the lock covers the whole feed, because CurrentColumn is shared state: another
  // thread moving it between two calls would send a value to the wrong column.
  withLock(c.lock, [&] {
    chart::Stelo& s = c.engine.control();
    s.Columns(static_cast<chart::i16>(rows.size()));
    for (std::size_t k = 0; k < rows.size(); ++k) {
      // The three setters after this act on the selected column, and columns count from 1, so
      // rows[0] goes to column 1.
      s.CurrentColumn(static_cast<chart::i16>(k + 1));
      s.Value(rows[k].value.toI32());
      s.BarColour(rows[k].colour.value_or(0));
      s.LegendLabel(rows[k].label.value_or(std::u16string()));
    }
    // Selects the first column again, so that a later Value or BarColour does not land on the last
    // column fed.
    s.CurrentColumn(1);
  });
}

// Copies the columns out under the lock, as one consistent snapshot, and makes the Python tuples
// afterwards, since no Python object may be touched inside withLock.
py::list columnsOf(PyChart& c) {
  struct Column {
    std::int32_t value;
    // Unsigned, so that a colour with its top bit set reads back as a positive int, as fromVariant
    // gives it.
    std::uint32_t colour;
    std::string label;
  };
  const std::vector<Column> columns = withLock(c.lock, [&] {
    const chart::State& s = c.engine.control().state();
    std::vector<Column> out;
    for (int k = 0; k < s.Columns; ++k)
      out.push_back({s.columnValues[k], static_cast<std::uint32_t>(s.columnColours[k]), common::toUtf8(s.columnLabels[k])});
    return out;
  });
  py::list out;
  for (const Column& col : columns) out.append(py::make_tuple(col.value, col.colour, col.label));
  return out;
}

void setSize(PyChart& c, const py::object& size) {
  const auto wh = sizeFrom(size, "size");
  withLock(c.lock, [&] { c.engine.setSize(wh.first, wh.second); });
}

std::string_view canonical(std::string_view key) {
  if (key == "type") return "ChartType";
  return key;
}

}  // namespace

// Registers Chart. The property attributes are generated from the control's member table, which
// the constructor's keywords are looked up in as well, so a property in the table needs no code of
// its own here.
void bindChart(py::module_& m) {
  py::class_<PyChart> cls(m, "Chart", R"(A bar or pie chart control of up to 255 columns with a legend.

Chart(type="bar", columns=[(value, colour, label), ...], size=(width, height), **properties)

`type` is "bar", "pie", a ChartType or a number (others draw no chart);
a column is a value or (value[, colour[, label]]), colours as in Barcode;
`size` is the control's outer size in pixels (15 twips each), 486 x 266 by
default. The control's properties (Columns, CurrentColumn, Value, BarColour,
LegendLabel, ShowLegend, ChartType) are attributes too. `mono=True` draws two
colours for label printers: no antialiasing, areas dithered, 1-bit BMP and PNG.)");

  // Applies type, columns and size first, then the other keywords in the order written. The order
  // counts: with two columns given, CurrentColumn=2, Value=5 changes the second one, while
  // Value=5, CurrentColumn=2 changes the first, which setColumns left selected.
  cls.def(py::init([](py::object type, py::object columns, py::object size, py::kwargs kwargs) {
            auto c = std::make_unique<PyChart>();
            if (!type.is_none()) {
              py::object t = type;
              if (py::isinstance<py::str>(type)) {
                const std::string s = py::str(type);
                // These two words are mapped to their numbers; other text goes on unchanged to the
                // conversion of ChartType.
                if (s == "bar") t = py::int_(static_cast<int>(chart::Bar_Chart));
                if (s == "pie") t = py::int_(static_cast<int>(chart::Pie_Chart));
              }
              set(*c, property("ChartType"), t);
            }
            if (!columns.is_none()) setColumns(*c, columns);
            if (!size.is_none()) setSize(*c, size);
            for (const auto& [key, value] : kwargs) {
              const std::string k = py::str(key);
              // mono is a setting of the engine and not a control property, so it is taken out
              // before the table look-up. No lock is needed, as no other thread can reach the
              // object yet.
              if (k == "mono") {
                c->engine.setMono(py::reinterpret_borrow<py::object>(value).cast<bool>());
                continue;
              }
              // Looked up directly and not through property(), because an unknown keyword should
              // raise TypeError, as in a Python call, and not AttributeError.
              const chart::Member* mp = chart::findMember(canonical(k));
              if (!mp || mp->kind != chart::Member::Kind::Property)
                throw py::type_error("Chart() got an unexpected keyword argument '" + k + "'");
              set(*c, *mp, value);
            }
            return c;
          }),
          py::arg("type") = py::none(), py::arg("columns") = py::none(), py::arg("size") = py::none());

  for (const auto& member : chart::members()) {
    if (member.kind != chart::Member::Kind::Property) continue;
    // The getter and setter keep this pointer for the life of the class, so members() has to refer
    // to a table that lasts, not to a temporary copy.
    const chart::Member* mp = &member;
    const std::string doc(member.description);
    cls.def_property(
        std::string(member.name).c_str(), [mp](PyChart& c) { return get(c, *mp); },
        [mp](PyChart& c, py::object v) { set(c, *mp, v); }, doc.c_str());
  }
  // A second name for ChartType. Assigning goes straight to that property's conversion, without
  // the constructor's mapping of "bar" and "pie".
  cls.def_property(
      "type", [](PyChart& c) { return get(c, property("ChartType")); },
      [](PyChart& c, py::object v) { set(c, property("ChartType"), v); }, "ChartType");
  // Reading gives a new list each time; changing that list does not change the chart until it is
  // assigned back.
  cls.def_property("columns", columnsOf, setColumns,
                   "Every column as (value, colour, label); setting it sets Columns and feeds each column.");
  cls.def_property(
      "size",
      [](PyChart& c) { return withLock(c.lock, [&] { return c.engine.size(); }); },
      setSize, "The control's outer (width, height) in pixels.");
  cls.def_property(
      "mono",
      [](PyChart& c) {
        std::lock_guard guard(c.lock);
        return c.engine.mono();
      },
      [](PyChart& c, bool on) {
        std::lock_guard guard(c.lock);
        c.engine.setMono(on);
      },
      "Two colours for label printers: no antialiasing, areas dithered, 1-bit BMP and PNG.");

  cls.def(
      "render",
      [](PyChart& c, py::object format) {
        // There is no path to take an extension from, so the format must come from the name.
        const Format f = formatFor(format, nullptr);
        const std::vector<std::uint8_t> bytes = withLock(c.lock, [&] { return c.engine.render(f); });
        return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      },
      py::arg("format") = "png", "The whole control as the bytes of a PNG, SVG, PDF or BMP file.");
  cls.def(
      "save",
      [](PyChart& c, py::object path, py::object format) {
        const std::string p = pathFrom(path);
        // An explicit format wins over the extension: a path ending in .svg gives SVG unless
        // `format` names another.
        const Format f = formatFor(format, &p);
        withLock(c.lock, [&] { c.engine.save(p, f); });
      },
      py::arg("path"), py::arg("format") = py::none(), "Writes the whole control to `path`, atomically.");
  cls.def(
      "image",
      [](PyChart& c) {
        int w = 0, h = 0;
        // The pixels are packed into a buffer of their own while the lock is held, because `px`
        // only points at the engine's image, which another thread could redraw afterwards.
        std::vector<std::uint8_t> rgb = withLock(c.lock, [&] {
          const Pixels px = c.engine.pixels();
          w = px.width, h = px.height;
          return rgbBytes(px.width, px.height, px.data, px.stride);
        });
        return rgbArray(std::move(rgb), w, h);
      },
      "The whole control as a numpy array of shape (height, width, 3), dtype uint8, RGB.");
  cls.def(
      "load",
      [](PyChart& c, py::object path, std::optional<std::string> name) {
        const std::string p = pathFrom(path);
        // The file is read without the interpreter's lock, which works because storeToRead uses no
        // Python object. If it throws, readProperties has not run and the control is as before.
        withLock(c.lock, [&] {
          host::JsonStore store = storeToRead(p, name, "Stelo");
          c.engine.control().readProperties(store);
        });
      },
      py::arg("path"), py::arg("name") = py::none(), 
      "Reads the stored properties from a JSON property store file; from a design file, the Stelo control `name` "
      "or the first one.");
  cls.def(
      "store",
      [](PyChart& c, py::object path) {
        const std::string p = pathFrom(path);
        withLock(c.lock, [&] {
          host::JsonStore store;
          c.engine.control().writeProperties(store);
          store.save(p);
        });
      },
      py::arg("path"), "Writes the stored properties to a JSON property store file, atomically.");
  addPickling(cls);
}

}  // namespace pylvx
