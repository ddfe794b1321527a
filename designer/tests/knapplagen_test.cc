// The button refresh: enabled states and tooltips for representative
// window states.
#include "knapplagen.h"

#include <QTest>

using pyssloarkiv::design::BeraknaKnapplagen;
using pyssloarkiv::design::KnappIndata;
using pyssloarkiv::design::Knapplagen;

namespace {

// Kunder (fields Namn, Ort) selected, grid shown on row 3.
KnappIndata Kunder() {
  KnappIndata in;
  in.T = "Kunder";
  in.F = "Namn";
  in.N1 = "Kunder";
  in.N2 = "Namn";
  in.V = "Eva";
  in.C = "Eva";
  in.G = true;
  in.r = 3;
  in.har_tabeller = true;
  in.har_falt = true;
  return in;
}

// Enabled states of cmd(2) to cmd(12) as a text of 0 and 1, then txt(2)
// and txt(3).
QString AktivaText(const Knapplagen& l) {
  QString s;
  for (int n = 2; n <= 12; ++n) s += l.cmd[n].aktiv ? '1' : '0';
  return s + ' ' + (l.txt2_aktiv ? '1' : '0') + (l.txt3_aktiv ? '1' : '0');
}

}  // namespace

class KnapplagenTest : public QObject {
  Q_OBJECT

 private slots:
  void Aktiva_data() {
    QTest::addColumn<int>("fall");
    QTest::addColumn<QString>("vantat");
    //                        cmd 2..12     txt2 txt3
    QTest::newRow("vald tabell och cell") << 0 << "00100101011 11";
    QTest::newRow("nytt tabellnamn") << 1 << "01110101011 11";
    QTest::newRow("tomt tabellnamn") << 2 << "00100101011 11";
    QTest::newRow("tom databas") << 3 << "00000000000 00";
    QTest::newRow("ny tabell i tom databas") << 4 << "00010000000 00";
    QTest::newRow("nytt faltnamn") << 5 << "00101111011 11";
    QTest::newRow("nytt varde") << 6 << "00100101111 11";
    QTest::newRow("grid dold") << 7 << "00100101000 10";
    QTest::newRow("osparat") << 8 << "10100101011 11";
    QTest::newRow("andrade val") << 9 << "10100101011 11";
    QTest::newRow("faltnamn utan valt falt") << 10 << "00101000000 10";
  }
  void Aktiva() {
    QFETCH(int, fall);
    QFETCH(QString, vantat);
    KnappIndata in = Kunder();
    switch (fall) {
      case 1:
        in.N1 = "Order";
        break;
      case 2:
        in.N1 = "";
        break;
      case 3:
        in = KnappIndata();
        break;
      case 4:
        in = KnappIndata();
        in.N1 = "Order";
        break;
      case 5:
        in.N2 = "Ort2";
        break;
      case 6:
        in.V = "Olle";
        break;
      case 7:
        in.G = false;
        break;
      case 8:
        in.sparad = false;
        break;
      case 9:
        in.andrade_val = true;
        break;
      case 10:
        in.G = false;
        in.F = "";
        in.har_falt = false;
        in.N2 = "Ort";
        break;
    }
    QCOMPARE(AktivaText(BeraknaKnapplagen(in)), vantat);
  }

  void Tips() {
    KnappIndata in = Kunder();
    in.N1 = "Order";
    in.N2 = "Ort";
    in.V = "Olle";
    const Knapplagen l = BeraknaKnapplagen(in);
    QCOMPARE(*l.cmd[5].tips,
             QString("Lägg till en ny tabell med namnet 'Order'"));
    QCOMPARE(*l.cmd[3].tips,
             QString("Byt namn på tabellen, från 'Kunder' till 'Order'"));
    QCOMPARE(*l.cmd[4].tips, QString("Radera tabellen 'Kunder'"));
    QCOMPARE(*l.cmd[6].tips, QString("Lägg till en nytt fält med namnet 'Ort' "
                                     "till tabellen 'Kunder'"));
    QCOMPARE(*l.cmd[8].tips,
             QString("Byt namn på fätet, från 'Namn' till 'Ort'"));
    QCOMPARE(*l.cmd[7].tips,
             QString("Radera fältet 'Namn' från tabellen 'Kunder'"));
    QCOMPARE(*l.cmd[9].tips,
             QString("Lägg till en ny post till tabellen 'Kunder' "
                     "med värdet 'Olle' till fältet 'Namn'"));
    QCOMPARE(*l.cmd[10].tips,
             QString("Ändra värde i fätet 'Namn' rad '3', från "
                     "'Eva', till 'Olle'"));
    QCOMPARE(*l.cmd[11].tips,
             QString("Radera post på rad '3' från tabellen 'Kunder'"));
    QVERIFY(!l.cmd[12].tips && !l.cmd[2].tips);
    in.V = "";
    QCOMPARE(*BeraknaKnapplagen(in).cmd[9].tips,
             QString("Lägg till en ny post till tabellen 'Kunder'"));
  }
};

QTEST_MAIN(KnapplagenTest)
#include "knapplagen_test.moc"
