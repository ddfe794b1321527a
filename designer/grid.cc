#include "grid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "grid_modell.h"

namespace pyssloarkiv::design {

// The table view of the grid. Scroll positions asked for while the view is
// hidden, or before its scroll bars know their range, are applied again
// whenever the view lays itself out.
class GridVy : public QTableView {
 public:
  explicit GridVy(QWidget* parent) : QTableView(parent) {}

  void SattTopp(int rad) {
    topp_ = rad;
    verticalScrollBar()->setValue(rad);
  }
  // The current cell set by the program moves the view only where the
  // program asks for it.
  void SattAktuellUtanRullning(const QModelIndex& i) {
    const bool rulla = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    setAutoScroll(rulla);
  }
  void SattVanster(int kolumn) {
    vanster_ = kolumn;
    horizontalScrollBar()->setValue(kolumn);
  }

 protected:
  void updateGeometries() override {
    QTableView::updateGeometries();
    if (topp_ >= 0) verticalScrollBar()->setValue(topp_);
    if (vanster_ >= 0) horizontalScrollBar()->setValue(vanster_);
  }
  void scrollContentsBy(int dx, int dy) override {
    // The user scrolled: forget the asked-for positions.
    if (!verticalScrollBar()->isSliderDown() && dy != 0 &&
        verticalScrollBar()->value() != topp_) {
      topp_ = -1;
    }
    if (dx != 0 && horizontalScrollBar()->value() != vanster_) vanster_ = -1;
    QTableView::scrollContentsBy(dx, dy);
  }

 private:
  int topp_ = -1;
  int vanster_ = -1;
};

namespace {

[[noreturn]] void FelRad() {
  throw GridFel(kFelOgiltigRad, "Ogiltigt värde för rad");
}
[[noreturn]] void FelKolumn() {
  throw GridFel(kFelOgiltigKolumn, "Ogiltigt värde för kolumn");
}

}  // namespace

Grid::Grid(QWidget* parent)
    : QWidget(parent), modell_(new GridModell(this)), vy_(new GridVy(this)) {
  auto* lager = new QVBoxLayout(this);
  lager->setContentsMargins(0, 0, 0, 0);
  lager->addWidget(vy_);
  vy_->setModel(modell_);
  vy_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  vy_->setSelectionBehavior(QAbstractItemView::SelectItems);
  vy_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vy_->setWordWrap(false);
  const int radhojd = fontMetrics().height() + 4;
  vy_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  vy_->verticalHeader()->setDefaultSectionSize(radhojd);
  vy_->verticalHeader()->setMinimumSectionSize(radhojd);
  // Columns can be widened by dragging their header's border.
  vy_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  vy_->horizontalHeader()->setDefaultSectionSize(
      fontMetrics().averageCharWidth() * 12);
  vy_->horizontalHeader()->setMinimumSectionSize(
      fontMetrics().averageCharWidth() * 3);
  vy_->horizontalHeader()->setHighlightSections(false);
  vy_->verticalHeader()->setHighlightSections(false);
  vy_->horizontalHeader()->setVisible(false);
  vy_->verticalHeader()->setVisible(false);
  connect(vy_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& aktuell) {
            if (program_andrar_ || !aktuell.isValid()) return;
            rad_ = aktuell.row() + modell_->FastaRader();
            kolumn_ = aktuell.column() + modell_->FastaKolumner();
          });
  connect(vy_, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
    rad_ = i.row() + modell_->FastaRader();
    kolumn_ = i.column() + modell_->FastaKolumner();
    emit CellVald();
  });
}

Grid::~Grid() = default;

int Grid::Rader() const { return modell_->Rader(); }
int Grid::Kolumner() const { return modell_->Kolumner(); }

void Grid::SattRader(int antal) {
  if (antal < modell_->FastaRader() || antal < 0) FelRad();
  modell_->SattStorlek(antal, modell_->Kolumner());
  rad_ = std::clamp(rad_, 0, std::max(0, antal - 1));
  VisaAktuell();
}

void Grid::SattKolumner(int antal) {
  if (antal < modell_->FastaKolumner() || antal < 0) FelKolumn();
  modell_->SattStorlek(modell_->Rader(), antal);
  kolumn_ = std::clamp(kolumn_, 0, std::max(0, antal - 1));
  VisaAktuell();
}

