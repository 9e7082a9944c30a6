#include "form/csv.h"

#include <cerrno>
#include <fstream>
#include <iterator>

#include "common/error.h"
#include "host/json_store.h"

namespace form {

namespace {

[[noreturn]] void bad(std::string_view source, std::size_t line, const std::string& what) {
  common::raise(host::kInvalidFileFormat, std::string(source) + ": line " + std::to_string(line) + ": " + what);
}

// The length of the UTF-8 sequence at `p`, or 0 when it is not one (overlong
// forms, surrogates and code points past U+10FFFF included).
std::size_t utf8Length(std::string_view s, std::size_t p) {
  const auto b = static_cast<unsigned char>(s[p]);
  if (b < 0x80) return 1;
  std::size_t n;
  unsigned least;
  if ((b & 0xE0) == 0xC0) n = 2, least = 0x80;
  else if ((b & 0xF0) == 0xE0) n = 3, least = 0x800;
  else if ((b & 0xF8) == 0xF0) n = 4, least = 0x10000;
  else return 0;
  if (p + n > s.size()) return 0;
  unsigned cp = b & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    const auto c = static_cast<unsigned char>(s[p + i]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

int DataTable::column(std::string_view name) const {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i] == name) return static_cast<int>(i);
  return -1;
}

DataTable parseCsv(std::string_view s, std::string_view source) {
  if (s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
  std::size_t line = 1;
  for (std::size_t p = 0; p < s.size();) {
    const std::size_t n = utf8Length(s, p);
    if (n == 0) bad(source, line, "the bytes are not UTF-8");
    if (s[p] == '\n') ++line;
    p += n;
  }

  DataTable table;
  std::vector<std::string> record;
  std::string field;
  std::size_t p = 0;
  line = 1;
  while (p < s.size()) {
    const std::size_t recordLine = line;
    record.clear();
    // One record: fields up to a line break outside quotes, or the end.
    for (;;) {
      field.clear();
      if (p < s.size() && s[p] == '"') {
        const std::size_t opened = line;
        ++p;
        for (;;) {
          if (p >= s.size()) bad(source, opened, "a quoted field is not closed");
          if (s[p] == '"') {
            if (p + 1 < s.size() && s[p + 1] == '"') {
              field += '"';
              p += 2;
              continue;
            }
            ++p;
            break;
          }
          if (s[p] == '\n') ++line;
          field += s[p++];
        }
        if (p < s.size() && s[p] != ',' && s[p] != '\n' && !(s[p] == '\r' && p + 1 < s.size() && s[p + 1] == '\n') &&
            !(s[p] == '\r' && p + 1 == s.size()))
          bad(source, line, "a closing quote is followed by more than a comma or a line end");
      } else {
        while (p < s.size() && s[p] != ',' && s[p] != '\n' && !(s[p] == '\r' && (p + 1 == s.size() || s[p + 1] == '\n'))) {
          if (s[p] == '"') bad(source, line, "a quote inside a field that does not start with one");
          field += s[p++];
        }
      }
      record.push_back(field);
      if (p < s.size() && s[p] == ',') {
        ++p;
        continue;
      }
      if (p < s.size() && s[p] == '\r') ++p;
      if (p < s.size() && s[p] == '\n') ++p, ++line;
      break;
    }
    if (table.columns.empty()) {
      for (std::size_t i = 0; i < record.size(); ++i) {
        if (record[i].empty()) bad(source, recordLine, "column " + std::to_string(i + 1) + " of the header has no name");
        for (std::size_t j = 0; j < i; ++j)
          if (record[j] == record[i]) bad(source, recordLine, "the header names the column \"" + record[i] + "\" twice");
      }
      table.columns = record;
      continue;
    }
    if (record.size() != table.columns.size())
      bad(source, recordLine,
          std::to_string(record.size()) + " field" + (record.size() == 1 ? "" : "s") + ", the header has " +
              std::to_string(table.columns.size()));
    table.rows.push_back(record);
    table.lines.push_back(recordLine);
  }
  if (table.columns.empty()) bad(source, 1, "there is no header row naming the columns");
  return table;
}

DataTable loadCsv(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) common::raiseFromErrno(errno, path);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) common::raise(common::kDeviceIO, "Device I/O error: reading " + path);
  return parseCsv(bytes, path);
}

}  // namespace form
