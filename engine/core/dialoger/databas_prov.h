// Whether a file is a database, judged without its password: what a restore
// asks of a backup before it lets it replace a database.

#ifndef PYSSLOARKIV_CORE_DIALOGER_DATABAS_PROV_H_
#define PYSSLOARKIV_CORE_DIALOGER_DATABAS_PROV_H_

#include <cstdint>

#include "pyssloarkiv/pyssloarkiv.h"

namespace pyssloarkiv {

// The most times a file is tried deciphered when its count is sought.
inline constexpr std::int32_t kHogstaProvadeGgr = 4096;

// How many times the database file open at `fd` is enciphered with the
// whole-file cipher of the keys `nycklar`, told from its first bytes (the
// signature): 0 when it is plain; -1 when no count up to kHogstaProvadeGgr
// gives the signature (not a database, or transformed another way).
std::int32_t KrypteringsGanger(int fd, const Installningar& nycklar);

// Whether the file open at `fd`, deciphered `ggr` times first (0: plain),
// holds a whole database record with the signature, read from its start as
// an open reads it (the password is not checked: it is not known here).
// Returns 0 when it does; ENOMEM when memory ran out before that was known;
// EINVAL when it does not (or `ggr` is below 0); else the errno of a failed
// read.
int LasesSomDatabas(int fd, std::int32_t ggr, const Installningar& nycklar);

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_DIALOGER_DATABAS_PROV_H_
