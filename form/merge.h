#pragma once
// Merge fields: a text property may hold {column} placeholders, filled from
// one row of a data table; {{ and }} stand for literal braces. Only designs
// merged with a data file are read this way: without one, texts are used as
// they are.

#include <string>
#include <string_view>
#include <vector>

#include "form/csv.h"
#include "host/json_store.h"

namespace form {

// The columns `text` names, in order. Raises 5 (invalid argument) for a {
// without its }, a } that is not doubled, or an empty {}; `where` names the
// text in the message ("LinovarX1.barCode").
std::vector<std::string> placeholders(std::string_view text, std::string_view where);
// `text` with every placeholder replaced by the row's value of its column
// (the text is known to be well formed and its columns to exist).
std::string fill(std::string_view text, const DataTable& table, const std::vector<std::string>& row);

// A control's store with its text values filled from `row`.
host::JsonStore fillStore(const host::JsonStore& store, const DataTable& table, const std::vector<std::string>& row);

// The keys of the store whose text values hold fields (or doubled braces):
// the ones a row fills in.
std::vector<std::string> filledKeys(const host::JsonStore& store);

// Checks every text value of every control against the table's columns:
// raises 5 naming the control, the key and the column for a column the
// table does not have, and for a malformed placeholder.
void checkColumns(const host::DesignFile& design, const DataTable& table, std::string_view dataSource);

}  // namespace form
