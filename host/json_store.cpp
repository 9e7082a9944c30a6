/*
 * Keeps property values as JSON, either as one flat store or as a design holding a store per
 * control and one for the form. Text passes through parseText, which turns parser failures into
 * errors with a line and column, and then through shape checks before any store takes it. Values
 * stay JSON in memory: toJson converts on write and fromJson on read, so a value of an unusable
 * type surfaces when it is read, not when the file loads. Saving dumps the whole document to a
 * string first and passes that to the atomic writer.
 */
#include "host/json_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "common/atomic_file.h"
#include "common/error.h"
#include "common/json_parse.h"
#include "common/text.h"

namespace host {

using common::Variant;
using Json = nlohmann::ordered_json;

// The value is an object at all times: both parse functions check that before assigning. The
// ordered type keeps keys in insertion order, so a dump lists them as they were loaded or first
// written.
struct JsonStore::Impl {
  Json object = Json::object();
};

namespace {

[[noreturn]] void invalidFormat(std::string_view source, const std::string& what) {
  common::raise(kInvalidFileFormat, std::string(source) + ": " + what);
}

// The integer width is not recorded: an I16 comes back from fromJson as an I32.
Json toJson(const Variant& v) {
  switch (v.kind()) {
    case Variant::Kind::Empty: return nullptr;
    case Variant::Kind::I16: return v.toI16();
    case Variant::Kind::I32: return v.toI32();
    // The library would dump a non-finite number as null, which would read back as Empty, so it is
    // refused here.
    case Variant::Kind::F64: {
      const double d = v.toF64();
      // JSON has no infinities or NaN; no property holds one either.
      if (!std::isfinite(d)) common::raise(common::kOverflow);
      return d;
    }
    case Variant::Kind::Bool: return v.toBool();
    case Variant::Kind::Text: return common::toUtf8(v.toText());
    case Variant::Kind::Font: {
      const common::FontRef f = v.toFont();
      if (!f) common::raise(common::kObjectNotSet);
      Json j = Json::object();
      j["name"] = f->name;
      j["size"] = f->size;
      j["bold"] = f->bold;
      j["italic"] = f->italic;
      j["underline"] = f->underline;
      j["strikethrough"] = f->strikethrough;
      j["weight"] = f->weight;
      j["charset"] = f->charset;
      return j;
    }
  }
  return nullptr;
}

// An absent key gives the default, but a present one must be an integer: 700.0 is a type mismatch
// and 40000 an overflow.
std::int16_t fontField16(const Json& j, const char* key, std::int16_t def) {
  const auto it = j.find(key);
  if (it == j.end()) return def;
  if (!it->is_number_integer()) common::raise(common::kTypeMismatch);
  const auto v = it->get<std::int64_t>();
  if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
    common::raise(common::kOverflow);
  return static_cast<std::int16_t>(v);
}

// Only true and false pass; 0 or 1 raises a type mismatch.
bool fontFlag(const Json& j, const char* key, bool def) {
  const auto it = j.find(key);
  if (it == j.end()) return def;
  if (!it->is_boolean()) common::raise(common::kTypeMismatch);
  return it->get<bool>();
}

// A font object: "name" is required; the other fields default as a new font's.
common::FontRef fontFrom(const Json& j) {
  const auto name = j.find("name");
  if (name == j.end() || !name->is_string()) common::raise(common::kTypeMismatch);
  auto f = std::make_shared<common::Font>();
  f->name = name->get<std::string>();
  if (const auto size = j.find("size"); size != j.end()) {
    if (!size->is_number()) common::raise(common::kTypeMismatch);
    f->size = size->get<double>();
    // A font has a positive size; pango cannot lay out anything else.
    if (!(f->size > 0 && f->size < 2048)) common::raise(common::kInvalidPropertyValue);
  }
  f->bold = fontFlag(j, "bold", f->bold);
  f->italic = fontFlag(j, "italic", f->italic);
  f->underline = fontFlag(j, "underline", f->underline);
  f->strikethrough = fontFlag(j, "strikethrough", f->strikethrough);
  // Bold has to be read before this, since it picks the default: bold without a weight gives 700.
  // An explicit weight is kept even where it disagrees with bold.
  f->weight = fontField16(j, "weight", f->bold ? std::int16_t{700} : std::int16_t{400});
  f->charset = fontField16(j, "charset", f->charset);
  return f;
}

// The library's parser stores non-negative integers as unsigned and negative ones as signed, while
// toJson produces signed values, so both integer cases occur. Each gives an I32 when the value
// fits and a double otherwise: 5 becomes an I32, 3000000000 a double.
Variant fromJson(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return Variant();
    case Json::value_t::boolean: return Variant(j.get<bool>());
    case Json::value_t::number_integer: {
      const auto v = j.get<std::int64_t>();
      if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
        return Variant(static_cast<std::int32_t>(v));
      return Variant(static_cast<double>(v));  // converting it to a property's type overflows (6)
    }
    case Json::value_t::number_unsigned: {
      const auto v = j.get<std::uint64_t>();
      if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return Variant(static_cast<std::int32_t>(v));
      return Variant(static_cast<double>(v));
    }
    case Json::value_t::number_float: return Variant(j.get<double>());
    case Json::value_t::string: return Variant(common::toUtf16(j.get_ref<const std::string&>()));
    // Fonts are the one kind of value stored as an object, so any object is read as a font.
    case Json::value_t::object: return Variant(fontFrom(j));
    default: break;  // arrays and binary values hold no property
  }
  common::raise(common::kTypeMismatch);
}

// "line L, column C" of the 1-based byte offset `at` (an offset past the end
// names the position right after the last character).
std::string positionOf(std::string_view text, std::size_t at) {
  at = std::clamp<std::size_t>(at, 1, text.size() + 1);
  const std::string_view before = text.substr(0, at - 1);
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t lastNewline = before.rfind('\n');
  const std::size_t column = lastNewline == std::string_view::npos ? at : at - 1 - lastNewline;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

Json parseText(std::string_view text, std::string_view source) {
  common::JsonParse<Json> parsed;
  try {
    parsed = common::parseJson<Json>(text, kMaxNesting);
  } catch (const std::bad_alloc&) {
    common::raise(common::kOutOfMemory);
  }
  // Tested first so that nesting beyond kMaxNesting is reported by its own reason, without being
  // called invalid JSON.
  if (parsed.tooDeep) invalidFormat(source, positionOf(text, parsed.at) + ": " + parsed.reason);
  if (!parsed.ok) invalidFormat(source, positionOf(text, parsed.at) + ": not valid JSON (" + parsed.reason + ")");
  // A member of a local is not moved implicitly on return; without the move the whole tree would
  // be copied.
  return std::move(parsed.value);
}

std::string readFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) common::raiseFromErrno(errno, path);
  struct stat st {};
  // Opening a directory read-only succeeds, so it is turned away here. If fstat itself fails, the
  // read loop goes ahead.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    common::raiseFromErrno(EISDIR, path);
  }
  std::string data;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, because close may overwrite errno.
      const int err = errno;
      ::close(fd);
      common::raiseFromErrno(err, path);
    }
    if (n == 0) break;
    // Counts the bytes actually read instead of trusting a reported size, so the limit also holds
    // for pipes and growing files. The test precedes the append, so data never exceeds it.
    if (data.size() + static_cast<std::size_t>(n) > kMaxFileBytes) {
      ::close(fd);
      invalidFormat(path, "larger than " + std::to_string(kMaxFileBytes >> 20) +
                              " MiB, the most a property store or design file may hold");
    }
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return data;
}

