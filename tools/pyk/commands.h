// The commands of pyk. Each takes the parsed command line (its arguments
// already counted) and returns the exit status.

#ifndef PYK_COMMANDS_H_
#define PYK_COMMANDS_H_

#include <string>

#include "args.h"

namespace pyk {

// Reading (commands_read.cc).
int RunInfo(const Invocation& inv);
int RunTables(const Invocation& inv);
int RunFields(const Invocation& inv);
int RunCount(const Invocation& inv);
int RunGet(const Invocation& inv);
int RunDump(const Invocation& inv);
int RunSearch(const Invocation& inv);

// Changing tables, fields and records (commands_change.cc).
int RunCreate(const Invocation& inv);
int RunAddTable(const Invocation& inv);
int RunRenameTable(const Invocation& inv);
int RunDropTable(const Invocation& inv);
int RunAddField(const Invocation& inv);
int RunRenameField(const Invocation& inv);
int RunDropField(const Invocation& inv);
int RunAddRecord(const Invocation& inv);
int RunSet(const Invocation& inv);
int RunDeleteRecord(const Invocation& inv);

// CSV import and export (commands_csv.cc).
int RunImport(const Invocation& inv);
int RunExport(const Invocation& inv);

// Writes table `*table` of the database `path`, or every table when `table`
// is null (--all), into `file` ("-": standard output) in the format of
// `inv` (--format, --separator, --bom); a progress bar when
// `show_progress`. Returns the exit status.
int WriteTables(const Invocation& inv, const std::string& path,
                const std::string* table, const std::string& file,
                bool show_progress);

// Files: transform, backup, restore, check (commands_file.cc).
int RunTransform(const Invocation& inv);
int RunBackup(const Invocation& inv);
int RunRestore(const Invocation& inv);
int RunCheck(const Invocation& inv);

// Prints a usage error ("pyk: `message`" and a hint) and returns
// kExitUsage.
int UsageError(const std::string& message);

}  // namespace pyk

#endif  // PYK_COMMANDS_H_
