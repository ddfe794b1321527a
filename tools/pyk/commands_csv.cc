// CSV import into a table (csv_import.cc does the work); export and dump of
// tables as CSV, TSV, JSON or SQL.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "code_page.h"
#include "command_util.h"
#include "commands.h"
#include "csv_import.h"
#include "interrupt.h"
#include "output.h"
#include "progress.h"
#include "session.h"
#include "sql_format.h"
#include "table_format.h"

namespace pyk {

namespace {

// Starts a table, given its field names.
using OnBegin = std::function<void(const std::vector<std::string>&)>;
// Takes one record; false stops the visit.
using OnRecord =
    std::function<bool(std::int32_t, const std::vector<std::string_view>&)>;

// Visits the table `table` (which exists): `begin` once with the field
// names, before the first record (after the visit when no record came),
// and `record` for each record in order until it returns false. Stops
// early, with kExitInterrupted, on Ctrl-C (`begin` is then left out unless
// a record came before); stops quietly when `out` failed (a closed pipe).
int VisitTable(Session& s, const std::string& table, Output& out,
               const OnBegin& begin, const OnRecord& record) {
  std::vector<std::string> names;
  bool begun = false;
  bool interrupted = false;
  const int before = s.platform().messages();
  const bool found = s.db().BesokPoster(
      table,
      [&](std::int32_t index, const std::vector<std::string_view>& values) {
        if (Interrupted()) {
          interrupted = true;
          return false;
        }
        if (out.failed()) return false;
        if (!begun) {
          begin(names);
          begun = true;
        }
        return record(index, values);
      },
      &names, true);
  if (!found) {
    return EngineFailed(s.platform(), before,
                        s.path() + ": cannot read table '" + table + "'");
  }
  if (interrupted) return kExitInterrupted;
  if (!begun) begin(names);
  return kExitOk;
}

// Writes table `table` of `s` to `out` in a format other than SQL.
int WriteOneTable(const Invocation& inv, Session& s, const std::string& table,
                  Output& out, bool show_progress) {
  const auto format = ParseTableFormat(inv.format());
  if (!format) return UsageError("unknown format '" + inv.format() + "'");
  if (inv.options.bom) out.Write("\xEF\xBB\xBF");
  ProgressBar bar(inv.command->name,
                  static_cast<std::uint64_t>(s.db().AntalPoster(table, true)),
                  show_progress && ShouldShowProgress(inv.options.quiet));
  TableWriter writer(*format, inv.options.separator.value_or(','), out);
  const int st = VisitTable(
      s, table, out,
      [&](const std::vector<std::string>& names) { writer.Begin(names); },
      [&](std::int32_t index, const std::vector<std::string_view>& values) {
        writer.Record(values);
        bar.Update(static_cast<std::uint64_t>(index) + 1);
        return true;
      });
  if (st != kExitOk) return st;
  writer.End();
  bar.Finish();
  return kExitOk;
}

// Gives the first table named exactly `table` a name that matches no
// table, so that a later table whose name matches `table` but for case can
// be found by its name. Only for a database that is never saved.
void PutAside(Session& s, const std::string& table) {
  for (int n = 1;; ++n) {
    const std::string aside = "pyk dump " + std::to_string(n);
    if (s.db().FinnsTabell(aside)) continue;
    s.db().EditeraTabellNamn(table, aside, false);
    return;
  }
}

// Writes `tables` of `s` to `out` as one SQL transaction. Tables whose
// names match but for case (an older version, or a program without
// messages, made them) are each written under a name of their own.
int WriteSql(const Invocation& inv, Session& s,
             const std::vector<std::string>& tables, Output& out) {
  SqlWriter sql(out);
  sql.Begin();
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const std::string& table = tables[i];
    bool written = false;  // false: left out
    std::string error;
    const int st = VisitTable(
        s, table, out,
        [&](const std::vector<std::string>& names) {
          std::vector<std::string> notes;
          written = sql.BeginTable(table, names, &notes);
          for (const std::string& note : notes) {
            Note(inv.options, s.path() + ": " + note);
          }
        },
        [&](std::int32_t index, const std::vector<std::string_view>& values) {
          return written && sql.Record(index, values, &error);
        });
    if (st != kExitOk) return st;
    if (!error.empty()) return Refuse(s.path() + ": " + error);
    if (written) sql.EndTable();
    if (out.failed()) break;
    // A name is found as the first table that matches it: this table steps
    // aside when a later one matches its name. The dump never saves.
    const std::string key = NameKey(table);
    for (std::size_t j = i + 1; j < tables.size(); ++j) {
      if (NameKey(tables[j]) == key) {
        PutAside(s, table);
        break;
      }
    }
  }
  sql.Commit();
  return kExitOk;
}

// Checks the options of dump and export against each other; kExitOk or a
// usage error.
int CheckTableOptions(const Invocation& inv, bool table_given) {
  const Options& o = inv.options;
  const std::string format = inv.format();
  if (o.all == table_given) {
    return UsageError("give either TABLE or --all: pyk " +
                      std::string(inv.command->name) + " " +
                      inv.command->synopsis);
  }
  if (o.all && format != "sql") {
    return UsageError("--all needs --format sql");
  }
  if (o.separator && format != "csv") {
    return UsageError("--separator applies to --format csv only");
  }
  if (o.bom && format != "csv" && format != "tsv") {
    return UsageError("--bom applies to --format csv and tsv only");
  }
  return kExitOk;
}

}  // namespace

int WriteTables(const Invocation& inv, const std::string& path,
                const std::string* table, const std::string& file,
                bool show_progress) {
  if (const int st = CheckTableOptions(inv, table != nullptr)) return st;
  Session s(inv.options);
  if (const int st = OpenToRead(s, path)) return st;
  if (table != nullptr) {
    if (const int st = RequireTable(s, *table)) return st;
  }
  Output out;
  std::string error;
  if (!out.OpenFile(file, &error)) return Refuse(error);
  int status;
  if (inv.format() == "sql") {
    const std::vector<std::string> tables =
        table ? std::vector<std::string>{*table} : s.db().HamtaTabeller(true);
    status = WriteSql(inv, s, tables, out);
  } else {
    status = WriteOneTable(inv, s, *table, out, show_progress);
  }
  if (status != kExitOk) return status;
  return FinishOutput(out);
}

int RunImport(const Invocation& inv) {
  const std::string& table = inv.args[1];
  const std::string& file = inv.args[2];
  if (const int st = RequireStorable(table, "the table name '" + table + "'")) {
    return st;
  }
  if (inv.options.separator && inv.format() != "csv") {
    return UsageError("--separator applies to --format csv only");
  }
  return ChangeAndSave(
      inv, inv.args[0],
      [&](Session& s) { return ImportCsv(s, table, file, inv.options); },
      /*create_missing=*/true);
}

int RunExport(const Invocation& inv) {
  const bool table_given = inv.args.size() == 3;
  const std::string* table = table_given ? &inv.args[1] : nullptr;
  return WriteTables(inv, inv.args[0], table, inv.args.back(), true);
}

}  // namespace pyk
