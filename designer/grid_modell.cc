/*
 * Stores grid texts in two layers: per-column UTF-8 buffers filled by FyllKolumn, and a hash of
 * single cells set by SattText that wins over them. Text reads the hash first, then the column
 * buffer, and returns an empty string for cells that neither holds. Coordinates are whole-grid;
 * rowCount, columnCount, data and headerData shift them by the fixed counts, so the fixed row
 * feeds the horizontal header and the fixed column the vertical one. Size and fixed-count changes
 * reset the model, while cell changes emit only the change signal for where the cell is shown.
 */
#include "grid_modell.h"

#include <algorithm>

namespace pyssloarkiv::design {

GridModell::GridModell(QObject* parent) : QAbstractTableModel(parent) {}

// Shrinking either dimension drops single cells outside the new size and cuts column buffers to
// the new row count, ending the text at the last kept row's end offset. Growing keeps everything,
// and the new cells read as empty.
void GridModell::SattStorlek(int rader, int kolumner) {
  rader = std::max(rader, 0);
  kolumner = std::max(kolumner, 0);
  beginResetModel();
  if (rader < rader_ || kolumner < kolumner_) {
    for (auto it = enstaka_.begin(); it != enstaka_.end();) {
      // The key holds the row in its high 32 bits and the column in its low 32: row 3, column 5 is
      // (3 << 32) | 5.
      const int r = static_cast<int>(it.key() >> 32);
      const int c = static_cast<int>(it.key() & 0xffffffff);
      it = (r >= rader || c >= kolumner) ? enstaka_.erase(it) : std::next(it);
    }
    if (bulk_.size() > static_cast<std::size_t>(kolumner))
      bulk_.resize(kolumner);
    for (Kolumn& k : bulk_) {
      if (k.slut.size() > static_cast<std::size_t>(rader)) {
        k.slut.resize(rader);
        k.text.resize(k.slut.empty() ? 0 : k.slut.back());
      }
    }
  }
  rader_ = rader;
  kolumner_ = kolumner;
  // Fixed counts never exceed the grid size.
  fasta_rader_ = std::min(fasta_rader_, rader_);
  fasta_kolumner_ = std::min(fasta_kolumner_, kolumner_);
  endResetModel();
}

void GridModell::SattFasta(int rader, int kolumner) {
  beginResetModel();
  // Each fixed count is 0 or 1, and 0 when the grid has no rows or no columns.
  fasta_rader_ = std::clamp(rader, 0, std::min(1, rader_));
  fasta_kolumner_ = std::clamp(kolumner, 0, std::min(1, kolumner_));
  endResetModel();
}

QString GridModell::Text(int rad, int kolumn) const {
  if (rad < 0 || kolumn < 0 || rad >= rader_ || kolumn >= kolumner_) return {};
  auto it = enstaka_.constFind(Nyckel(rad, kolumn));
  if (it != enstaka_.constEnd()) return *it;
  if (static_cast<std::size_t>(kolumn) >= bulk_.size()) return {};
  const Kolumn& k = bulk_[kolumn];
  if (static_cast<std::size_t>(rad) >= k.slut.size()) return {};
  const std::uint32_t start = rad == 0 ? 0 : k.slut[rad - 1];
  return QString::fromUtf8(k.text.data() + start, k.slut[rad] - start);
}

void GridModell::SattText(int rad, int kolumn, const QString& text) {
  if (rad < 0 || kolumn < 0 || rad >= rader_ || kolumn >= kolumner_) return;
  enstaka_.insert(Nyckel(rad, kolumn), text);
  CellAndrad(rad, kolumn);
}

void GridModell::FyllKolumn(int kolumn,
                            const std::vector<std::string>& texter) {
  if (kolumn < 0 || kolumn >= kolumner_) return;
  if (bulk_.size() <= static_cast<std::size_t>(kolumn))
    bulk_.resize(kolumn + 1);
  const std::size_t antal = std::min<std::size_t>(texter.size(), rader_);
  // Rows beyond the new texts keep what they had: read them before the
  // column buffer is rebuilt.
  Kolumn& gammal = bulk_[kolumn];
  std::vector<std::string> rest;
  for (std::size_t r = antal; r < gammal.slut.size(); ++r) {
    const std::uint32_t start = r == 0 ? 0 : gammal.slut[r - 1];
    rest.emplace_back(gammal.text, start, gammal.slut[r] - start);
  }
  Kolumn ny;
  std::size_t storlek = 0;
  for (std::size_t r = 0; r < antal; ++r) storlek += texter[r].size();
  for (const std::string& t : rest) storlek += t.size();
  ny.text.reserve(storlek);
  ny.slut.reserve(antal + rest.size());
  auto lagg_till = [&ny](const std::string& t) {
    ny.text += t;
    ny.slut.push_back(static_cast<std::uint32_t>(ny.text.size()));
  };
  for (std::size_t r = 0; r < antal; ++r) lagg_till(texter[r]);
  for (const std::string& t : rest) lagg_till(t);
  gammal = std::move(ny);
  // Single cells in the refilled rows are removed so the new texts show; single cells in the kept
  // rows still win over the buffer.
  for (std::size_t r = 0; r < antal; ++r) {
    enstaka_.remove(Nyckel(static_cast<int>(r), kolumn));
  }
  if (antal == 0) return;
  if (kolumn < fasta_kolumner_) {
    emit headerDataChanged(Qt::Vertical, 0, std::max(0, rowCount() - 1));
  } else if (rowCount() > 0) {
    emit dataChanged(index(0, kolumn - fasta_kolumner_),
                     index(rowCount() - 1, kolumn - fasta_kolumner_));
  }
  if (fasta_rader_ > 0 && kolumn >= fasta_kolumner_) {
    emit headerDataChanged(Qt::Horizontal, kolumn - fasta_kolumner_,
                           kolumn - fasta_kolumner_);
  }
}

void GridModell::CellAndrad(int rad, int kolumn) {
  // A cell in the fixed row updates a horizontal header section, one in the fixed column a
  // vertical one, and any other cell a view cell. The corner cell is shown nowhere and emits
  // nothing.
  if (rad < fasta_rader_ && kolumn >= fasta_kolumner_) {
    emit headerDataChanged(Qt::Horizontal, kolumn - fasta_kolumner_,
                           kolumn - fasta_kolumner_);
  } else if (kolumn < fasta_kolumner_ && rad >= fasta_rader_) {
    emit headerDataChanged(Qt::Vertical, rad - fasta_rader_,
                           rad - fasta_rader_);
  } else if (rad >= fasta_rader_ && kolumn >= fasta_kolumner_) {
    const QModelIndex i = index(rad - fasta_rader_, kolumn - fasta_kolumner_);
    emit dataChanged(i, i);
  }
}

int GridModell::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rader_ - fasta_rader_;
}

int GridModell::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kolumner_ - fasta_kolumner_;
}

QVariant GridModell::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
    return {};
  return Text(index.row() + fasta_rader_, index.column() + fasta_kolumner_);
}

QVariant GridModell::headerData(int section, Qt::Orientation orientation,
                                int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) {
    return fasta_rader_ > 0 ? Text(0, section + fasta_kolumner_) : QString();
  }
  return fasta_kolumner_ > 0 ? Text(section + fasta_rader_, 0) : QString();
}

}  // namespace pyssloarkiv::design
