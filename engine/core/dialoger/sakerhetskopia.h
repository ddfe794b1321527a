// Backup and restore of database files. Messages and questions go through
// PlatformServices with the engine's title as caption.

#ifndef PYSSLOARKIV_CORE_DIALOGER_SAKERHETSKOPIA_H_
#define PYSSLOARKIV_CORE_DIALOGER_SAKERHETSKOPIA_H_

#include <cstdint>
#include <string>

#include "dialoger/kopia_pa_plats.h"
#include "pyssloarkiv/platform_services.h"
#include "pyssloarkiv/pyssloarkiv.h"

namespace pyssloarkiv {

class Skrivlas;

// True when `mapp` lies on a removable medium's mount point (under /media/,
// /run/media/ or /mnt/).
bool FlyttbartMedium(const std::string& mapp);

// The closing message of a backup (`sakerhetskopia`) or restore of the
// file named `namn` into `mapp`, made on the date `datum`.
std::string KlarMeddelande(bool sakerhetskopia, const std::string& mapp,
                           const std::string& namn, const std::string& datum);

// True when a restore must not replace the database `databas`: another
// user (or another engine object) holds its write lock, or its lock path
// holds something else. Says so first when `VisaMeddelanden`. Otherwise
// the lock is taken into `*las` (asking nothing), to be held until the copy
// is done; a lock `egen` (the caller's own, may be null) holds for the
// database does not refuse and is used instead.
bool AterlasningNekad(PlatformServices& tjanster, WindowId hwnd,
                      const std::string& databas, bool VisaMeddelanden,
                      Skrivlas* las, const Skrivlas* egen = nullptr);

// The message of a restore refused because the file `Fil` does not read as
// a database (deciphered `ggr` times when that is above 0) that could replace
// `databas`.
std::string OlasbarKopiaMeddelande(const std::string& Fil,
                                   const std::string& databas,
                                   std::int32_t ggr);

// The check of a restore's copy of `Fil` before it replaces the database at
// `databas`: the copy must read as a database as far as it can without the
// password (the whole record, deciphered as many times as the database it
// replaces is enciphered, or as its own first bytes say when there is no
// database yet); else the restore is refused, saying so when
// `VisaMeddelanden` (OlasbarKopiaMeddelande; SlutPaMinneMeddelande when
// memory ran out while it was read). A copy that passes gets the replaced
// file's owner, group, mode and extended attributes (ACLs), as a save keeps
// them.
KopieKontroll AterlasningsKontroll(PlatformServices& tjanster, WindowId hwnd,
                                   const std::string& Fil,
                                   const std::string& databas,
                                   bool VisaMeddelanden,
                                   const Installningar& nycklar);

// Backs up (`Typ` 0) or restores (any other `Typ`) a database file: asks
// for the file (`Fil` empty) and the folder (`TillMapp` empty), both
// written back; copies with KopieraPaPlats (so the copy is renamed into
// place and never written through another user's link); checks that the
// file and its copy exist; then, when `VisaMeddelanden`, says that it is
// done (a backup to a removable medium suggests a label with today's date).
// A restore over a database whose lock someone else holds is refused
// (AterlasningNekad; `egen` is the caller's own lock, when it has one), and
// so is one from a file that does not read as a database
// (AterlasningsKontroll, with the whole-file cipher of `nycklar`). A backup
// keeps the file's mode; a restore the mode of the database it replaces.
// Returns true when the copy was made and found; false when a dialog was
// cancelled or the copy failed or was refused.
bool KopieraDatabas(PlatformServices& tjanster, WindowId hwnd, std::int32_t Typ,
                    std::string& Fil, std::string& TillMapp, bool BekräftaEj,
                    bool VisaMeddelanden,
                    const Installningar& nycklar = Installningar(),
                    const Skrivlas* egen = nullptr);

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_DIALOGER_SAKERHETSKOPIA_H_