void Grid::SattFastaRader(int antal) {
  if (antal < 0 || antal > 1 || (antal > 0 && antal >= Rader())) FelRad();
  modell_->SattFasta(antal, modell_->FastaKolumner());
  vy_->horizontalHeader()->setVisible(antal > 0);
  if (rad_ < antal) rad_ = antal;
  VisaAktuell();
}

void Grid::SattFastaKolumner(int antal) {
  if (antal < 0 || antal > 1 || (antal > 0 && antal >= Kolumner())) FelKolumn();
  modell_->SattFasta(modell_->FastaRader(), antal);
  vy_->verticalHeader()->setVisible(antal > 0);
  if (kolumn_ < antal) kolumn_ = antal;
  VisaAktuell();
}

void Grid::KollaRad(int rad) const {
  if (rad < 0 || rad >= Rader()) FelRad();
}

void Grid::KollaKolumn(int kolumn) const {
  if (kolumn < 0 || kolumn >= Kolumner()) FelKolumn();
}

void Grid::SattRad(int rad) {
  KollaRad(rad);
  rad_ = rad;
  VisaAktuell();
}

void Grid::SattKolumn(int kolumn) {
  KollaKolumn(kolumn);
  kolumn_ = kolumn;
  VisaAktuell();
}

void Grid::VisaAktuell() {
  program_andrar_ = true;
  const int r = rad_ - modell_->FastaRader();
  const int c = kolumn_ - modell_->FastaKolumner();
  const QModelIndex i = modell_->index(r, c);
  if (i.isValid()) {
    vy_->SattAktuellUtanRullning(i);
  } else {
    vy_->selectionModel()->clearCurrentIndex();
    vy_->selectionModel()->clearSelection();
  }
  program_andrar_ = false;
}

QString Grid::Text() const { return modell_->Text(rad_, kolumn_); }

void Grid::SattText(const QString& text) {
  modell_->SattText(rad_, kolumn_, text);
}

QString Grid::CellText(int rad, int kolumn) const {
  return modell_->Text(rad, kolumn);
}

int Grid::SynligaRader() const {
  const auto* huvud = vy_->horizontalHeader();
  int hojd = height() - 2 * vy_->frameWidth();
  if (modell_->FastaRader() > 0) hojd -= huvud->sizeHint().height();
  const int bredd_behov = modell_->columnCount() * huvud->defaultSectionSize();
  if (bredd_behov > width()) {
    hojd -= style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  }
  return std::max(1, hojd / vy_->verticalHeader()->defaultSectionSize());
}

int Grid::SynligaSistaKolumner() const {
  int bredd = width() - 2 * vy_->frameWidth();
  if (modell_->FastaKolumner() > 0) {
    bredd -= vy_->verticalHeader()->sizeHint().width();
  }
  const int hojd_behov =
      modell_->rowCount() * vy_->verticalHeader()->defaultSectionSize();
  if (hojd_behov > height()) {
    bredd -= style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  }
  const auto* huvud = vy_->horizontalHeader();
  int antal = 0;
  for (int c = modell_->columnCount() - 1; c >= 0; --c) {
    bredd -= huvud->sectionSize(c);
    if (bredd < 0) break;
    ++antal;
  }
  return std::max(1, antal);
}

int Grid::ForstaSynligaRad() const {
  return vy_->verticalScrollBar()->value() + modell_->FastaRader();
}

int Grid::ForstaSynligaKolumn() const {
  return vy_->horizontalScrollBar()->value() + modell_->FastaKolumner();
}

void Grid::VisaCell(int rad, int kolumn) {
  SattRad(rad);
  SattKolumn(kolumn);
  const QModelIndex i = modell_->index(rad - modell_->FastaRader(),
                                       kolumn - modell_->FastaKolumner());
  if (i.isValid()) vy_->scrollTo(i);
}

