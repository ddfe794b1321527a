// The database file: the Databas record written out field by field. Every
// byte of it is in docs/format.md.

#ifndef PYSSLOARKIV_CORE_FIL_DATABAS_FIL_H_
#define PYSSLOARKIV_CORE_FIL_DATABAS_FIL_H_

#include <string>

#include "data/databas.h"
#include "fil/fil_io.h"

namespace pyssloarkiv {

// Writes `db` exactly as it stands (the caller sets Signatur, Losenord and
// the flags first). Filnamn is written in Windows-1252, characters that it
// cannot represent as "?" (readers never use the stored path). Returns false
// when a text is longer than kLangstaText bytes, with `*fel` naming it (nothing
// further is written), or when `ut` fails (`*fel` empty).
bool SkrivDatabas(const Databas& db, ByteSanka& ut, std::string* fel);

enum class LasUtfall {
  kOk,
  kOgiltigt,     // the data ends inside the record or cannot be a record
  kLasFel,       // the source reported a read error (see ByteKalla::OsFel)
  kSlutPaMinne,  // memory ran out for data the source does hold
};

// Reads one record from `in` into `*db` (replaced). Never reads past the end
// of `in` and never allocates more than the remaining bytes can fill. The
// signature is not checked here. On failure `*db` is unspecified. A large
// record's values are copied on a second thread when the computer has two
// cores; the result is the same.
LasUtfall LasDatabasPost(ByteKalla& in, Databas* db);

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_FIL_DATABAS_FIL_H_
