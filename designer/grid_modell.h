// GridModell: the cells of the designer's grid as a Qt table model.
//
// The grid counts rows and columns including its fixed (header) row and
// column; the model shows only the scrolling cells and hands the fixed row
// and column to the view's headers. Texts are kept as UTF-8, a whole column
// at a time in one buffer, and become QStrings only when a cell is drawn, so
// a grid of several million cells fills in a fraction of a second.

#ifndef PYSSLOARKIV_DESIGNER_GRID_MODELL_H_
#define PYSSLOARKIV_DESIGNER_GRID_MODELL_H_

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace pyssloarkiv::design {

class GridModell : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit GridModell(QObject* parent = nullptr);

  // Size of the whole grid, fixed row and column included. Shrinking drops
  // the texts outside the new size; growing adds empty cells.
  int Rader() const { return rader_; }
  int Kolumner() const { return kolumner_; }
  void SattStorlek(int rader, int kolumner);

  // Number of fixed rows and columns (0 or 1 each), shown as headers.
  int FastaRader() const { return fasta_rader_; }
  int FastaKolumner() const { return fasta_kolumner_; }
  void SattFasta(int rader, int kolumner);

  // Text of cell (rad, kolumn) in grid coordinates; "" outside the grid.
  QString Text(int rad, int kolumn) const;
  // Sets one cell; ignored outside the grid.
  void SattText(int rad, int kolumn, const QString& text);
  // Sets the texts of rows 0.. of one column at once (UTF-8); rows beyond
  // the grid are dropped, rows not given keep their text.
  void FyllKolumn(int kolumn, const std::vector<std::string>& texter);

  // QAbstractTableModel.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role) const override;

 private:
  // One column's texts from a bulk fill: all texts back to back in `text`,
  // text i ends at slut[i].
  struct Kolumn {
    std::string text;
    std::vector<std::uint32_t> slut;
  };
  static qint64 Nyckel(int rad, int kolumn) {
    return (static_cast<qint64>(rad) << 32) | static_cast<quint32>(kolumn);
  }
  void CellAndrad(int rad, int kolumn);

  int rader_ = 0;
  int kolumner_ = 0;
  int fasta_rader_ = 0;
  int fasta_kolumner_ = 0;
  std::vector<Kolumn> bulk_;
  // Texts set one cell at a time; they win over the bulk texts.
  QHash<qint64, QString> enstaka_;
};

}  // namespace pyssloarkiv::design

#endif  // PYSSLOARKIV_DESIGNER_GRID_MODELL_H_
