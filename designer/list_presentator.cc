/*
 * Implements ListPresentator, which drives the table list, the field list and the grid through
 * DesignVy, and reads the engine and window state through DesignKontroll. Ladda clears both lists
 * and fills them with FyllListor. It selects by the remembered rows, arranges the window (filling
 * the grid when records are shown) and sets the frame captions, and it always ends by clearing the
 * update and cancel flags. While the shared `uppdaterar` flag is set, ListKlick and CellVal return
 * at once, so selections made by the program do not feed back.
 */
#include "list_presentator.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <optional>

#include "design_kontroll.h"
#include "design_vy.h"
#include "grid.h"
#include "tabell_modell.h"

namespace pyssloarkiv::design {

namespace {

// A column's widest start, in average characters.
constexpr int kMaxTecken = 40;

// Engine names are std::string; fromStdString reads them as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

ListPresentator::ListPresentator(DesignVy& vy, DesignKontroll& kontroll)
    : vy_(vy), kontroll_(kontroll) {}

void ListPresentator::InfoStrypt(const QString& text) {
  // Progress texts of long loops: at most one every 50 ms.
  if (!klocka_.isValid() || klocka_.elapsed() >= 50) {
    kontroll_.Info(text);
    klocka_.start();
  }
}

void ListPresentator::LatHandelserKora() {
  // Inside long loops: let the window breathe (and the cancel button work)
  // every 50 ms.
  if (!klocka_.isValid() || klocka_.elapsed() >= 50) {
    // Queued input such as the cancel button gets handled here, before the caller checks for a
    // cancel.
    QCoreApplication::processEvents();
    klocka_.start();
  }
}

bool ListPresentator::FyllListor(QString& tabell) {
  PyssloArkiv& motor = *kontroll_.Motor();
  QListWidget* tabeller = vy_.Listan(Lista::Tabeller);
  QListWidget* falt = vy_.Listan(Lista::Falt);
  bool falt_hamtade = false;
  // The names go into the list in one step at the end (or at a cancel).
  QStringList namnlista;
  const auto lagg_in = [tabeller, &namnlista] {
    // Signals are blocked while names are added, so no selection handler runs during the fill.
    const QSignalBlocker tyst(tabeller);
    tabeller->addItems(namnlista);
  };
  // Every name the engine returns goes into the list, duplicates included; only the first match of
  // `tabell` loads fields.
  for (const std::string& namn8 : motor.HamtaTabeller(true)) {
    LatHandelserKora();
    if (kontroll_.Lage().avbryt_begart) {
      // After a cancel the names gathered so far are still shown, and false tells Ladda to skip
      // the selection and arranging.
      lagg_in();
      return false;
    }
    const QString namn = Q(namn8);
    namnlista << namn;
    // With no table asked for, the first one is taken; the reference passes it back to Ladda's
    // caller.
    if (tabell.isEmpty()) tabell = namn;
    // Tables of the same name share one field list: HamtaFalt gives the
    // fields of all of them at once.
    if (namn == tabell && !falt_hamtade) {
      falt_hamtade = true;
      kontroll_.Info(QStringLiteral("Hämtar info för tabellen ") + namn);
      QStringList namnen;
      for (const std::string& f : motor.HamtaFalt(namn8)) namnen << Q(f);
      const QSignalBlocker tyst(falt);
      falt->addItems(namnen);
    }
  }
  lagg_in();
  return true;
}

QString ListPresentator::ValjEfterPosition(const int (&foregaende)[2]) {
  QString valda[kAntalListor];
  for (int i = 0; i < kAntalListor; ++i) {
    QListWidget* lista = vy_.Listan(static_cast<Lista>(i));
    const int p = foregaende[i];
    const int n = lista->count();
    // The old row is clamped to the new count. In a 5-item list, row 7 selects 4 and row -1
    // selects 0; an empty list gives -1, no selection and an empty name box.
    const int val = p >= n - 1 ? n - 1 : (p == -1 ? 0 : p);
    lista->setCurrentRow(val);
    valda[i] = val >= 0 ? lista->item(val)->text() : QString();
    vy_.SattText(i == 0 ? Ruta::Tabellnamn : Ruta::Faltnamn, valda[i]);
  }
  return valda[Nr(Lista::Tabeller)];
}

void ListPresentator::ArrangeraFonstret() {
  QToolButton* avbryt = vy_.Knappen(Knapp::Avbryt);
  if (!vy_.Markerat(Val::VisaPoster)) {
    // Without records the window is made short and the grid is not filled.
    vy_.SattHogtFonster(false);
    avbryt->show();
    return;
  }
  vy_.SattHogtFonster(true);
  // The cancel button shows during the grid fill; Ladda hides it again at its end.
  avbryt->show();
  // Lets the taller window paint before the possibly long fill.
  QCoreApplication::processEvents();
  // The name box was just set by ValjEfterPosition, so the grid shows the selected table.
  FyllGrid(vy_.Text(Ruta::Tabellnamn));
}

void ListPresentator::SattRubriker(const QString& T) {
  PyssloArkiv& motor = *kontroll_.Motor();
  const std::string t8 = T.toStdString();
  const auto antal = [](std::int32_t n) {
    return QStringLiteral(",  (") + QString::number(n) + " st)";
  };
  // The counts are asked for also when no table is selected.
  const std::int32_t tabellantal = motor.AntalTabeller();
  const std::int32_t faltantal = motor.AntalFalt(t8);
  const std::int32_t postantal = motor.AntalPoster(t8, true);
  vy_.Ramen(Ram::Tabeller)
      ->setTitle(QStringLiteral("Tabeller") +
                 (T.isEmpty() ? QString() : antal(tabellantal)));
  vy_.Ramen(Ram::Falt)->setTitle(
      QStringLiteral("Fält") +
      (T.isEmpty() ? QString() : " i tabellen " + T + antal(faltantal)));
  vy_.Ramen(Ram::Poster)
      ->setTitle(
          QStringLiteral("Poster") +
          (T.isEmpty() ? QString() : " i tabellen " + T + antal(postantal)));
}

void ListPresentator::Ladda(QString& tabell) {
  Fonsterlage& lage = kontroll_.Lage();
  int foregaende[kAntalListor];
  for (int i = 0; i < kAntalListor; ++i) {
    QListWidget* lista = vy_.Listan(static_cast<Lista>(i));
    // The rows are read before clear() resets them; the selection is restored by position, not by
    // name.
    foregaende[i] = lista->currentRow();
    // Blocking signals keeps clear() from reaching ListKlick.
    const QSignalBlocker tyst(lista);
    lista->clear();
  }
  vy_.SattText(Ruta::Varde, QString());
  kontroll_.Info(QStringLiteral("Hämtar kolumner i tabellen ") + tabell);
  try {
    if (FyllListor(tabell)) {
      // While the selections below are made, this flag makes ListKlick and CellVal return at once.
      lage.uppdaterar = true;
      const QString vald = ValjEfterPosition(foregaende);
      ArrangeraFonstret();
      SattRubriker(vald);
      vy_.show();
      vy_.repaint();
      QCoreApplication::processEvents();
    }
  } catch (const std::exception& fel) {
    // Engine errors are shown as a critical message; the end steps below still run.
    kontroll_.Meddela(QString::fromUtf8(fel.what()), MessageIcon::kCritical);
  }
  // The end, also after a cancel or a failure.
  lage.uppdaterar = false;
  lage.avbryt_begart = false;
  vy_.Knappen(Knapp::Avbryt)->hide();
  // With the flag cleared, ListKlick now moves the grid to the selected field.
  ListKlick(Lista::Falt);
  kontroll_.Info(QString());
  DesignVy::VisaUpptagenPekare(false);
  kontroll_.Info();
}

void ListPresentator::FyllGrid(const QString& tabellnamn) {
  PyssloArkiv* motor = kontroll_.Motor();
  Grid& grid = *vy_.Tabelldata();
  // The user's place is kept when the same table of the same engine
  // object is shown again.
  Foljning foljning = nasta_;
  // `nasta_` is used up here and reset to Behall, so a Borjan or NyPost request affects only this
  // one fill.
  nasta_ = Foljning::Behall;
  // A hidden grid, or any change of table or engine object, forces Borjan whatever was asked.
  if (!grid.Synlig() || tabellnamn != visad_tabell_ ||
      grid.Modell()->Motor() != motor ||
      grid.Modell()->Tabell() != tabellnamn) {
    foljning = Foljning::Borjan;
  }
  visad_tabell_ = tabellnamn;
  vy_.SattText(Ruta::Varde, QString());
  vy_.Rutan(Ruta::Varde)->setEnabled(false);
  kontroll_.Info(QStringLiteral("Förbereder att fylla grid med tabelldata"));
  if (foljning == Foljning::Borjan) {
    // Borjan rebuilds the model for the table; the other modes reread it, keeping the scroll
    // position and the current cell.
    grid.Visa(motor, tabellnamn);
  } else {
    grid.LasOm();
  }
  // A table without fields or without records shows no grid.
  if (grid.Kolumner() == 0 || grid.Poster() == 0) {
    grid.hide();
  } else {
    if (foljning == Foljning::Borjan) {
      // Saved widths are used only when their count equals the column count. Otherwise the columns
      // fit their content up to 40 average characters, e.g. 280 pixels at a 7-pixel average.
      const std::vector<int> bredder = kontroll_.Kolumnbredder(tabellnamn);
      if (static_cast<int>(bredder.size()) == grid.Kolumner()) {
        grid.SattKolumnbredder(bredder);
      } else {
        grid.AnpassaKolumnbredder(grid.fontMetrics().averageCharWidth() *
                                  kMaxTecken);
      }
    }
    if (foljning == Foljning::NyPost) {
      // The new last record is shown in the current view column, or in column 0 when none is
      // current.
      grid.VisaPost(grid.Poster() - 1, std::max(0, grid.VyKolumn()));
    }
    grid.show();
  }
  SattPostrubrik();
  kontroll_.Lage().avbryt_begart = false;
  vy_.Knappen(Knapp::Avbryt)->hide();
  // The new-record button is disabled after every fill, and the next refresh sets it again.
  vy_.Knappen(Knapp::NyPost)->setEnabled(false);
}

void ListPresentator::SattPostrubrik() {
  const Grid& grid = *vy_.Tabelldata();
  const QString T = vy_.Text(Ruta::Tabellnamn);
  // The caption changes only when a table is named, the grid is shown and it holds fewer rows than
  // records, e.g. "visas 100 av 250 st".
  if (T.isEmpty() || !grid.Synlig() || grid.Rader() == grid.Poster()) return;
  vy_.Ramen(Ram::Poster)
      ->setTitle(QStringLiteral("Poster i tabellen ") + T + ",  (visas " +
                 QString::number(grid.Rader()) + " av " +
                 QString::number(grid.Poster()) + " st)");
}

void ListPresentator::ListKlick(Lista lista) {
  Fonsterlage& lage = kontroll_.Lage();
  if (lage.uppdaterar) return;
  if (lista == Lista::Tabeller) {
    // A table click reloads both lists for that table, then runs the common refresh so the buttons
    // match.
    vy_.SattText(Ruta::Tabellnamn, vy_.ValdText(Lista::Tabeller));
    QString tabell = vy_.Text(Ruta::Tabellnamn);
    Ladda(tabell);
    kontroll_.Kommando(Knapp::Uppdatera);
    return;
  }
  // The flag keeps CellVal from reacting to the cell change made below.
  lage.uppdaterar = true;
  if (vy_.Markerat(Val::VisaPoster)) {
    Grid& grid = *vy_.Tabelldata();
    const int i = vy_.Listan(Lista::Falt)->currentRow();
    // A field beyond the grid's columns, or a grid without rows, leaves the grid and the boxes
    // untouched.
    if (i >= 0 && i < grid.Kolumner() && grid.Rader() > 0) {
      // The current view row is kept; with none (-1), the first row is used.
      grid.SattAktuell(std::max(0, grid.VyRad()), i);
      vy_.SattText(Ruta::Faltnamn, vy_.ValdText(Lista::Falt));
      vy_.SattText(Ruta::Varde, grid.Text());
    }
  }
  lage.uppdaterar = false;
}

void ListPresentator::CellVal() {
  Fonsterlage& lage = kontroll_.Lage();
  if (lage.uppdaterar) return;
  Grid& grid = *vy_.Tabelldata();
  // There is nothing to follow when the grid is hidden or no row is current.
  if (!grid.Synlig() || grid.VyRad() < 0) return;
  // The value box, the field list and the field name box follow the
  // current cell; the focus stays where it is.
  lage.uppdaterar = true;
  vy_.SattText(Ruta::Varde, grid.Text());
  vy_.Rutan(Ruta::Varde)->setEnabled(true);
  QListWidget* falt = vy_.Listan(Lista::Falt);
  const int k = grid.VyKolumn();
  // The field list moves only to a row it has; the name box takes the grid's field name either
  // way.
  if (k < falt->count()) falt->setCurrentRow(k);
  vy_.SattText(Ruta::Faltnamn, grid.Faltnamn(k));
  lage.uppdaterar = false;
  kontroll_.Info();
}

void ListPresentator::SokNasta() {
  Grid& grid = *vy_.Tabelldata();
  const QString text = vy_.Soktext();
  if (!grid.Synlig() || !vy_.Markerat(Val::VisaPoster)) {
    vy_.VisaStatus(QStringLiteral("Visa även poster för att söka i dem."));
    return;
  }
  if (text.isEmpty()) {
    vy_.VisaSokfaltet();
    vy_.VisaStatus(QStringLiteral("Skriv vad du söker efter i sökfältet."));
    return;
  }
  // The search column is the current one, or the first when none is current.
  const int kolumn = std::max(0, grid.VyKolumn());
  const QString falt = grid.Faltnamn(kolumn);
  PyssloArkiv& motor = *kontroll_.Motor();
  const std::string t8 = visad_tabell_.toStdString();
  const std::string f8 = falt.toStdString();
  const std::string s8 = text.toStdString();
  // The find bar's kind index is passed as the engine's pykLetatyp value unchanged.
  const auto typ = static_cast<pykLetatyp>(vy_.Soktyp());
  // The next record shown after `fran` (up to `till`) that matches.
  auto leta = [&](std::int32_t fran, std::int32_t till) -> std::int32_t {
    // A result outside [fran, till) counts as no match. A match the grid does not show (RadFor <
    // 0) is skipped by searching again from the next record.
    while (fran < till) {
      const std::int32_t hittad =
          motor.LetaPost(t8, f8, s8, typ, fran, false, false, "");
      if (hittad < fran || hittad >= till) return -1;
      if (grid.Modell()->RadFor(hittad) >= 0) return hittad;
      fran = hittad + 1;
    }
    return -1;
  };
  // Grid.Rad() is the current record + 1: the search starts after it.
  const std::int32_t start = std::max(0, grid.Rad());
  std::int32_t hittad = leta(start, grid.Poster());
  bool runt = false;
  // The wrap covers the records before the start; from start 0 the first pass already covered them
  // all.
  if (hittad < 0 && start > 0) {
    hittad = leta(0, start);
    runt = hittad >= 0;
  }
  if (hittad < 0) {
    vy_.VisaStatus(QStringLiteral("Inga träffar på '") + text + "' i fältet '" +
                   falt + "'.");
    return;
  }
  grid.VisaPost(hittad, kolumn);
  // Record numbers are shown counted from 1.
  vy_.VisaStatus(QStringLiteral("Träff i post ") + QString::number(hittad + 1) +
                 (runt ? QStringLiteral(". Sökningen fortsatte från början.")
                       : QStringLiteral(".")));
}

void ListPresentator::KlistraIn(const QString& text) {
  Grid& grid = *vy_.Tabelldata();
  if (!grid.Synlig() || grid.VyRad() < 0) return;
  const QList<QStringList> block = LasTsv(text);
  if (block.isEmpty()) return;
  const int topp = grid.MarkeringTopp();
  const int vanster = grid.MarkeringVanster();
  // The rows past the shown ones: pasting 5 rows at view row 8 of 10 gives over = 3.
  const int over = topp + static_cast<int>(block.size()) - grid.Rader();
  PyssloArkiv& motor = *kontroll_.Motor();
  const std::string t8 = visad_tabell_.toStdString();
  const int gamla_rader = grid.Rader();
  int rader = static_cast<int>(block.size());
  std::int32_t forsta_nya = -1;
  if (over > 0) {
    const int svar = kontroll_.Meddela(
        QStringLiteral("Det som klistras in har ") + QString::number(over) +
            " rader fler än som visas. Vill du lägga till " +
            QString::number(over) + " nya poster?",
        MessageIcon::kQuestion, MessageButtons::kYesNoCancel);
    // Yes appends records, No pastes only the rows that fit, and Cancel pastes nothing.
    if (svar == kAnswerCancel) return;
    if (svar == kAnswerYes) {
      // New records are numbered from the current record count.
      forsta_nya = grid.Poster();
    } else {
      rader -= over;
    }
  }
  DesignVy::VisaUpptagenPekare(true);
  TabellModell& modell = *grid.Modell();
  if (forsta_nya >= 0) {
    // Whole empty records first, then their values.
    const std::string forsta_falt = modell.Faltnamn(0).toStdString();
    // Each new record is created empty through the first field; EditeraPost then writes every
    // pasted cell.
    for (int n = 0; n < over; ++n) motor.NyPost(t8, forsta_falt, "");
  }
  for (int r = 0; r < rader; ++r) {
    const QStringList& celler = block[r];
    const int vyrad = topp + r;
    // Cells past the grid's last column are dropped.
    for (int c = 0; c < celler.size() && vanster + c < grid.Kolumner(); ++c) {
      if (vyrad < gamla_rader) {
        // Rows already shown are written through the model by view row; new rows go straight to
        // the engine by record number.
        modell.SattVarde(vyrad, vanster + c, celler[c]);
      } else {
        // With 10 old rows and new records starting at 250, view row 11 becomes record 251.
        const std::int32_t post = forsta_nya + (vyrad - gamla_rader);
        motor.EditeraPost(t8, modell.Faltnamn(vanster + c).toStdString(), post,
                          celler[c].toStdString(), true);
      }
    }
  }
  if (forsta_nya >= 0) {
    QString tabell = visad_tabell_;
    // A reload makes the new records visible; then the last one is shown in the paste's left
    // column.
    Ladda(tabell);
    grid.VisaPost(forsta_nya + over - 1, vanster);
  }
  DesignVy::VisaUpptagenPekare(false);
  // The value box and field list are brought up to date with the current cell after the paste.
  CellVal();
  kontroll_.Info();
}

}  // namespace pyssloarkiv::design
