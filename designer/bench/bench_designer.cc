// Speed and memory of the designer window, driven offscreen with the real
// engine, each figure beside its goal:
//   1. a loaded table of 1,000,000 records x 10 fields appears in the grid
//      (from the engine holding the table to the first rows painted);
//   2. the same for 16,352 records x 500 fields;
//   3. the grid scrolls to its last row and paints it;
//   4. the lists of a database with 1,000 tables load;
//   5. how much the program grows when the 1M-row table is shown.
// The databases are written through the engine's public interface into
// .pyk files in a temporary folder and opened through the window's engine.
//
// Usage: bench_designer [repetitions]   (default 3; the best time is shown)

#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frm_pysslo_design.h"
#include "grid.h"
#include "pyssloarkiv/pyssloarkiv.h"
#include "pyssloarkiv_testing/scripted.h"
#include "tabell_modell.h"

using namespace pyssloarkiv;
using namespace pyssloarkiv::design;

namespace {

// Writes a database of `tabeller` tables, each with `falt` fields and
// `poster` records whose values read "r:f", through the engine's public
// interface, a slice of records at a time.
std::string SkrivDatabasfil(const QString& mapp, const std::string& namn,
                            int tabeller, int falt, int poster) {
  ScriptedPlatform tjanster;
  auto arkiv = SkapaPyssloArkiv(&tjanster);
  std::vector<std::string> faltnamn;
  for (int f = 0; f < falt; ++f)
    faltnamn.push_back("Falt" + std::to_string(f + 1));
  constexpr int kSkiva = 100000;
  for (int t = 0; t < tabeller; ++t) {
    const std::string tabell =
        tabeller == 1 ? "Tabell" : "Tabell" + std::to_string(t + 1);
    for (int forsta = 0; forsta < poster; forsta += kSkiva) {
      const int sista = std::min(poster, forsta + kSkiva);
      std::vector<std::string> texter;
      texter.reserve(static_cast<std::size_t>(sista - forsta) * falt);
      for (int r = forsta; r < sista; ++r) {
        for (int f = 0; f < falt; ++f) {
          texter.push_back(std::to_string(r) + ":" + std::to_string(f));
        }
      }
      const std::vector<std::string_view> varden(texter.begin(), texter.end());
      arkiv->NyaPoster(tabell, faltnamn, varden, false);
    }
  }
  std::string fil = (mapp + "/").toStdString() + namn;
  arkiv->Skapa(fil, 0, "", pykFilInget, 1, false);
  return fil;
}

struct Bank {
  ScriptedPlatform tjanster;
  QTemporaryDir mapp;
};

// A started, shown window holding the database file `fil`, records not
// yet shown.
std::unique_ptr<FrmPyssloDesign> Fonster(Bank& bank, const std::string& fil) {
  const QString inifil = bank.mapp.path() + "/designer.conf";
  {
    QSettings inst(inifil, QSettings::IniFormat);
    inst.clear();
    inst.setValue("Fonster/VisaPoster", false);
    inst.setValue("Fonster/Startad", true);
  }
  MotorKalla kalla;
  kalla.tjanster = &bank.tjanster;
  kalla.skapa = [](PlatformServices* t) { return SkapaPyssloArkiv(t); };
  kalla.installningsfil = inifil;
  auto f =
      std::make_unique<FrmPyssloDesign>(kalla, bank.mapp.path() + "/Design");
  f->Starta(QString::fromStdString(fil));
  f->resize(1000, 700);
  f->show();
  QCoreApplication::processEvents();
  return f;
}

double Millisekunder(const std::function<void()>& gor) {
  QElapsedTimer klocka;
  klocka.start();
  gor();
  return klocka.nsecsElapsed() / 1e6;
}

// Resident memory of this process in MB.
double MinneMB() {
  std::FILE* fil = std::fopen("/proc/self/statm", "r");
  if (!fil) return -1;
  long sidor = 0, bosatta = 0;
  const int lasta = std::fscanf(fil, "%ld %ld", &sidor, &bosatta);
  std::fclose(fil);
  if (lasta != 2) return -1;
  return bosatta * (sysconf(_SC_PAGESIZE) / 1048576.0);
}

// Shows the window's table in the grid and paints the first rows.
void VisaOchMala(FrmPyssloDesign& f) {
  f.Valet(Val::VisaPoster)->setChecked(true);
  f.FyllGrid(QStringLiteral("Tabell"));
  f.Tabelldata()->Vyn()->viewport()->repaint();
}

// Best of `n` runs of showing the grid of the window's table.
double VisaGrid(Bank& bank, const std::string& fil, int n) {
  double bast = 1e18;
  auto f = Fonster(bank, fil);
  for (int i = 0; i < n; ++i) {
    f->Tabelldata()->Tom();
    f->Tabelldata()->hide();
    bast = std::min(bast, Millisekunder([&] { VisaOchMala(*f); }));
    if (!f->Tabelldata()->Synlig()) std::printf("  (grid not shown!)\n");
  }
  return bast;
}

// Best of `n` scrolls from the first rows to the last, painted.
double RullaTillSlutet(Bank& bank, const std::string& fil, int n) {
  double bast = 1e18;
  auto f = Fonster(bank, fil);
  VisaOchMala(*f);
  QTableView* vy = f->Tabelldata()->Vyn();
  for (int i = 0; i < n; ++i) {
    vy->scrollToTop();
    vy->viewport()->repaint();
    if (i == 0 && !vy->isVisible()) std::printf("  (grid not visible!)\n");
    bast = std::min(bast, Millisekunder([&] {
                      vy->scrollToBottom();
                      vy->viewport()->repaint();
                    }));
  }
  if (f->Tabelldata()->Vyn()->rowAt(0) < 999000) {
    std::printf("  (not at the end: row %d at the top)\n", vy->rowAt(0));
  }
  return bast;
}

// Best of `n` sorts (by one field, with Swedish collation) and filters
// ("contains") of the window's table.
std::pair<double, double> SorteraOchFiltrera(Bank& bank, const std::string& fil,
                                             int n) {
  double sort = 1e18, filter = 1e18;
  auto f = Fonster(bank, fil);
  VisaOchMala(*f);
  Grid& grid = *f->Tabelldata();
  for (int i = 0; i < n; ++i) {
    grid.Rensa();
    sort = std::min(sort, Millisekunder([&] {
                      grid.Modell()->sort(1, Qt::DescendingOrder);
                      grid.Vyn()->viewport()->repaint();
                    }));
    grid.Rensa();
    filter = std::min(filter, Millisekunder([&] {
                        grid.Filtrera(QStringLiteral("99"));
                        grid.Vyn()->viewport()->repaint();
                      }));
  }
  return {sort, filter};
}

double LaddaListor(Bank& bank, const std::string& fil, int n) {
  double bast = 1e18;
  auto f = Fonster(bank, fil);
  for (int i = 0; i < n; ++i) {
    QString tabell;
    bast = std::min(bast, Millisekunder([&] { f->Ladda(tabell); }));
  }
  return bast;
}

// Growth of the program from the engine holding the table to the grid
// showing it, scrolled through once.
double Tillvaxt(Bank& bank, const std::string& fil) {
  auto f = Fonster(bank, fil);
  const double fore = MinneMB();
  VisaOchMala(*f);
  QTableView* vy = f->Tabelldata()->Vyn();
  vy->scrollToBottom();
  vy->viewport()->repaint();
  vy->scrollToTop();
  vy->viewport()->repaint();
  return MinneMB() - fore;
}

void Rad(const char* vad, double varde, const char* enhet, double mal) {
  std::printf("%-48s %9.1f %s  (goal < %.0f %s) %s\n", vad, varde, enhet, mal,
              enhet, varde >= 0 && varde < mal ? "ok" : "miss");
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  qputenv("PATH", "/nonexistent");  // no cache refreshers for XDG files
  QApplication app(argc, argv);
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  Bank bank;
  qputenv("XDG_DATA_HOME", (bank.mapp.path() + "/xdg").toUtf8());

  std::printf(
      "bench_designer: the designer window offscreen, real engine, "
      "best of %d (peer: the same window before this grid: 16,352 x 500 "
      "in 470-600 ms, 1,000 x 10 in 17.6-28.9 ms)\n",
      n);
  const std::string miljon =
      SkrivDatabasfil(bank.mapp.path(), "miljon.pyk", 1, 10, 1000000);
  const std::string bred =
      SkrivDatabasfil(bank.mapp.path(), "bred.pyk", 1, 500, 16352);
  const std::string manga =
      SkrivDatabasfil(bank.mapp.path(), "manga.pyk", 1000, 5, 3);

  Rad("grid: 1,000,000 records x 10 fields shown", VisaGrid(bank, miljon, n),
      "ms", 100);
  Rad("grid: 16,352 records x 500 fields shown", VisaGrid(bank, bred, n), "ms",
      50);
  Rad("grid: scroll to the end of 1,000,000 records",
      RullaTillSlutet(bank, miljon, n), "ms", 16);
  const auto [sort, filter] = SorteraOchFiltrera(bank, miljon, n);
  Rad("sort 1,000,000 records by a field", sort, "ms", 1000);
  Rad("filter 1,000,000 records (contains)", filter, "ms", 1000);
  Rad("lists of a database with 1,000 tables load", LaddaListor(bank, manga, n),
      "ms", 10);
  Rad("growth after showing 1,000,000 x 10", Tillvaxt(bank, miljon), "MB",
      20.01);
  return 0;
}
