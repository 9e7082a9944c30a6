/*
 * Fills {column} placeholders in the text values of a design's controls from a row of data.
 * checkColumns goes over the whole design first, using placeholders to parse each text strictly.
 * fillStore then makes one filled copy of a control's store for a row through fill, which parses
 * loosely because it relies on that check.
 */
#include "form/merge.h"

#include <exception>
#include <optional>

#include "common/error.h"
#include "common/text.h"
#include "common/variant.h"

namespace form {

namespace {

using common::Variant;

// Calls `text(key, utf8)` for every text value of the store.
template <class Fn>
void eachText(const host::JsonStore& store, Fn&& text) {
  auto& s = const_cast<host::JsonStore&>(store);  // read only
  for (const std::string& key : store.keys()) {
    // Declared outside the try so that `text` runs outside it too: an error the callback raises,
    // as in checkColumns, reaches the caller instead of being skipped.
    std::optional<Variant> v;
    try {
      v = s.read(key, Variant());
    } catch (const std::exception&) {
      continue;  // no value a property takes; the control skips it too
    }
    if (v->kind() == Variant::Kind::Text) text(key, common::toUtf8(v->toText()));
  }
}

}  // namespace

std::vector<std::string> placeholders(std::string_view t, std::string_view where) {
  auto refuse = [&](const std::string& what) {
    common::raise(common::kInvalidArgument, std::string(where) + ": \"" + std::string(t) + "\" " + what +
                                                " (a literal brace is written {{ or }})");
  };
  std::vector<std::string> out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '{') {
      if (i + 1 < t.size() && t[i + 1] == '{') {
        ++i;
        continue;
      }
      // Looks for either brace, so "{a{b}" stops at the second { and is refused.
      const std::size_t close = t.find_first_of("{}", i + 1);
      if (close == std::string_view::npos || t[close] == '{') refuse("has a { without its }");
      if (close == i + 1) refuse("has a {} that names no column");
      out.emplace_back(t.substr(i + 1, close - i - 1));
      // The loop's own step then passes the }. In "{{{a}}}" this leaves "}}" as a literal brace
      // after the column a.
      i = close;
    } else if (t[i] == '}') {
      if (i + 1 < t.size() && t[i + 1] == '}') {
        ++i;
        continue;
      }
      refuse("has a } without its {");
    }
  }
  return out;
}

std::string fill(std::string_view t, const DataTable& table, const std::vector<std::string>& row) {
  std::string out;
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    if ((t[i] == '{' || t[i] == '}') && i + 1 < t.size() && t[i + 1] == t[i]) {
      // Adds one brace and steps over the first; the loop steps over the second.
      out += t[i++];
    } else if (t[i] == '{') {
      // `close` is not tested: the text must have passed placeholders() before.
      const std::size_t close = t.find('}', i + 1);
      const int c = table.column(t.substr(i + 1, close - i - 1));
      // The value is added as it is and not scanned again, so braces in the data stay plain text.
      if (c >= 0) out += row[static_cast<std::size_t>(c)];
      i = close;
    } else {
      out += t[i];
    }
  }
  return out;
}

host::JsonStore fillStore(const host::JsonStore& store, const DataTable& table, const std::vector<std::string>& row) {
  // The writes go to the copy while the walk reads the original, whose keys therefore stay put.
  host::JsonStore out = store;
  eachText(store, [&](const std::string& key, const std::string& text) {
    if (text.find_first_of("{}") != std::string::npos)
      out.write(key, Variant(common::toUtf16(fill(text, table, row))));
  });
  return out;
}

// Meant for the store before filling, since in the filled copy the placeholders are already
// replaced.
std::vector<std::string> filledKeys(const host::JsonStore& store) {
  std::vector<std::string> keys;
  eachText(store, [&](const std::string& key, const std::string& text) {
    if (text.find_first_of("{}") != std::string::npos) keys.push_back(key);
  });
  return keys;
}

void checkColumns(const host::DesignFile& design, const DataTable& table, std::string_view dataSource) {
  for (const auto& c : design.controls()) {
    eachText(c.store, [&](const std::string& key, const std::string& text) {
      // Names the text in both kinds of error, as "LinovarX1.barCode"; the first fault found ends
      // the check.
      const std::string where = c.name + "." + key;
      for (const std::string& column : placeholders(text, where))
        if (table.column(column) < 0)
          common::raise(common::kInvalidArgument, where + ": the column \"" + column + "\" is not in " +
                                                      std::string(dataSource));
    });
  }
}

}  // namespace form
