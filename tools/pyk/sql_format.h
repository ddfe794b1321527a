// Tables written as SQL that loads unchanged into sqlite3 and PostgreSQL:
// BEGIN, per table a CREATE TABLE with every field as TEXT and multi-row
// INSERTs, COMMIT. Names and values are quoted the standard way ("name",
// 'value', the quote doubled inside); an empty value stays '' and a cell
// without a value is NULL.

#ifndef PYK_SQL_FORMAT_H_
#define PYK_SQL_FORMAT_H_

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "output.h"

namespace pyk {

// Makes `names` usable as the column names of one SQL table: cut to the 63
// bytes PostgreSQL keeps, an empty name becomes "field_N", a run of CR
// and LF becomes one space, a PostgreSQL system column name and a name
// equal to an earlier one (letters A-Z compared without case, as sqlite3
// does) get "_2", "_3", ... Appends a note on each renamed name to
// `*notes`.
std::vector<std::string> SqlColumnNames(const std::vector<std::string>& names,
                                        std::vector<std::string>* notes);

// Appends `name` as a quoted SQL identifier.
void AppendSqlName(std::string_view name, std::string* out);

// Appends `value` as an SQL string literal (split by || after a CR that
// stands before an LF, which the sqlite3 shell would drop). Returns false
// when it holds a NUL character, which SQL text cannot carry.
bool AppendSqlString(std::string_view value, std::string* out);

// Writes one SQL transaction of tables to an output.
class SqlWriter {
 public:
  explicit SqlWriter(Output& out) : out_(out) {}

  // Writes "BEGIN;".
  void Begin();

  // Starts table `name` with fields `names`, which must last while its
  // records are written (a refused value is named by them). The table gets
  // a unique SQL name as the columns do (a table named as an earlier one
  // but for case gets "_2"). Names that had to change, and a table without
  // fields (which SQL cannot make and which is left out: the result is then
  // false and no records may follow), add a note to `*notes`.
  bool BeginTable(const std::string& name,
                  const std::vector<std::string>& names,
                  std::vector<std::string>* notes);
  // Writes record `index` of the table, one value per field; a value
  // without data (a field shorter than the table) is NULL. Returns false
  // with `*error` set when a value cannot be written.
  bool Record(std::int32_t index, const std::vector<std::string_view>& values,
              std::string* error);
  // Ends the table.
  void EndTable();

  // Writes "COMMIT;".
  void Commit();

 private:
  Output& out_;
  std::set<std::string> table_keys_;  // the table names used, folded
  // The table being written.
  const std::string* name_ = nullptr;
  const std::vector<std::string>* field_names_ = nullptr;
  std::string insert_;  // "INSERT INTO name VALUES\n"
  std::string text_;    // the statement being built
  int in_insert_ = 0;   // rows in the INSERT being written
};

}  // namespace pyk

#endif  // PYK_SQL_FORMAT_H_
