// The grid: size, fixed row and column, current cell, texts, scrolling
// limits, selection text and the errors 30009 and 30010.
#include "grid.h"

#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <functional>

using pyssloarkiv::design::Grid;
using pyssloarkiv::design::GridFel;

namespace {

// The error number `f` raises, or 0.
int FelNummer(const std::function<void()>& f) {
  try {
    f();
  } catch (const GridFel& fel) {
    return fel.Nummer();
  }
  return 0;
}

// A grid of `rader` x `kolumner` with a fixed row and column, whose cell
// (r, c) reads "r,c".
void Fyll(Grid& grid, int rader, int kolumner) {
  grid.SattRader(rader);
  grid.SattKolumner(kolumner);
  grid.SattFastaRader(1);
  grid.SattFastaKolumner(1);
  for (int c = 0; c < kolumner; ++c) {
    std::vector<std::string> texter;
    for (int r = 0; r < rader; ++r) {
      texter.push_back(std::to_string(r) + "," + std::to_string(c));
    }
    grid.FyllKolumn(c, texter);
  }
}

}  // namespace

class GridTest : public QObject {
  Q_OBJECT

 private slots:
  void CellerOchFastaDelar() {
    Grid grid;
    Fyll(grid, 4, 3);
    QCOMPARE(grid.Rader(), 4);
    QCOMPARE(grid.Kolumner(), 3);
    auto* vy = grid.findChild<QTableView*>();
    QCOMPARE(vy->model()->rowCount(), 3);
    QCOMPARE(vy->model()->columnCount(), 2);
    // The fixed row and column are the view's headers.
    QCOMPARE(vy->model()->headerData(1, Qt::Horizontal).toString(),
             QString("0,2"));
    QCOMPARE(vy->model()->headerData(0, Qt::Vertical).toString(),
             QString("1,0"));
    QCOMPARE(vy->model()->index(2, 1).data().toString(), QString("3,2"));
    grid.SattRad(0);
    grid.SattKolumn(2);
    QCOMPARE(grid.Text(), QString("0,2"));
    grid.SattText("namn");
    QCOMPARE(vy->model()->headerData(1, Qt::Horizontal).toString(),
             QString("namn"));
    grid.SattRad(3);
    grid.SattText("ändrad");
    QCOMPARE(grid.CellText(3, 2), QString("ändrad"));
  }

  void KrympningTarBortTexter() {
    Grid grid;
    Fyll(grid, 4, 3);
    grid.SattRader(2);
    grid.SattKolumner(2);
    grid.SattRader(4);
    grid.SattKolumner(3);
    QCOMPARE(grid.CellText(1, 1), QString("1,1"));
    QCOMPARE(grid.CellText(3, 1), QString());
    QCOMPARE(grid.CellText(1, 2), QString());
  }

  void FelForRaderOchKolumnerUtanforGriden() {
    Grid grid;
    Fyll(grid, 4, 3);
    QCOMPARE(FelNummer([&] { grid.SattRad(4); }), 30009);
    QCOMPARE(FelNummer([&] { grid.SattRad(-1); }), 30009);
    QCOMPARE(FelNummer([&] { grid.SattKolumn(3); }), 30010);
    QCOMPARE(FelNummer([&] { grid.SattForstaSynligaRad(0); }), 30009);
    QCOMPARE(FelNummer([&] { grid.SattForstaSynligaRad(4); }), 30009);
    QCOMPARE(FelNummer([&] { grid.SattForstaSynligaKolumn(0); }), 30010);
    QCOMPARE(FelNummer([&] { grid.SattMarkering(1, 1, 9, 1); }), 30009);
    QCOMPARE(FelNummer([&] { grid.FyllKolumn(7, {}); }), 30010);
    QCOMPARE(FelNummer([&] { grid.SattFastaRader(2); }), 30009);
    QCOMPARE(FelNummer([&] { grid.SattRader(0); }), 30009);
    QCOMPARE(FelNummer([&] { grid.SattForstaSynligaRad(1); }), 0);
  }

  void ForstaSynligaRadenGarInteForbiSlutet() {
    Grid grid;
    grid.resize(200, 100);
    Fyll(grid, 1000, 3);
    // Only the last rows that still fill the view can be the top row.
    QCOMPARE(FelNummer([&] { grid.SattForstaSynligaRad(999); }), 30009);
    int forsta_godkanda = -1;
    for (int n = 1000; n >= 1; --n) {
      if (FelNummer([&] { grid.SattForstaSynligaRad(n); }) == 0) {
        forsta_godkanda = n;
        break;
      }
    }
    QVERIFY(forsta_godkanda > 900 && forsta_godkanda < 999);
  }

  void MarkeratTextTabbarOchRadbrytningar() {
    Grid grid;
    Fyll(grid, 4, 3);
    grid.SattMarkering(1, 1, 2, 2);
    QCOMPARE(grid.MarkeradText(), QString("1,1\t1,2\n2,1\t2,2"));
    grid.SattRad(3);
    grid.SattKolumn(1);
    QCOMPARE(grid.MarkeradText(), QString("3,1"));
  }

  void CellvalKommerBaraFranAnvandaren() {
    Grid grid;
    grid.resize(300, 200);
    Fyll(grid, 4, 3);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy val(&grid, &Grid::CellVald);
    grid.SattRad(2);
    grid.SattKolumn(2);
    QCOMPARE(val.count(), 0);
    auto* vy = grid.findChild<QTableView*>();
    const QRect cell = vy->visualRect(vy->model()->index(0, 0));
    QTest::mouseClick(vy->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(val.count(), 1);
    QCOMPARE(grid.Rad(), 1);
    QCOMPARE(grid.Kolumn(), 1);
    QCOMPARE(grid.Text(), QString("1,1"));
  }
};

QTEST_MAIN(GridTest)
#include "grid_test.moc"
