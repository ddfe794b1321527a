// The copy of a backup or restore, made so that it never destroys: the
// platform copies (with its progress window) into a private temporary folder
// beside the destination, and the finished copy is renamed over it. The
// destination path itself is never opened for writing, so a link planted in
// a shared folder cannot lead the copy onto another file.

#ifndef PYSSLOARKIV_CORE_DIALOGER_KOPIA_PA_PLATS_H_
#define PYSSLOARKIV_CORE_DIALOGER_KOPIA_PA_PLATS_H_

#include <functional>
#include <string>

#include "pyssloarkiv/platform_services.h"

namespace pyssloarkiv {

// Copies the file `Fil` into the folder `TillMapp` with the platform's
// copy (progress, its questions unless `BekräftaEj`). Returns true when
// copied. When `VisaMeddelanden`, a cancelled copy shows "Kopiering
// avbruten." and a failed one "Kopiering misslyckades.".
bool SkalKopiera(PlatformServices& tjanster, const std::string& Fil,
                 const std::string& TillMapp, bool BekräftaEj, WindowId hwnd,
                 bool VisaMeddelanden);

// Looks at the finished copy before it takes the destination's place: the
// copy's descriptor (read-only) and the path it will replace (which may not
// exist). Returns false to stop, with nothing changed (it has said why).
using KopieKontroll =
    std::function<bool(int kopia_fd, const std::string& ersatter)>;

// The message of a copy refused because `lank` is another user's symbolic
// link in a shared folder.
std::string FrammandeLankMeddelande(const std::string& lank);

// Copies the file `Fil` to `kopia` (a name in the folder `TillMapp`).
// Unless `BekräftaEj`, asks before creating a missing folder and before
// replacing an existing file (a No shows "Kopiering avbruten."). When `kopia`
// is a symbolic link its target is replaced (the link stays), unless the
// link may not be followed (FoljLankarSkyddat): then the copy is refused
// with FrammandeLankMeddelande. The platform copies into a temporary folder
// beside the file replaced (SkalKopiera, whose failures it reports);
// `kontroll` (may be empty) then looks at the copy, which is flushed and
// renamed into place. A file copied onto itself is left as it is. Messages
// only when `VisaMeddelanden`. Returns true when the copy is in place; on
// false the destination is as it was and no temporary file is left.
bool KopieraPaPlats(PlatformServices& tjanster, const std::string& Fil,
                    const std::string& TillMapp, const std::string& kopia,
                    bool BekräftaEj, WindowId hwnd, bool VisaMeddelanden,
                    const KopieKontroll& kontroll);

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_DIALOGER_KOPIA_PA_PLATS_H_
