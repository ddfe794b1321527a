// Tables written as CSV, TSV or JSON, and the escapes that keep one
// value on one line.

#ifndef PYK_TABLE_FORMAT_H_
#define PYK_TABLE_FORMAT_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csv.h"
#include "output.h"

namespace pyk {

enum class TableFormat { kCsv, kTsv, kJson };

// The format named `name` ("csv", "tsv" or "json"), or nullopt.
std::optional<TableFormat> ParseTableFormat(std::string_view name);

// Appends `value` as a TSV value: backslash, tab, LF and CR become \\, \t,
// \n and \r.
void AppendTsvValue(std::string_view value, std::string* out);

// Appends `value` as a quoted JSON string.
void AppendJsonString(std::string_view value, std::string* out);

// Writes a table record by record to an output:
// - CSV: a header row of field names, then one row per record, CRLF ends,
//   `separator` between the values;
// - TSV: the same with tabs and LF ends;
// - JSON: an array with one object per record, field name to value (a
//   value without data, as BesokPoster gives a field shorter than the
//   table, is null).
// A table without fields writes nothing (JSON: an empty array).
class TableWriter {
 public:
  TableWriter(TableFormat format, char separator, Output& out);

  // Starts the table with its field names.
  void Begin(const std::vector<std::string>& names);
  // Writes one record, one value per field name.
  void Record(const std::vector<std::string_view>& values);
  // Ends the table.
  void End();

 private:
  TableFormat format_;
  CsvWriter csv_;
  Output& out_;
  std::vector<std::string> keys_;  // JSON: ", \"name\": " per field
  bool any_record_ = false;
};

// `value` with backslash, tab, LF and CR escaped as TSV escapes them.
std::string Escaped(std::string_view value);

}  // namespace pyk

#endif  // PYK_TABLE_FORMAT_H_
