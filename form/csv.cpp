/*
 * Reads CSV text record by record and refuses malformed input with a message that names the source
 * and the line. more() fetches the stream in pieces and has checkUtf8() test them, while record()
 * takes bytes one by one through at(). pos_ and checked_ mark how far parsing and checking have
 * come in the same buffer. The constructors read the header, next() then yields rows of the same
 * width, and parseCsv() and loadCsv() collect these into a table. After a fault done_ stays set
 * and no more records come.
 */
#include "form/csv.h"

#include <cerrno>
#include <fstream>
#include <algorithm>
#include <sstream>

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
  // The value least is the smallest code point that needs n bytes; C0 80, which decodes to 0, is
  // below 0x80 and so refused as overlong.
  if ((b & 0xE0) == 0xC0) n = 2, least = 0x80;
  else if ((b & 0xF0) == 0xE0) n = 3, least = 0x800;
  else if ((b & 0xF8) == 0xF0) n = 4, least = 0x10000;
  else return 0;
  if (p + n > s.size()) return 0;
  // For n = 2 the mask is 0x1F: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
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

namespace {

constexpr std::size_t kChunk = 64 * 1024;

std::unique_ptr<std::istream> openFile(const std::string& path) {
  auto in = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!*in) common::raiseFromErrno(errno, path);
  return in;
}

}  // namespace

CsvReader::CsvReader(std::istream& in, std::string source) : in_(in), source_(std::move(source)) { readHeader(); }

// owned_ has to be declared before in_ in the class, because in_ is bound to the stream it holds.
CsvReader::CsvReader(const std::string& path) : owned_(openFile(path)), in_(*owned_), source_(path) { readHeader(); }

void CsvReader::readHeader() {
  if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) pos_ = 3;
  std::vector<std::string> names;
  std::size_t line = 1;
  if (!record(names, line)) fault(1, "there is no header row naming the columns");
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) fault(line, "column " + std::to_string(i + 1) + " of the header has no name");
    for (std::size_t j = 0; j < i; ++j)
      if (names[j] == names[i]) fault(line, "the header names the column \"" + names[i] + "\" twice");
  }
  header_.columns = std::move(names);
}

CsvReader::~CsvReader() = default;

// The byte k places after the parser's, or -1 past the end of the file.
int CsvReader::at(std::size_t k) {
  while (pos_ + k >= buf_.size())
    if (!more()) return -1;
  return static_cast<unsigned char>(buf_[pos_ + k]);
}

// Reads the next piece of the file; false at its end.
bool CsvReader::more() {
  if (eof_) return false;
  // What the parser took and the check passed is dropped.
  const std::size_t drop = std::min(pos_, checked_);
  // The check may lag behind the parser when a sequence is cut: with pos_ 65536 and checked_
  // 65534, two bytes stay and pos_ becomes 2.
  buf_.erase(0, drop);
  pos_ -= drop;
  checked_ -= drop;
  const std::size_t had = buf_.size();
  buf_.resize(had + kChunk);
  in_.read(buf_.data() + had, static_cast<std::streamsize>(kChunk));
  buf_.resize(had + static_cast<std::size_t>(in_.gcount()));
  if (in_.bad()) {
    done_ = true;
    common::raise(common::kDeviceIO, "Device I/O error: reading " + source_);
  }
  // Only an empty read marks the end. From then on checkUtf8() no longer waits for the rest of a
  // cut sequence but refuses it.
  if (buf_.size() == had) eof_ = true;
  checkUtf8();
  return buf_.size() > had;
}

// Checks what was read; a sequence cut at the end of the buffer waits for
// the next piece.
void CsvReader::checkUtf8() {
  while (checked_ < buf_.size()) {
    const auto b = static_cast<unsigned char>(buf_[checked_]);
    const std::size_t need = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
    if (checked_ + need > buf_.size() && !eof_) return;
    const std::size_t n = utf8Length(buf_, checked_);
    if (n == 0) {
      done_ = true;
      bad(source_, checkedLine_, "the bytes are not UTF-8");
    }
    if (b == '\n') ++checkedLine_;
    checked_ += n;
  }
}

// Does not return. Moving pos_ to the end lets more() drop each checked piece, so the rest of the
// file is not gathered in memory.
void CsvReader::fault(std::size_t line, const std::string& what) {
  // Bytes that are not UTF-8 later in the file are the fault to report.
  pos_ = buf_.size();
  while (more()) pos_ = buf_.size();
  done_ = true;
  bad(source_, line, what);
}

// One record: fields up to a line break outside quotes, or the end.
bool CsvReader::record(std::vector<std::string>& out, std::size_t& startLine) {
  // A line break at the end of the file starts no further record, but an empty line elsewhere is a
  // record with one empty field.
  if (done_ || at(0) < 0) return false;
  startLine = line_;
  out.clear();
  std::string field;
  for (;;) {
    field.clear();
    if (at(0) == '"') {
      const std::size_t opened = line_;
      ++pos_;
      for (;;) {
        const int c = at(0);
        if (c < 0) fault(opened, "a quoted field is not closed");
        if (c == '"') {
          if (at(1) == '"') {
            field += '"';
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        if (c == '\n') ++line_;
        field += static_cast<char>(c);
        ++pos_;
      }
      const int c = at(0);
      if (c >= 0 && c != ',' && c != '\n' && !(c == '\r' && (at(1) == '\n' || at(1) < 0)))
        fault(line_, "a closing quote is followed by more than a comma or a line end");
    } else {
      for (;;) {
        const int c = at(0);
        // A carriage return ends the field only before a line feed or the end of the file;
        // elsewhere it is data.
        if (c < 0 || c == ',' || c == '\n' || (c == '\r' && (at(1) < 0 || at(1) == '\n'))) break;
        if (c == '"') fault(line_, "a quote inside a field that does not start with one");
        field += static_cast<char>(c);
        ++pos_;
      }
    }
    out.push_back(field);
    // A comma always leads to one more field, so "a," gives two, the second one empty.
    if (at(0) == ',') {
      ++pos_;
      continue;
    }
    if (at(0) == '\r') ++pos_;
    if (at(0) == '\n') ++pos_, ++line_;
    return true;
  }
}

bool CsvReader::next(std::vector<std::string>& row, std::size_t& line) {
  if (!record(row, line)) {
    done_ = true;
    return false;
  }
  const std::size_t n = header_.columns.size();
  if (row.size() != n)
    fault(line, std::to_string(row.size()) + " field" + (row.size() == 1 ? "" : "s") + ", the header has " +
                    std::to_string(n));
  return true;
}

// Reads the remaining rows only for the checks on them and drops them.
void CsvReader::finish() {
  std::vector<std::string> row;
  std::size_t line = 0;
  while (next(row, line)) {
  }
}

namespace {

DataTable readAll(CsvReader& reader) {
  DataTable table = reader.header();
  std::vector<std::string> row;
  std::size_t line = 0;
  while (reader.next(row, line)) {
    // rows and lines stay parallel: lines[i] is the line on which rows[i] starts, even when quoted
    // breaks spread it over several.
    table.rows.push_back(row);
    table.lines.push_back(line);
  }
  return table;
}

}  // namespace

DataTable parseCsv(std::string_view bytes, std::string_view source) {
  std::istringstream in{std::string(bytes)};
  CsvReader reader(in, std::string(source));
  return readAll(reader);
}

DataTable loadCsv(const std::string& path) {
  CsvReader reader(path);
  return readAll(reader);
}

}  // namespace form
