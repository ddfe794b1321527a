// Starting the desktop's system-information program from the About box.

#ifndef PYSSLOARKIV_CORE_DIALOGER_SYSINFO_H_
#define PYSSLOARKIV_CORE_DIALOGER_SYSINFO_H_

#include <string>

#include "pyssloarkiv/platform_services.h"

namespace pyssloarkiv {

// The programs looked for on PATH, in order, when no program is set.
inline constexpr const char* kSysInfoProgram[] = {
    "hardinfo2",
    "hardinfo",
    "kinfocenter",
    "lshw-gtk",
    "gnome-system-monitor",
    "mate-system-monitor",
    "xfce4-taskmanager",
};

// The system-information program to start: the environment variable
// PYSSLOARKIV_SYSINFO (a program path, or a name looked up on PATH) when
// set, else the first of kSysInfoProgram found on PATH. Returns the full
// path of an executable file, or "" when there is none.
std::string HittaSysInfo();

// Starts HittaSysInfo() without a shell through `tjanster`. When there is
// no such program or it does not start, shows the information message
// "System Information är inte tillgänglig." captioned with the engine's
// title.
void StartSysInfo(PlatformServices& tjanster);

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_DIALOGER_SYSINFO_H_
