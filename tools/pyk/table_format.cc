#include "table_format.h"

#include <cstdio>
#include <vector>

#include "csv.h"
#include "interrupt.h"

namespace pyk {

using pyssloarkiv::Matris;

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

std::string_view Cell(const Matris& t, int f, int r) {
  const std::optional<std::string>& cell = t(f, r);
  return cell ? std::string_view(*cell) : std::string_view();
}

}  // namespace

void AppendTsvValue(std::string_view value, std::string* out) {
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

bool WriteTable(const Matris& table, TableFormat format, char separator,
                Output& out, ProgressBar& progress) {
  const int fields = table.UBound1() + 1;
  const int rows = table.UBound2();
  const bool no_fields = fields <= 1 && rows <= 0 && !table(0, 0).has_value();
  std::string line;
  if (format == TableFormat::kJson) {
    if (no_fields) {
      out.Write("[]\n");
      return true;
    }
    out.Write(rows == 0 ? "[" : "[\n");
    for (int r = 1; r <= rows && !out.failed(); ++r) {
      if (Interrupted()) return false;
      line.assign("  {");
      for (int f = 0; f < fields; ++f) {
        if (f > 0) line.append(", ");
        AppendJsonString(Cell(table, f, 0), &line);
        line.append(": ");
        if (table(f, r)) {
          AppendJsonString(*table(f, r), &line);
        } else {
          line.append("null");
        }
      }
      line.append(r < rows ? "},\n" : "}\n");
      out.Write(line);
      progress.Update(r);
    }
    out.Write("]\n");
    return true;
  }
  if (no_fields) return true;
  const CsvWriter csv(separator);
  std::vector<std::string_view> values(fields);
  for (int r = 0; r <= rows && !out.failed(); ++r) {
    if (Interrupted()) return false;
    line.clear();
    if (format == TableFormat::kCsv) {
      for (int f = 0; f < fields; ++f) values[f] = Cell(table, f, r);
      csv.AppendRecord(values, &line);
    } else {
      for (int f = 0; f < fields; ++f) {
        if (f > 0) line.push_back('\t');
        AppendTsvValue(Cell(table, f, r), &line);
      }
      line.push_back('\n');
    }
    out.Write(line);
    progress.Update(r);
  }
  return true;
}

}  // namespace pyk
