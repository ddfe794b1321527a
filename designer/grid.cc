/*
 * Builds the record grid widget: a filter row, a GridVy table view over a TabellModell, and a
 * status label, stacked vertically. Reads and edits go through the model, addressed by view row
 * and field position. Records are tracked by their own number (Post, RadFor), so sorting,
 * filtering and reloading can make the same record current again. Each step that changes the rows
 * shown ends by refreshing the status text and emitting UrvalAndrat, while cell moves reach
 * AktuellAndrad through the selection model. GridVy turns keys into grid calls, and LasTsv and the
 * selection helpers handle tab-separated clipboard text.
 */
#include "grid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "tabell_modell.h"

namespace pyssloarkiv::design {

// The table view: Enter moves down (also after saving an edit), and the
// range keys are handed to the grid.
class GridVy : public QTableView {
 public:
  explicit GridVy(Grid* grid) : QTableView(grid), grid_(grid) {}

  // Moves the current cell by (drad, dkolumn), kept inside the table: on row 9 of 10 rows,
  // Flytta(1, 0) clamps row 10 back to 9 and the cell stays put. It does nothing without a current
  // cell. The move goes through SattAktuell, so it also selects the cell and scrolls to it.
  void Flytta(int drad, int dkolumn) {
    const QModelIndex i = currentIndex();
    if (!i.isValid()) return;
    const int r = std::clamp(i.row() + drad, 0, model()->rowCount() - 1);
    const int c =
        std::clamp(i.column() + dkolumn, 0, model()->columnCount() - 1);
    grid_->SattAktuell(r, c);
  }

 protected:
  // Enter, copy, paste and Delete are taken here only while no editor is open, so inside an editor
  // they keep their usual text meaning. Every other key falls through to QTableView, where the
  // AnyKeyPressed trigger starts editing.
  void keyPressEvent(QKeyEvent* event) override {
    if (state() != EditingState) {
      const bool enter =
          event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
      if (enter && event->modifiers() == Qt::NoModifier) {
        Flytta(1, 0);
        return;
      }
      if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(grid_->MarkeradText());
        return;
      }
      if (event->matches(QKeySequence::Paste)) {
        // Paste is not done here: the clipboard text is only handed out through KlistraIn for a
        // listener to apply.
        emit grid_->KlistraIn(QGuiApplication::clipboard()->text());
        return;
      }
      if (event->key() == Qt::Key_Delete) {
        grid_->TomMarkerade();
        return;
      }
    }
    QTableView::keyPressEvent(event);
  }
  void closeEditor(QWidget* editor,
                   QAbstractItemDelegate::EndEditHint hint) override {
    // The base call comes first, so the editor is closed before the current cell moves.
    QTableView::closeEditor(editor, hint);
    // Enter saved the value: on to the next row, as spreadsheets do.
    if (hint == QAbstractItemDelegate::SubmitModelCache) Flytta(1, 0);
  }

 private:
  Grid* grid_;
};

