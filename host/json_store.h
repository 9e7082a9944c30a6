#pragma once
// Property stores on JSON, and the design files that hold them.
//
// One control's store is one JSON object: key -> value, where a value is a
// string, an integer, a number, a boolean, null (the empty value) or a font
// object {"name", "size", "bold", "italic", "underline", "strikethrough",
// "weight", "charset"}. A host's design file holds one store per control,
// under the control's name and with its class:
//
//   {"controls": {"LinovarX1": {"class": "LinovarX", "properties": {...}}}}
//
// Beside "controls" a design may hold the form's own settings, a store of
// its own under "form" (its physical size and sheet layout; the keys are
// the form library's, see form/label_form.h):
//
//   {"form": {"unit": "mm", "width": 70, "height": 37, "sheet": "A4-3x8", ...},
//    "controls": {...}}
//
// A file without "form" is a form of default settings, and an empty form
// store is not written: a design whose form keeps every default saves byte
// for byte as designs always have.
//
// Files are saved through common::AtomicFile, flushed to the disk, so a
// failed save leaves the previous file whole. A file that is not valid JSON
// (a syntax error, a number too large for a double, nesting deeper than
// kMaxNesting) or not shaped as above is refused with error 321 naming the
// path and, where there is one, the line and column; nothing is changed.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/variant.h"
#include "host/container.h"
#include "common/export.h"

namespace host {

// "Invalid file format": a store or design file that cannot be read as one.
constexpr int kInvalidFileFormat = 321;

// The deepest nesting of arrays and objects a store or design file may hold
// (a design needs four: the file, "controls", a control and its font).
// Deeper files are refused with 321 while they are parsed, so no deep tree is
// ever built (the library copies, prints and compares trees recursively).
constexpr std::size_t kMaxNesting = 256;

// The largest store or design file read (a design of a hundred controls is a
// few hundred KiB). A larger file, or a device that never ends, is refused
// with 321 while it is read, before it fills the memory.
constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

class LSK_API JsonStore final : public PropertyStore {
 public:
  JsonStore();
  ~JsonStore() override;
  JsonStore(const JsonStore& other);
  JsonStore& operator=(const JsonStore& other);
  JsonStore(JsonStore&&) noexcept;
  JsonStore& operator=(JsonStore&&) noexcept;

  // Parses a store from JSON text; `source` names it in error messages.
  static JsonStore parse(std::string_view text, std::string_view source = "<store>");
  // Reads a store file: 53/76/70 when it cannot be opened, 321 when it is not
  // one JSON object.
  static JsonStore load(const std::string& path);
  // Writes the store as an indented JSON file, atomically.
  void save(const std::string& path) const;
  // The store as JSON text (indented with two spaces).
  std::string dump() const;

  // The stored value or `def` when the key is absent. A value of a kind no
  // property has (an array, an object that is not a font, a font field of the
  // wrong type, a number too large for any property) raises 13, so the
  // control skips that key.
  common::Variant read(std::string_view key, const common::Variant& def) override;
  // Stores the value under the key, replacing one already there in its place.
  void write(std::string_view key, const common::Variant& value) override;

  bool contains(std::string_view key) const;
  std::vector<std::string> keys() const;  // in the order stored
  std::size_t size() const;

 private:
  friend class DesignFile;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class LSK_API DesignFile {
 public:
  struct Control {
    std::string name;
    std::string controlClass;
    JsonStore store;
  };

  // Reads a design file, as JsonStore::load does.
  static DesignFile load(const std::string& path);
  static DesignFile parse(std::string_view text, std::string_view source = "<design>");
  void save(const std::string& path) const;
  std::string dump() const;

  // The store of the control `name`, added empty when absent. Raises 5 when a
  // control of that name has another class.
  JsonStore& store(const std::string& name, const std::string& controlClass);
  // The control of that name, or nullptr.
  const Control* find(const std::string& name) const;
  const std::vector<Control>& controls() const { return controls_; }
  void remove(const std::string& name);

  // The form's own settings ("form"); empty when the file has none. A
  // "form" that is not an object of keys is refused with 321.
  JsonStore& form() { return form_; }
  const JsonStore& form() const { return form_; }

 private:
  std::vector<Control> controls_;
  JsonStore form_;
};

}  // namespace host
