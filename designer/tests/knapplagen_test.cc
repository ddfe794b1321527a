// The button refresh: enabled states and tooltips for representative
// window states, as a table of cases by button name.
#include "knapplagen.h"

#include <QTest>
#include <functional>
#include <set>

using namespace pyssloarkiv::design;

namespace {

// Kunder (fields Namn, Ort) selected, grid shown on row 3.
KnappIndata Kunder() {
  // Fields not set here keep KnappIndata's defaults. The "osparat" and "andrade val" cases show
  // that those defaults leave saving disabled.
  KnappIndata in;
  in.vald_tabell = "Kunder";
  in.valt_falt = "Namn";
  in.tabellnamn = "Kunder";
  in.faltnamn = "Namn";
  // varde equals cellvarde, so SparaVarde stays disabled until varde differs ("nytt varde").
  in.varde = "Eva";
  in.cellvarde = "Eva";
  in.grid_synlig = true;
  // This row number is the "rad '3'" that appears in the record tooltips.
  in.grid_rad = 3;
  in.har_tabeller = true;
  in.har_falt = true;
  return in;
}

using K = Knapp;

// One case: a change applied to Kunder(), the set of buttons expected to be enabled, and whether
// the field-name and value boxes are enabled.
struct Fall {
  const char* namn;
  std::function<void(KnappIndata&)> andra;
  std::set<Knapp> aktiva;  // of the buttons the refresh sets
  bool faltnamn_aktiv;
  bool varde_aktiv;
};

// What is enabled with Kunder selected and nothing typed.
const std::set<Knapp> kVald{K::RaderaTabell, K::RaderaFalt, K::NyPost,
                            K::RaderaPost, K::KopieraMarkering};

// s is taken by value, so kVald itself is never changed.
std::set<Knapp> Plus(std::set<Knapp> s, std::initializer_list<Knapp> fler) {
  s.insert(fler);
  return s;
}

// Typing the selected table's name, or nothing, enables no table command. A hidden grid disables
// RaderaPost, KopieraMarkering and the value box.
const Fall kFall[] = {
    {"vald tabell och cell", [](KnappIndata&) {}, kVald, true, true},
    {"nytt tabellnamn", [](KnappIndata& in) { in.tabellnamn = "Order"; },
     Plus(kVald, {K::NyTabell, K::BytTabellnamn}), true, true},
    {"tomt tabellnamn", [](KnappIndata& in) { in.tabellnamn = ""; }, kVald,
     true, true},
    {"tom databas",
     [](KnappIndata& in) { in = KnappIndata(); },
     {},
     false,
     false},
    {"ny tabell i tom databas",
     [](KnappIndata& in) {
       in = KnappIndata();
       // In an empty database, a typed table name still enables NyTabell alone.
       in.tabellnamn = "Order";
     },
     {K::NyTabell},
     false,
     false},
    {"nytt faltnamn", [](KnappIndata& in) { in.faltnamn = "Ort2"; },
     Plus(kVald, {K::NyttFalt, K::BytFaltnamn}), true, true},
    {"nytt varde", [](KnappIndata& in) { in.varde = "Olle"; },
     Plus(kVald, {K::SparaVarde}), true, true},
    {"grid dold",
     [](KnappIndata& in) { in.grid_synlig = false; },
     {K::RaderaTabell, K::RaderaFalt, K::NyPost},
     true,
     false},
    {"osparat", [](KnappIndata& in) { in.sparad = false; },
     Plus(kVald, {K::SparaDatabas}), true, true},
    {"andrade val", [](KnappIndata& in) { in.andrade_val = true; },
     Plus(kVald, {K::SparaDatabas}), true, true},
    {"faltnamn utan valt falt",
     [](KnappIndata& in) {
       // With no field selected, a typed field name enables only NyttFalt, since nothing exists to
       // rename or delete.
       in.grid_synlig = false;
       in.valt_falt = "";
       in.har_falt = false;
       in.faltnamn = "Ort";
     },
     {K::RaderaTabell, K::NyttFalt},
     true,
     false},
};

}  // namespace

class KnapplagenTest : public QObject {
  Q_OBJECT

 private slots:
  // Rows carry only an index into kFall, because the case holds a std::function that QTest cannot
  // store.
  void Aktiva_data() {
    QTest::addColumn<int>("fall");
    for (int i = 0; i < int(std::size(kFall)); ++i) {
      QTest::newRow(kFall[i].namn) << i;
    }
  }
  void Aktiva() {
    QFETCH(int, fall);
    const Fall& f = kFall[fall];
    KnappIndata in = Kunder();
    // The change is applied to a fresh copy of Kunder() in every case.
    f.andra(in);
    const Knapplagen lage = BeraknaKnapplagen(in);
    // Only the buttons in kUppdateradeKnappar are compared. Every one of them must be enabled
    // exactly when it is in aktiva.
    for (Knapp k : kUppdateradeKnappar) {
      QVERIFY2(lage[k].aktiv == (f.aktiva.count(k) > 0),
               qPrintable(QString("knapp %1").arg(Nr(k))));
    }
    QCOMPARE(lage.faltnamn_aktiv, f.faltnamn_aktiv);
    QCOMPARE(lage.varde_aktiv, f.varde_aktiv);
  }

  // All texts are built from Kunder with the boxes set to Order, Ort and Olle, so each tooltip
  // shows the old and the new value.
  void Tips() {
    KnappIndata in = Kunder();
    in.tabellnamn = "Order";
    in.faltnamn = "Ort";
    in.varde = "Olle";
    const Knapplagen l = BeraknaKnapplagen(in);
    QCOMPARE(*l[K::NyTabell].tips,
             QString("Lägg till en ny tabell med namnet 'Order'"));
    QCOMPARE(*l[K::BytTabellnamn].tips,
             QString("Byt namn på tabellen, från 'Kunder' till 'Order'"));
    QCOMPARE(*l[K::RaderaTabell].tips, QString("Radera tabellen 'Kunder'"));
    QCOMPARE(*l[K::NyttFalt].tips,
             QString("Lägg till en nytt fält med namnet 'Ort' "
                     "till tabellen 'Kunder'"));
    QCOMPARE(*l[K::BytFaltnamn].tips,
             QString("Byt namn på fätet, från 'Namn' till 'Ort'"));
    QCOMPARE(*l[K::RaderaFalt].tips,
             QString("Radera fältet 'Namn' från tabellen 'Kunder'"));
    QCOMPARE(*l[K::NyPost].tips,
             QString("Lägg till en ny post till tabellen 'Kunder' "
                     "med värdet 'Olle' till fältet 'Namn'"));
    QCOMPARE(*l[K::SparaVarde].tips,
             QString("Ändra värde i fätet 'Namn' rad '3', från "
                     "'Eva', till 'Olle'"));
    QCOMPARE(*l[K::RaderaPost].tips,
             QString("Radera post på rad '3' från tabellen 'Kunder'"));
    // Copying and saving have no tooltip: the optional is empty.
    QVERIFY(!l[K::KopieraMarkering].tips && !l[K::SparaDatabas].tips);
    // With an empty value, the NyPost tooltip drops the part naming the value and the field.
    in.varde = "";
    QCOMPARE(*BeraknaKnapplagen(in)[K::NyPost].tips,
             QString("Lägg till en ny post till tabellen 'Kunder'"));
  }
};

QTEST_MAIN(KnapplagenTest)
#include "knapplagen_test.moc"
