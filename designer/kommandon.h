// The small text rules of the designer's commands (design_kontroll.h),
// kept here as plain functions.

#ifndef PYSSLOARKIV_DESIGNER_KOMMANDON_H_
#define PYSSLOARKIV_DESIGNER_KOMMANDON_H_

#include <QString>
#include <optional>

namespace pyssloarkiv::design {

// The database name shown in the window caption for the file `filnamn`:
// the part after the last "/" and before the first "." that follows it
// ("/data/Kunder.pyk" gives "Kunder"); "Ny Namnlös" when `filnamn` is empty.
QString DatabasnamnIRubrik(const QString& filnamn);

// The window caption: program title, "   [", database name, " -
// Skrivskyddad" when read-only, and "]".
QString Fonsterrubrik(const QString& filnamn, bool skrivskyddad);

// `namn` with ".pyk" appended unless its last four characters are ".pyk" in
// any letter case.
QString MedPykAndelse(const QString& namn);

// The text of the count box as a whole number (rounded to the nearest, halves
// to even), or nothing when it is not a number. Leading and trailing spaces
// are allowed; "." or the user's decimal separator may separate decimals.
std::optional<double> TalIText(const QString& text);
// The count as a 32-bit whole number; nothing when it is not a number or
// does not fit.
std::optional<int> AntalGgr(const QString& text);

}  // namespace pyssloarkiv::design

#endif  // PYSSLOARKIV_DESIGNER_KOMMANDON_H_
