// linovarx.Font: the font of a barcode's human-readable text, a small value
// object (the control keeps its own copy, so changing it means assigning a
// new one: barcode.barFont = barcode.barFont.replace(size=10)).

#include <pybind11/operators.h>

#include "common/font.h"
#include "python/bindings.h"
#include "python/convert.h"

namespace pylvx {

namespace {

// The family name as UTF-8: a str, where a lone surrogate is a ValueError
// naming the argument, as for every other text the module takes.
std::string familyFrom(py::handle name) {
  // The binding takes the name as a plain object, so a wrong type or a lone surrogate gets as far
  // as this function and its own message, not pybind11's conversion error.
  if (!py::isinstance<py::str>(name)) throw py::type_error("a font's name is a str");
  return utf8From(name, "name");
}

common::Font makeFontNamed(std::string name, double size, bool bold, bool italic, bool underline, bool strikethrough,
                      py::object weight, int charset) {
  if (name.empty()) throw py::value_error("a font needs a family name");
  // Written as a negated range so that NaN, for which the comparisons are false, is refused
  // together with 0, 1000 and infinity.
  if (!(size > 0 && size < 1000)) throw py::value_error("a font's size is above 0 and below 1000 points");
  common::Font f;
  f.name = std::move(name);
  f.size = size;
  f.bold = bold;
  f.italic = italic;
  f.underline = underline;
  f.strikethrough = strikethrough;
  // None means the weight follows bold, 700 or 400. A weight that is given wins and leaves bold
  // alone, so bold=False with weight=700 keeps both values.
  const int w = weight.is_none() ? (bold ? 700 : 400) : weight.cast<int>();
  // Checked as an int, before the narrowing: 65936 cut to 16 bits first would become 400 and pass.
  if (w < 1 || w > 1000) throw py::value_error("a font's weight is 1 to 1000");
  f.weight = static_cast<std::int16_t>(w);
  if (charset < 0 || charset > 255) throw py::value_error("a font's charset is 0 to 255");
  f.charset = static_cast<std::int16_t>(charset);
  return f;
}

// The constructor and replace() both come through here, so they share one set of checks and one
// weight rule.
common::Font makeFont(py::object name, double size, bool bold, bool italic, bool underline, bool strikethrough,
                      py::object weight, int charset) {
  return makeFontNamed(familyFrom(name), size, bold, italic, underline, strikethrough, std::move(weight), charset);
}

}  // namespace

void bindFont(py::module_& m) {
  py::class_<common::Font> cls(m, "Font", "A font: family, size in points and styles.");
  cls.def(py::init(&makeFont), py::arg("name") = "Arial", py::arg("size") = 8.25, py::arg("bold") = false,
          py::arg("italic") = false, py::arg("underline") = false, py::arg("strikethrough") = false,
          py::arg("weight") = py::none(), py::arg("charset") = 0);
  // The fields are read-only because the hash is worked out from them: a font used as a dict key
  // must not change.
  cls.def_readonly("name", &common::Font::name);
  cls.def_readonly("size", &common::Font::size);
  cls.def_readonly("bold", &common::Font::bold);
  cls.def_readonly("italic", &common::Font::italic);
  cls.def_readonly("underline", &common::Font::underline);
  cls.def_readonly("strikethrough", &common::Font::strikethrough);
  cls.def_readonly("weight", &common::Font::weight);
  cls.def_readonly("charset", &common::Font::charset);
  cls.def_static(
      "parse", [](py::object text) {
        if (!py::isinstance<py::str>(text)) throw py::type_error("a font text is a str");
        return *common::parseFont(utf8From(text, "text"));
      }, py::arg("text"),
      "A font from FAMILY[:SIZE][:bold][:italic][:underline][:strikethrough].");
  cls.def(
      "replace",
      [](const common::Font& f, py::kwargs changes) {
        // The copy starts as a dict of all eight fields under the constructor's argument names. It
        // doubles as the list of allowed names: any other keyword fails the contains() test below.
        py::dict a;
        a["name"] = f.name;
        a["size"] = f.size;
        a["bold"] = f.bold;
        a["italic"] = f.italic;
        a["underline"] = f.underline;
        a["strikethrough"] = f.strikethrough;
        a["weight"] = f.weight;
        a["charset"] = f.charset;
        for (const auto& [k, v] : changes) {
          if (!a.contains(k)) throw py::type_error("Font has no field '" + std::string(py::str(k)) + "'");
          a[k] = v;
        }
        // Turning bold on or off without a weight gives the matching weight.
        if (changes.contains("bold") && !changes.contains("weight")) a["weight"] = py::none();
        // From a font with bold=False and weight 400, replace(bold=True) arrives here with weight
        // None and comes out at 700, while replace(bold=True, weight=600) keeps 600. Without a
        // change to bold or weight the old weight is carried over.
        return makeFont(a["name"], a["size"].cast<double>(), a["bold"].cast<bool>(),
                        a["italic"].cast<bool>(), a["underline"].cast<bool>(), a["strikethrough"].cast<bool>(),
                        a["weight"], a["charset"].cast<int>());
      },
      "A copy with the given fields changed.");
  addPickling(cls);
  cls.def(py::self == py::self);
  // Python requires fonts that compare equal to hash equal, so a field may be hashed only if ==
  // compares it too.
  cls.def("__hash__", [](const common::Font& f) { return py::hash(py::make_tuple(f.name, f.size, f.bold, f.italic, f.underline, f.strikethrough, f.weight, f.charset)); });
  cls.def("__str__", [](const common::Font& f) { return common::fontText(f); });
  // Name and size are shown every time, the rest only where they differ from what the constructor
  // would fill in. The weight is compared with the one bold implies: bold at 700 prints just
  // bold=True, bold at 600 adds weight=600.
  cls.def("__repr__", [](const common::Font& f) {
    return "linovarx.Font(" + std::string(py::repr(py::str(f.name))) + ", " + std::string(py::repr(py::float_(f.size))) +
           (f.bold ? ", bold=True" : "") + (f.italic ? ", italic=True" : "") + (f.underline ? ", underline=True" : "") +
           (f.strikethrough ? ", strikethrough=True" : "") +
           (f.weight != (f.bold ? 700 : 400) ? ", weight=" + std::to_string(f.weight) : std::string()) +
           (f.charset ? ", charset=" + std::to_string(f.charset) : std::string()) + ")";
  });
}

}  // namespace pylvx
