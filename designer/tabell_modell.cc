/*
 * Serves one engine table to Qt views as a read/write table model. Visa sets the table and calls
 * LasOm, which reads field names and record count. Ordna then builds ordning_, an optional sorted
 * or filtered list of record indices that maps view rows to records. Cell text is fetched lazily
 * in blocks of kBlock rows, holding at most kBlockar blocks and evicting the least recently used
 * one. Every sort, filter or reload clears the cache inside a model reset.
 */
#include "tabell_modell.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>

#include "pyssloarkiv/pyssloarkiv.h"

namespace pyssloarkiv::design {

TabellModell::TabellModell(QObject* parent) : QAbstractTableModel(parent) {}

// Any sort and filter from the previous table are dropped before LasOm reads the new one. The
// engine object is not owned.
void TabellModell::Visa(PyssloArkiv* motor, const QString& tabell) {
  beginResetModel();
  motor_ = motor;
  tabell_ = tabell;
  tabell8_ = tabell.toStdString();
  sorterad_kolumn_ = -1;
  filtrerad_ = false;
  filter_kolumn_ = -1;
  filter_text_.clear();
  endResetModel();
  LasOm();
}

void TabellModell::Tom() {
  beginResetModel();
  motor_ = nullptr;
  tabell_.clear();
  tabell8_.clear();
  falt_.clear();
  falt8_.clear();
  poster_ = 0;
  ordning_.clear();
  anvand_ordning_ = false;
  sorterad_kolumn_ = -1;
  filtrerad_ = false;
  block_.clear();
  endResetModel();
}

void TabellModell::LasOm() {
  beginResetModel();
  block_.clear();
  falt_.clear();
  falt8_.clear();
  poster_ = 0;
  if (motor_) {
    // The fields of the table the values come from: the first of its name
    // that has fields.
    const Matris namn = motor_->HamtaPost(tabell8_, 0);
    for (std::int32_t f = 0; f <= namn.UBound2(); ++f) {
      if (!namn(0, f)) break;
      falt8_.push_back(*namn(0, f));
      falt_ << QString::fromStdString(*namn(0, f));
    }
    if (!falt8_.empty()) poster_ = motor_->AntalPoster(tabell8_, false);
  }
  // A sort or filter survives a reload only while its column still exists.
  if (sorterad_kolumn_ >= static_cast<int>(falt8_.size())) {
    sorterad_kolumn_ = -1;
  }
  if (filter_kolumn_ >= static_cast<int>(falt8_.size())) {
    filtrerad_ = false;
    filter_kolumn_ = -1;
  }
  Ordna();
  endResetModel();
}

// Starts from the identity order 0..poster_-1, stable-sorts it by Swedish collation keys, then
// drops records the filter did not hit. For example, values "b","a","å","a" ascending give order
// 1,3,0,2: "å" sorts after "b" in Swedish, and the equal "a"s keep their record order.
void TabellModell::Ordna() {
  anvand_ordning_ = sorterad_kolumn_ >= 0 || filtrerad_;
  ordning_.clear();
  if (!anvand_ordning_ || !motor_) return;
  ordning_.resize(static_cast<std::size_t>(poster_));
  std::iota(ordning_.begin(), ordning_.end(), 0);
  if (sorterad_kolumn_ >= 0) {
    std::vector<std::string> varden =
        motor_->HamtaVarden(tabell8_, falt8_[sorterad_kolumn_]);
    // Pads with empty strings, so every record index has a key even when fewer values come back.
    varden.resize(static_cast<std::size_t>(poster_));
    QCollator kollation(QLocale(QLocale::Swedish, QLocale::Sweden));
    std::vector<QCollatorSortKey> nycklar;
    nycklar.reserve(varden.size());
    for (std::string& v : varden) {
      nycklar.push_back(kollation.sortKey(QString::fromStdString(v)));
      // Each string is freed as soon as its key is made, so only the keys stay in memory.
      std::string().swap(v);
    }
    const bool stigande = sortordning_ == Qt::AscendingOrder;
    std::stable_sort(ordning_.begin(), ordning_.end(),
                     [&nycklar, stigande](std::int32_t a, std::int32_t b) {
                       // Descending swaps the operands rather than negating the result, so the
                       // comparison stays a strict ordering for stable_sort.
                       return stigande ? nycklar[a].compare(nycklar[b]) < 0
                                       : nycklar[b].compare(nycklar[a]) < 0;
                     });
  }
  if (filtrerad_) {
    std::vector<char> traff(static_cast<std::size_t>(poster_), 0);
    const std::string text = filter_text_.toStdString();
    const std::string& falt = falt8_[filter_kolumn_];
    // Each search starts after the previous hit. A result before fran or past the last record ends
    // the loop, so it cannot revisit records.
    for (std::int32_t fran = 0; fran < poster_;) {
      const std::int32_t hittad = motor_->LetaPost(
          tabell8_, falt, text, static_cast<pykLetatyp>(filter_typ_), fran);
      if (hittad < fran || hittad >= poster_) break;
      traff[hittad] = 1;
      fran = hittad + 1;
    }
    std::erase_if(ordning_, [&traff](std::int32_t p) { return !traff[p]; });
  }
}

void TabellModell::sort(int kolumn, Qt::SortOrder ordning) {
  if (kolumn < 0 || kolumn >= columnCount()) return;
  beginResetModel();
  sorterad_kolumn_ = kolumn;
  sortordning_ = ordning;
  block_.clear();
  Ordna();
  endResetModel();
}

void TabellModell::Filtrera(int kolumn, const QString& text, int typ) {
  beginResetModel();
  // Filtering is on only with non-empty text and a valid column. The search type is clamped to
  // 0..3 before it is cast to pykLetatyp.
  filtrerad_ = !text.isEmpty() && kolumn >= 0 && kolumn < columnCount();
  filter_kolumn_ = filtrerad_ ? kolumn : -1;
  filter_text_ = text;
  filter_typ_ = std::clamp(typ, 0, 3);
  block_.clear();
  Ordna();
  endResetModel();
}

void TabellModell::Rensa() {
  beginResetModel();
  sorterad_kolumn_ = -1;
  filtrerad_ = false;
  filter_kolumn_ = -1;
  filter_text_.clear();
  block_.clear();
  Ordna();
  endResetModel();
}

// Drops only the cached text, without a reset. Later reads fetch fresh values from the engine.
void TabellModell::Glom() { block_.clear(); }

// Maps a view row to a record index, or -1 outside the rows shown.
std::int32_t TabellModell::Post(int rad) const {
  if (rad < 0 || rad >= rowCount()) return -1;
  return anvand_ordning_ ? ordning_[rad] : rad;
}

// The inverse of Post, by linear search. A record the filter hides gives -1.
int TabellModell::RadFor(std::int32_t post) const {
  if (post < 0 || post >= poster_) return -1;
  if (!anvand_ordning_) return post;
  const auto it = std::find(ordning_.begin(), ordning_.end(), post);
  return it == ordning_.end() ? -1 : static_cast<int>(it - ordning_.begin());
}

QString TabellModell::Faltnamn(int kolumn) const {
  return kolumn >= 0 && kolumn < falt_.size() ? falt_[kolumn] : QString();
}

// Cached blocks are keyed by block number, and the cache is mutable state behind a const method.
// Block b covers rows b*kBlock onward, fewer in the last block. Its values are stored row by row,
// columnCount() to a row. Each access stamps the block with ++klocka_, so eviction removes the
// smallest stamp.
const TabellModell::Block& TabellModell::HamtaBlock(int block) const {
  auto it = block_.find(block);
  if (it == block_.end()) {
    if (static_cast<int>(block_.size()) >= kBlockar) {
      auto aldst = std::min_element(block_.begin(), block_.end(),
                                    [](const auto& a, const auto& b) {
                                      return a.second.anvand < b.second.anvand;
                                    });
      block_.erase(aldst);
    }
    Block ny;
    const int kolumner = columnCount();
    const int forsta = block * kBlock;
    const int sista = std::min(rowCount(), forsta + kBlock);
    ny.varden.reserve(static_cast<std::size_t>(sista - forsta) * kolumner);
    for (int r = forsta; r < sista; ++r) {
      const Matris post = motor_->HamtaPost(tabell8_, Post(r));
      for (int c = 0; c < kolumner; ++c) {
        // Row 1 holds the values. A missing row, column or value shows as empty text.
        const bool finns = c <= post.UBound2() && post.UBound1() >= 1 &&
                           post(1, c).has_value();
        ny.varden.push_back(finns ? QString::fromStdString(*post(1, c))
                                  : QString());
      }
    }
    it = block_.emplace(block, std::move(ny)).first;
  }
  it->second.anvand = ++klocka_;
  return it->second;
}

QString TabellModell::Varde(int rad, int kolumn) const {
  if (!motor_ || rad < 0 || rad >= rowCount() || kolumn < 0 ||
      kolumn >= columnCount()) {
    return {};
  }
  // For example, with 3 columns, row kBlock+2, column 1 is entry 2*3+1 = 7 of block 1.
  const Block& b = HamtaBlock(rad / kBlock);
  const std::size_t i =
      static_cast<std::size_t>(rad % kBlock) * columnCount() + kolumn;
  return i < b.varden.size() ? b.varden[i] : QString();
}

bool TabellModell::SattVarde(int rad, int kolumn, const QString& text) {
  const std::int32_t post = Post(rad);
  if (!motor_ || post < 0 || kolumn < 0 || kolumn >= columnCount()) {
    return false;
  }
  const QString gammalt = Varde(rad, kolumn);
  // An unchanged value counts as saved and skips the engine write.
  if (gammalt == text) return true;
  const bool sparat = motor_->EditeraPost(tabell8_, falt8_[kolumn], post,
                                          text.toStdString(), true);
  // The block is dropped whether or not the write succeeded, so the view rereads what the engine
  // holds. VardeAndrat carries the old and new text only after a successful write.
  block_.erase(rad / kBlock);
  const QModelIndex i = index(rad, kolumn);
  emit dataChanged(i, i);
  if (sparat) emit VardeAndrat(post, kolumn, gammalt, text);
  return sparat;
}

int TabellModell::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return anvand_ordning_ ? static_cast<int>(ordning_.size()) : poster_;
}

int TabellModell::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(falt_.size());
}

QVariant TabellModell::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // The tooltip repeats the cell text, so long values can be read without widening the column.
  if (role != Qt::DisplayRole && role != Qt::EditRole &&
      role != Qt::ToolTipRole) {
    return {};
  }
  return Varde(index.row(), index.column());
}

bool TabellModell::setData(const QModelIndex& index, const QVariant& value,
                           int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  return SattVarde(index.row(), index.column(), value.toString());
}

Qt::ItemFlags TabellModell::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant TabellModell::headerData(int section, Qt::Orientation orientation,
                                  int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return Faltnamn(section);
  const std::int32_t post = Post(section);
  // Vertical headers show the record number, 1-based, so a number stays with its record after
  // sorting or filtering. For example, a row showing record 4 reads "5".
  return post < 0 ? QVariant() : QVariant(QString::number(post + 1));
}

}  // namespace pyssloarkiv::design
