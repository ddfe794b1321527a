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

namespace pyssloarkiv::design {

namespace {

// The grid shows at most this many columns and rows, the fixed ones
// included.
constexpr int kMaxKolumner = 500;
constexpr int kMaxRader = 16352;
// Rows measured for a column's initial width, and its widest start, in
// average characters.
constexpr int kMattRader = 60;
constexpr int kMaxTecken = 40;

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
    QCoreApplication::processEvents();
    klocka_.start();
  }
}

bool ListPresentator::FyllListor(QString& tabell) {
  PyssloArkiv& motor = *kontroll_.Motor();
  QListWidget* tabeller = vy_.Listan(Lista::Tabeller);
  QListWidget* falt = vy_.Listan(Lista::Falt);
  bool falt_hamtade = false;
  for (const std::string& namn8 : motor.HamtaTabeller(true)) {
    LatHandelserKora();
    if (kontroll_.Lage().avbryt_begart) return false;
    const QString namn = Q(namn8);
    {
      const QSignalBlocker tyst(tabeller);
      tabeller->addItem(namn);
    }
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
  return true;
}

QString ListPresentator::ValjEfterPosition(const int (&foregaende)[2]) {
  QString valda[kAntalListor];
  for (int i = 0; i < kAntalListor; ++i) {
    QListWidget* lista = vy_.Listan(static_cast<Lista>(i));
    const int p = foregaende[i];
    const int n = lista->count();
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
    vy_.SattHogtFonster(false);
    avbryt->show();
    return;
  }
  vy_.SattHogtFonster(true);
  avbryt->show();
  QCoreApplication::processEvents();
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
    foregaende[i] = lista->currentRow();
    const QSignalBlocker tyst(lista);
    lista->clear();
  }
  vy_.SattText(Ruta::Varde, QString());
  kontroll_.Info(QStringLiteral("Hämtar kolumner i tabellen ") + tabell);
  try {
    if (FyllListor(tabell)) {
      lage.uppdaterar = true;
      const QString vald = ValjEfterPosition(foregaende);
      ArrangeraFonstret();
      SattRubriker(vald);
      vy_.show();
      vy_.repaint();
      QCoreApplication::processEvents();
    }
  } catch (const GridFel&) {
    // Row and column values out of range: the lists stay as far as filled.
  } catch (const std::exception& fel) {
    kontroll_.Meddela(QString::fromUtf8(fel.what()), MessageIcon::kCritical);
  }
  // The end, also after a cancel or a failure.
  lage.uppdaterar = false;
  lage.avbryt_begart = false;
  vy_.Knappen(Knapp::Avbryt)->hide();
  ListKlick(Lista::Falt);
  kontroll_.Info(QString());
  DesignVy::VisaUpptagenPekare(false);
  kontroll_.Info();
}