Grid::Grid(QWidget* parent)
    : QWidget(parent),
      modell_(new TabellModell(this)),
      vy_(new GridVy(this)),
      filter_(new QLineEdit(this)),
      filtertyp_(new QComboBox(this)),
      rensa_(new QToolButton(this)),
      status_(new QLabel(this)) {
  auto* lager = new QVBoxLayout(this);
  lager->setContentsMargins(0, 0, 0, 0);
  lager->setSpacing(2);
  auto* filterrad = new QHBoxLayout;
  filterrad->setContentsMargins(0, 0, 0, 0);
  auto* filteretikett = new QLabel(QStringLiteral("&Filter:"), this);
  filteretikett->setBuddy(filter_);
  filterrad->addWidget(filteretikett);
  filter_->setObjectName(QStringLiteral("Filter"));
  filter_->setClearButtonEnabled(true);
  filter_->setPlaceholderText(QStringLiteral("värde i den markerade kolumnen"));
  filter_->setToolTip(
      QStringLiteral("Visar bara de poster vars värde i den markerade "
                     "kolumnen passar"));
  filterrad->addWidget(filter_, 1);
  filtertyp_->setObjectName(QStringLiteral("Filtertyp"));
  // The combo's index, not its text, goes to the model's filter, so the order of kSoktyper must
  // match the engine's numbering. Entry 1 is the starting choice.
  for (const char* typ : kSoktyper) {
    filtertyp_->addItem(QString::fromUtf8(typ));
  }
  filtertyp_->setCurrentIndex(1);
  filterrad->addWidget(filtertyp_);
  rensa_->setObjectName(QStringLiteral("Rensa"));
  rensa_->setText(QStringLiteral("Visa alla"));
  rensa_->setToolTip(QStringLiteral(
      "Tar bort sortering och filter: alla poster i sin ordning"));
  filterrad->addWidget(rensa_);
  lager->addLayout(filterrad);
  lager->addWidget(vy_, 1);
  status_->setObjectName(QStringLiteral("Gridstatus"));
  lager->addWidget(status_);

  vy_->setModel(modell_);
  // One rectangular selection of single cells, which Markering, MarkeradText and TomMarkerade read
  // as a range.
  vy_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  vy_->setSelectionBehavior(QAbstractItemView::SelectItems);
  vy_->setEditTriggers(QAbstractItemView::AnyKeyPressed |
                       QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::DoubleClicked);
  vy_->setTabKeyNavigation(true);
  vy_->setWordWrap(false);
  const int radhojd = fontMetrics().height() + 4;
  // Rows of one height: a table of millions of rows lays out at once.
  vy_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  vy_->verticalHeader()->setDefaultSectionSize(radhojd);
  vy_->verticalHeader()->setMinimumSectionSize(radhojd);
  vy_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // Columns start 12 average characters wide and can be dragged no narrower than 3.
  vy_->horizontalHeader()->setDefaultSectionSize(
      fontMetrics().averageCharWidth() * 12);
  vy_->horizontalHeader()->setMinimumSectionSize(
      fontMetrics().averageCharWidth() * 3);
  vy_->horizontalHeader()->setSectionsClickable(true);
  vy_->horizontalHeader()->setHighlightSections(false);
  vy_->verticalHeader()->setHighlightSections(false);

  // A new current cell refreshes the status and tells listeners; a selection change only refreshes
  // the status.
  connect(vy_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] {
            UppdateraStatus();
            emit AktuellAndrad();
          });
  connect(vy_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { UppdateraStatus(); });
  connect(vy_, &QAbstractItemView::clicked, this, [this] { emit CellVald(); });
  connect(vy_->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int k) { HuvudKlick(k); });
  connect(modell_, &TabellModell::VardeAndrat, this, &Grid::VardeAndrat);
  // Width changes made while the grid or its header is hidden are not reported as BredderAndrade.
  connect(vy_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
    if (vy_->horizontalHeader()->isVisible() && isVisible()) {
      emit BredderAndrade();
    }
  });
  // Typing restarts a 300 ms single-shot timer, so the filter runs once the user pauses rather
  // than on every keystroke. textEdited fires only for user edits, so setText and clear never
  // start it.
  auto* vanta = new QTimer(this);
  vanta->setSingleShot(true);
  vanta->setInterval(300);
  connect(vanta, &QTimer::timeout, this, [this] { KorFilter(); });
  connect(filter_, &QLineEdit::textEdited, vanta, qOverload<>(&QTimer::start));
  // Enter stops the pending timer and filters at once, so the same filter does not run a second
  // time.
  connect(filter_, &QLineEdit::returnPressed, this, [this, vanta] {
    vanta->stop();
    KorFilter();
  });
  // A new search kind reapplies the current filter text at once.
  connect(filtertyp_, &QComboBox::activated, this, [this] { KorFilter(); });
  connect(rensa_, &QToolButton::clicked, this, [this] { Rensa(); });
  UppdateraStatus();
}

