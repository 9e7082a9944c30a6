#pragma once
// The data file of a merge: CSV as RFC 4180 writes it, in UTF-8. The first
// record is the header and names the columns; every other record is one
// label. Fields are separated by commas, records by CRLF or LF; a field in
// double quotes may hold commas, line breaks and doubled quotes. A UTF-8 byte
// order mark at the start is skipped.

#include <cstddef>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace form {

struct DataTable {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;  // each as long as `columns`
  std::vector<std::size_t> lines;              // the line each row starts on
  // The column's index, or -1.
  int column(std::string_view name) const;
};

// Reads a data file record by record, so a file of any length takes the
// memory of one record at a time. The header is read at once. Faults are
// the ones parseCsv names, at the same lines: bytes that are not UTF-8
// anywhere in the file come before any other fault (a fault found first
// reads the rest of the file to look for them), as when the whole file is
// checked before it is parsed.
class CsvReader {
 public:
  // Reads `in`, which must outlive the reader; `source` names it in messages.
  CsvReader(std::istream& in, std::string source);
  // Opens the file (53/76/70 when it cannot be read).
  explicit CsvReader(const std::string& path);
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // The columns, with no rows.
  const DataTable& header() const { return header_; }
  // The next row and the line it starts on; false at the end of the file.
  bool next(std::vector<std::string>& row, std::size_t& line);
  // Reads the rest of the file, raising its first fault. Does nothing once
  // the end was reached or a fault raised.
  void finish();

 private:
  void readHeader();
  int at(std::size_t k);
  bool more();
  void checkUtf8();
  bool record(std::vector<std::string>& out, std::size_t& startLine);
  [[noreturn]] void fault(std::size_t line, const std::string& what);

  std::unique_ptr<std::istream> owned_;
  std::istream& in_;
  std::string source_;
  DataTable header_;
  std::string buf_;          // the bytes read and not yet taken (from pos_)
  std::size_t pos_ = 0;      // the parser's place in buf_
  std::size_t checked_ = 0;  // buf_ is UTF-8 up to here
  std::size_t line_ = 1;     // the parser's line
  std::size_t checkedLine_ = 1;
  bool eof_ = false, done_ = false;
};

// Raises 321 (invalid file format) naming `source` and the line for: no
// header, an empty or repeated column name, a record with more or fewer
// fields than the header, bytes that are not UTF-8, a quote inside an
// unquoted field or after a closing quote, and a quoted field not closed.
DataTable parseCsv(std::string_view bytes, std::string_view source);
// Reads the file (53/76/70 when it cannot be read), then parses it; 57 when
// reading fails.
DataTable loadCsv(const std::string& path);

}  // namespace form
