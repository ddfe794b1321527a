// TabellModell: the records of one table as a Qt table model, read from the
// engine when the view asks for them, a block of rows at a time; the model
// keeps no copy of the table. Every record and every field is shown.
//
// Sorting and filtering change only which record each view row shows: the
// row header keeps the record's own number, and an edit changes that
// record. An edited row keeps its place until the next sort.

#ifndef PYSSLOARKIV_DESIGNER_TABELL_MODELL_H_
#define PYSSLOARKIV_DESIGNER_TABELL_MODELL_H_

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pyssloarkiv {
class PyssloArkiv;
}

namespace pyssloarkiv::design {

class TabellModell : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TabellModell(QObject* parent = nullptr);

  // Shows table `tabell` of `motor` (which must outlive the showing, or
  // be let go with Tom first), unsorted and unfiltered.
  void Visa(PyssloArkiv* motor, const QString& tabell);
  // Shows nothing.
  void Tom();
  // Reads the table's size and fields again after the engine changed it,
  // keeping the sort and filter order of the records still there; new
  // records come last.
  void LasOm();

  const QString& Tabell() const { return tabell_; }
  PyssloArkiv* Motor() const { return motor_; }
  // Records in the table, and records shown.
  std::int32_t Poster() const { return poster_; }
  int Visade() const { return rowCount(); }
  bool Sorterad() const { return sorterad_kolumn_ >= 0; }
  bool Filtrerad() const { return filtrerad_; }
  int SorteradKolumn() const { return sorterad_kolumn_; }
  Qt::SortOrder Sortordning() const { return sortordning_; }

  // The record shown in view row `rad` (-1 outside); the view row of
  // record `post` (-1 when it is not shown).
  std::int32_t Post(int rad) const;
  int RadFor(std::int32_t post) const;
  // The name of field `kolumn` ("" outside).
  QString Faltnamn(int kolumn) const;
  QStringList Faltnamnen() const { return falt_; }

  // The value in view row `rad`, field `kolumn` ("" outside).
  QString Varde(int rad, int kolumn) const;
  // Stores `text` through the engine (its messages shown); false when the
  // engine refused or the cell is outside.
  bool SattVarde(int rad, int kolumn, const QString& text);

  // Sorts the view by field `kolumn` with Swedish collation.
  void sort(int kolumn, Qt::SortOrder ordning = Qt::AscendingOrder) override;
  // Shows only the records whose value in field `kolumn` matches `text`
  // by the engine's search kind `typ` (0 to 3); an empty text shows all.
  void Filtrera(int kolumn, const QString& text, int typ);
  // Sort and filter off: every record in its own order.
  void Rensa();

  // Forgets the rows read so far (the engine changed them).
  void Glom();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value,
               int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role) const override;

 signals:
  // A value was changed through the model (the cell editor, paste, clear).
  void VardeAndrat(int post, int kolumn, const QString& gammalt,
                   const QString& nytt);

 private:
  static constexpr int kBlock = 64;    // rows read from the engine at once
  static constexpr int kBlockar = 16;  // blocks kept
  struct Block {
    std::vector<QString> varden;  // row by row, kolumner_ per row
    std::uint64_t anvand = 0;
  };
  const Block& HamtaBlock(int block) const;
  // The record order the sort and filter give, from scratch.
  void Ordna();

  PyssloArkiv* motor_ = nullptr;
  QString tabell_;
  std::string tabell8_;
  QStringList falt_;
  std::vector<std::string> falt8_;
  std::int32_t poster_ = 0;
  // Records in view order; empty with no sort and no filter.
  std::vector<std::int32_t> ordning_;
  bool anvand_ordning_ = false;
  int sorterad_kolumn_ = -1;
  Qt::SortOrder sortordning_ = Qt::AscendingOrder;
  bool filtrerad_ = false;
  int filter_kolumn_ = -1;
  QString filter_text_;
  int filter_typ_ = 1;
  mutable std::map<int, Block> block_;
  mutable std::uint64_t klocka_ = 0;
};

}  // namespace pyssloarkiv::design

#endif  // PYSSLOARKIV_DESIGNER_TABELL_MODELL_H_
