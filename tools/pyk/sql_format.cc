#include "sql_format.h"

#include <cstring>

#include "table_format.h"

namespace pyk {

namespace {

// PostgreSQL keeps the first 63 bytes of a name.
constexpr std::size_t kLongestName = 63;
// An INSERT ends after this many rows or about this many bytes.
constexpr int kRowsPerInsert = 500;
constexpr std::size_t kBytesPerInsert = 1 << 20;

// `name` cut to at most `limit` bytes, not inside a UTF-8 character.
std::string Cut(std::string_view name, std::size_t limit) {
  if (name.size() <= limit) return std::string(name);
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) {
    --end;
  }
  return std::string(name.substr(0, end));
}

// The key under which sqlite3 and PostgreSQL both see two names as one.
std::string Fold(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

// Makes `wanted` unique against `*taken` (keys by Fold) and takes it.
std::string Unique(const std::string& wanted, std::set<std::string>* taken) {
  std::string name = wanted;
  for (int n = 2; taken->count(Fold(name)); ++n) {
    const std::string suffix = std::string(1, '_').append(std::to_string(n));
    name = Cut(wanted, kLongestName - suffix.size()) + suffix;
  }
  taken->insert(Fold(name));
  return name;
}

// `name` quoted for a note, with tab, line breaks and backslash escaped so
// that one note stays one line.
std::string Quoted(std::string_view name) { return "'" + Escaped(name) + "'"; }

// `name` with each run of CR and LF replaced by one space: the sqlite3
// shell drops a CR that ends a line, also inside a quoted name.
std::string WithoutLineBreaks(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c != '\r' && c != '\n') {
      out.push_back(c);
    } else if (i == 0 || (name[i - 1] != '\r' && name[i - 1] != '\n')) {
      out.push_back(' ');
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> SqlColumnNames(const std::vector<std::string>& names,
                                        std::vector<std::string>* notes) {
  // PostgreSQL's system columns; the names are taken before any field's.
  std::set<std::string> taken = {"ctid", "xmin", "xmax",
                                 "cmin", "cmax", "tableoid"};
  std::vector<std::string> columns;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    std::string wanted = name.empty()
                             ? "field_" + std::to_string(i + 1)
                             : Cut(WithoutLineBreaks(name), kLongestName);
    const std::string column = Unique(wanted, &taken);
    if (column != name) {
      notes->push_back("field " + std::to_string(i + 1) + " " + Quoted(name) +
                       " becomes the column " + Quoted(column));
    }
    columns.push_back(column);
  }
  return columns;
}

void AppendSqlName(std::string_view name, std::string* out) {
  out->push_back('"');
  for (const char c : name) {
    if (c == '"') out->push_back('"');
    out->push_back(c);
  }
  out->push_back('"');
}

bool AppendSqlString(std::string_view value, std::string* out) {
  out->push_back('\'');
  std::size_t from = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\'') {
      out->append(value.substr(from, i + 1 - from));
      out->push_back('\'');
      from = i + 1;
    } else if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') {
      // The sqlite3 shell drops a CR that ends a line, also inside a
      // string; split the string there so that the CR ends none.
      out->append(value.substr(from, i + 1 - from));
      out->append("' || '");
      from = i + 1;
    } else if (c == '\0') {
      return false;
    }
  }
  out->append(value.substr(from));
  out->push_back('\'');
  return true;
}

void SqlWriter::Begin() { out_.Write("BEGIN;\n"); }

void SqlWriter::Commit() { out_.Write("COMMIT;\n"); }

bool SqlWriter::BeginTable(const std::string& name,
                           const std::vector<std::string>& names,
                           std::vector<std::string>* notes) {
  if (names.empty()) {
    notes->push_back("table " + Quoted(name) +
                     " has no fields, which an SQL table cannot have; it is "
                     "left out");
    return false;
  }
  name_ = &name;
  field_names_ = &names;
  std::vector<std::string> table_notes;
  const std::vector<std::string> columns = SqlColumnNames(names, &table_notes);
  for (const std::string& note : table_notes) {
    notes->push_back("table " + Quoted(name) + ": " + note);
  }
  std::string wanted =
      name.empty() ? "table" : Cut(WithoutLineBreaks(name), kLongestName);
  // sqlite3 keeps names that start with "sqlite_" for itself.
  if (Fold(wanted).starts_with("sqlite_")) {
    wanted = Cut("t_" + wanted, kLongestName);
  }
  const std::string sql_name = Unique(wanted, &table_keys_);
  if (sql_name != name) {
    notes->push_back("table " + Quoted(name) + " becomes the SQL table " +
                     Quoted(sql_name));
  }
  text_ = "CREATE TABLE ";
  AppendSqlName(sql_name, &text_);
  text_ += " (";
  for (std::size_t f = 0; f < columns.size(); ++f) {
    if (f > 0) text_ += ", ";
    AppendSqlName(columns[f], &text_);
    text_ += " TEXT";
  }
  text_ += ");\n";
  insert_ = "INSERT INTO ";
  AppendSqlName(sql_name, &insert_);
  insert_ += " VALUES\n";
  in_insert_ = 0;
  return true;
}

bool SqlWriter::Record(std::int32_t index,
                       const std::vector<std::string_view>& values,
                       std::string* error) {
  if (in_insert_ == kRowsPerInsert ||
      (in_insert_ > 0 && text_.size() >= kBytesPerInsert)) {
    text_ += ";\n";
    out_.Write(text_);
    text_.clear();
    in_insert_ = 0;
  }
  text_ += in_insert_ == 0 ? insert_ : ",\n";
  ++in_insert_;
  text_ += '(';
  for (std::size_t f = 0; f < values.size(); ++f) {
    if (f > 0) text_ += ',';
    if (values[f].data() == nullptr) {
      text_ += "NULL";
    } else if (!AppendSqlString(values[f], &text_)) {
      *error = "table " + Quoted(*name_) + ", record " + std::to_string(index) +
               ", field " + Quoted((*field_names_)[f]) +
               ": the value holds a NUL character, which SQL text cannot "
               "hold";
      return false;
    }
  }
  text_ += ')';
  return true;
}

void SqlWriter::EndTable() {
  if (in_insert_ > 0) text_ += ";\n";
  out_.Write(text_);
  text_.clear();
}

}  // namespace pyk
