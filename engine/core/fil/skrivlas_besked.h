// What the engine tells and asks the user about the write lock: the
// take-over question and a message for every outcome of Skrivlas. Every
// message goes through the PlatformServices passed in, with the engine's
// caption.

#ifndef PYSSLOARKIV_CORE_FIL_SKRIVLAS_BESKED_H_
#define PYSSLOARKIV_CORE_FIL_SKRIVLAS_BESKED_H_

#include <cstdint>
#include <string>

#include "fil/skrivlas.h"
#include "pyssloarkiv/platform_services.h"

namespace pyssloarkiv {

// The take-over question for the lock `rec` of `databas`, `timmar` hours
// old.
std::string OvertagandeFraga(PlatformServices& tjanster,
                             const std::string& databas, const Lasning& rec,
                             std::int64_t timmar);

// The engine's policy for a foreign lock of `databas`: with `VisaFelMsg`
// the take-over question is asked (question icon and Yes as default when
// the lock is more than 8 hours old, else the error icon and No), and a
// holder that ended on this computer is said beside it; without, the
// answer is No and nothing is shown.
Overtagandefraga FragaAnvandaren(PlatformServices& tjanster,
                                 const std::string& databas, bool VisaFelMsg);

// Who holds a lock: "'user' på dator 'computer'", with " (process N)" when
// the process is known, and its program's name when it runs on this
// computer (`lokal`).
std::string HallareText(const LasBesked& b, bool lokal);

// The message for the outcome `b` of taking the lock of `databas` (for a
// new database when `ny`): the take-over done, a live holder, something
// that is no lock file, a lock file that could not be written. "" for an
// outcome that needs none.
std::string LasMeddelande(PlatformServices& tjanster,
                          const std::string& databas, const LasBesked& b,
                          bool ny);
// Shows LasMeddelande, when there is one, with its icon.
void VisaLasBesked(PlatformServices& tjanster, const std::string& databas,
                   const LasBesked& b, bool ny);

// The message that the right to write `databas` is lost (kForlorad or
// kRaderad), naming who took it over.
std::string ForloradRattText(PlatformServices& tjanster,
                             const std::string& databas, const LasBesked& b);
// Tells the user that the right to write `databas` is lost: shows
// ForloradRattText.
void VisaForloradRatt(PlatformServices& tjanster, const std::string& databas,
                      const LasBesked& b);

// The OLE date `tid` as a local date-and-time text as the platform services
// write it (FormatDateTime), without the date when the date part is 0. A
// value outside the calendar is shown as a number.
std::string DatumTidText(PlatformServices& tjanster, double tid);

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_FIL_SKRIVLAS_BESKED_H_