Grid::~Grid() = default;

QTableView* Grid::Vyn() const { return vy_; }

int Grid::Rader() const { return modell_->rowCount(); }
int Grid::Kolumner() const { return modell_->columnCount(); }
std::int32_t Grid::Poster() const { return modell_->Poster(); }

void Grid::Visa(PyssloArkiv* motor, const QString& tabell) {
  // The filter is emptied and the sort arrow hidden first, because the new table is shown unsorted
  // and unfiltered. clear() fires no textEdited, so no delayed filter follows.
  filter_->clear();
  vy_->horizontalHeader()->setSortIndicatorShown(false);
  modell_->Visa(motor, tabell);
  vy_->scrollToTop();
  // On an empty table SattAktuell returns at once and no cell is current.
  SattAktuell(0, 0);
  UppdateraStatus();
  emit UrvalAndrat();
}

void Grid::LasOm() {
  // Both scroll positions and the current record's number are read before the reload, since a view
  // row may hold another record afterwards. The record is then looked up again by its number.
  const int topp = ForstaSynligaRad();
  const int vanster = vy_->horizontalScrollBar()->value();
  const std::int32_t post = modell_->Post(VyRad());
  const int kolumn = VyKolumn();
  modell_->LasOm();
  vy_->verticalScrollBar()->setValue(topp);
  vy_->horizontalScrollBar()->setValue(vanster);
  const int rad = modell_->RadFor(post);
  const QModelIndex i = modell_->index(rad >= 0 ? rad : std::min(VyRad(), 0),
                                       std::max(kolumn, 0));
  // The current cell is set without scrollTo, so the restored scroll position stays as it was.
  if (i.isValid()) {
    vy_->selectionModel()->setCurrentIndex(i,
                                           QItemSelectionModel::ClearAndSelect);
  }
  UppdateraStatus();
  emit UrvalAndrat();
}

// Empties the model and refreshes the status; UrvalAndrat is not emitted.
void Grid::Tom() {
  modell_->Tom();
  UppdateraStatus();
}

int Grid::VyRad() const {
  const QModelIndex i = vy_->currentIndex();
  return i.isValid() ? i.row() : -1;
}

int Grid::VyKolumn() const {
  const QModelIndex i = vy_->currentIndex();
  return i.isValid() ? i.column() : -1;
}

// Maps the current view row through the model to the record's index and adds 1. Under a sort or
// filter the result is the record's own number, not its place on screen.
int Grid::Rad() const { return modell_->Post(VyRad()) + 1; }

int Grid::Kolumn() const { return VyKolumn() + 1; }

// Out-of-range coordinates are clamped: on a 10 × 4 grid, SattAktuell(-5, 99) makes (0, 3)
// current. An empty grid has no cell to pick, so the call is ignored.
void Grid::SattAktuell(int vyrad, int kolumn) {
  if (Rader() == 0 || Kolumner() == 0) return;
  const QModelIndex i = modell_->index(std::clamp(vyrad, 0, Rader() - 1),
                                       std::clamp(kolumn, 0, Kolumner() - 1));
  vy_->selectionModel()->setCurrentIndex(i,
                                         QItemSelectionModel::ClearAndSelect);
  vy_->scrollTo(i);
}

// Returns false without moving when the record has no view row, leaving the caller to choose
// another cell.
bool Grid::VisaPost(std::int32_t post, int kolumn) {
  const int rad = modell_->RadFor(post);
  if (rad < 0) return false;
  SattAktuell(rad, kolumn);
  return true;
}

QString Grid::Text() const { return modell_->Varde(VyRad(), VyKolumn()); }

QString Grid::Faltnamn(int kolumn) const { return modell_->Faltnamn(kolumn); }

QString Grid::CellText(int vyrad, int kolumn) const {
  return modell_->Varde(vyrad, kolumn);
}

