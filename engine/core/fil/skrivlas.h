// The write lock: the right to write a database, recorded in a lock file
// beside the database.
//
// Whoever opens a database while no lock file exists writes one holding
// their user name, computer name and the time, and may write the database.
// The lock is advisory: the database file itself is never kept open.
//
// The lock file's name, its bytes, the strict test a file at the lock path
// must pass, and the kernel lock that tells a live holder from one that
// ended are written down in docs/format.md ("The lock file"). In short: X.pyk
// has X.pyl, a name already ending in "l" or "L" gets ".lock" appended, and
// anything at the lock path that is no lock file is never changed or
// deleted. A live holder is never displaced.
//
// The lock belongs to one Skrivlas object (one engine object each): two
// objects in one process are two writers. The object shows nothing; the
// question whether to take a foreign lock over is its caller's
// (Overtagandefraga), and so are the messages (skrivlas_besked.h). Paths are
// UTF-8; the texts of Lasning are Windows-1252.

#ifndef PYSSLOARKIV_CORE_FIL_SKRIVLAS_H_
#define PYSSLOARKIV_CORE_FIL_SKRIVLAS_H_

#include <sys/types.h>

#include <cstddef>
#include <functional>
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

// The largest file that can be a lock file.
inline constexpr std::size_t kStorstaLasfil = 4096;

// True when both records are equal: texts byte for byte (case-sensitive),
// the times bit for bit.
bool SammaLasning(const Lasning& a, const Lasning& b);

// The lock file bytes of `rec` (texts longer than kLangstaText bytes are cut).
std::string KodaLasning(const Lasning& rec);

// Reads one record from the start of `data` into `*rec`. Returns false,
// leaving `*rec` unspecified, when `data` ends inside the record; never reads
// past the end of `data`. Bytes after the record are ignored.
bool AvkodaLasning(std::string_view data, Lasning* rec);

// The strict test of a lock file's bytes (see above): at most
// kStorstaLasfil bytes, a record from offset 0 (into `*rec`), no control
// characters in its texts.
bool ArLasfil(std::string_view data, Lasning* rec);

// The lock file of a database path (no link is followed): the last
// character replaced by "l", or ".lock" appended when it is "l" or "L".
std::string LasfilNamn(const std::string& databas);
// The lock file of the database at `databas`: LasfilNamn of the final
// target when it is a symbolic link (whether or not the target exists).
std::string LasfilFor(const std::string& databas);

// The record a program writes when it takes the right now: this computer's
// user and computer names (cut to what a lock file holds; "okänd användare"
// and "okänd" when unknown) and the time.
Lasning NyLasning(PlatformServices& tjanster);

// The logged-on user's name in Windows-1252 (characters it lacks become
// "?"); "" when unknown or longer than 200 characters.
std::string HamtaAnvandarnamn(PlatformServices& tjanster);
// This computer's name in Windows-1252, cut at its first zero character;
// "" when unknown or longer than 127 characters.
std::string HamtaDatornamn(PlatformServices& tjanster);
// `s` up to, not including, its first character of code 0.
std::string KlippVidNoll(std::string_view s);

// What became of a write right.
enum class LasLage {
  kTagen,      // this object holds it
  kLevande,    // a running program holds it (its kernel lock): read-only
  kAnnanHar,   // another holder's lock file, not taken over: read-only
  kForlorad,   // this object held it and another has taken it over
  kRaderad,    // this object held it and the lock file is gone
  kEjLasfil,   // the lock path holds something that is no lock file
  kEjSkrivbar  // no lock file could be written: read-only (see orsak)
};

// Why a lock file could not be taken or written.
enum class LasOrsak {
  kIngen,
  kMapp,            // the lock path is a folder
  kInteVanlig,      // the lock path is a FIFO, device or socket
  kLank,            // the lock path is a symbolic link
  kAnnanAgare,      // another user's lock file that this user cannot replace
  kMappLast,        // the folder cannot be written by this user
  kSkrivskyddatFs,  // the file system is read-only
  kDiskenFull,
  kSokvag,  // the folder does not exist
  kAnnat    // some other error (see fel)
};

// The outcome of Ta, Kontrollera or Titta.
struct LasBesked {
  LasLage lage = LasLage::kTagen;
  std::string lasfil;      // the lock file concerned
  Lasning hallare;         // the other holder's record, when one was read
  bool last = false;       // hallare was read from a lock file
  pid_t process = 0;       // kLevande: the holder's process id when known
  bool overtagen = false;  // kTagen: the right was taken over
  LasOrsak orsak = LasOrsak::kIngen;
  int fel = 0;  // the errno behind orsak
};

// The caller's answer to the take-over question for the lock file `hallare`
// whose kernel lock is free or cannot be seen; `borta` is true when the
// lock was written on this computer by a program that no longer runs. True
// takes the right over.
using Overtagandefraga =
    std::function<bool(const Lasning& hallare, bool borta)>;

// The write right of one engine object to one database.
class Skrivlas {
 public:
  Skrivlas() = default;
  // Releases the right (see Slapp).
  ~Skrivlas();
  Skrivlas(const Skrivlas&) = delete;
  Skrivlas& operator=(const Skrivlas&) = delete;

  // Releases what this object held, then takes the right to write
  // `databas` with the record `min`. Without a lock file one is written
  // (kTagen). A lock file whose kernel lock is held gives kLevande and no
  // question. Another lock file gives the question `fraga`: true takes it
  // over (kTagen with overtagen), false leaves it (kAnnanHar). Anything at
  // the lock path that is not a lock file gives kEjLasfil and is left as
  // it is; a lock file that cannot be written gives kEjSkrivbar.
  LasBesked Ta(const std::string& databas, const Lasning& min,
               const Overtagandefraga& fraga);

  // At a save: kTagen while this object still holds the right (its own
  // lock file at the lock path, its kernel lock held, so nobody can take it
  // over until Slapp); kForlorad with the record found, or kRaderad, when
  // the right is lost. Called again for each save.
  LasBesked Kontrollera();

  // True while the right is held (as the last Ta or Kontrollera found).
  bool Haller() const { return fd_ >= 0; }
  // The database and lock file of the last Ta; "" before.
  const std::string& Databas() const { return databas_; }
  const std::string& Lasfil() const { return lasfil_; }

  // Releases the right: the lock file goes when it is still this object's
  // own. Forgets the database. Ignores every error.
  void Slapp();

  // The lock of `databas` as seen from outside; changes nothing. kRaderad:
  // no lock file. kLevande: a running program holds it. kAnnanHar: a lock
  // file whose kernel lock is free or cannot be seen (in `hallare`).
  // kEjLasfil: something else lies at the lock path.
  static LasBesked Titta(const std::string& databas);

  // True when the lock file of `databas` was written on this computer (the
  // name `tjanster` gives) by a program that no longer runs.
  static bool HallarenBorta(PlatformServices& tjanster,
                            const std::string& databas);

 private:
  std::string databas_;
  std::string lasfil_;
  Lasning min_;
  int fd_ = -1;  // the lock file held, with its kernel lock
};

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_FIL_SKRIVLAS_H_
