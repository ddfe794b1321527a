// The write lock: the right to write a database, recorded in a lock file
// beside the database.
//
// Whoever opens a database while no lock file exists writes one holding
// their user name, computer name and the time, and may write the database;
// anyone opening it while a lock file exists is told who holds it and asked
// whether to take the right over, else gets it read-only. The lock is
// advisory: the database file itself is never kept open.
//
// The lock file of X.pyk is X.pyl (the path's last character replaced by
// "l"). It holds one Lasning record in the database file's encodings: each
// text as a 16-bit little-endian byte count and Windows-1252 bytes, then the
// time as an 8-byte little-endian double (an OLE date, see ole_datum.h).
// Readers read one record from offset 0 and ignore what follows it; a file
// that ends inside the record is unreadable and is deleted when met.
//
// A lock file is created whole and exclusively: its content is written to a
// private file first, which is then linked in under the lock file's name, so
// two users who open the database at the same moment cannot both win and no
// reader ever sees a half-written lock file. A take-over replaces the file
// by a rename. While a program holds a lock it keeps the lock file open with
// an open-file-description lock on it, which the system drops when the
// program ends, however it ends: a lock file without it, written on this
// computer, belongs to a program that no longer runs. The file's bytes are
// the record alone, as ever.
//
// The state is one copy per thread, shared by all engine objects of that
// thread. Every message goes through the PlatformServices passed in, with the
// engine's caption. Paths are UTF-8; the texts of Lasning are Windows-1252.

#ifndef PYSSLOARKIV_CORE_FIL_SKRIVLAS_H_
#define PYSSLOARKIV_CORE_FIL_SKRIVLAS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "pyssloarkiv/platform_services.h"

