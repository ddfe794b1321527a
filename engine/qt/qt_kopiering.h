// The copy of QtPlattform: KopieraTillMapp under a QProgressDialog.

#ifndef PYSSLOARKIV_QT_QT_KOPIERING_H_
#define PYSSLOARKIV_QT_QT_KOPIERING_H_

#include "pyssloarkiv/platform_services.h"

namespace pyssloarkiv {

// Copies request.source into request.dest_folder, asking its questions
// through `tjanster` and showing a modal progress dialog (object name
// "PyssloArkivKopiering", with a cancel button) owned by request.owner
// while the bytes are copied. The dialog appears once the copy has run for
// `visa_efter_ms` (at once when it is 0). Cancel gives kCancelled and leaves
// the destination as it was.
CopyOutcome KopieraMedFramsteg(const CopyRequest& request,
                               PlatformServices& tjanster,
                               int visa_efter_ms = 500);

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_QT_QT_KOPIERING_H_
