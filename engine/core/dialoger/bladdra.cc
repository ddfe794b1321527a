/*
 * Builds the engine's open, save and folder dialogs on PlatformServices. Bladdra fills in a
 * default filter and save name, refuses a bad name part through OgiltigtNamn, then picks the
 * dialog by type. The open and save dialogs share FilDialog, which turns the filter text into
 * pairs with TolkaFilter, shows the platform dialog and, on acceptance, splits the returned path
 * at its last "/" into the caller's folder and file. MappDialog takes its start folder from a
 * path, or from a special-folder number that SomHeltal reads.
 */
#include "dialoger/bladdra.h"

#include <cctype>
#include <charconv>

#include "dialoger/standardmappar.h"
#include "pyssloarkiv/pyssloarkiv.h"
#include "text/motor_meddelande.h"
#include "text/teckentabell.h"

namespace pyssloarkiv {

namespace {

// Mapp, Fil and ValtFilterIndex are in/out: they seed the request and are overwritten only when
// the user accepts a non-empty path.
std::string FilDialog(PlatformServices& tjanster, FileDialogRequest::Kind typ,
                      const std::string& Filter, std::int32_t& ValtFilterIndex,
                      const std::string& Titel, std::string& Mapp,
                      std::string& Fil, WindowId hwnd) {
  FileDialogRequest r;
  r.kind = typ;
  r.owner = hwnd;
  r.title = Titel;
  r.folder = Mapp;
  r.file_name = Fil;
  r.filters = TolkaFilter(Filter);
  r.selected_filter = ValtFilterIndex;
  const FileDialogResult svar = tjanster.ShowFileDialog(r);
  // On cancel or an empty path, "" is returned and none of the caller's arguments change.
  if (!svar.accepted || svar.path.empty()) return "";
  const std::size_t snedstreck = svar.path.rfind('/');
  // A path without "/" becomes the whole file name, and Mapp keeps its old value.
  if (snedstreck == std::string::npos) {
    Fil = svar.path;
  } else {
    // "/data/Kunder.pyk" gives "/data/", which is clipped to "/data". "/Kunder.pyk" gives "/",
    // which KlippSnedstreck leaves as "/".
    Mapp = KlippSnedstreck(svar.path.substr(0, snedstreck + 1));
    Fil = svar.path.substr(snedstreck + 1);
  }
  ValtFilterIndex = svar.selected_filter;
  return svar.path;
}

// `text` as a whole number (spaces around allowed), or false.
bool SomHeltal(const std::string& text, int* tal) {
  // Trims surrounding whitespace. The rest must be an optional sign and digits, all of it
  // consumed: " 0 " gives 0 and true, while "5a" gives false because from_chars stops at 'a'.
  std::size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  // std::from_chars takes no '+' sign, so a single leading '+' is skipped here. A '-' is left for
  // from_chars to parse.
  if (b < e && text[b] == '+') ++b;
  // An all-space text, or a lone "+", is not a number.
  if (b == e) return false;
  const auto [slut, fel] =
      std::from_chars(text.data() + b, text.data() + e, *tal);
  return fel == std::errc() && slut == text.data() + e;
}

}  // namespace

bool OgiltigtNamn(PlatformServices& tjanster, const std::string& namn) {
  // Counts characters, not bytes: the tests accept 255 'å', which is 510 bytes in UTF-8.
  if (AntalTecken(namn) >= 256) {
    VisaMeddelande(
        tjanster,
        std::string("Namnet får inte ") + "vara längre än 255 tecken.",
        MessageIcon::kCritical, 0);
    return true;
  }
  if (namn.find_first_of("\\/:*?<>|']\"") != std::string::npos) {
    VisaMeddelande(tjanster,
                   std::string("Namnet får inte ") +
                       "innehålla följande tecknen:" + "\r\n" +
                       "\\ / : * ? < > | ' ] " + "\"",
                   MessageIcon::kCritical, 0);
    return true;
  }
  return false;
}

std::vector<FileFilter> TolkaFilter(const std::string& Filter) {
  std::vector<std::string> delar;
  std::string text = Filter;
  // Closing the last item lets the loop below cut on every "|". "Text|*.txt" becomes
  // "Text|*.txt|", and "" becomes "|", which yields one empty item and thus no filters.
  if (text.empty() || text.back() != '|') text += '|';
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '|') {
      delar.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // An empty item ends the list, as in the platform's zero-separated form.
  std::vector<FileFilter> ut;
  // Pairs are taken two items at a time and stop at the first empty description. In
  // "A|*.a||B|*.b|" the items are A, *.a, "", B, *.b, so only (A, *.a) is kept. A lone last
  // description gets an empty pattern.
  for (std::size_t i = 0; i < delar.size() && !delar[i].empty(); i += 2) {
    ut.push_back({delar[i], i + 1 < delar.size() ? delar[i + 1] : ""});
  }
  return ut;
}

std::string StandardFilter() {
  return std::string(kDatabasFilter) + " Alla filer (*.*)|*.*";
}

std::string KlippSnedstreck(const std::string& Mapp) {
  // Only one "/" is removed: "/a/b//" becomes "/a/b/". The size check keeps the root "/" as it is.
  if (Mapp.size() > 1 && Mapp.back() == '/') {
    return Mapp.substr(0, Mapp.size() - 1);
  }
  return Mapp;
}

std::string NamnDel(const std::string& Fil) {
  // For an absolute path this takes the text after the last "/", so "/data/" gives "". A relative
  // path is returned whole, "/" included.
  if (!Fil.empty() && Fil[0] == '/') return Fil.substr(Fil.rfind('/') + 1);
  return Fil;
}

std::string OppnaFilDialog(PlatformServices& tjanster,
                           const std::string& Filter,
                           std::int32_t& ValtFilterIndex,
                           const std::string& Titel, std::string& Mapp,
                           std::string& Fil, WindowId hwnd) {
  return FilDialog(tjanster, FileDialogRequest::kOpen, Filter, ValtFilterIndex,
                   Titel, Mapp, Fil, hwnd);
}

std::string SparaFilDialog(PlatformServices& tjanster,
                           const std::string& Filter,
                           std::int32_t& ValtFilterIndex,
                           const std::string& Titel, std::string& Mapp,
                           std::string& Fil, WindowId hwnd) {
  return FilDialog(tjanster, FileDialogRequest::kSave, Filter, ValtFilterIndex,
                   Titel, Mapp, Fil, hwnd);
}

std::string MappDialog(PlatformServices& tjanster, WindowId hwnd,
                       const std::string& Titel, const std::string& Mapp) {
  FolderDialogRequest r;
  r.owner = hwnd;
  r.title = Titel;
  int nummer = 0;
  // An empty Mapp leaves nummer at 0. If SpecialMapp does not know the number, SpecialMapp(0) is
  // used instead, and "" if that is unknown too. "5a" is not a number, so it is used as a path.
  if (Mapp.empty() || SomHeltal(Mapp, &nummer)) {
    r.start_folder = SpecialMapp(nummer).value_or(SpecialMapp(0).value_or(""));
  } else {
    r.start_folder = Mapp;
  }
  return tjanster.ShowFolderDialog(r);
}

std::string Bladdra(PlatformServices& tjanster, std::int32_t Typ,
                    const std::string& Titel, WindowId hwnd, std::string& Mapp,
                    std::string& Fil, std::string& Filter,
                    std::int32_t& ValtFilterIndex) {
  // Both defaults are written back through the caller's references before any dialog is shown.
  if (Filter.empty()) Filter = StandardFilter();
  if (Fil.empty() && Typ == pykSparaFil) Fil = kNyttFilnamn;
  // The check runs for every Typ, the folder dialog included, so a bad Fil also blocks pykMapp.
  if (OgiltigtNamn(tjanster, NamnDel(Fil))) return "";
  switch (Typ) {
    case pykSparaFil:
      return SparaFilDialog(tjanster, Filter, ValtFilterIndex, Titel, Mapp, Fil,
                            hwnd);
    case pykÖppnaFil:
      return OppnaFilDialog(tjanster, Filter, ValtFilterIndex, Titel, Mapp, Fil,
                            hwnd);
    case pykMapp:
      return MappDialog(tjanster, hwnd, Titel, Mapp);
    default:
      return "";
  }
}

}  // namespace pyssloarkiv