// Indents by two spaces and leaves non-ASCII characters as UTF-8 instead of escaping them.
std::string dumpJson(const Json& j) {
  // Texts are valid UTF-8 (they come from UTF-16 through toUtf8), so dumping
  // cannot fail on encoding; replace anyway rather than throw.
  return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

// ---- JsonStore

JsonStore::JsonStore() : impl_(std::make_unique<Impl>()) {}
JsonStore::~JsonStore() = default;
JsonStore::JsonStore(const JsonStore& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
JsonStore& JsonStore::operator=(const JsonStore& other) {
  // The copy is built before the old Impl is released, so a failed allocation leaves this store
  // unchanged.
  if (this != &other) impl_ = std::make_unique<Impl>(*other.impl_);
  return *this;
}
// Moving leaves the source without an Impl; until it is assigned again, it may only be destroyed.
JsonStore::JsonStore(JsonStore&&) noexcept = default;
JsonStore& JsonStore::operator=(JsonStore&&) noexcept = default;

// Only the outermost value is checked. An array under a key is accepted here and raises a type
// mismatch in read.
JsonStore JsonStore::parse(std::string_view text, std::string_view source) {
  Json j = parseText(text, source);
  if (!j.is_object()) invalidFormat(source, "not a property store (expected a JSON object of keys)");
  JsonStore store;
  store.impl_->object = std::move(j);
  return store;
}

JsonStore JsonStore::load(const std::string& path) { return parse(readFile(path), path); }

void JsonStore::save(const std::string& path) const { common::writeFileAtomically(path, dump()); }

std::string JsonStore::dump() const { return dumpJson(impl_->object); }

// The default stands in for an absent key only; a stored null reads as Empty.
Variant JsonStore::read(std::string_view key, const Variant& def) {
  const auto it = impl_->object.find(key);
  if (it == impl_->object.end()) return def;
  return fromJson(*it);
}

void JsonStore::write(std::string_view key, const Variant& value) {
  // The right side is evaluated first, so a raise in toJson adds no key. Rewriting an existing key
  // keeps its position.
  impl_->object[std::string(key)] = toJson(value);
}

bool JsonStore::contains(std::string_view key) const { return impl_->object.contains(key); }

std::vector<std::string> JsonStore::keys() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : impl_->object.items()) out.push_back(k);
  return out;
}