void ListPresentator::FyllGrid(const QString& tabellnamn) {
  Fonsterlage& lage = kontroll_.Lage();
  PyssloArkiv& motor = *kontroll_.Motor();
  Grid& grid = *vy_.Tabelldata();
  // The user's place: kept when the same table is shown again.
  Foljning foljning = nasta_;
  nasta_ = Foljning::Behall;
  if (!grid.Synlig() || tabellnamn != visad_tabell_) {
    foljning = Foljning::Slutet;
  }
  minne_topp_ = grid.ForstaSynligaRad();
  minne_bredder_.clear();
  for (int c = 0; c < grid.Kolumner(); ++c) {
    minne_bredder_.push_back(grid.Kolumnbredd(c));
  }
  visad_tabell_ = tabellnamn;

  grid.hide();
  vy_.SattText(Ruta::Varde, QString());
  const int minnesrad = grid.Rad();
  kontroll_.Info(QString());
  kontroll_.Info(QString());
  DesignVy::VisaUpptagenPekare(true);
  vy_.Knappen(Knapp::Avbryt)->show();
  kontroll_.Info(QStringLiteral("Förbereder att fylla grid med tabelldata"));
  std::optional<Matris> tabell =
      motor.HamtaTabell(tabellnamn.toStdString(), true);
  int u1 = tabell ? tabell->UBound1() : -1;
  int u2 = tabell ? tabell->UBound2() : -1;

  grid.SattFastaKolumner(0);
  grid.SattFastaRader(0);
  grid.SattKolumner(1);
  grid.SattRader(1);
  grid.SattText(QString());
  vy_.Rutan(Ruta::Varde)->setEnabled(false);
  grid.SattKolumner(2);
  grid.SattRader(2);
  grid.SattFastaKolumner(1);
  grid.SattFastaRader(1);

  const bool tom = !tabell || u1 < 0 || u2 < 0 || !(*tabell)(0, 0).has_value();
  bool fylld = false;
  if (!tom && u2 != 0) {
    kontroll_.DöljKontroller(false);
    auto for_stor = [this](int antal, const char* vad, int max) {
      kontroll_.Meddela(QStringLiteral("Tabellen innehåller ") +
                            QString::number(antal) + " st " + vad +
                            ", men griden hanterar max " +
                            QString::number(max) + " st, tar med de första " +
                            QString::number(max) + ".",
                        MessageIcon::kCritical);
    };
    if (u1 > kMaxKolumner) {
      for_stor(u1, "kolumner", kMaxKolumner);
      u1 = kMaxKolumner - 2;
    }
    if (u2 > kMaxRader) {
      for_stor(u2, "poster", kMaxRader);
      u2 = kMaxRader - 1;
    }
    kontroll_.Info(QStringLiteral("Skapar ") + QString::number(u2 + 1) +
                   " st rader i grid");
    grid.SattRader(u2 + 1);
    kontroll_.Info(QStringLiteral("Skapar ") + QString::number(u1 + 1) +
                   " st kolumner i grid");
    grid.SattKolumner(u1 + 2);

    // Column by column: the record numbers, then each field's values,
    // handed to the grid's model in one piece per column.
    const int rader = grid.Rader();
    const int kolumner = grid.Kolumner();
    std::vector<std::string> texter(rader);
    fylld = true;
    for (int c = 0; c < kolumner && fylld; ++c) {
      InfoStrypt(QStringLiteral("Fyller grid med tabellposter (Rad ") +
                 QString::number(rader - 1) + " av " +
                 QString::number(rader - 1) + ")...Kolumn " +
                 QString::number(c) + " av " + QString::number(kolumner - 1));
      if (lage.avbryt_begart) {
        fylld = false;
        break;
      }
      for (int r = 0; r < rader; ++r) {
        if (c == 0) {
          texter[r] = r > 0 ? std::to_string(r) : std::string();
        } else {
          std::optional<std::string>& cell = (*tabell)(c - 1, r);
          texter[r] = cell ? std::move(*cell) : std::string();
        }
      }
      grid.FyllKolumn(c, texter);
    }
    tabell.reset();
  }
  if (fylld) {
    grid.SattKolumn(1);
    if (minnesrad < grid.Rader()) grid.SattRad(minnesrad);
    try {
      // Scroll to the end: the first row the grid accepts as the top one.
      for (int n = grid.Rader(); n >= 1; --n) {
        try {
          grid.SattForstaSynligaRad(n);
          break;
        } catch (const GridFel&) {
        }
      }
      PlaceraVyn(foljning);
      vy_.Rutan(Ruta::Varde)->setEnabled(!grid.Text().isEmpty());
      grid.show();
    } catch (...) {
      // From here on errors are ignored.
    }
  }
  lage.avbryt_begart = false;
  vy_.Knappen(Knapp::Avbryt)->hide();
  vy_.Knappen(Knapp::NyPost)->setEnabled(false);
}

void ListPresentator::PlaceraVyn(Foljning foljning) {
  Grid& grid = *vy_.Tabelldata();
  const int rader = grid.Rader();
  const bool samma_kolumner =
      static_cast<int>(minne_bredder_.size()) == grid.Kolumner();
  if (foljning != Foljning::Slutet && samma_kolumner) {
    for (int c = 1; c < grid.Kolumner(); ++c) {
      grid.SattKolumnbredd(c, minne_bredder_[c]);
    }
  } else {
    const int bredd = grid.fontMetrics().averageCharWidth() * kMaxTecken;
    grid.AnpassaKolumnbredder(rader - kMattRader, rader - 1, bredd);
  }
  switch (foljning) {
    case Foljning::Slutet:
      break;
    case Foljning::NyPost:
      // The new record is the last row; the end is already in view.
      grid.SattRad(rader - 1);
      break;
    case Foljning::Behall:
      if (minne_topp_ >= 1 && minne_topp_ < rader) {
        try {
          grid.SattForstaSynligaRad(minne_topp_);
        } catch (const GridFel&) {
          // Too near the end now: the end stays in view.
        }
      }
      break;
  }
}