namespace pyssloarkiv {

// The content of a lock file.
struct Lasning {
  std::string Anvandare;  // user name of the holder (Windows-1252)
  std::string Dator;      // computer name of the holder (Windows-1252)
  double Tid = 0;         // when the right was taken, an OLE date
};

// True when both records are equal: texts byte for byte (case-sensitive),
// the times bit for bit.
bool SammaLasning(const Lasning& a, const Lasning& b);

// The lock file bytes of `rec` (texts longer than kLangstaText bytes are cut).
std::string KodaLasning(const Lasning& rec);

// Reads one record from the start of `data` into `*rec`. Returns false,
// leaving `*rec` unspecified, when `data` ends inside the record; never reads
// past the end of `data`. Bytes after the record are ignored.
bool AvkodaLasning(std::string_view data, Lasning* rec);

// The lock file of a database: the last character replaced by "l". A lock
// file's name is returned unchanged.
std::string LasfilNamn(const std::string& databas);
// The database of a lock file: the last character replaced by "k".
std::string DatabasNamn(const std::string& lasfil);

namespace Skrivratt {

// --- Per-thread state ---

// The lock file of the database this thread last opened or created; "" when
// none.
extern thread_local std::string Lasfil;
// The record this thread wrote when it took the right; after a refused
// take-over, the other holder's record as last read.
extern thread_local Lasning MinLasning;
// True when this thread does not hold the right to write the database of
// Lasfil.
extern thread_local bool Skrivskydd;
// Set by KontrolleraLas when a lock file is missing or not this thread's;
// read and cleared by AnnanHarLas.
extern thread_local bool LasForlorad;

// --- Routines ---

// Takes the right to write `databas`: sets Lasfil, and leaves Skrivskydd
// false when the right was taken, true when not. While a lock file exists
// the user is asked whether to take over (not when `VisaFelMsg` is false:
// then the database stays read-only). A lock file that cannot be written
// leaves the database read-only and says why (when `VisaFelMsg`).
void TaLas(PlatformServices& tjanster, const std::string& databas,
           bool VisaFelMsg);

// Reads the lock file `lasfil`. With `Jamfor` false a record read is copied
// into MinLasning. With `Jamfor` true the file is compared with MinLasning:
// Skrivskydd becomes true unless it is this thread's own, and when it is not
// (or is missing) LasForlorad is set and, when `VisaFelMsg`, the user is
// told who took the right. An empty path does nothing. An unreadable file
// (ending inside its record) is deleted and nothing else changes; a file
// that cannot be read at all is reported (when `VisaFelMsg`) and nothing
// else changes.
void KontrolleraLas(PlatformServices& tjanster, std::string& lasfil,
                    bool Jamfor, bool VisaFelMsg);

// True when a lock file exists for `sokvag` (a database or lock file path)
// and is not this thread's own. Sets Skrivskydd as KontrolleraLas does;
// shows nothing.
bool AnnanHarLas(PlatformServices& tjanster, std::string& sokvag);

// Deletes the lock file `lasfil` when this thread holds the right
// (Skrivskydd false) and the file is still this thread's own record; a lock
// file another user has taken over is left alone. Ignores every error.
void RaderaLasfil(std::string& lasfil);

// The logged-on user's name in Windows-1252 (characters it lacks become
// "?"); "" when unknown or longer than 200 characters.
std::string HamtaAnvandarnamn(PlatformServices& tjanster);

// This computer's name in Windows-1252, cut at its first zero character;
// "" when unknown or longer than 127 characters.
std::string HamtaDatornamn(PlatformServices& tjanster);

// `s` up to, not including, its first character of code 0.
std::string KlippVidNoll(std::string_view s);

// The OLE date `tid` as a local date-and-time text as the platform services
// write it (FormatDateTime), without the date when the date part is 0. A
// value outside the calendar is shown as a number.
std::string DatumTidText(PlatformServices& tjanster, double tid);

}  // namespace Skrivratt

// What became of a write right.
enum class LasLage {
  kTagen,     // this thread holds it
  kAnnanHar,  // another user (or thread) holds it: read-only
  kForlorad,  // this thread held it and another user has taken it over
  kRaderad,   // there is no lock file (it was deleted while held)
};

// The write right of one thread: the routines above as one object whose
// calls return what happened. Every engine object of the thread shares it.
// While this thread holds a lock, the lock file is kept open and marked
// (an open-file-description lock) so that others can tell a live holder
// from one that ended without releasing it.
class Skrivlas {
 public:
  // The calling thread's object.
  static Skrivlas& Tradens();

  // Releases what the thread held and takes the right to write `databas`
  // (a link's target's lock), asking whether to take over a foreign lock
  // (see TaLas). Removes the temporary files that ended writers left.
  LasLage Ta(PlatformServices& tjanster, const std::string& databas,
             bool VisaFelMsg);

  // The state of the lock file of `databas` seen from this thread; changes
  // nothing. kTagen: this thread's own and held; kAnnanHar: someone else's
  // (its record in `*last` when given); kRaderad: none.
  LasLage Prova(const std::string& databas, Lasning* last = nullptr) const;

  // At a save of `databas`: kTagen when this thread still holds its lock;
  // otherwise kForlorad or kRaderad after telling the user who took it
  // (when `VisaFelMsg`). When `databas` is the thread's current database
  // the thread no longer counts as holding it.
  LasLage Kontrollera(PlatformServices& tjanster, const std::string& databas,
                      bool VisaFelMsg);

  // True when the thread holds the right to write `databas`.
  bool Haller(const std::string& databas) const;
  // True when the thread has a current database whose lock it took or
  // tried to take, and has not released it.
  bool Aktiv() const;

  // Releases the right when the thread's current database is `databas`
  // (its lock file goes when it is still the thread's own).
  void Slapp(const std::string& databas);
  // Releases whatever the thread holds.
  void SlappAllt();

  // True when the lock file of `databas` was written on this computer (the
  // name `tjanster` gives) by a program that no longer runs: it ended without
  // releasing the lock, and taking the right over harms nobody.
  static bool HallarenBorta(PlatformServices& tjanster,
                            const std::string& databas);
};

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_FIL_SKRIVLAS_H_