void Grid::AnpassaKolumnbredder(int fran, int till, int max_bredd) {
  const QFontMetrics matt = vy_->fontMetrics();
  auto* huvud = vy_->horizontalHeader();
  const QFontMetrics huvudmatt = huvud->fontMetrics();
  const int luft = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) +
                   matt.averageCharWidth() * 2;
  const int fr = modell_->FastaRader();
  const int fk = modell_->FastaKolumner();
  fran = std::max(fran, fr);
  till = std::min(till, Rader() - 1);
  for (int c = fk; c < Kolumner(); ++c) {
    int bredd = fr > 0 ? huvudmatt.horizontalAdvance(modell_->Text(0, c)) +
                             huvudmatt.averageCharWidth() * 2
                       : 0;
    for (int r = fran; r <= till && bredd < max_bredd; ++r) {
      bredd =
          std::max(bredd, matt.horizontalAdvance(modell_->Text(r, c)) + luft);
    }
    huvud->resizeSection(
        c - fk, std::clamp(bredd, huvud->minimumSectionSize(), max_bredd));
  }
}

void Grid::SattKolumnbredd(int kolumn, int bredd) {
  KollaKolumn(kolumn);
  if (kolumn < modell_->FastaKolumner()) return;
  vy_->horizontalHeader()->resizeSection(kolumn - modell_->FastaKolumner(),
                                         bredd);
}

int Grid::Kolumnbredd(int kolumn) const {
  return vy_->horizontalHeader()->sectionSize(kolumn -
                                              modell_->FastaKolumner());
}

void Grid::SattForstaSynligaRad(int rad) {
  const int fasta = modell_->FastaRader();
  if (rad < fasta || rad >= Rader()) FelRad();
  if (rad > std::max(fasta, Rader() - SynligaRader())) FelRad();
  vy_->SattTopp(rad - fasta);
}

void Grid::SattForstaSynligaKolumn(int kolumn) {
  const int fasta = modell_->FastaKolumner();
  if (kolumn < fasta || kolumn >= Kolumner()) FelKolumn();
  if (kolumn > std::max(fasta, Kolumner() - SynligaSistaKolumner())) {
    FelKolumn();
  }
  vy_->SattVanster(kolumn - fasta);
}

void Grid::SattMarkering(int rad1, int kolumn1, int rad2, int kolumn2) {
  KollaRad(rad1);
  KollaRad(rad2);
  KollaKolumn(kolumn1);
  KollaKolumn(kolumn2);
  const int fr = modell_->FastaRader();
  const int fk = modell_->FastaKolumner();
  const QModelIndex a =
      modell_->index(std::max(std::min(rad1, rad2), fr) - fr,
                     std::max(std::min(kolumn1, kolumn2), fk) - fk);
  const QModelIndex b = modell_->index(std::max(rad1, rad2) - fr,
                                       std::max(kolumn1, kolumn2) - fk);
  program_andrar_ = true;
  if (a.isValid() && b.isValid()) {
    vy_->selectionModel()->select(QItemSelection(a, b),
                                  QItemSelectionModel::ClearAndSelect);
  } else {
    vy_->selectionModel()->clearSelection();
  }
  program_andrar_ = false;
}

QString Grid::MarkeradText() const {
  const QItemSelection urval = vy_->selectionModel()->selection();
  if (urval.isEmpty()) return Text();
  int r1 = INT_MAX, c1 = INT_MAX, r2 = -1, c2 = -1;
  for (const QItemSelectionRange& omrade : urval) {
    r1 = std::min(r1, omrade.top());
    c1 = std::min(c1, omrade.left());
    r2 = std::max(r2, omrade.bottom());
    c2 = std::max(c2, omrade.right());
  }
  const int fr = modell_->FastaRader();
  const int fk = modell_->FastaKolumner();
  QStringList rader;
  for (int r = r1; r <= r2; ++r) {
    QStringList celler;
    for (int c = c1; c <= c2; ++c) celler << modell_->Text(r + fr, c + fk);
    rader << celler.join(QLatin1Char('\t'));
  }
  return rader.join(QLatin1Char('\n'));
}

void Grid::FyllKolumn(int kolumn, const std::vector<std::string>& texter) {
  KollaKolumn(kolumn);
  modell_->FyllKolumn(kolumn, texter);
}

}  // namespace pyssloarkiv::design
