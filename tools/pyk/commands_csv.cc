// CSV import into a table and export of a table.

#include <string>
#include <unordered_set>
#include <vector>

#include "code_page.h"
#include "command_util.h"
#include "commands.h"
#include "csv.h"
#include "interrupt.h"
#include "output.h"
#include "progress.h"
#include "session.h"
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
    return EngineFailed(p, before, "cannot add table '" + table + "'");
  }
  for (const std::string& name : header) {
    if (!db.FinnsFalt(table, name) && !db.NyttFalt(table, name, true)) {
      return EngineFailed(p, before, "cannot add field '" + name + "'");
    }
  }
  return kExitOk;
}

// Adds the records of the CSV text `text` to `table`.
int ImportRecords(Session& s, const std::string& table, const std::string& file,
                  const std::string& text, bool quiet) {
  CsvReader reader(text);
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

}  // namespace

int RunImport(const Invocation& inv) {
  const std::string& table = inv.args[1];
  const std::string& file = inv.args[2];
  if (const int st = RequireStorable(table, "the table name")) return st;
  return ChangeAndSave(inv, inv.args[0], [&](Session& s) {
    std::string text;
    if (const int st = ReadInput(file, &text)) return st;
    DecodeCsvInput(&text);
    return ImportRecords(s, table, file, text, inv.options.quiet);
  });
}

int RunExport(const Invocation& inv) {
  const std::string& table = inv.args[1];
  const std::string& file = inv.args[2];
  Session s(inv.options);
  if (const int st = OpenToRead(s, inv.args[0])) return st;
  std::optional<pyssloarkiv::Matris> matris;
  if (const int st = ReadWholeTable(s, table, &matris)) return st;
  Output out;
  std::string error;
  if (!out.OpenFile(file, &error)) return Refuse(error);
  if (inv.options.bom) out.Write("\xEF\xBB\xBF");
  ProgressBar bar("export", static_cast<std::uint64_t>(matris->UBound2()),
                  ShouldShowProgress(inv.options.quiet));
  if (!WriteTable(*matris, TableFormat::kCsv, out, bar)) {
    return kExitInterrupted;
  }
  bar.Finish();
  return FinishOutput(out);
}

}  // namespace pyk