// Writes through the model at the current cell; the result is what the model's SattVarde returns.
bool Grid::SattText(const QString& text) {
  return modell_->SattVarde(VyRad(), VyKolumn(), text);
}

namespace {

// The bounds of a selection: top, left, bottom, right; empty when none.
struct Omrade {
  // r2 = -1 and c2 = -1 make a default Omrade empty, which Markering returns when nothing is
  // selected.
  int r1 = 0, c1 = 0, r2 = -1, c2 = -1;
  bool Tomt() const { return r2 < r1 || c2 < c1; }
};

// Takes the bounding box of every selection range. Ranges over rows 2–4, columns 1–1 and rows 3–6,
// columns 0–2 give rows 2–6, columns 0–2. With no ranges r2 stays -1 and the empty default is
// returned.
Omrade Markering(const QTableView* vy) {
  Omrade o{INT_MAX, INT_MAX, -1, -1};
  for (const QItemSelectionRange& del : vy->selectionModel()->selection()) {
    o.r1 = std::min(o.r1, del.top());
    o.c1 = std::min(o.c1, del.left());
    o.r2 = std::max(o.r2, del.bottom());
    o.c2 = std::max(o.c2, del.right());
  }
  if (o.r2 < 0) return {};
  return o;
}

// A cell as spreadsheets read it: quoted when it holds a tab, a line break
// or a quote.
QString TsvCell(const QString& text) {
  // Text holding none of these four characters is returned as it is.
  if (!text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\n')) &&
      !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('"'))) {
    return text;
  }
  QString ut = text;
  // Quotes inside are doubled and the whole cell is wrapped in quotes: a"b becomes "a""b".
  ut.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + ut + QLatin1Char('"');
}

}  // namespace

// Reads character by character. A quote opens a quoted cell only as the cell's first character; a
// quote later in a cell is kept as text. Inside quotes a doubled quote stands for one quote, and
// tabs and line breaks are kept. Text after the closing quote is added to the same cell. \r\n, \n
// and a lone \r each end a row.
QList<QStringList> LasTsv(const QString& text) {
  QList<QStringList> rader;
  QStringList rad;
  QString cell;
  bool citerad = false;
  bool cellstart = true;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar t = text[i];
    if (citerad) {
      if (t == QLatin1Char('"')) {
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
          cell += t;
          ++i;
        } else {
          citerad = false;
        }
      } else {
        cell += t;
      }
      continue;
    }
    if (cellstart && t == QLatin1Char('"')) {
      citerad = true;
      cellstart = false;
      continue;
    }
    cellstart = false;
    if (t == QLatin1Char('\t')) {
      rad << cell;
      cell.clear();
      cellstart = true;
    } else if (t == QLatin1Char('\n') || t == QLatin1Char('\r')) {
      if (t == QLatin1Char('\r') && i + 1 < text.size() &&
          text[i + 1] == QLatin1Char('\n')) {
        ++i;
      }
      rad << cell;
      rader << rad;
      rad.clear();
      cell.clear();
      cellstart = true;
    } else {
      cell += t;
    }
  }
  // A row still open at the end is kept. "a\tb\n" gives one row [a, b], while "a\t" gives [a, ""]
  // because the tab already put a cell in rad. Empty text gives no rows.
  if (!cellstart || !rad.isEmpty()) {
    rad << cell;
    rader << rad;
  }
  return rader;
}

QString Grid::MarkeradText() const {
  const Omrade o = Markering(vy_);
  // Without a selection the current cell's text is returned unquoted.
  if (o.Tomt()) return Text();
  QStringList rader;
  for (int r = o.r1; r <= o.r2; ++r) {
    QStringList celler;
    for (int c = o.c1; c <= o.c2; ++c) celler << TsvCell(modell_->Varde(r, c));
    rader << celler.join(QLatin1Char('\t'));
  }
  // Rows are joined by \n, with no line break after the last.
  return rader.join(QLatin1Char('\n'));
}

