#include "dialoger/sysinfo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "pyssloarkiv/pyssloarkiv.h"
#include "text/motor_meddelande.h"

namespace pyssloarkiv {

namespace {

bool Korbar(const std::string& sokvag) {
  struct stat st;
  return !sokvag.empty() && ::stat(sokvag.c_str(), &st) == 0 &&
         S_ISREG(st.st_mode) && ::access(sokvag.c_str(), X_OK) == 0;
}

// `program` as a full path: as it is when it holds "/", else the first
// executable of that name in the folders of PATH (empty entries, which
// would mean the working folder, are skipped); "" when none.
std::string PaSokvagen(const std::string& program) {
  if (program.find('/') != std::string::npos) {
    return Korbar(program) ? program : "";
  }
  const char* path = std::getenv("PATH");
  if (path == nullptr) return "";
  std::string_view rest(path);
  while (true) {
    const std::size_t kolon = rest.find(':');
    const std::string_view mapp = rest.substr(0, kolon);
    if (!mapp.empty()) {
      const std::string kandidat = std::string(mapp) + "/" + program;
      if (Korbar(kandidat)) return kandidat;
    }
    if (kolon == std::string_view::npos) return "";
    rest.remove_prefix(kolon + 1);
  }
}

}  // namespace

std::string HittaSysInfo() {
  if (const char* satt = std::getenv("PYSSLOARKIV_SYSINFO");
      satt != nullptr && *satt != '\0') {
    return PaSokvagen(satt);
  }
  for (const char* program : kSysInfoProgram) {
    std::string sokvag = PaSokvagen(program);
    if (!sokvag.empty()) return sokvag;
  }
  return "";
}

void StartSysInfo(PlatformServices& tjanster) {
  const std::string program = HittaSysInfo();
  if (!program.empty() && tjanster.StartProgram(program, {})) return;
  VisaMeddelande(tjanster, "System Information är inte tillgänglig.",
                 MessageIcon::kInformation);
}

}  // namespace pyssloarkiv
