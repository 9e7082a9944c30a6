// Pickling of Barcode, Chart and Font, which also gives copy.copy and
// copy.deepcopy (each a control of its own). A control's state is what a
// container saves for it, its property store as JSON text, plus what the
// store does not keep: the barcode's barsupplement and standAlone, the
// chart's column data, and the picture's size and mono setting. Unpickling reads that store
// as a container reads a saved design, so the new control draws the same
// bytes. Dask and multiprocessing hand controls to their workers this way.

#include <pybind11/stl.h>

#include "common/text.h"
#include "host/json_store.h"
#include "python/bindings.h"

namespace pylvx {

namespace {

// Both callers run this inside withLock, so the text matches the other values they read beside it.
std::string storeText(auto& control) {
  host::JsonStore store;
  control.writeProperties(store);
  return store.dump();
}

// `what` only goes into the source name handed to the parser, for example "pickled Chart".
host::JsonStore storeFrom(const py::dict& state, const char* what) {
  return host::JsonStore::parse(state["properties"].cast<std::string>(), std::string("pickled ") + what);
}

}  // namespace

void addPickling(py::class_<PyBarcode>& cls) {
  cls.def(py::pickle(
      [](PyBarcode& b) {
        // Plain C++ values are filled under the lock and the Python objects are made from them
        // after it, so the locked part touches no Python object. Reading all five under one lock
        // keeps them from mixing two moments.
        std::string store;
        std::u16string supplement;
        bool standAlone = false, mono = false;
        std::optional<std::pair<int, int>> size;
        withLock(b.lock, [&] {
          barcode::LinovarX& c = b.engine.control();
          store = storeText(c);
          supplement = c.barsupplement();
          standAlone = c.standAlone();
          size = b.engine.size;
          mono = b.engine.mono();
        });
        py::dict state;
        state["properties"] = store;
        state["barsupplement"] = common::toUtf8(supplement);
        state["standAlone"] = standAlone;
        // The casts give both branches one type. None stands for the natural size and is kept as
        // such, not as the pixels it comes to at the time.
        state["size"] = size ? py::object(py::make_tuple(size->first, size->second)) : py::object(py::none());
        state["mono"] = mono;
        return state;
      },
      [](const py::dict& state) {
        // The new control is not shared with anyone yet, so it is filled without taking its lock.
        auto b = std::make_unique<PyBarcode>();
        host::JsonStore store = storeFrom(state, "Barcode");
        barcode::LinovarX& c = b->engine.control();
        c.readProperties(store);
        // Set after the store has been read, so that reading it cannot replace these values.
        c.barsupplement(common::toUtf16(state["barsupplement"].cast<std::string>()));
        c.standAlone(state["standAlone"].cast<bool>());
        // A new engine starts without a size, so None needs no action.
        if (!state["size"].is_none()) b->engine.size = state["size"].cast<std::pair<int, int>>();
        b->engine.setMono(state["mono"].cast<bool>());
        return b;
      }));
}

void addPickling(py::class_<PyChart>& cls) {
  cls.def(py::pickle(
      [](PyChart& c) {
        std::string store;
        std::vector<std::int32_t> values, colours;
        std::vector<std::string> labels;
        std::pair<int, int> size;
        bool mono = false;
        withLock(c.lock, [&] {
          // This refers to the live control's state, so the columns are copied out before the lock
          // is released, the labels turned into UTF-8 on the way.
          const chart::State& s = c.engine.control().state();
          store = storeText(c.engine.control());
          values.assign(s.columnValues.begin(), s.columnValues.end());
          colours.assign(s.columnColours.begin(), s.columnColours.end());
          for (const auto& label : s.columnLabels) labels.push_back(common::toUtf8(label));
          size = c.engine.size();
          mono = c.engine.mono();
        });
        py::dict state;
        state["properties"] = store;
        state["values"] = values;
        state["colours"] = colours;
        state["labels"] = labels;
        state["size"] = py::make_tuple(size.first, size.second);
        state["mono"] = mono;
        return state;
      },
      [](const py::dict& state) {
        const auto values = state["values"].cast<std::vector<std::int32_t>>();
        const auto colours = state["colours"].cast<std::vector<std::int32_t>>();
        const auto labels = state["labels"].cast<std::vector<std::string>>();
        // The loop below reads index 0 to kColumnSlots - 1 of each list, so a shorter one would be
        // read past its end; a longer one is refused as well. The test comes before a chart is
        // made.
        if (values.size() != chart::kColumnSlots || colours.size() != chart::kColumnSlots ||
            labels.size() != chart::kColumnSlots)
          throw py::value_error("not the pickled state of a Chart: the column data is not complete");
        const auto size = state["size"].cast<std::pair<int, int>>();
        auto c = std::make_unique<PyChart>();
        host::JsonStore store = storeFrom(state, "Chart");
        c->engine.control().readProperties(store);
        chart::State& s = c->engine.control().state();
        for (std::size_t k = 0; k < chart::kColumnSlots; ++k) {
          s.columnValues[k] = values[k];
          s.columnColours[k] = colours[k];
          s.columnLabels[k] = common::toUtf16(labels[k]);
        }
        // The size passes the same bounds as one set directly: a state with 0 or 10001 pixels on a
        // side raises, and no chart is returned.
        c->engine.setSize(size.first, size.second);
        c->engine.setMono(state["mono"].cast<bool>());
        return c;
      }));
}

void addPickling(py::class_<common::Font>& cls) {
  cls.def(py::pickle(
      [](const common::Font& f) {
        // The order is the format: the reader below takes the fields by position, so a field
        // added, dropped or moved here must change there too, along with the count of 8.
        return py::make_tuple(f.name, f.size, f.bold, f.italic, f.underline, f.strikethrough, f.weight, f.charset);
      },
      [](const py::tuple& t) {
        if (t.size() != 8) throw py::value_error("not the pickled state of a Font");
        common::Font f;
        f.name = t[0].cast<std::string>();
        f.size = t[1].cast<double>();
        f.bold = t[2].cast<bool>();
        f.italic = t[3].cast<bool>();
        f.underline = t[4].cast<bool>();
        f.strikethrough = t[5].cast<bool>();
        // Taken as stored, not worked out from bold again, so a font with bold=False and weight
        // 700 comes back with both.
        f.weight = t[6].cast<std::int16_t>();
        f.charset = t[7].cast<std::int16_t>();
        return f;
      }));
}

}  // namespace pylvx
