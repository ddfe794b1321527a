// CSV import into a table; export and dump of tables as CSV, TSV, JSON or
// SQL.

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "code_page.h"
#include "command_util.h"
#include "commands.h"
#include "csv.h"
#include "input_coding.h"
#include "interrupt.h"
#include "output.h"
#include "progress.h"
#include "session.h"
#include "sql_format.h"
#include "table_format.h"

namespace pyk {

namespace {

// "FILE, line N: " for messages about the input.
std::string Where(const std::string& file, int line) {
  return (file == "-" ? std::string("standard input") : file) + ", line " +
         std::to_string(line) + ": ";
}

// Refuses a value of the input that the database cannot store.
int CheckValue(const std::string& value, const std::string& where,
               const std::string& what) {
  std::string bad;
  switch (CheckStorable(value, &bad)) {
    case Storability::kStorable:
      return kExitOk;
    case Storability::kBadCharacter:
      return Refuse(where + what +
                    " holds a character that a database cannot store (" + bad +
                    "); nothing was imported");
    case Storability::kTooLong:
      return Refuse(where + what + " is longer than " +
                    std::to_string(kLongestStoredText) +
                    " characters, more than a database can store; nothing "
                    "was imported");
  }
  return kExitFailed;
}

// Checks the header row and makes the table and its missing fields.
int PrepareTable(Session& s, const std::string& table,
                 const std::vector<std::string>& header,
                 const std::string& where) {
  std::unordered_set<std::string> seen;
  for (std::size_t i = 0; i < header.size(); ++i) {
    const std::string& name = header[i];
    if (name.empty()) {
      return Refuse(where + "field name " + std::to_string(i + 1) +
                    " of the header row is empty; nothing was imported");
    }
    if (const int st =
            CheckValue(name, where, "the field name '" + name + "'")) {
      return st;
    }
    if (!seen.insert(NameKey(name)).second) {
      return Refuse(where + "the field name '" + name +
                    "' appears twice in the header row; nothing was imported");
    }
  }
  pyssloarkiv::PyssloArkiv& db = s.db();
  PykPlatform& p = s.platform();
  const int before = p.messages();
  if (!db.FinnsTabell(table) && !db.NyTabell(table, true)) {
    return EngineFailed(p, before,
                        s.path() + ": cannot add table '" + table + "'");
  }
  for (const std::string& name : header) {
    if (!db.FinnsFalt(table, name) && !db.NyttFalt(table, name, true)) {
      return EngineFailed(p, before,
                          s.path() + ": cannot add field '" + name +
                              "' to table '" + table + "'");
    }
  }
  return kExitOk;
}

// Adds the records of the CSV text `text` to `table`.
int ImportRecords(Session& s, const std::string& table, const std::string& file,
                  const std::string& text, char separator, bool quiet) {
  CsvReader reader(text, separator);
  std::vector<std::string> header, cells;
  std::string error;
  switch (reader.Next(&header, &error)) {
    case CsvReader::kEnd:
      return Refuse((file == "-" ? std::string("standard input") : file) +
                    " holds no header row; nothing was imported");
    case CsvReader::kError:
      return Refuse(Where(file, reader.line()) + error +
                    "; nothing was imported");
    case CsvReader::kRecord:
      break;
  }
  if (const int st =
          PrepareTable(s, table, header, Where(file, reader.line()))) {
    return st;
  }
  pyssloarkiv::PyssloArkiv& db = s.db();
  PykPlatform& p = s.platform();
  std::int32_t next = db.AntalPoster(table, true);
  ProgressBar bar("import", text.size(), ShouldShowProgress(quiet));
  while (true) {
    if (Interrupted()) return kExitInterrupted;
    const CsvReader::Result result = reader.Next(&cells, &error);
    if (result == CsvReader::kEnd) break;
    // The place is put into words only when something is wrong.
    const auto where = [&] { return Where(file, reader.line()); };
    if (result == CsvReader::kError) {
      return Refuse(where() + error + "; nothing was imported");
    }
    if (cells.size() != header.size()) {
      return Refuse(where() + std::to_string(cells.size()) +
                    (cells.size() == 1 ? " value" : " values") +
                    ", but the header row has " +
                    std::to_string(header.size()) + "; nothing was imported");
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (CheckStorable(cells[i]) != Storability::kStorable) {
        return CheckValue(cells[i], where(),
                          "the value of '" + header[i] + "'");
      }
    }
    const int before = p.messages();
    if (db.NyPost(table, header[0], cells[0]) != next) {
      return EngineFailed(
          p, before,
          where() + "the record was not added; nothing was imported");
    }
    for (std::size_t i = 1; i < cells.size(); ++i) {
      if (!db.EditeraPost(table, header[i], next, cells[i], true)) {
        return EngineFailed(p, before,
                            where() + "the value of '" + header[i] +
                                "' was not stored; nothing was imported");
      }
    }
    ++next;
    bar.Update(reader.position());
  }
  bar.Finish();
  return kExitOk;
}

const char* SeparatorName(char separator) {
  return separator == '\t' ? "tab" : separator == ';' ? "';'" : "','";
}

// Prints a note on stderr (not under --quiet).
void Note(const Options& o, const std::string& text) {
  if (!o.quiet) std::fprintf(stderr, "pyk: %s\n", text.c_str());
}

// Visits the records of `table` in order, calling `record` for each until
// it returns false. Stops early, with kExitInterrupted, on Ctrl-C; stops
// quietly when `out` failed (a closed pipe). `*names` receives the field
// names first.
int VisitTable(
    Session& s, const std::string& table, Output& out,
    std::vector<std::string>* names,
    const std::function<bool(std::int32_t,
                             const std::vector<std::string_view>&)>& record) {
  if (const int st = RequireTable(s, table)) return st;
  bool interrupted = false;
  const int before = s.platform().messages();
  const bool found = s.db().BesokPoster(
      table,
      [&](std::int32_t index, const std::vector<std::string_view>& values) {
        if (Interrupted()) {
          interrupted = true;
          return false;
        }
        return !out.failed() && record(index, values);
      },
      names, true);
  if (!found) {
    return EngineFailed(s.platform(), before,
                        s.path() + ": cannot read table '" + table + "'");
  }
  return interrupted ? kExitInterrupted : kExitOk;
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
  std::vector<std::string> names;
  bool begun = false;
  const int st = VisitTable(
      s, table, out, &names,
      [&](std::int32_t index, const std::vector<std::string_view>& values) {
        if (!begun) {
          writer.Begin(names);
          begun = true;
        }
        writer.Record(values);
        bar.Update(static_cast<std::uint64_t>(index) + 1);
        return true;
      });
  if (st != kExitOk) return st;
  if (!begun) writer.Begin(names);
  writer.End();
  bar.Finish();
  return kExitOk;
}

// Writes `tables` of `s` to `out` as one SQL transaction.
int WriteSql(const Invocation& inv, Session& s,
             const std::vector<std::string>& tables, Output& out) {
  SqlWriter sql(out);
  sql.Begin();
  std::unordered_set<std::string> seen;
  for (const std::string& table : tables) {
    if (!seen.insert(NameKey(table)).second) {
      Note(inv.options, s.path() + ": a second table named '" + table +
                            "' cannot be told apart by its name; it is left "
                            "out");
      continue;
    }
    std::vector<std::string> names;
    std::vector<std::string> notes;
    std::string error;
    int begun = -1;  // -1: not yet; 0: left out; 1: written
    const auto begin = [&] {
      begun = sql.BeginTable(table, names, &notes) ? 1 : 0;
      for (const std::string& note : notes) {
        Note(inv.options, s.path() + ": " + note);
      }
    };
    const int st = VisitTable(
        s, table, out, &names,
        [&](std::int32_t index, const std::vector<std::string_view>& values) {
          if (begun < 0) begin();
          return begun == 1 && sql.Record(index, values, &error);
        });
    if (st != kExitOk) return st;
    if (!error.empty()) return Refuse(s.path() + ": " + error);
    if (begun < 0) begin();
    if (begun == 1) sql.EndTable();
    if (out.failed()) break;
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
  const Options& o = inv.options;
  return ChangeAndSave(
      inv, inv.args[0],
      [&](Session& s) {
        std::string text;
        if (const int st = ReadInput(file, &text)) return st;
        const DecodeResult coding = DecodeInput(&text, o.encoding);
        if (!coding.ok) {
          return Refuse(Where(file, coding.line) + coding.error +
                        "; nothing was imported");
        }
        const std::string shown = file == "-" ? "standard input" : file;
        if (o.encoding == Encoding::kAuto &&
            coding.coding != InputCoding::kUtf8 &&
            coding.coding != InputCoding::kUtf8WithBom) {
          Note(o, shown + ": read as " + CodingName(coding.coding));
        }
        const char separator = o.separator.value_or(DetectSeparator(text));
        if (!o.separator && separator != ',') {
          Note(o, shown + ": the values are separated by " +
                      SeparatorName(separator) + " (as in the header line)");
        }
        return ImportRecords(s, table, file, text, separator, o.quiet);
      },
      /*create_missing=*/true);
}

int RunExport(const Invocation& inv) {
  const bool table_given = inv.args.size() == 3;
  const std::string* table = table_given ? &inv.args[1] : nullptr;
  return WriteTables(inv, inv.args[0], table, inv.args.back(), true);
}

}  // namespace pyk
