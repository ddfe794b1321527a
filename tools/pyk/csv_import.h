// CSV import into a table, read in blocks and added in batches of whole
// records.

#ifndef PYK_CSV_IMPORT_H_
#define PYK_CSV_IMPORT_H_

#include <string>

#include "args.h"
#include "session.h"

namespace pyk {

// Adds the records of the CSV file `file` ("-": standard input) to `table`
// of the database of `s`, making the table and missing fields, with the
// coding and separator of `options` (found out when not given; notes on
// stderr say what was found). The input is never held whole: it is read
// and decoded in blocks and its records go to the engine in batches, which
// the engine checks before it adds any of them. A refusal (of the coding,
// of a line, or of a value) names the line and returns kExitFailed; the
// caller then saves nothing, so the file stays as it was. Returns the exit
// status.
int ImportCsv(Session& s, const std::string& table, const std::string& file,
              const Options& options);

}  // namespace pyk

#endif  // PYK_CSV_IMPORT_H_
