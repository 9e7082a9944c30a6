#pragma once
// The parts of the module, each adding its classes and functions.

#include <pybind11/pybind11.h>

#include <mutex>

#include "common/font.h"
#include "python/engine.h"

namespace pylvx {

namespace py = pybind11;

// A Barcode object: the control and a lock, since drawing runs with the
// interpreter's lock released and another thread may reach the same object.
struct PyBarcode {
  BarcodeEngine engine;
  std::mutex lock;
  std::vector<std::string> lastWarnings;
};

// Runs `work` holding `lock` and not the interpreter's lock, the one rule
// for an object's lock: no thread waits for it while holding the
// interpreter's lock (its holder may be waiting for that one), and no Python
// runs while it is held, so `work` touches no Python object.
template <class F>
decltype(auto) withLock(std::mutex& lock, F&& work) {
  py::gil_scoped_release release;
  std::lock_guard guard(lock);
  return work();
}

// A Chart object, as PyBarcode.
struct PyChart {
  ChartEngine engine;
  std::mutex lock;
};

// pickle, copy.copy and copy.deepcopy (pickle.cpp): a control's state is its
// property store and what the store does not keep; an unpickled control
// draws the same bytes.
void addPickling(py::class_<PyBarcode>& cls);
void addPickling(py::class_<PyChart>& cls);
void addPickling(py::class_<common::Font>& cls);

void bindFont(py::module_& m);
void bindBarcode(py::module_& m);
void bindChart(py::module_& m);
void bindBatch(py::module_& m);

// Sets the properties named by keyword arguments, in the order given.
void applyProperties(PyBarcode& b, const py::dict& properties, const char* where);

// The output format from a name, or from the path's extension when the name
// is None; ValueError for anything but bmp, png, svg and pdf.
Format formatFor(const py::object& format, const std::string* path);

}  // namespace pylvx
