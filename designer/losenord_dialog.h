// The password question of a protected database: a dialog titled
// "Lösenord – NAME" with one masked field (at most 7 characters, as the
// window's password box), for an enciphered file also the number of times
// it is enciphered, and OK/Avbryt. After a wrong answer it is shown again
// with a note saying so.

#ifndef PYSSLOARKIV_DESIGNER_LOSENORD_DIALOG_H_
#define PYSSLOARKIV_DESIGNER_LOSENORD_DIALOG_H_

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace pyssloarkiv::design {

struct Losenordsfraga {
  QString databas;           // the name in the title ("Kunder")
  bool antal = false;        // ask for the encipher count too
  int antal_fore = 1;        // the count proposed
  bool forsok_igen = false;  // the last answer was refused
  bool krypterad = false;    // the file did not read as a database
};

struct Losenordssvar {
  QString losenord;
  int antal = 1;
};

// Asks; nothing when the user pressed Avbryt.
using FragaLosenord =
    std::function<std::optional<Losenordssvar>(const Losenordsfraga&)>;

// The dialog itself, modal over `agare`.
std::optional<Losenordssvar> VisaLosenordsdialog(const Losenordsfraga& fraga,
                                                 QWidget* agare);

// The dialog's title for the database `databas`.
QString LosenordsRubrik(const QString& databas);

}  // namespace pyssloarkiv::design

#endif  // PYSSLOARKIV_DESIGNER_LOSENORD_DIALOG_H_