std::size_t JsonStore::size() const { return impl_->object.size(); }

// ---- DesignFile

DesignFile DesignFile::parse(std::string_view text, std::string_view source) {
  const Json j = parseText(text, source);
  // The contains test must come before the indexing: on a const object, [] with a missing key is
  // undefined behaviour.
  if (!j.is_object() || !j.contains("controls") || !j["controls"].is_object())
    invalidFormat(source, "not a design file (expected an object with \"controls\")");
  DesignFile design;
  // The form is optional; without one, form_ stays an empty store.
  if (const auto form = j.find("form"); form != j.end()) {
    if (!form->is_object()) invalidFormat(source, "\"form\" must be an object of the form's settings");
    design.form_.impl_->object = *form;
  }
  for (const auto& [name, entry] : j["controls"].items()) {
    // One malformed control rejects the whole file. Members of an entry other than these two are
    // accepted but not kept, so a later dump omits them.
    if (!entry.is_object() || !entry.contains("class") || !entry["class"].is_string() ||
        !entry.contains("properties") || !entry["properties"].is_object())
      invalidFormat(source, "control \"" + name + "\" needs a \"class\" text and a \"properties\" object");
    Control c{name, entry["class"].get<std::string>(), JsonStore()};
    c.store.impl_->object = entry["properties"];
    design.controls_.push_back(std::move(c));
  }
  return design;
}

DesignFile DesignFile::load(const std::string& path) { return parse(readFile(path), path); }

std::string DesignFile::dump() const {
  Json controls = Json::object();
  for (const auto& c : controls_) {
    Json entry = Json::object();
    entry["class"] = c.controlClass;
    entry["properties"] = c.store.impl_->object;
    controls[c.name] = std::move(entry);
  }
  Json j = Json::object();
  // An empty form is left out, even if the loaded file had one.
  if (form_.size() != 0) j["form"] = form_.impl_->object;
  j["controls"] = std::move(controls);
  return dumpJson(j);
}

void DesignFile::save(const std::string& path) const { common::writeFileAtomically(path, dump()); }

// Finds the control's store or adds an empty one, so a lookup can change the design. The reference
// points into controls_; ask for it again after adding or removing controls.
JsonStore& DesignFile::store(const std::string& name, const std::string& controlClass) {
  for (auto& c : controls_) {
    if (c.name != name) continue;
    // A name belongs to one class; reusing it for another raises instead of mixing their
    // properties.
    if (c.controlClass != controlClass)
      common::raise(common::kInvalidArgument,
                    "control \"" + name + "\" is a " + c.controlClass + ", not a " + controlClass);
    return c.store;
  }
  controls_.push_back({name, controlClass, JsonStore()});
  return controls_.back().store;
}

const DesignFile::Control* DesignFile::find(const std::string& name) const {
  for (const auto& c : controls_)
    if (c.name == name) return &c;
  return nullptr;
}

// An unknown name changes nothing.
void DesignFile::remove(const std::string& name) {
  std::erase_if(controls_, [&](const Control& c) { return c.name == name; });
}

}  // namespace host
