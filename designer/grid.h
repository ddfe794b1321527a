// Grid: the designer's view of one table's records.
//
// A table view over TabellModell, with a filter row above it and a status
// row below it. The header row holds the field names (a click sorts by
// that field, again the other way), the number column the records' own
// numbers. Editing happens in the cell: typing starts it, F2 opens the cell
// as it is, Enter saves and moves down, Tab moves right, Esc cancels.
// Ctrl+C copies the selected range as tab-separated text, Delete empties
// the selected cells, and Ctrl+V hands the clipboard's text on to be
// pasted.

#ifndef PYSSLOARKIV_DESIGNER_GRID_H_
#define PYSSLOARKIV_DESIGNER_GRID_H_

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

namespace pyssloarkiv {
class PyssloArkiv;
}

namespace pyssloarkiv::design {

class GridVy;
class TabellModell;

// The kinds of the engine's record search, in its numbering.
inline constexpr const char* kSoktyper[] = {
    "Hela v\u00e4rdet, oavsett versaler",
    "Inneh\u00e5ller, oavsett versaler",
    "Hela v\u00e4rdet, exakt",
    "Inneh\u00e5ller, exakt",
};

// Tab-separated text as spreadsheets put it on the clipboard: rows split
// at line breaks, cells at tabs, a quoted cell may hold both; a last empty
// line is no row.
QList<QStringList> LasTsv(const QString& text);

class Grid : public QWidget {
  Q_OBJECT

 public:
  explicit Grid(QWidget* parent = nullptr);
  ~Grid() override;

  TabellModell* Modell() const { return modell_; }
  QTableView* Vyn() const;

  // Whether the grid is shown (its own visibility, not its window's).
  bool Synlig() const { return !isHidden(); }

  // Shows table `tabell` of `motor` from its first rows, unsorted and
  // unfiltered, with the first cell current.
  void Visa(PyssloArkiv* motor, const QString& tabell);
  // Reads the shown table again after a change, keeping sort, filter,
  // scroll position and current cell where they still exist.
  void LasOm();
  // Shows nothing.
  void Tom();

  // Rows shown and columns (fields); records in the table.
  int Rader() const;
  int Kolumner() const;
  std::int32_t Poster() const;

  // The current cell as the window counts it: Rad() is the record's number
  // (its index + 1), 0 when no cell is current; Kolumn() is the field's
  // position + 1, 0 when none.
  int Rad() const;
  int Kolumn() const;
  // The current view row and field position, -1 when none.
  int VyRad() const;
  int VyKolumn() const;
  // Makes (vyrad, kolumn) current and selected, and scrolls it fully into
  // view; values outside are moved inside.
  void SattAktuell(int vyrad, int kolumn);
  // Makes record `post` current in field `kolumn` when it is shown; false
  // when the filter hides it.
  bool VisaPost(std::int32_t post, int kolumn);

  // Value of the current cell; the field name of position `kolumn`.
  QString Text() const;
  QString Faltnamn(int kolumn) const;
  // Value in view row `vyrad`, field `kolumn`.
  QString CellText(int vyrad, int kolumn) const;
  // Stores `text` in the current cell through the engine.
  bool SattText(const QString& text);

  // The selected range as tab-separated lines (the current cell's text
  // when nothing is selected); size of the selection in rows and columns.
  QString MarkeradText() const;
  int MarkeradeRader() const;
  int MarkeradeKolumner() const;
  // Selects the cells from (vyrad1, kolumn1) to (vyrad2, kolumn2).
  void Markera(int vyrad1, int kolumn1, int vyrad2, int kolumn2);
  // Top-left cell of the selection (view row, field), or the current one.
  int MarkeringTopp() const;
  int MarkeringVanster() const;
  // Empties every selected cell.
  void TomMarkerade();

  // The first view row shown at the top.
  int ForstaSynligaRad() const;
  void SattForstaSynligaRad(int vyrad);

  // Column widths, for keeping them between runs.
  std::vector<int> Kolumnbredder() const;
  void SattKolumnbredder(const std::vector<int>& bredder);
  // Fits every column to its header and first rows (at most `max_bredd`
  // pixels).
  void AnpassaKolumnbredder(int max_bredd);

  // The filter row.
  QLineEdit* Filterrutan() const { return filter_; }
  void Filtrera(const QString& text);
  // Sort and filter off.
  void Rensa();

  // The status row's text.
  QString Statustext() const;

 signals:
  // The current cell moved, by the user or the program.
  void AktuellAndrad();
  // The user picked a cell with the mouse.
  void CellVald();
  // Ctrl+V with the clipboard's text.
  void KlistraIn(const QString& text);
  // Sort or filter changed the rows shown.
  void UrvalAndrat();
  // The user changed a column's width.
  void BredderAndrade();
  // A value was changed in the grid (post and field as the model says).
  void VardeAndrat(int post, int kolumn, const QString& gammalt,
                   const QString& nytt);

 private:
  void UppdateraStatus();
  void HuvudKlick(int kolumn);
  void KorFilter();

  TabellModell* modell_;
  GridVy* vy_;
  QLineEdit* filter_;
  QComboBox* filtertyp_;
  QToolButton* rensa_;
  QLabel* status_;
};

}  // namespace pyssloarkiv::design

#endif  // PYSSLOARKIV_DESIGNER_GRID_H_
