#pragma once
// The data file of a merge: CSV as RFC 4180 writes it, in UTF-8. The first
// record is the header and names the columns; every other record is one
// label. Fields are separated by commas, records by CRLF or LF; a field in
// double quotes may hold commas, line breaks and doubled quotes. A UTF-8 byte
// order mark at the start is skipped.

#include <cstddef>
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

// Raises 321 (invalid file format) naming `source` and the line for: no
// header, an empty or repeated column name, a record with more or fewer
// fields than the header, bytes that are not UTF-8, a quote inside an
// unquoted field or after a closing quote, and a quoted field not closed.
DataTable parseCsv(std::string_view bytes, std::string_view source);
// Reads the file (53/76/70 when it cannot be read), then parses it.
DataTable loadCsv(const std::string& path);

}  // namespace form
