// The module `linovarx`: the barcode and the chart control for Python.

#include <pybind11/eval.h>
#include <pybind11/pybind11.h>

#include <new>

#include "barcode/core/dispatch.h"
#include "chart/dispatch.h"
#include "python/bindings.h"
#include "python/convert.h"

namespace py = pybind11;

namespace {

// Python-level types that are plainer written in Python.
constexpr const char* kPythonTypes = R"(
import collections as _collections

class Error(Exception):
    """A run-time error of a control: its number and the platform's description."""

    def __init__(self, number, description):
        super().__init__(number, description)
        self.number = number
        self.description = description

    def __str__(self):
        return f"error {self.number}: {self.description}"


class BarcodeWarning(UserWarning):
    """Something a paint could not draw as asked (a character left out, a wrong check digit, ...)."""


BatchResult = _collections.namedtuple("BatchResult", "line text path error warnings")
BatchResult.__doc__ = "One line of batch(): its number from 1, its text, the file written (None when skipped), the Error or None, the warnings."


def rgb(red, green, blue):
    """The colour int (0x00BBGGRR, as the controls store it) of red, green and blue 0..255."""
    for v in (red, green, blue):
        if not 0 <= v <= 255:
            raise ValueError("colour components are 0..255")
    return blue << 16 | green << 8 | red
)";

// For names that are in the member table only, as the literals below are: the lookup's result is
// dereferenced at once.
const barcode::Member& barcodeProperty(const char* name) { return *barcode::findMember(name); }

}  // namespace

// The extension linovarx._linovarx, whose names the package linovarx
// re-exports: its classes and enums are made under the package's name, so
// they print and pickle as linovarx.Barcode, linovarx.BarType, ...
PYBIND11_MODULE(_linovarx, m) {
  m.doc() = "The LinovarX barcode control and the Stelo chart control.";
  // Python's class statement, namedtuple and pybind11 take a new class's __module__ from the
  // __name__ in effect, so it is swapped before the first class is made and put back after the
  // last is bound.
  const py::object ownName = m.attr("__name__");
  m.attr("__name__") = "linovarx";
  // Runs in the module's own dict, so Error, BarcodeWarning, BatchResult and rgb become module
  // attributes, which the next lines read back.
  py::exec(kPythonTypes, m.attr("__dict__"));
  pylvx::Types& t = pylvx::types();
  // Filled before the translator is registered, since that raises through types().error.
  t.error = m.attr("Error");
  t.warning = m.attr("BarcodeWarning");
  t.batchResult = m.attr("BatchResult");
  pylvx::makeEnum(m, "BarType", barcodeProperty("barType").enums, "Symbologies (barType).");
  pylvx::makeEnum(m, "Code128Set", barcodeProperty("barCode128Set").enums, "Code 128 start sets (barCode128Set).");
  pylvx::makeEnum(m, "UPCESystem", barcodeProperty("barUPCESytem").enums, "UPC-E number systems (barUPCESytem).");
  pylvx::makeEnum(m, "ChartType", chart::findMember("ChartType")->enums, "Chart kinds (ChartType).");

  // Rethrowing is how the type behind the pointer is found out. An exception that neither handler
  // matches leaves the lambda, and pybind11 goes on to the next translator.
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const common::RuntimeError& e) {
      const py::object error = pylvx::errorObject(e);
      PyErr_SetObject(pylvx::types().error.ptr(), error.ptr());
    } catch (const std::bad_alloc&) {
      // Running out of memory shows as linovarx.Error with the controls' own number, where
      // pybind11 alone would raise MemoryError.
      const py::object error = pylvx::errorObject(common::RuntimeError(common::kOutOfMemory));
      PyErr_SetObject(pylvx::types().error.ptr(), error.ptr());
    }
  });

  pylvx::bindFont(m);
  pylvx::bindBarcode(m);
  pylvx::bindChart(m);
  pylvx::bindBatch(m);
  m.attr("__version__") = LSK_PYTHON_VERSION;
  // The classes already made keep linovarx as their module; only the extension itself gets its own
  // name back.
  m.attr("__name__") = ownName;
}
