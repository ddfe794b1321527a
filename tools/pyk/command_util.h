// Small steps shared by the commands.

#ifndef PYK_COMMAND_UTIL_H_
#define PYK_COMMAND_UTIL_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output.h"
#include "session.h"

namespace pyk {

// Finishes `out`; on a write error prints why and returns kExitFailed; a
// closed pipe on standard output gives kExitPipe without a word; else
// kExitOk.
int FinishOutput(Output& out);

// Opens `path` for reading (see Session::OpenToRead); kExitOk, or the
// status after the failure was reported.
int OpenToRead(Session& s, const std::string& path);
// Opens `path` for a change (see Session::OpenToChange), likewise.
int OpenToChange(Session& s, const std::string& path);
// Creates the database `path`, which ends in ".pyk" (see
// Session::Create), likewise.
int CreateDatabase(Session& s, const std::string& path);
// Saves the database of `s`, opened as `path`, unless the run was
// interrupted (kExitInterrupted); kExitOk, or the status after the failure
// was reported.
int SaveChange(Session& s, const std::string& path);

// True when `path` ends in ".pyk", in any case.
bool HasPykSuffix(const std::string& path);

// How messages name the input `path`: "standard input" for "-".
std::string ShownInput(const std::string& path);

// A record index argument (0 or more), or nullopt after a usage error was
// printed.
std::optional<std::int32_t> RecordIndexArg(const std::string& text);

// Refuses (kExitFailed) when the database has no table `table`; else
// kExitOk.
int RequireTable(Session& s, const std::string& table);
// Refuses when the table or its field `field` is missing.
int RequireField(Session& s, const std::string& table,
                 const std::string& field);
// Refuses when record `index` does not exist in `table`.
int RequireRecord(Session& s, const std::string& table, std::int32_t index);

// Why a database cannot store `value` (a character outside the code page,
// or too long), in words that start with `what`, which names it with its
// table; "" when it can.
std::string StorableProblem(std::string_view value, const std::string& what);
// Refuses (kExitFailed) with the StorableProblem of `value` when there is
// one; else kExitOk.
int RequireStorable(const std::string& value, const std::string& what);

// Adds to `table` each of `fields` that it lacks (a missing table comes
// with the first). Returns "", or after the first field the engine did not
// add "PATH: cannot add field 'FIELD' to table 'TABLE'".
std::string AddMissingFields(Session& s, const std::string& table,
                             const std::vector<std::string>& fields);

// The field names of the first table named `table`, exactly as stored (a
// name holding ";" stays whole).
std::vector<std::string> FieldNames(Session& s, const std::string& table);

// Opens `path` for a change, runs `change` and saves when it returns
// kExitOk. Nothing is saved when the change fails or the run is
// interrupted. With `create_missing`, a missing `path` ending in ".pyk" is
// created first (and removed again when the change fails), with a note on
// stderr unless --quiet. Returns the exit status.
int ChangeAndSave(const Invocation& inv, const std::string& path,
                  const std::function<int(Session&)>& change,
                  bool create_missing = false);

// Prints a note "pyk: `text`" on stderr (not under --quiet).
void Note(const Options& o, const std::string& text);

// Prints `lines` on standard output, one per line; the exit status.
int PrintLines(const std::vector<std::string>& lines);

// kExitOk when an engine operation succeeded (`ok`); else reports the
// failure (see EngineFailed) with the messages counted from `before`.
int Outcome(Session& s, int before, bool ok, const std::string& fallback);

}  // namespace pyk

#endif  // PYK_COMMAND_UTIL_H_
