// The commands that read a database: info, tables, fields, count, get, dump
// and search (which can also change the record it finds).

#include <algorithm>
#include <string>
#include <vector>

#include "code_page.h"
#include "command_util.h"
#include "commands.h"
#include "output.h"
#include "progress.h"
#include "session.h"
#include "table_format.h"

namespace pyk {

namespace {

// Pads with spaces up to `width` display columns; the min keeps the subtraction from wrapping when
// the text is already wider, so such text comes back unpadded. Example: "abc" at width 5 gets two
// spaces.
std::string PadRight(const std::string& text, std::size_t width) {
  return text + std::string(width - std::min(width, DisplayWidth(text)), ' ');
}

std::string PadLeft(const std::string& text, std::size_t width) {
  return std::string(width - std::min(width, DisplayWidth(text)), ' ') + text;
}

bool Json(const Invocation& inv) { return inv.format() == "json"; }

std::string JsonString(std::string_view value) {
  std::string out;
  AppendJsonString(value, &out);
  return out;
}

// Prints `items` one per line (escaped), or as a JSON array of strings.
int PrintList(const Invocation& inv, const std::vector<std::string>& items) {
  // The JSON array is built as a single line, so an empty list prints "[]" while the text form
  // prints no lines at all.
  std::vector<std::string> lines;
  if (Json(inv)) {
    std::string array = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) array += ", ";
      AppendJsonString(items[i], &array);
    }
    lines.push_back(array + "]");
  } else {
    for (const std::string& item : items) lines.push_back(Escaped(item));
  }
  return PrintLines(lines);
}

// Prints one value: escaped text, or a JSON string.
int PrintValue(const Invocation& inv, const std::string& value) {
  return PrintLines({Json(inv) ? JsonString(value) : Escaped(value)});
}

// Prints a number, the same in text and JSON.
int PrintNumber(std::int64_t n) { return PrintLines({std::to_string(n)}); }

}  // namespace

int RunInfo(const Invocation& inv) {
  Session s(inv.options);
  if (const int st = OpenToRead(s, inv.args[0])) return st;
  const std::vector<std::string> tables = s.db().HamtaTabeller(true);
  if (Json(inv)) {
    std::string text = "[";
    for (std::size_t i = 0; i < tables.size(); ++i) {
      const std::string& t = tables[i];
      // Each object goes on its own line indented two spaces; with no tables the bracket closes at
      // once, giving "[]".
      text += i > 0 ? ",\n  " : "\n  ";
      text += "{\"table\": " + JsonString(t) +
              ", \"fields\": " + std::to_string(s.db().AntalFalt(t)) +
              ", \"records\": " + std::to_string(s.db().AntalPoster(t, true)) +
              "}";
    }
    text += tables.empty() ? "]" : "\n]";
    return PrintLines({text});
  }
  // The heading row is measured with the data rows, so each column is at least as wide as its
  // heading; tables "a" and "orders" give a first column 6 wide, since "orders" beats "TABLE" at
  // 5.
  std::vector<std::vector<std::string>> rows = {{"TABLE", "FIELDS", "RECORDS"}};
  for (const std::string& t : tables) {
    rows.push_back({Escaped(t), std::to_string(s.db().AntalFalt(t)),
                    std::to_string(s.db().AntalPoster(t, true))});
  }
  std::size_t width[3] = {0, 0, 0};
  for (const auto& row : rows) {
    for (int c = 0; c < 3; ++c)
      width[c] = std::max(width[c], DisplayWidth(row[c]));
  }
  std::vector<std::string> lines;
  // Names are left-aligned and both counts right-aligned, with two spaces between columns.
  for (const auto& row : rows) {
    lines.push_back(PadRight(row[0], width[0]) + "  " +
                    PadLeft(row[1], width[1]) + "  " +
                    PadLeft(row[2], width[2]));
  }
  return PrintLines(lines);
}

int RunTables(const Invocation& inv) {
  Session s(inv.options);
  if (const int st = OpenToRead(s, inv.args[0])) return st;
  return PrintList(inv, s.db().HamtaTabeller(true));
}

int RunFields(const Invocation& inv) {
  Session s(inv.options);
  if (const int st = OpenToRead(s, inv.args[0])) return st;
  if (const int st = RequireTable(s, inv.args[1])) return st;
  return PrintList(inv, FieldNames(s, inv.args[1]));
}

int RunCount(const Invocation& inv) {
  Session s(inv.options);
  if (const int st = OpenToRead(s, inv.args[0])) return st;
  if (const int st = RequireTable(s, inv.args[1])) return st;
  return PrintNumber(s.db().AntalPoster(inv.args[1], true));
}

int RunGet(const Invocation& inv) {
  // The record number is checked before the database is opened, so a bad one fails with kExitUsage
  // without touching the file.
  const auto index = RecordIndexArg(inv.args[3]);
  if (!index) return kExitUsage;
  Session s(inv.options);
  if (const int st = OpenToRead(s, inv.args[0])) return st;
  const std::string& table = inv.args[1];
  const std::string& field = inv.args[2];
  // The field is checked before the record, so a wrong field name is reported even when the record
  // number is also out of range.
  if (const int st = RequireField(s, table, field)) return st;
  if (const int st = RequireRecord(s, table, *index)) return st;
  return PrintValue(inv, s.db().HamtaVarde(table, field, *index, true));
}

int RunDump(const Invocation& inv) {
  // Two arguments name one table; with one, a null table pointer is passed instead.
  const bool table_given = inv.args.size() == 2;
  return WriteTables(inv, inv.args[0], table_given ? &inv.args[1] : nullptr,
                     "-", false);
}

int RunSearch(const Invocation& inv) {
  const Options& o = inv.options;
  const std::string& path = inv.args[0];
  const std::string& table = inv.args[1];
  const std::string& field = inv.args[2];
  const std::string& value = inv.args[3];
  // Shared by the read-only and the changing path, so both check the field and pass the same
  // options; `found` receives what LetaPost returns.
  const auto search = [&](Session& s, std::int32_t* found) {
    if (const int st = RequireField(s, table, field)) return st;
    *found = s.db().LetaPost(
        table, field, value, static_cast<pyssloarkiv::pykLetatyp>(o.kind),
        o.from, o.remove, o.set.has_value(), o.set.value_or(""));
    return kExitOk;
  };
  // Starts at -1, a value the save check below counts as nothing found.
  std::int32_t found = -1;
  // Without set or remove the database is only opened to read and nothing is saved.
  if (!o.set && !o.remove) {
    Session s(o);
    if (const int st = OpenToRead(s, path)) return st;
    if (const int st = search(s, &found)) return st;
    return PrintNumber(found);
  }
  // The new value is checked before the database is opened for change, so a value it cannot store
  // is refused without opening the file.
  if (o.set) {
    if (const int st =
            RequireStorable(*o.set, "the new value for '" + field +
                                        "' in table '" + table + "'")) {
      return st;
    }
  }
  // A search that changes saves only when it found something.
  Session s(o);
  if (const int st = OpenToChange(s, path)) return st;
  if (const int st = search(s, &found)) return st;
  // Example: LetaPost returning 3 saves and prints 3; any negative result, such as -1, skips the
  // save but is still printed.
  if (found >= 0) {
    if (const int st = SaveChange(s, path)) return st;
  }
  return PrintNumber(found);
}

}  // namespace pyk
