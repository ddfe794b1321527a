// The open-file, save-file and folder dialogs of QtPlattform.

#ifndef PYSSLOARKIV_QT_QT_FILDIALOGER_H_
#define PYSSLOARKIV_QT_QT_FILDIALOGER_H_

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "pyssloarkiv/platform_services.h"

namespace pyssloarkiv {

// Qt's name filter for each item: the description followed by its patterns
// in parentheses ("Textfiler (*.txt *.csv)"). Patterns separated by ";" are
// joined by spaces, and "*.*" becomes "*" (every file, with or without a
// dot). The dialogs hide the added parentheses, so the user sees each
// description as given (Qt trims leading and trailing spaces).
QStringList QtNamnfilter(const std::vector<FileFilter>& filter);

// Shows an open or save dialog (modal, owned by request.owner): the title
// (or "Öppna" / "Spara som"), the filters with request.selected_filter
// selected, the initial folder and name. The open dialog accepts only an
// existing file; the save dialog asks before replacing one and adds no
// extension. Returns the full path and the 1-based filter chosen.
FileDialogResult VisaFilDialog(const FileDialogRequest& request);

// Shows a folder dialog starting at request.start_folder (the desktop when
// empty; the user's home when that folder does not exist); returns the
// chosen folder's path, or "" when cancelled.
std::string VisaMappDialog(const FolderDialogRequest& request);

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_QT_QT_FILDIALOGER_H_
