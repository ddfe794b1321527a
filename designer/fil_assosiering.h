// FilAssosiering: registers the database extension with the desktop, so
// that opening a database file from the file manager starts the designer
// with the file's path as its argument.
//
// XDG means: a shared-mime-info package that gives "*.<extension>" its own
// MIME type, described by the type name, and a desktop entry whose open
// command runs the program with the file. Both are written again at every
// call under the user's data folder ($XDG_DATA_HOME, else ~/.local/share),
// then the desktop's caches are refreshed with update-mime-database and
// update-desktop-database when they are installed. Nothing is read first
// and every failure is ignored: a refused write leaves the registration
// incomplete and shows nothing.

#ifndef PYSSLOARKIV_DESIGNER_FIL_ASSOSIERING_H_
#define PYSSLOARKIV_DESIGNER_FIL_ASSOSIERING_H_

#include <QString>

namespace pyssloarkiv::design {

// Registers the extension `andelse` (without its dot) for the program
// `programfil` under the type name `typnamn`. On return `programfil` holds
// the open command written into the desktop entry.
void RegistreraFiltyp(QString& andelse, QString& programfil, QString& typnamn);

// The MIME type given to the extension `andelse`, e.g.
// "application/x-pysslo-pyk" for "pyk".
QString MimeTyp(const QString& andelse);

// The user's XDG data folder: $XDG_DATA_HOME when it is an absolute path,
// else $HOME/.local/share.
QString XdgDatamapp();

// `programfil` quoted as the desktop entry rules require for an Exec key
// (double quotes, with ", `, $ and \ escaped, then the value's own escapes
// and %% for %), followed by " %f".
QString OppnaKommando(const QString& programfil);

}  // namespace pyssloarkiv::design

#endif  // PYSSLOARKIV_DESIGNER_FIL_ASSOSIERING_H_
