/*
 * Shared steps for the pyk commands: opening, creating and saving a database through a Session,
 * checking that a table, field, record or value is there or fits, and printing output. Each engine
 * step reads the platform's message count before the call and passes it to Outcome, so
 * EngineFailed sees only the messages that call produced. ChangeAndSave chains the steps: it may
 * claim a new .pyk file, then opens or creates, runs the command's change, and saves only when the
 * change returned kExitOk. The Require functions return kExitOk (zero) or a refusal status, so
 * callers chain them as `if (const int st = ...) return st;`.
 */
#include "command_util.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "code_page.h"
#include "commands.h"
#include "interrupt.h"

namespace pyk {

std::string ShownInput(const std::string& path) {
  return path == "-" ? "standard input" : path;
}

int FinishOutput(Output& out) {
  std::string error;
  if (out.Finish(&error)) return kExitOk;
  // An empty error with a failed Finish is the closed-pipe case; that ends quietly with kExitPipe
  // instead of a message.
  if (error.empty()) return kExitPipe;
  return Refuse(error);
}

void Note(const Options& o, const std::string& text) {
  if (!o.quiet) std::fprintf(stderr, "pyk: %s\n", text.c_str());
}

int PrintLines(const std::vector<std::string>& lines) {
  Output out;
  for (const std::string& line : lines) {
    out.Write(line);
    out.Write("\n");
  }
  return FinishOutput(out);
}

int OpenToRead(Session& s, const std::string& path) {
  // The count is taken before the open, so a failure reports only the messages the open itself
  // raised.
  const int before = s.platform().messages();
  return Outcome(s, before, s.OpenToRead(path), "cannot open '" + path + "'");
}

int OpenToChange(Session& s, const std::string& path) {
  const int before = s.platform().messages();
  return Outcome(s, before, s.OpenToChange(path), "cannot open '" + path + "'");
}

int CreateDatabase(Session& s, const std::string& path) {
  const int before = s.platform().messages();
  std::string file = path;
  // Create takes a non-const pointer, so it gets a copy; `path` stays as given for the message.
  return Outcome(s, before, s.Create(&file), "cannot create '" + path + "'");
}

int SaveChange(Session& s, const std::string& path) {
  // Checked before saving, so a Ctrl-C during the change leaves the file on disk as it was.
  if (Interrupted()) return kExitInterrupted;
  const int before = s.platform().messages();
  return Outcome(s, before, s.Save(), "cannot save '" + path + "'");
}

bool HasPykSuffix(const std::string& path) {
  // NameKey makes the test case-insensitive: "Notes.PYK" matches, while "pyk" (three bytes) fails
  // the size test.
  return path.size() >= 4 && NameKey(path.substr(path.size() - 4)) == ".pyk";
}

std::optional<std::int32_t> RecordIndexArg(const std::string& text) {
  const auto n = ParseInt(text);
  // Negative numbers are refused here, so the Require functions below only ever see an index of 0
  // or more.
  if (!n || *n < 0) {
    UsageError("a record index is a whole number from 0, not '" + text + "'");
    return std::nullopt;
  }
  return n;
}

int RequireTable(Session& s, const std::string& table) {
  if (s.db().FinnsTabell(table)) return kExitOk;
  return Refuse(s.path() + ": there is no table named '" + table + "'");
}

int RequireField(Session& s, const std::string& table,
                 const std::string& field) {
  // The table is checked first, so a missing table is reported as such and not as a missing field.
  if (const int status = RequireTable(s, table)) return status;
  if (s.db().FinnsFalt(table, field)) return kExitOk;
  return Refuse(s.path() + ": there is no field named '" + field +
                "' in table '" + table + "'");
}

int RequireRecord(Session& s, const std::string& table, std::int32_t index) {
  const std::int32_t count = s.db().AntalPoster(table, true);
  // Indexes count from 0: in a table with 3 records, index 3 is refused with "has 3 records: there
  // is no record 3".
  if (index < count) return kExitOk;
  return Refuse(s.path() + ": table '" + table + "' has " +
                std::to_string(count) + " records: there is no record " +
                std::to_string(index));
}

std::string StorableProblem(std::string_view value, const std::string& what) {
  std::string bad;
  switch (CheckStorable(value, &bad)) {
    case Storability::kStorable:
      break;
    case Storability::kBadCharacter:
      return what + " holds a character that a database cannot store (" + bad +
             ")";
    case Storability::kTooLong:
      return what + " is longer than " + std::to_string(kLongestStoredText) +
             " characters, more than a database can store";
  }
  // Reached only for kStorable, whose case breaks out of the switch.
  return "";
}

int RequireStorable(const std::string& value, const std::string& what) {
  const std::string problem = StorableProblem(value, what);
  return problem.empty() ? kExitOk : Refuse(problem);
}

std::string AddMissingFields(Session& s, const std::string& table,
                             const std::vector<std::string>& fields) {
  pyssloarkiv::PyssloArkiv& db = s.db();
  for (const std::string& field : fields) {
    // Short-circuit: NyttFalt runs only for a field the table lacks. Fields added before a failure
    // stay only in memory, since ChangeAndSave does not save after a failed change.
    if (!db.FinnsFalt(table, field) && !db.NyttFalt(table, field, true)) {
      return s.path() + ": cannot add field '" + field + "' to table '" +
             table + "'";
    }
  }
  return "";
}

std::vector<std::string> FieldNames(Session& s, const std::string& table) {
  std::vector<std::string> names;
  // The names come before the first record, which ends the visit.
  s.db().BesokPoster(
      table,
      [](std::int32_t, const std::vector<std::string_view>&) { return false; },
      &names, false);
  return names;
}

namespace {

// Claims the name `path` for a new database: true when no file had it.
bool ClaimNewFile(const std::string& path) {
  if (!HasPykSuffix(path)) return false;
  // O_EXCL makes the claim atomic: open fails when any file already has the name, and
  // ChangeAndSave then opens that file instead of creating one. Any other open failure also gives
  // false.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

int ChangeOrCreateAndSave(const Invocation& inv, const std::string& path,
                          const std::function<int(Session&)>& change,
                          bool create) {
  Session s(inv.options);
  if (const int st = create ? CreateDatabase(s, path) : OpenToChange(s, path)) {
    return st;
  }
  // Checked after the open and before the change, so an interrupted run neither changes nor saves.
  if (Interrupted()) return kExitInterrupted;
  if (const int status = change(s)) return status;
  return SaveChange(s, path);
}

}  // namespace

int ChangeAndSave(const Invocation& inv, const std::string& path,
                  const std::function<int(Session&)>& change,
                  bool create_missing) {
  const bool create = create_missing && ClaimNewFile(path);
  const int status = ChangeOrCreateAndSave(inv, path, change, create);
  // A database made for a change that did not happen goes again.
  if (create && status != kExitOk) ::unlink(path.c_str());
  if (create && status == kExitOk) {
    Note(inv.options, "created the database '" + path + "'");
  }
  return status;
}

int Outcome(Session& s, int before, bool ok, const std::string& fallback) {
  return ok ? kExitOk : EngineFailed(s.platform(), before, fallback);
}

}  // namespace pyk
