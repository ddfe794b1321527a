/*
 * Builds the publisher's details from the environment, the version text from the version macros,
 * and the address a support link opens. FranVariabel leaves a field's default in place when its
 * variable is unset or empty.
 */
#include "dialoger/utgivare.h"

#include <cstdlib>

#include "pyssloarkiv/pyssloarkiv.h"

namespace pyssloarkiv {

namespace {

void FranVariabel(const char* namn, std::string* varde) {
  if (const char* v = std::getenv(namn); v != nullptr && *v != '\0') {
    *varde = v;
  }
}

}  // namespace

Utgivare Utgivare::FranMiljo() {
  Utgivare u;
  FranVariabel("PYSSLOARKIV_WEBBADRESS", &u.Webbadress);
  FranVariabel("PYSSLOARKIV_EPOST", &u.Epost);
  FranVariabel("PYSSLOARKIV_UTGIVARE", &u.Namn);
  return u;
}

std::string Versionsnummer() {
  return std::to_string(PYSSLO_VERSION_MAJOR) + "." +
         std::to_string(PYSSLO_VERSION_MINOR) + "." +
         std::to_string(PYSSLO_VERSION_PATCH);
}

std::string Versionsrad() { return "Version " + Versionsnummer(); }

std::string SupportMal(const std::string& URLellerMail,
                       const Utgivare& utgivare) {
  std::string mal;
  if (URLellerMail.empty()) {
    mal = "http://" + utgivare.Webbadress;
  } else if (URLellerMail.find('@') != std::string::npos) {
    mal = "mailto:" + URLellerMail;
  } else {
    mal = "http://" + URLellerMail;
  }
  if (mal[0] == 'm') {
    mal +=
        std::string("?subject=") + kAppTitel + " version " + Versionsnummer();
  }
  return mal;
}

}  // namespace pyssloarkiv
