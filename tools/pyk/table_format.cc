/*
 * Names the three table formats, escapes values for TSV and JSON, and writes a table through
 * TableWriter in the order Begin, one Record per record, End. Begin either prepares the JSON
 * member prefixes or writes the CSV/TSV header as an ordinary record. Record appends each row to
 * the buffer that out_.buffer() returns and then calls out_.Wrote(). End closes the JSON array.
 */
#include "table_format.h"

#include <cstdio>

namespace pyk {

std::optional<TableFormat> ParseTableFormat(std::string_view name) {
  if (name == "csv") return TableFormat::kCsv;
  if (name == "tsv") return TableFormat::kTsv;
  if (name == "json") return TableFormat::kJson;
  return std::nullopt;
}

namespace {

// The backslash escape that TSV and JSON both give c, or nullptr.
const char* SharedEscape(char c) {
  switch (c) {
    case '\\':
      return "\\\\";
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    default:
      return nullptr;
  }
}

}  // namespace

void AppendTsvValue(std::string_view value, std::string* out) {
  // Backslash is escaped too, so an escaped tab (backslash, t) cannot be confused with a backslash
  // followed by the letter t in the value.
  for (char c : value) {
    if (const char* escape = SharedEscape(c)) {
      out->append(escape);
    } else {
      out->push_back(c);
    }
  }
}

std::string Escaped(std::string_view value) {
  std::string out;
  AppendTsvValue(value, &out);
  return out;
}

void AppendJsonString(std::string_view value, std::string* out) {
  out->push_back('"');
  for (char c : value) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"') {
      out->append("\\\"");
    } else if (const char* escape = SharedEscape(c)) {
      out->append(escape);
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out->append(buf);
    } else {
      out->push_back(c);
    }
  }
  out->push_back('"');
}

TableWriter::TableWriter(TableFormat format, char separator, Output& out)
    : format_(format), csv_(separator), out_(out) {}

void TableWriter::Begin(const std::vector<std::string>& names) {
  if (format_ == TableFormat::kJson) {
    // The keys of every object, written once.
    for (std::size_t f = 0; f < names.size(); ++f) {
      // Each key carries its separator, quoted name and colon, e.g. names a and b give "a": and ,
      // "b": so Record only has to concatenate.
      std::string& key = keys_.emplace_back(f > 0 ? ", " : "");
      AppendJsonString(names[f], &key);
      key.append(": ");
    }
    out_.Write("[");
    return;
  }
  if (names.empty()) return;
  Record(std::vector<std::string_view>(names.begin(), names.end()));
}

void TableWriter::Record(const std::vector<std::string_view>& values) {
  std::string& line = out_.buffer();
  switch (format_) {
    case TableFormat::kJson:
      line.append(any_record_ ? ",\n  {" : "\n  {");
      any_record_ = true;
      for (std::size_t f = 0; f < keys_.size(); ++f) {
        line.append(keys_[f]);
        // A view whose data pointer is null stands for a missing value and gives null; the TSV
        // branch writes such a view as empty text.
        if (values[f].data() == nullptr) {
          line.append("null");
        } else {
          AppendJsonString(values[f], &line);
        }
      }
      line.push_back('}');
      break;
    case TableFormat::kCsv:
      csv_.AppendRecord(values, &line);
      break;
    case TableFormat::kTsv:
      for (std::size_t f = 0; f < values.size(); ++f) {
        if (f > 0) line.push_back('\t');
        AppendTsvValue(values[f], &line);
      }
      line.push_back('\n');
      break;
  }
  out_.Wrote();
}

void TableWriter::End() {
  if (format_ == TableFormat::kJson) out_.Write(any_record_ ? "\n]\n" : "]\n");
}

}  // namespace pyk