void ListPresentator::ListKlick(Lista lista) {
  Fonsterlage& lage = kontroll_.Lage();
  if (lage.uppdaterar) return;
  if (lista == Lista::Tabeller) {
    vy_.SattText(Ruta::Tabellnamn, vy_.ValdText(Lista::Tabeller));
    QString tabell = vy_.Text(Ruta::Tabellnamn);
    Ladda(tabell);
    kontroll_.Kommando(Knapp::Uppdatera);
    return;
  }
  lage.uppdaterar = true;
  if (vy_.Markerat(Val::VisaPoster)) {
    Grid& grid = *vy_.Tabelldata();
    try {
      const int i = vy_.Listan(Lista::Falt)->currentRow();
      if (grid.Rad() == 0 && grid.Rader() > 1) grid.SattRad(1);
      for (int k = i + 1; k >= 1; --k) {
        try {
          grid.SattForstaSynligaKolumn(k);
        } catch (const GridFel&) {
          continue;
        }
        grid.SattKolumn(i + 1);
        grid.SattMarkering(grid.Rad(), grid.Kolumn(), grid.Rad(),
                           grid.Kolumn());
        vy_.SattText(Ruta::Faltnamn, vy_.ValdText(Lista::Falt));
        vy_.SattText(Ruta::Varde, grid.Text());
        break;
      }
    } catch (...) {
      // Errors of the grid are ignored here.
    }
  }
  lage.uppdaterar = false;
}

void ListPresentator::CellVal() {
  Fonsterlage& lage = kontroll_.Lage();
  Grid& grid = *vy_.Tabelldata();
  lage.uppdaterar = true;
  vy_.SattText(Ruta::Varde, grid.Text());
  vy_.Rutan(Ruta::Varde)->setEnabled(true);
  vy_.Listan(Lista::Falt)->setCurrentRow(grid.Kolumn() - 1);
  vy_.Listan(Lista::Falt)->setFocus();
  vy_.Rutan(Ruta::Varde)->setFocus();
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
  const int kolumn = std::max(1, grid.Kolumn());
  const QString falt = grid.CellText(0, kolumn);
  // Grid row r shows record r - 1: the search starts at the next record.
  const std::int32_t fran = std::max(0, grid.Rad());
  const std::int32_t hittad = kontroll_.Motor()->LetaPost(
      visad_tabell_.toStdString(), falt.toStdString(), text.toStdString(),
      static_cast<pykLetatyp>(vy_.Soktyp()), fran, false, false, "");
  if (hittad < 0) {
    vy_.VisaStatus(QStringLiteral("Inga fler träffar på '") + text +
                   "' i fältet '" + falt + "'.");
    return;
  }
  if (hittad + 1 >= grid.Rader()) {
    vy_.VisaStatus(QStringLiteral("Träff i post ") +
                   QString::number(hittad + 1) +
                   ", som ligger utanför de rader griden visar (" +
                   QString::number(grid.Rader() - 1) + " st).");
    return;
  }
  Fonsterlage& lage = kontroll_.Lage();
  lage.uppdaterar = true;
  grid.VisaCell(hittad + 1, kolumn);
  grid.SattMarkering(grid.Rad(), kolumn, grid.Rad(), kolumn);
  vy_.Listan(Lista::Falt)->setCurrentRow(kolumn - 1);
  vy_.SattText(Ruta::Varde, grid.Text());
  vy_.Rutan(Ruta::Varde)->setEnabled(true);
  lage.uppdaterar = false;
  vy_.VisaStatus(QStringLiteral("Träff i post ") + QString::number(hittad + 1) +
                 ".");
  kontroll_.Info();
}

}  // namespace pyssloarkiv::design
