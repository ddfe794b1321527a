// Speed of the designer window, driven offscreen with the real engine:
//   1. a table of 16,352 records x 500 fields appears in the grid;
//   2. a table of 1,000 records x 10 fields appears in the grid;
//   3. the cancel button stops a running grid fill;
//   4. the lists of a database with 1,000 tables load.
// The databases are written straight from the engine's record into .pyk
// files in a temporary folder and opened through the window's engine.
//
// Usage: bench_designer [repetitions]   (default 3; the best time is shown)

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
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

using namespace pyssloarkiv;
using namespace pyssloarkiv::design;

namespace {

// Writes a database of `tabeller` tables, each with `falt` fields and
// `poster` records whose values read "r:f", through the engine's public
// interface.
std::string SkrivDatabasfil(const QString& mapp, const std::string& namn,
                            int tabeller, int falt, int poster) {
  ScriptedPlatform tjanster;
  auto arkiv = SkapaPyssloArkiv(&tjanster);
  std::vector<std::string> faltnamn;
  for (int f = 0; f < falt; ++f)
    faltnamn.push_back("Falt" + std::to_string(f + 1));
  std::vector<std::string> texter;
  texter.reserve(static_cast<std::size_t>(poster) * falt);
  for (int r = 0; r < poster; ++r) {
    for (int f = 0; f < falt; ++f) {
      texter.push_back(std::to_string(r) + ":" + std::to_string(f));
    }
  }
  const std::vector<std::string_view> varden(texter.begin(), texter.end());
  for (int t = 0; t < tabeller; ++t) {
    const std::string tabell =
        tabeller == 1 ? "Tabell" : "Tabell" + std::to_string(t + 1);
    arkiv->NyaPoster(tabell, faltnamn, varden, false);
  }
  std::string fil = (mapp + "/").toStdString() + namn;
  arkiv->Skapa(fil, 0, "", pykFilInget, 1, false);
  return fil;
}

struct Bank {
  ScriptedPlatform tjanster;
  QTemporaryDir mapp;
};

// A started window holding the database file `fil`, grid not yet shown.
std::unique_ptr<FrmPyssloDesign> Fonster(Bank& bank, const std::string& fil) {
  MotorKalla kalla;
  kalla.tjanster = &bank.tjanster;
  kalla.skapa = [](PlatformServices* t) { return SkapaPyssloArkiv(t); };
  auto f =
      std::make_unique<FrmPyssloDesign>(kalla, bank.mapp.path() + "/Design");
  f->Starta(QString::fromStdString(fil));
  return f;
}

double Millisekunder(const std::function<void()>& gor) {
  QElapsedTimer klocka;
  klocka.start();
  gor();
  return klocka.nsecsElapsed() / 1e6;
}

// Best of `n` runs of showing the grid of the window's table.
double VisaGrid(Bank& bank, const std::string& fil, int n) {
  double bast = 1e18;
  for (int i = 0; i < n; ++i) {
    auto f = Fonster(bank, fil);
    bast = std::min(bast,
                    Millisekunder([&] { f->Valet(Val::VisaPoster)->click(); }));
    if (!f->Tabelldata()->Synlig()) std::printf("  (grid not shown!)\n");
  }
  return bast;
}

// Time from pressing cancel, once the fill loop runs, until the fill ends.
double Avbryt(Bank& bank, const std::string& fil) {
  auto f = Fonster(bank, fil);
  QElapsedTimer tryckt;
  QTimer vakt;
  vakt.setInterval(1);
  QObject::connect(&vakt, &QTimer::timeout, [&] {
    if (!tryckt.isValid() &&
        f->Etiketten(Etikett::Status)
            ->text()
            .startsWith(QStringLiteral("Vänta...Fyller grid"))) {
      tryckt.start();
      f->Knappen(Knapp::Avbryt)->click();
    }
  });
  vakt.start();
  f->Valet(Val::VisaPoster)->click();
  vakt.stop();
  if (!tryckt.isValid()) return -1;
  const double ms = tryckt.nsecsElapsed() / 1e6;
  if (f->Tabelldata()->Synlig())
    std::printf("  (grid shown: not cancelled!)\n");
  return ms;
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

void Rad(const char* vad, double ms, double mal_ms) {
  std::printf("%-52s %9.1f ms   (target < %.0f ms) %s\n", vad, ms, mal_ms,
              ms >= 0 && ms < mal_ms ? "ok" : "MISSED");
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
      "best of %d\n",
      n);
  const std::string stor =
      SkrivDatabasfil(bank.mapp.path(), "stor.pyk", 1, 500, 16352);
  const std::string liten =
      SkrivDatabasfil(bank.mapp.path(), "liten.pyk", 1, 10, 1000);
  const std::string manga =
      SkrivDatabasfil(bank.mapp.path(), "manga.pyk", 1000, 5, 3);

  Rad("grid: 16,352 records x 500 fields appear", VisaGrid(bank, stor, n),
      1000);
  Rad("grid: 1,000 records x 10 fields appear", VisaGrid(bank, liten, n), 50);
  double avbryt = 1e18;
  for (int i = 0; i < n; ++i) avbryt = std::min(avbryt, Avbryt(bank, stor));
  Rad("cancel during the 16,352 x 500 fill stops it", avbryt, 200);
  Rad("lists of a database with 1,000 tables load", LaddaListor(bank, manga, n),
      20);
  return 0;
}
