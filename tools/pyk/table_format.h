// A whole table written as CSV, TSV or JSON, and the escapes that keep one
// value on one line.

#ifndef PYK_TABLE_FORMAT_H_
#define PYK_TABLE_FORMAT_H_

#include <optional>
#include <string>
#include <string_view>

#include "output.h"
#include "progress.h"
#include "pyssloarkiv/types.h"

namespace pyk {

enum class TableFormat { kCsv, kTsv, kJson };

// The format named `name` ("csv", "tsv" or "json"), or nullopt.
std::optional<TableFormat> ParseTableFormat(std::string_view name);

// Appends `value` as a TSV value: backslash, tab, LF and CR become \\, \t,
// \n and \r.
void AppendTsvValue(std::string_view value, std::string* out);

// Appends `value` as a quoted JSON string.
void AppendJsonString(std::string_view value, std::string* out);

// Writes `table` (as HamtaTabell gives it: first index the field, second the
// row, row 0 the field names) to `out`:
// - CSV: a header row of field names, then one row per record, CRLF ends,
//   `separator` between the values;
// - TSV: the same with tabs and LF ends;
// - JSON: an array with one object per record, field name to value (a cell
//   without a value is null).
// A table without fields writes nothing (JSON: an empty array). Advances
// `progress` per record. Stops early when `out` failed (a closed pipe).
// Returns false when interrupted.
bool WriteTable(const pyssloarkiv::Matris& table, TableFormat format,
                char separator, Output& out, ProgressBar& progress);

// `value` with backslash, tab, LF and CR escaped as TSV escapes them.
std::string Escaped(std::string_view value);

}  // namespace pyk

#endif  // PYK_TABLE_FORMAT_H_
