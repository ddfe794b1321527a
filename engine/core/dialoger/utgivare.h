// The publisher's details shown and opened by the About box, and the
// addresses its links open.

#ifndef PYSSLOARKIV_CORE_DIALOGER_UTGIVARE_H_
#define PYSSLOARKIV_CORE_DIALOGER_UTGIVARE_H_

#include <string>

namespace pyssloarkiv {

// The publisher's web address (a host name without a scheme, shown as it
// is), support mail address and name. FranMiljo() takes each from the
// environment variables PYSSLOARKIV_WEBBADRESS, PYSSLOARKIV_EPOST and
// PYSSLOARKIV_UTGIVARE when set, else the defaults.
struct Utgivare {
  std::string Webbadress = "www.pysslo.se";
  std::string Epost = "support@pysslo.se";
  std::string Namn = "Pysslo";
  static Utgivare FranMiljo();
};

// The engine's version, "1.0.0".
std::string Versionsnummer();

// The About box's version line, "Version 1.0.0".
std::string Versionsrad();

// The address that support opens for `URLellerMail`: "mailto:" + the text
// when it holds "@", else "http://" + the text; an empty text means the
// publisher's web page. A mail address gets "?subject=" + the engine's
// title + " version " + Versionsnummer(). Nothing is escaped.
std::string SupportMal(const std::string& URLellerMail,
                       const Utgivare& utgivare);

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_DIALOGER_UTGIVARE_H_
