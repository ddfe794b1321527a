// Qt's own texts in Swedish: the file and folder dialogs, the standard
// buttons and the context menus read like the rest of the designer.

#ifndef PYSSLOARKIV_DESIGNER_SVENSKA_H_
#define PYSSLOARKIV_DESIGNER_SVENSKA_H_

namespace pyssloarkiv::design {

// Installs Qt's Swedish translation (qtbase_sv, or qt_sv where that holds
// Qt's texts) in the application, once,
// whatever the process locale, and makes Swedish the default locale. Where
// the translation is not installed Qt's English texts stay. Returns whether
// the translation is in use.
bool LaddaSvenskaQt();

}  // namespace pyssloarkiv::design

#endif  // PYSSLOARKIV_DESIGNER_SVENSKA_H_
