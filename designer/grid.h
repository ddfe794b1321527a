// Grid: the designer's table of text cells (the records of one table).
//
// A small grid over Qt's model/view that offers what the window needs and no
// more: the number of rows and columns (both including the fixed row and
// column), the fixed row and column, the current cell and its text, the
// first visible row and column, a selection and its text, and a signal when
// the user picks a cell. Row and column values out of range raise GridFel
// with the numbers 30009 (row) and 30010 (column).

#ifndef PYSSLOARKIV_DESIGNER_GRID_H_
#define PYSSLOARKIV_DESIGNER_GRID_H_

#include <QString>
#include <QWidget>
#include <stdexcept>
#include <string>
#include <vector>

namespace pyssloarkiv::design {

class GridModell;
class GridVy;

inline constexpr int kFelOgiltigRad = 30009;
inline constexpr int kFelOgiltigKolumn = 30010;

// An error raised by the grid: its number and the description shown to the
// user.
class GridFel : public std::runtime_error {
 public:
  GridFel(int nummer, const std::string& text)
      : std::runtime_error(text), nummer_(nummer) {}
  int Nummer() const { return nummer_; }

 private:
  int nummer_;
};

class Grid : public QWidget {
  Q_OBJECT

 public:
  explicit Grid(QWidget* parent = nullptr);
  ~Grid() override;

  // Whether the grid is shown (its own visibility, not its window's).
  bool Synlig() const { return !isHidden(); }

  // Rows and columns, fixed ones included. Setting moves the current cell
  // inside the new size; a count smaller than the fixed count raises.
  int Rader() const;
  int Kolumner() const;
  void SattRader(int antal);
  void SattKolumner(int antal);

  // Fixed (header) rows and columns: 0 or 1, and fewer than the rows or
  // columns; other values raise.
  void SattFastaRader(int antal);
  void SattFastaKolumner(int antal);

  // The current cell. Setting moves it (the view follows when the cell is
  // not fixed) and makes it the whole selection; out of range raises.
  int Rad() const { return rad_; }
  int Kolumn() const { return kolumn_; }
  void SattRad(int rad);
  void SattKolumn(int kolumn);

  // Text of the current cell.
  QString Text() const;
  void SattText(const QString& text);

  // Scrolls so that `rad` (`kolumn`) is the first visible non-fixed row
  // (column). Raises when the value is outside the grid, fixed, or too near
  // the end to be the first one shown.
  void SattForstaSynligaRad(int rad);
  void SattForstaSynligaKolumn(int kolumn);

  // The first visible non-fixed row and column as the view shows them now.
  int ForstaSynligaRad() const;
  int ForstaSynligaKolumn() const;

  // Makes (rad, kolumn) the current cell and scrolls it into view.
  void VisaCell(int rad, int kolumn);

  // Gives every column a width fitted to its header and to the texts of
  // rows `fran` to `till` (at most `max_bredd` pixels); the user may still
  // drag a column wider or narrower.
  void AnpassaKolumnbredder(int fran, int till, int max_bredd);
  int Kolumnbredd(int kolumn) const;
  void SattKolumnbredd(int kolumn, int bredd);

  // Selects the cells from (rad1, kolumn1) to (rad2, kolumn2).
  void SattMarkering(int rad1, int kolumn1, int rad2, int kolumn2);
  // Text of the selected cells: columns separated by tabs, rows by line
  // feeds; the current cell's text when nothing is selected.
  QString MarkeradText() const;

  // Bulk form of setting cell texts: rows 0.. of `kolumn` get `texter`
  // (UTF-8). Raises when `kolumn` is outside the grid.
  void FyllKolumn(int kolumn, const std::vector<std::string>& texter);

  // Text of any cell, for tests and the copy of a selection.
  QString CellText(int rad, int kolumn) const;

 signals:
  // The user picked a cell with the mouse; Rad() and Kolumn() name it.
  void CellVald();

 private:
  void KollaRad(int rad) const;
  void KollaKolumn(int kolumn) const;
  void VisaAktuell();
  int SynligaRader() const;
  // How many of the last columns fit side by side in the view.
  int SynligaSistaKolumner() const;

  GridModell* modell_;
  GridVy* vy_;
  int rad_ = 0;
  int kolumn_ = 0;
  bool program_andrar_ = false;
};

}  // namespace pyssloarkiv::design

#endif  // PYSSLOARKIV_DESIGNER_GRID_H_