void Grid::Markera(int vyrad1, int kolumn1, int vyrad2, int kolumn2) {
  const QModelIndex a = modell_->index(vyrad1, kolumn1);
  const QModelIndex b = modell_->index(vyrad2, kolumn2);
  // An invalid corner, such as one outside the table, leaves the current cell and the selection
  // unchanged.
  if (!a.isValid() || !b.isValid()) return;
  // The current cell is moved with NoUpdate so that it leaves the selection alone; the select call
  // that follows alone decides which cells are selected.
  vy_->selectionModel()->setCurrentIndex(a, QItemSelectionModel::NoUpdate);
  vy_->selectionModel()->select(QItemSelection(a, b),
                                QItemSelectionModel::ClearAndSelect);
}

int Grid::MarkeradeRader() const {
  const Omrade o = Markering(vy_);
  return o.Tomt() ? 0 : o.r2 - o.r1 + 1;
}

int Grid::MarkeradeKolumner() const {
  const Omrade o = Markering(vy_);
  return o.Tomt() ? 0 : o.c2 - o.c1 + 1;
}

int Grid::MarkeringTopp() const {
  const Omrade o = Markering(vy_);
  // With nothing selected the current cell's row is used, -1 when there is none; MarkeringVanster
  // does the same for the field.
  return o.Tomt() ? VyRad() : o.r1;
}

int Grid::MarkeringVanster() const {
  const Omrade o = Markering(vy_);
  return o.Tomt() ? VyKolumn() : o.c1;
}

