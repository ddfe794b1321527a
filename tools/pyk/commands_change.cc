// The commands that create a database or change its tables, fields and
// records. Each opens the database, makes one change and saves; a refused
// change saves nothing.

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "command_util.h"
#include "commands.h"
#include "session.h"

namespace pyk {

namespace {

// Runs one engine operation that answers true or false as a change.
int SimpleChange(const Invocation& inv, const std::string& fallback,
                 const std::function<bool(pyssloarkiv::PyssloArkiv&)>& op) {
  // The message count is read inside the change, after the open, so a failed operation reports
  // only its own messages; the fallback is prefixed with the database path.
  return ChangeAndSave(inv, inv.args[0], [&](Session& s) {
    const int before = s.platform().messages();
    return Outcome(s, before, op(s.db()), s.path() + ": " + fallback);
  });
}

bool FileExists(const std::string& path) {
  struct stat st;
  // Any kind of file counts here, a directory too, since only the stat call is checked.
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

int RunCreate(const Invocation& inv) {
  std::string path = inv.args[0];
  if (path.empty()) return UsageError("create needs a file name");
  // A missing suffix is appended: "notes" becomes "notes.pyk", while "Notes.PYK" is kept as given.
  if (!HasPykSuffix(path)) path += ".pyk";
  // Only an explicit yes overrides; with no answer given, an existing file is refused.
  if (FileExists(path) && inv.options.answer != true) {
    return Refuse("'" + path +
                  "' already exists; nothing was created (--yes replaces it)");
  }
  // The database is created directly, without ChangeAndSave, so no change or save follows.
  Session s(inv.options);
  return CreateDatabase(s, path);
}

int RunAddTable(const Invocation& inv) {
  const std::string& t = inv.args[1];
  return SimpleChange(inv, "cannot add table '" + t + "'",
                      [&](auto& db) { return db.NyTabell(t, true); });
}

int RunRenameTable(const Invocation& inv) {
  const std::string& t = inv.args[1];
  const std::string& to = inv.args[2];
  return SimpleChange(inv, "cannot rename table '" + t + "'", [&](auto& db) {
    // The fallback names the table by its old name, the one the user gave first.
    return db.EditeraTabellNamn(t, to, true);
  });
}

int RunDropTable(const Invocation& inv) {
  const std::string& t = inv.args[1];
  return SimpleChange(inv, "cannot remove table '" + t + "'",
                      [&](auto& db) { return db.RaderaTabell(t, true); });
}

int RunAddField(const Invocation& inv) {
  const std::string& t = inv.args[1];
  const std::string& f = inv.args[2];
  return SimpleChange(inv, "cannot add field '" + f + "' to table '" + t + "'",
                      [&](auto& db) { return db.NyttFalt(t, f, true); });
}

int RunRenameField(const Invocation& inv) {
  const std::string& t = inv.args[1];
  const std::string& f = inv.args[2];
  const std::string& to = inv.args[3];
  return SimpleChange(
      inv, "cannot rename field '" + f + "' of table '" + t + "'",
      [&](auto& db) { return db.EditeraFaltNamn(t, f, to, true); });
}

int RunDropField(const Invocation& inv) {
  const std::string& t = inv.args[1];
  const std::string& f = inv.args[2];
  return SimpleChange(inv,
                      "cannot remove field '" + f + "' of table '" + t + "'",
                      [&](auto& db) { return db.RaderaFalt(t, f, true); });
}

int RunAddRecord(const Invocation& inv) {
  const std::string& table = inv.args[1];
  std::vector<std::string> fields, values;
  // Arguments from the third on are FIELD=VALUE pairs, split at the first '=': "a=b=c" gives field
  // "a" and value "b=c"; "=x" is refused as a pair with no field.
  for (std::size_t i = 2; i < inv.args.size(); ++i) {
    const std::string& arg = inv.args[i];
    const auto eq = arg.find('=');
    if (eq == std::string::npos || eq == 0) {
      return UsageError("'" + arg + "' is not FIELD=VALUE");
    }
    fields.push_back(arg.substr(0, eq));
    values.push_back(arg.substr(eq + 1));
    // Every value is checked before the database is opened, so one unstorable value stops the
    // command with nothing opened or saved.
    if (const int st =
            RequireStorable(values.back(), "the value of '" + fields.back() +
                                               "' for table '" + table + "'")) {
      return st;
    }
  }
  std::int32_t index = 0;
  const int status = ChangeAndSave(inv, inv.args[0], [&](Session& s) {
    pyssloarkiv::PyssloArkiv& db = s.db();
    PykPlatform& p = s.platform();
    int before = p.messages();
    // A missing table is made along with the first missing field, so a record can go into a new
    // table.
    const std::string failure = AddMissingFields(s, table, fields);
    if (!failure.empty()) return EngineFailed(p, before, failure);
    // Counted before the add; a missing table counts 0 records.
    const std::int32_t count =
        db.FinnsTabell(table) ? db.AntalPoster(table, true) : 0;
    // The first pair goes in with the new record; the rest are set on it afterwards by index.
    index = fields.empty() ? db.NyPost(table)
                           : db.NyPost(table, fields[0], values[0]);
    // Both tests must hold: with 5 records before, the table must now hold 6 and the new index
    // must be 5.
    if (db.AntalPoster(table, true) != count + 1 || index != count) {
      return EngineFailed(p, before,
                          s.path() + ": no record was added to '" + table +
                              "' (a table without fields holds no records)");
    }
    for (std::size_t i = 1; i < fields.size(); ++i) {
      // The count is read again for each value, so a failure reports only the messages of that
      // EditeraPost.
      before = p.messages();
      if (!db.EditeraPost(table, fields[i], index, values[i], true)) {
        return EngineFailed(p, before,
                            s.path() + ": cannot store the value of '" +
                                fields[i] + "' in table '" + table + "'");
      }
    }
    return kExitOk;
  });
  // The index is printed only after the save succeeded; it was captured by reference inside the
  // change.
  if (status != kExitOk) return status;
  return PrintLines({std::to_string(index)});
}

int RunSet(const Invocation& inv) {
  // The index is parsed before anything else, so a bad index is a usage error before the database
  // is opened.
  const auto index = RecordIndexArg(inv.args[3]);
  if (!index) return kExitUsage;
  const std::string& table = inv.args[1];
  const std::string& field = inv.args[2];
  const std::string& value = inv.args[4];
  // Checked before opening, so an unstorable value leaves the file untouched.
  if (const int st = RequireStorable(
          value, "the value for '" + field + "' in table '" + table + "'")) {
    return st;
  }
  return ChangeAndSave(inv, inv.args[0], [&](Session& s) {
    if (const int st = RequireField(s, table, field)) return st;
    if (const int st = RequireRecord(s, table, *index)) return st;
    const int before = s.platform().messages();
    return Outcome(s, before,
                   s.db().EditeraPost(table, field, *index, value, true),
                   s.path() + ": cannot store the value for '" + field +
                       "' in table '" + table + "'");
  });
}

int RunDeleteRecord(const Invocation& inv) {
  const bool all = inv.options.all;
  // With three arguments an index was given; giving both an index and --all, or neither, is
  // refused.
  if (all == (inv.args.size() == 3)) {
    return UsageError("give either INDEX or --all: pyk delete-record " +
                      std::string("DB TABLE (INDEX | --all)"));
  }
  std::int32_t index = 0;
  if (!all) {
    const auto n = RecordIndexArg(inv.args[2]);
    if (!n) return kExitUsage;
    index = *n;
  }
  const std::string& table = inv.args[1];
  return ChangeAndSave(inv, inv.args[0], [&](Session& s) {
    if (const int st = RequireTable(s, table)) return st;
    if (!all) {
      if (const int st = RequireRecord(s, table, index)) return st;
    }
    const int before = s.platform().messages();
    // With --all, index stays 0 and the third argument of RaderaPost carries the flag.
    return Outcome(
        s, before, s.db().RaderaPost(table, index, all),
        s.path() + ": cannot remove records of table '" + table + "'");
  });
}

}  // namespace pyk
