// Copying one file into a folder so that the destination never holds half
// a file: the shared work behind PlatformServices::CopyFileWithProgress.

#ifndef PYSSLOARKIV_CORE_FIL_KOPIERA_MED_FRAMSTEG_H_
#define PYSSLOARKIV_CORE_FIL_KOPIERA_MED_FRAMSTEG_H_

#include <cstdint>
#include <functional>
#include <string>

#include "pyssloarkiv/platform_services.h"

namespace pyssloarkiv {

// Told how far a copy has come: bytes copied and the size of the file.
// Called once before the first byte and after every block; returning false
// stops the copy.
using Framsteg = std::function<bool(std::uint64_t klart, std::uint64_t totalt)>;

// Copies the file `kalla` to the path `mal` through a temporary file in
// mal's folder that is flushed and renamed over `mal` (see ErsattFilSakert).
// The copy gets the mode and extended attributes of `kalla`, and its owner
// and group where this process may set them.
// `framsteg` may be empty. Returns 0; ECANCELED when `framsteg` stopped the
// copy; otherwise the errno of the failure. On any failure `mal` is as it
// was and no temporary file is left.
int KopieraFil(const std::string& kalla, const std::string& mal,
               const Framsteg& framsteg);

// The questions asked before a copy (captioned with the engine's title).
std::string ErsattFilFraga(const std::string& mal);
std::string SkapaMappFraga(const std::string& mapp);

// Copies request.source into request.dest_folder under the same name.
// Unless request.no_confirm, asks through `tjanster` (Yes/No, Yes default)
// before creating a missing folder and before replacing an existing file;
// a No gives kCancelled. A file copied onto itself is left as it is. When
// the copy fails, `*fel` (if given) gets the reason.
CopyOutcome KopieraTillMapp(const CopyRequest& request,
                            PlatformServices& tjanster,
                            const Framsteg& framsteg, std::string* fel);

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_FIL_KOPIERA_MED_FRAMSTEG_H_