// Each cell is emptied by its own SattVarde call through the model, so a 3 × 4 selection makes 12
// calls. AktuellAndrad is emitted once, after the whole range.
void Grid::TomMarkerade() {
  const Omrade o = Markering(vy_);
  if (o.Tomt()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (int r = o.r1; r <= o.r2; ++r) {
    for (int c = o.c1; c <= o.c2; ++c) modell_->SattVarde(r, c, QString());
  }
  QApplication::restoreOverrideCursor();
  emit AktuellAndrad();
}

int Grid::ForstaSynligaRad() const { return vy_->verticalScrollBar()->value(); }

void Grid::SattForstaSynligaRad(int vyrad) {
  vy_->verticalScrollBar()->setValue(vyrad);
}

// One width per column, in column order; SattKolumnbredder takes the same list back.
std::vector<int> Grid::Kolumnbredder() const {
  std::vector<int> ut;
  for (int c = 0; c < Kolumner(); ++c) {
    ut.push_back(vy_->horizontalHeader()->sectionSize(c));
  }
  return ut;
}

void Grid::SattKolumnbredder(const std::vector<int>& bredder) {
  // Only entries that match a column are used, and non-positive ones are skipped. A list longer
  // than the columns has its tail ignored, and columns beyond a shorter list keep their widths.
  const int n = std::min<int>(Kolumner(), static_cast<int>(bredder.size()));
  for (int c = 0; c < n; ++c) {
    if (bredder[c] > 0) vy_->horizontalHeader()->resizeSection(c, bredder[c]);
  }
}

void Grid::AnpassaKolumnbredder(int max_bredd) {
  const QFontMetrics matt = vy_->fontMetrics();
  auto* huvud = vy_->horizontalHeader();
  const QFontMetrics huvudmatt = huvud->fontMetrics();
  // luft is the padding added to a value's width: with an average character of 7 pixels it is 18.
  const int luft = matt.averageCharWidth() * 2 + 4;
  // The first rows of the first columns are measured, every column's
  // header: a table of hundreds of fields shows at once.
  const int rader = std::min(Rader(), 30);
  for (int c = 0; c < Kolumner(); ++c) {
    // Each column starts at its header text plus four average header characters. Values are
    // measured only in the first 40 columns, and measuring stops once the width reaches max_bredd.
    // Example: a 50 px header with 7 px characters gives 78, and a 200 px value raises it to 218;
    // with max_bredd 150 the column gets 150.
    int bredd = huvudmatt.horizontalAdvance(modell_->Faltnamn(c)) +
                huvudmatt.averageCharWidth() * 4;
    for (int r = 0; r < rader && c < 40 && bredd < max_bredd; ++r) {
      bredd =
          std::max(bredd, matt.horizontalAdvance(modell_->Varde(r, c)) + luft);
    }
    huvud->resizeSection(
        c, std::clamp(bredd, huvud->minimumSectionSize(), max_bredd));
  }
}

void Grid::HuvudKlick(int kolumn) {
  // A click on the column already sorted ascending sorts it descending. Any other click, including
  // one on a column sorted descending, sorts ascending.
  const Qt::SortOrder ordning =
      modell_->SorteradKolumn() == kolumn &&
              modell_->Sortordning() == Qt::AscendingOrder
          ? Qt::DescendingOrder
          : Qt::AscendingOrder;
  // The current record and field are read before sorting, so the same record can be made current
  // again afterwards. When it is no longer shown, the top row of the same field is used.
  const std::int32_t post = modell_->Post(VyRad());
  const int aktuell = VyKolumn();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  modell_->sort(kolumn, ordning);
  QApplication::restoreOverrideCursor();
  vy_->horizontalHeader()->setSortIndicatorShown(true);
  vy_->horizontalHeader()->setSortIndicator(kolumn, ordning);
  if (!VisaPost(post, aktuell)) SattAktuell(0, aktuell);
  UppdateraStatus();
  emit UrvalAndrat();
}

void Grid::Filtrera(const QString& text) {
  // setText fires no textEdited, so the filter runs once, here, without the timer.
  filter_->setText(text);
  KorFilter();
}

void Grid::KorFilter() {
  const std::int32_t post = modell_->Post(VyRad());
  // The filter applies to the current field, or to the first field when none is current.
  const int kolumn = std::max(0, VyKolumn());
  QApplication::setOverrideCursor(Qt::WaitCursor);
  modell_->Filtrera(kolumn, filter_->text(), filtertyp_->currentIndex());
  QApplication::restoreOverrideCursor();
  if (!VisaPost(post, kolumn)) SattAktuell(0, kolumn);
  UppdateraStatus();
  emit UrvalAndrat();
}

// Clears the filter text and the sort arrow, then has the model show every record in order,
// keeping the current record when it can.
void Grid::Rensa() {
  const std::int32_t post = modell_->Post(VyRad());
  const int kolumn = std::max(0, VyKolumn());
  filter_->clear();
  vy_->horizontalHeader()->setSortIndicatorShown(false);
  modell_->Rensa();
  if (!VisaPost(post, kolumn)) SattAktuell(0, kolumn);
  UppdateraStatus();
  emit UrvalAndrat();
}

QString Grid::Statustext() const { return status_->text(); }

// Builds a line such as "Post 5, fält " plus the field name, then "120 poster, 30 visas
// Markerat: 3 × 2". The record part appears only with a current cell. The shown count appears only
// when it differs from the record count, and the selection size only when more than one cell is
// selected.
void Grid::UppdateraStatus() {
  QString text;
  if (VyRad() >= 0) {
    text = QStringLiteral("Post ") + QString::number(Rad()) + ", fält " +
           Faltnamn(VyKolumn()) + "   ";
  }
  text += QString::number(modell_->Poster()) + " poster";
  if (modell_->Visade() != modell_->Poster()) {
    text +=
        QStringLiteral(", ") + QString::number(modell_->Visade()) + " visas";
  }
  const int r = MarkeradeRader();
  const int c = MarkeradeKolumner();
  if (r * c > 1) {
    text += QStringLiteral("   Markerat: ") + QString::number(r) + " × " +
            QString::number(c);
  }
  status_->setText(text);
}

}  // namespace pyssloarkiv::design
