// FilAssosiering: registers the database extension with the desktop, so
// that opening a database file from the file manager starts the designer
// with the file's path as its argument.
//
// XDG means: a shared-mime-info package that gives "*.<extension>" its own
// MIME type with a description and an icon, a desktop entry whose open
// command runs the program with the file, and the program's icon.
//
// The Debian package installs these for the whole system (packaging/). When
// a system data folder already holds them and the program they name exists,
// the designer writes nothing. Otherwise it writes its own per-user copies
// under the user's data folder ($XDG_DATA_HOME, else ~/.local/share) at
// every call, recording the program's path in the desktop entry, and
// refreshes the desktop's caches with update-mime-database and
// update-desktop-database when they are installed. A per-user entry whose
// recorded program no longer exists is never left behind: it is written
// anew, or removed when the system association takes over. Write failures
// are ignored: a refused write leaves the registration incomplete and shows
// nothing.

#ifndef PYSSLOARKIV_DESIGNER_FIL_ASSOSIERING_H_
#define PYSSLOARKIV_DESIGNER_FIL_ASSOSIERING_H_

#include <QString>
#include <QStringList>

namespace pyssloarkiv::design {

// The names of the packaged files, as installed under share/ (the build
// installs packaging/ under these names).
inline constexpr char kPaketeradPost[] = "pyssloarkiv-design.desktop";
inline constexpr char kPaketeradMime[] = "pyssloarkiv.xml";
// The icon's name in the icon theme (hicolor, scalable).
inline constexpr char kIkonnamn[] = "pyssloarkiv-design";
// The description of the database file type.
inline constexpr char kMimeKommentar[] = "Pysslo Arkiv-databas";

// Registers the extension `andelse` (without its dot) for the program
// `programfil` under the type name `typnamn`, unless the system already
// associates it (SystemetAssosierar). On return `programfil` holds the open
// command for the program (OppnaKommando).
void RegistreraFiltyp(QString& andelse, QString& programfil, QString& typnamn);

// Removes the per-user files RegistreraFiltyp writes for `andelse` and
// refreshes the caches. Returns the files removed.
QStringList AvregistreraFiltyp(const QString& andelse);

// True when a system data folder ($XDG_DATA_DIRS, else /usr/local/share and
// /usr/share) holds the packaged desktop entry, listing the MIME type of
// `andelse`, and the packaged MIME package with its glob, and the program
// the entry starts (TryExec, else the first word of Exec; a bare name is
// looked up on PATH) exists.
bool SystemetAssosierar(const QString& andelse);

// The MIME type given to the extension `andelse`, e.g.
// "application/x-pysslo-pyk" for "pyk".
QString MimeTyp(const QString& andelse);

// The user's XDG data folder: $XDG_DATA_HOME when it is an absolute path,
// else $HOME/.local/share.
QString XdgDatamapp();

// The system's XDG data folders: the absolute paths of $XDG_DATA_DIRS, or
// /usr/local/share and /usr/share when it names none.
QStringList XdgSystemmappar();

// `programfil` quoted as the desktop entry rules require for an Exec key
// (double quotes, with ", `, $ and \ escaped, then the value's own escapes
// and %% for %), followed by " %f".
QString OppnaKommando(const QString& programfil);

}  // namespace pyssloarkiv::design

#endif  // PYSSLOARKIV_DESIGNER_FIL_ASSOSIERING_H_
