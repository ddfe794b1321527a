// Bläddra: the open-file, save-file and folder dialogs as the engine uses
// them, on top of PlatformServices. Texts are UTF-8 throughout; paths are
// Linux paths ("/" separates folders).

#ifndef PYSSLOARKIV_CORE_DIALOGER_BLADDRA_H_
#define PYSSLOARKIV_CORE_DIALOGER_BLADDRA_H_

#include <cstdint>
#include <string>
#include <vector>

#include "pyssloarkiv/platform_services.h"

namespace pyssloarkiv {

// The filter of database files or any file: kDatabasFilter (the filter of
// database files alone), then " Alla filer (*.*)|*.*".
std::string StandardFilter();
// The name the save dialog suggests when none is given.
inline constexpr char kNyttFilnamn[] = "Ny PyssloArkiv.pyk";

// True (after showing why in an error box) when `namn` cannot be a file
// name: 256 or more characters, or one of \ / : * ? < > | ' ] " in it.
// False for any other name, the empty name included.
bool OgiltigtNamn(PlatformServices& tjanster, const std::string& namn);

// Splits a filter text of description and pattern pairs, every item
// followed by "|" (a missing last "|" is supplied), into its items. An item
// of a pair whose pattern is missing gets an empty pattern; empty pairs at
// the end are dropped. Texts are taken as they are, spaces included.
std::vector<FileFilter> TolkaFilter(const std::string& Filter);

// `Mapp` without a trailing "/", except that "/" itself stays "/".
std::string KlippSnedstreck(const std::string& Mapp);

// The name part of a file text: what follows the last "/" when `Fil` is an
// absolute path, else the whole of `Fil` (a relative path with "/" thus
// keeps its "/" and is refused by OgiltigtNamn).
std::string NamnDel(const std::string& Fil);

// Shows the open dialog: title `Titel`, filters from `Filter`, filter
// `ValtFilterIndex` (1-based; 0 lets the platform choose) selected, starting
// in `Mapp` with the name `Fil`, owned by `hwnd`; only an existing file can
// be chosen. When a file is chosen returns its full path and sets `Mapp` to
// its folder (KlippSnedstreck), `Fil` to its name and `ValtFilterIndex` to
// the filter chosen; when cancelled returns "" and changes nothing.
std::string OppnaFilDialog(PlatformServices& tjanster,
                           const std::string& Filter,
                           std::int32_t& ValtFilterIndex,
                           const std::string& Titel, std::string& Mapp,
                           std::string& Fil, WindowId hwnd);

// The same with the save dialog, which asks before an existing file is
// replaced and adds no extension to the name typed.
std::string SparaFilDialog(PlatformServices& tjanster,
                           const std::string& Filter,
                           std::int32_t& ValtFilterIndex,
                           const std::string& Titel, std::string& Mapp,
                           std::string& Fil, WindowId hwnd);

// Shows the folder dialog titled `Titel`, starting at `Mapp`: the desktop
// when empty, special folder N when `Mapp` reads as a whole number N (see
// SpecialMapp; an unknown number starts at the desktop), else the folder at
// that path. Returns the chosen folder, or "" when cancelled.
std::string MappDialog(PlatformServices& tjanster, WindowId hwnd,
                       const std::string& Titel, const std::string& Mapp = "");

// The public Bladdra: fills in the default filter (an empty `Filter`) and,
// for the save dialog, the default name (an empty `Fil`), both written
// back; refuses a name part that OgiltigtNamn refuses; then shows the
// dialog of `Typ` (pykMapp, pykÖppnaFil or pykSparaFil). Returns the chosen
// path, or "" when cancelled, refused, or for any other `Typ`.
std::string Bladdra(PlatformServices& tjanster, std::int32_t Typ,
                    const std::string& Titel, WindowId hwnd, std::string& Mapp,
                    std::string& Fil, std::string& Filter,
                    std::int32_t& ValtFilterIndex);

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_DIALOGER_BLADDRA_H_
