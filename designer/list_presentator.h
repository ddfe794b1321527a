// ListPresentator: the table list, the field list of one table and the
// grid of records. `Ladda` refills both lists and arranges the window,
// `FyllGrid` fills the grid; the lists, the grid and the value box follow
// each other's selection; the grid keeps the user's place across reloads
// and finds values with the engine's record search.

#ifndef PYSSLOARKIV_DESIGNER_LIST_PRESENTATOR_H_
#define PYSSLOARKIV_DESIGNER_LIST_PRESENTATOR_H_

#include <QElapsedTimer>
#include <QString>
#include <vector>

#include "kontroller.h"

namespace pyssloarkiv::design {

class DesignKontroll;
class DesignVy;

// Where the grid's view goes after its next fill.
enum class Foljning {
  Borjan,  // the first rows in view, the first cell current (a new table)
  Behall,  // the user's scroll position and current cell, where they exist
  NyPost,  // the last record in view and current (a record was added)
};

class ListPresentator {
 public:
  ListPresentator(DesignVy& vy, DesignKontroll& kontroll);

  // Refills the table list and the field list of `tabell` (empty: the
  // first table) and arranges the window; on return `tabell` names the
  // table whose fields are listed.
  void Ladda(QString& tabell);

  // Fills the grid with the records of `tabellnamn`.
  void FyllGrid(const QString& tabellnamn);

  // How the next fill places the view; reloads of the table last shown
  // keep the user's place unless told otherwise.
  void NastaFyllning(Foljning foljning) { nasta_ = foljning; }

  // A list's selection changed (by the user, or by the program outside an
  // update).
  void ListKlick(Lista lista);

  // The user picked a grid cell.
  void CellVal();

  // Finds the next record after the current one whose value in the
  // current column matches the find bar's text by its kind, and makes it
  // current; goes on from the first record when the end is reached, and
  // says so, or says "Inga träffar" when nothing matches.
  void SokNasta();

  // Pastes tab-separated `text` from the current cell on, asking before
  // records are added past the end.
  void KlistraIn(const QString& text);

  // The frame caption of the records: rows shown of all.
  void SattPostrubrik();

 private:
  void InfoStrypt(const QString& text);
  void LatHandelserKora();
  void ArrangeraFonstret();
  void SattRubriker(const QString& tabell);
  // Fills the lists; false when cancelled.
  bool FyllListor(QString& tabell);
  // Selects by the remembered positions; returns the selected table.
  QString ValjEfterPosition(const int (&foregaende)[2]);

  DesignVy& vy_;
  DesignKontroll& kontroll_;
  Foljning nasta_ = Foljning::Borjan;
  QString visad_tabell_;  // the table the grid showed last
  QElapsedTimer klocka_;
};

}  // namespace pyssloarkiv::design

#endif  // PYSSLOARKIV_DESIGNER_LIST_PRESENTATOR_H_
