// The table and field lists, the grid of records, and how they follow each
// other's selection.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>
#include <optional>

#include "frm_pysslo_design.h"
#include "grid.h"

namespace pyssloarkiv::design {

namespace {

// The grid shows at most this many columns and rows, the fixed ones
// included.
constexpr int kMaxKolumner = 500;
// Caps on what FyllGrid puts into the grid; larger tables are cut, with a message.
constexpr int kMaxRader = 16352;

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// This does not restart the timer, so a text shows whenever 50 ms have passed since
// LatHandelserKora last ran events.
void FrmPyssloDesign::InfoStrypt(const QString& text) {
  // Progress texts of long loops: at most one every 50 ms.
  if (!info_klocka_.isValid() || info_klocka_.elapsed() >= 50) Info(text);
}

void FrmPyssloDesign::LatHandelserKora() {
  // Inside long loops: let the window breathe (and the cancel button work)
  // every 50 ms.
  if (!info_klocka_.isValid() || info_klocka_.elapsed() >= 50) {
    QCoreApplication::processEvents();
    info_klocka_.start();
  }
}

// Refills both lists, selects by the remembered rows, sets the window height and frame captions,
// and always runs the end at `slut`.
void FrmPyssloDesign::Ladda(QString& tabell) {
  int foregaende[2];
  for (int i = 0; i < 2; ++i) {
    // The rows are read before clear() resets them.
    foregaende[i] = lst_[i]->currentRow();
    const QSignalBlocker tyst(lst_[i]);
    lst_[i]->clear();
  }
  SattTxt(3, QString());
  Info(QStringLiteral("Hämtar kolumner i tabellen ") + tabell);
  try {
    const std::vector<std::string> tabeller = motor_->HamtaTabeller(true);
    bool falt_hamtade = false;
    for (const std::string& namn8 : tabeller) {
      LatHandelserKora();
      // A cancel jumps to the end, leaving the lists as far as filled.
      if (avbryt_begart_) goto slut;
      const QString namn = Q(namn8);
      {
        const QSignalBlocker tyst(lst_[0]);
        lst_[0]->addItem(namn);
      }
      // An empty `tabell` takes the first table and passes it back by reference.
      if (tabell.isEmpty()) tabell = namn;
      // Tables of the same name share one field list: HamtaFalt gives the
      // fields of all of them at once.
      if (namn == tabell && !falt_hamtade) {
        falt_hamtade = true;
        Info(QStringLiteral("Hämtar info för tabellen ") + namn);
        QStringList falt;
        for (const std::string& f : motor_->HamtaFalt(namn8)) falt << Q(f);
        const QSignalBlocker tyst(lst_[1]);
        lst_[1]->addItems(falt);
      }
    }
    uppdaterar_ = true;
    QString valda[2];
    for (int i = 0; i < 2; ++i) {
      const int p = foregaende[i];
      const int n = lst_[i]->count();
      // In a 5-item list, previous row 7 selects 4 and -1 selects 0; an empty list gives -1.
      const int val = p >= n - 1 ? n - 1 : (p == -1 ? 0 : p);
      lst_[i]->setCurrentRow(val);
      valda[i] = val >= 0 ? lst_[i]->item(val)->text() : QString();
      SattTxt(i == 0 ? 1 : 2, valda[i]);
    }
    const int grid_topp = 3240;
    // Without records the window is short, and the cancel button sits at the status label's
    // height.
    if (!chk_[2]->isChecked()) {
      SattFonsterhojd(3845);
      fra_[3]->move(fra_[3]->x(), Tw(3600));
      lbl_[6]->move(lbl_[6]->x(), Tw(3240));
      cmd_[13]->move(cmd_[13]->x(), lbl_[6]->y());
      cmd_[13]->show();
    } else {
      fra_[3]->move(fra_[3]->x(), Tw(grid_topp));
      lbl_[6]->move(lbl_[6]->x(), Tw(5880));
      SattFonsterhojd(6510);
      cmd_[13]->move(cmd_[13]->x(), lbl_[6]->y());
      cmd_[13]->show();
      // A window whose frame would reach past the screen's bottom is moved up, but never above 0.
      if (QScreen* skarm = screen()) {
        const int skarmhojd = skarm->geometry().height();
        const QRect ram = frameGeometry();
        if (ram.top() + ram.height() > skarmhojd) {
          move(x(), std::max(0, skarmhojd - ram.height()));
        }
      }
      QCoreApplication::processEvents();
      // The name box now holds the selected table.
      FyllGrid(TxtText(1));
    }
    const QString& T = valda[0];
    const std::string t8 = T.toStdString();
    const auto antal = [](std::int32_t n) {
      return QStringLiteral(",  (") + QString::number(n) + " st)";
    };
    // The counts are asked for even with an empty name; the captions omit them then.
    const std::int32_t tabellantal = motor_->AntalTabeller();
    const std::int32_t faltantal = motor_->AntalFalt(t8);
    const std::int32_t postantal = motor_->AntalPoster(t8, true);
    fra_[1]->setTitle(QStringLiteral("Tabeller") +
                      (T.isEmpty() ? QString() : antal(tabellantal)));
    fra_[2]->setTitle(
        QStringLiteral("Fält") +
        (T.isEmpty() ? QString() : " i tabellen " + T + antal(faltantal)));
    fra_[3]->setTitle(
        QStringLiteral("Poster") +
        (T.isEmpty() ? QString() : " i tabellen " + T + antal(postantal)));
    show();
    repaint();
    QCoreApplication::processEvents();
  } catch (const GridFel&) {
    // Row and column values out of range: the lists stay as far as filled.
  } catch (const std::exception& fel) {
    Meddela(QString::fromUtf8(fel.what()), MessageIcon::kCritical);
  }
// Reached normally, after a cancel, or after an error.
slut:
  uppdaterar_ = false;
  avbryt_begart_ = false;
  cmd_[13]->hide();
  // With the flag cleared, this moves the grid to the selected field.
  ListKlick(1);
  Info(QString());
  VisaUpptagenPekare(false);
  Info();
}

void FrmPyssloDesign::FyllGrid(const QString& tabellnamn) {
  grid_->hide();
  SattTxt(3, QString());
  // The current row is remembered and restored after the refill when it still exists.
  const int minnesrad = grid_->Rad();
  Info(QString());
  Info(QString());
  VisaUpptagenPekare(true);
  cmd_[13]->show();
  Info(QStringLiteral("Förbereder att fylla grid med tabelldata"));
  std::optional<Matris> tabell =
      motor_->HamtaTabell(tabellnamn.toStdString(), true);
  int u1 = tabell ? tabell->UBound1() : -1;
  int u2 = tabell ? tabell->UBound2() : -1;

  // The grid is shrunk to one cleared cell, then grown to 2x2 with one fixed row and one fixed
  // column, so old content is gone before the refill.
  grid_->SattFastaKolumner(0);
  grid_->SattFastaRader(0);
  grid_->SattKolumner(1);
  grid_->SattRader(1);
  grid_->SattText(QString());
  txt3_->setEnabled(false);
  grid_->SattKolumner(2);
  grid_->SattRader(2);
  grid_->SattFastaKolumner(1);
  grid_->SattFastaRader(1);

  // Empty means no matrix, a negative bound, or no value in the first cell.
  const bool tom = !tabell || u1 < 0 || u2 < 0 || !(*tabell)(0, 0).has_value();
  // Matrix row 0 fills the grid's fixed top row, so u2 == 0 leaves no records and the grid stays
  // hidden.
  if (!tom && u2 != 0) {
    DöljKontroller(false);
    auto for_stor = [this](int antal, const char* vad, int max) {
      Meddela(QStringLiteral("Tabellen innehåller ") + QString::number(antal) +
                  " st " + vad + ", men griden hanterar max " +
                  QString::number(max) + " st, tar med de första " +
                  QString::number(max) + ".",
              MessageIcon::kCritical);
    };
    if (u1 > kMaxKolumner) {
      for_stor(u1, "kolumner", kMaxKolumner);
      // u1 + 2 and u2 + 1 grid lines then equal the caps exactly, e.g. 498 + 2 = 500 columns.
      u1 = kMaxKolumner - 2;
    }
    if (u2 > kMaxRader) {
      for_stor(u2, "poster", kMaxRader);
      u2 = kMaxRader - 1;
    }
    Info(QStringLiteral("Skapar ") + QString::number(u2 + 1) +
         " st rader i grid");
    grid_->SattRader(u2 + 1);
    Info(QStringLiteral("Skapar ") + QString::number(u1 + 1) +
         " st kolumner i grid");
    // One column beyond the u1 + 1 fields holds the record numbers.
    grid_->SattKolumner(u1 + 2);

    // Column by column: the record numbers, then each field's values,
    // handed to the grid's model in one piece per column.
    const int rader = grid_->Rader();
    const int kolumner = grid_->Kolumner();
    std::vector<std::string> texter(rader);
    for (int c = 0; c < kolumner; ++c) {
      if (avbryt_begart_) goto slut;
      InfoStrypt(QStringLiteral("Fyller grid med tabellposter (Rad ") +
                 QString::number(rader - 1) + " av " +
                 QString::number(rader - 1) + ")...Kolumn " +
                 QString::number(c) + " av " + QString::number(kolumner - 1));
      if (avbryt_begart_) goto slut;
      for (int r = 0; r < rader; ++r) {
        if (c == 0) {
          // Column 0 numbers the records from 1; its header cell stays empty.
          texter[r] = r > 0 ? std::to_string(r) : std::string();
        } else {
          std::optional<std::string>& cell = (*tabell)(c - 1, r);
          // Cells are moved out of the matrix, which is dropped after the loop; a missing value
          // shows as empty text.
          texter[r] = cell ? std::move(*cell) : std::string();
        }
      }
      grid_->FyllKolumn(c, texter);
    }
    // Releasing the matrix frees its memory before the grid is shown.
    tabell.reset();
    grid_->SattKolumn(1);
    if (minnesrad < grid_->Rader()) grid_->SattRad(minnesrad);
    try {
      // From the highest row down, the first row the grid accepts as the top visible row is kept;
      // a GridFel tries the next lower one.
      for (int n = grid_->Rader(); n >= 1; --n) {
        try {
          grid_->SattForstaSynligaRad(n);
          break;
        } catch (const GridFel&) {
        }
      }
      // The value box is enabled only when the current cell has text.
      txt3_->setEnabled(!grid_->Text().isEmpty());
      grid_->show();
    } catch (...) {
      // From here on errors are ignored.
    }
  }
slut:
  avbryt_begart_ = false;
  cmd_[13]->hide();
  // The new-record button is disabled after every fill.
  cmd_[9]->setEnabled(false);
}

// `n` is the list: 0 for tables, 1 for fields.
void FrmPyssloDesign::ListKlick(int n) {
  if (uppdaterar_) return;
  if (n == 0) {
    QListWidgetItem* vald = lst_[0]->currentItem();
    SattTxt(1, vald ? vald->text() : QString());
    QString tabell = TxtText(1);
    Ladda(tabell);
    // -1 is the refresh that runs only the common start and end.
    Kommando(-1);
    return;
  }
  uppdaterar_ = true;
  if (chk_[2]->isChecked()) {
    try {
      const int i = lst_[1]->currentRow();
      // Row 0 is the fixed header row, so a grid with records starts on row 1.
      if (grid_->Rad() == 0 && grid_->Rader() > 1) grid_->SattRad(1);
      // Grid column i + 1 holds field i. From that column leftward, the first one the grid accepts
      // as first visible is used, then that cell alone is made current and selected.
      for (int k = i + 1; k >= 1; --k) {
        try {
          grid_->SattForstaSynligaKolumn(k);
        } catch (const GridFel&) {
          continue;
        }
        grid_->SattKolumn(i + 1);
        grid_->SattMarkering(grid_->Rad(), grid_->Kolumn(), grid_->Rad(),
                             grid_->Kolumn());
        SattTxt(2, lst_[1]->currentItem()->text());
        SattTxt(3, grid_->Text());
        break;
      }
    } catch (...) {
      // Errors of the grid are ignored here.
    }
  }
  uppdaterar_ = false;
}

void FrmPyssloDesign::CellVal() {
  // The flag stops the field list change below from feeding back into ListKlick.
  uppdaterar_ = true;
  SattTxt(3, grid_->Text());
  txt3_->setEnabled(true);
  // Grid column k shows field k - 1, since column 0 holds the record numbers.
  lst_[1]->setCurrentRow(grid_->Kolumn() - 1);
  lst_[1]->setFocus();
  // Focus passes through the field list and ends on the value box.
  txt3_->setFocus();
  uppdaterar_ = false;
  Info();
}

}  // namespace pyssloarkiv::design
