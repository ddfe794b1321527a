// The grid over the engine: values read on demand, editing in the cell
// with the keys spreadsheets use, ranges to and from the clipboard, and
// sorting and filtering that change only the view.
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

// moc reads the tests too and knows no letters outside ASCII.
#ifndef Q_MOC_RUN
#include "falsk_motor.h"
#include "grid.h"
#include "pyssloarkiv_testing/scripted.h"
#include "tabell_modell.h"
#endif

using namespace pyssloarkiv;
using namespace pyssloarkiv::design;

namespace {

// A fake engine holding table "K" with the field Namn holding `namn`
// and the field Nr holding 1, 2, 3...
struct Miljo {
  ScriptedPlatform tjanster;
  FalskMotor motor{&tjanster};
  Grid grid;
  explicit Miljo(const std::vector<std::string>& namn) {
    FalskMotor::Tabell t{"K", {{"Namn", namn}, {"Nr", {}}}};
    for (std::size_t i = 0; i < namn.size(); ++i) {
      t.falt[1].varden.push_back(std::to_string(i + 1));
    }
    motor.tabeller.push_back(t);
    grid.resize(400, 300);
    grid.show();
    grid.Visa(&motor, "K");
  }
  QStringList Kolumn(int k) const {
    QStringList ut;
    for (int r = 0; r < grid.Rader(); ++r) ut << grid.CellText(r, k);
    return ut;
  }
  QStringList Radnummer() const {
    QStringList ut;
    for (int r = 0; r < grid.Rader(); ++r) {
      ut << grid.Vyn()->model()->headerData(r, Qt::Vertical).toString();
    }
    return ut;
  }
  std::string Varde(int post) {
    return motor.HamtaVarde("K", "Namn", post, false);
  }
};

// The open cell editor of `vy`, once editing has started.
QWidget* Redigerare(QTableView* vy) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return vy->viewport()->findChild<QLineEdit*>();
}

// Types `text` into `w` as a keyboard would, Swedish letters included.
void Skriv(QWidget* w, const QString& text) {
  for (const QChar t : text) {
    QTest::sendKeyEvent(QTest::Click, w,
                        static_cast<Qt::Key>(t.toUpper().unicode()), QString(t),
                        Qt::NoModifier);
  }
}

}  // namespace

class GridTest : public QObject {
  Q_OBJECT

 private slots:
  void SkrivningIStartarRedigeringEnterSparar() {
    Miljo m({"Anna", "Bo", "Cilla"});
    QTableView* vy = m.grid.Vyn();
    m.grid.SattAktuell(0, 0);
    // Typing replaces the cell's value; Enter saves and moves down.
    Skriv(vy, "Å");
    QVERIFY(Redigerare(vy));
    QTest::keyClicks(Redigerare(vy), "sa");
    QTest::keyClick(Redigerare(vy), Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor closes queued
    QCOMPARE(QString::fromStdString(m.Varde(0)), QString("Åsa"));
    QCOMPARE(m.grid.VyRad(), 1);
    QVERIFY(!Redigerare(vy));
    // Esc cancels: the value stays.
    QTest::keyClicks(vy, "M");
    Skriv(Redigerare(vy), "almö");
    QTest::keyClick(Redigerare(vy), Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCOMPARE(m.Varde(1), std::string("Bo"));
    // F2 opens the cell as it is; Tab saves and moves right.
    QTest::keyClick(vy, Qt::Key_F2);
    QTest::keyClick(Redigerare(vy), Qt::Key_End);
    QTest::keyClicks(Redigerare(vy), "rg");
    QTest::keyClick(Redigerare(vy), Qt::Key_Tab);
    QCoreApplication::processEvents();
    QCOMPARE(m.Varde(1), std::string("Borg"));
    QCOMPARE(m.grid.VyKolumn(), 1);
    QCOMPARE(m.grid.VyRad(), 1);
    // No keystroke went anywhere else.
    QCOMPARE(m.Varde(2), std::string("Cilla"));
  }

  void KopieraSomTabbadText() {
    Miljo m({"a\tb", "Bo", "Cilla"});
    m.grid.Markera(0, 0, 1, 1);
    QCOMPARE(m.grid.MarkeradText(), QString("\"a\tb\"\t1\nBo\t2"));
    QTest::keyClick(m.grid.Vyn(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), m.grid.MarkeradText());
    // Read back as a spreadsheet would paste it.
    QCOMPARE(LasTsv(m.grid.MarkeradText()),
             (QList<QStringList>{{"a\tb", "1"}, {"Bo", "2"}}));
  }

  void LasTsvSomKalkylbladGerDen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("block");
    QTest::newRow("enkel") << "a\tb\nc\td\n"
                           << QList<QStringList>{{"a", "b"}, {"c", "d"}};
    QTest::newRow("crlf") << "a\tb\r\nc\td"
                          << QList<QStringList>{{"a", "b"}, {"c", "d"}};
    QTest::newRow("citerad radbrytning")
        << "\"rad 1\nrad 2\"\tx\n"
        << QList<QStringList>{{"rad 1\nrad 2", "x"}};
    QTest::newRow("tomma celler") << "\t\n" << QList<QStringList>{{"", ""}};
    QTest::newRow("citattecken i mitten")
        << "a\"b\tc" << QList<QStringList>{{"a\"b", "c"}};
  }
  void LasTsvSomKalkylbladGerDen() {
    QFETCH(QString, text);
    QFETCH(QList<QStringList>, block);
    QCOMPARE(LasTsv(text), block);
  }

  void DeleteTommerMarkeradeCeller() {
    Miljo m({"Anna", "Bo", "Cilla"});
    m.grid.Markera(0, 0, 1, 0);
    QTest::keyClick(m.grid.Vyn(), Qt::Key_Delete);
    QCOMPARE(m.Varde(0), std::string());
    QCOMPARE(m.Varde(1), std::string());
    QCOMPARE(m.Varde(2), std::string("Cilla"));
  }

  void SorteringMedSvenskOrdningBaraIVyn() {
    Miljo m({"Örjan", "Åsa", "Zlatan", "Ärla", "adam"});
    QTableView* vy = m.grid.Vyn();
    const int x = vy->horizontalHeader()->sectionViewportPosition(0) + 5;
    QTest::mouseClick(vy->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(x, 5));
    QCOMPARE(m.Kolumn(0),
             (QStringList{"adam", "Zlatan", "Åsa", "Ärla", "Örjan"}));
    // The number column keeps the records' own numbers.
    QCOMPARE(m.Radnummer(), (QStringList{"5", "3", "2", "4", "1"}));
    // The engine's order is untouched; an edit changes that record.
    QCOMPARE(m.Varde(0), std::string("Örjan"));
    m.grid.SattAktuell(2, 0);
    QVERIFY(m.grid.SattText("Åke"));
    QCOMPARE(m.Varde(1), std::string("Åke"));
    QCOMPARE(m.grid.CellText(2, 0), QString("Åke"));  // keeps its place
    // A second click sorts the other way.
    QTest::mouseClick(vy->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(x, 5));
    QCOMPARE(m.Kolumn(0),
             (QStringList{"Örjan", "Ärla", "Åke", "Zlatan", "adam"}));
    m.grid.Rensa();
    QCOMPARE(m.Radnummer(), (QStringList{"1", "2", "3", "4", "5"}));
  }

  void FilterVisarBaraTraffar() {
    Miljo m({"Anna", "Bo", "hanna", "Eva"});
    m.grid.SattAktuell(0, 0);
    m.grid.Filtrera("anna");
    QCOMPARE(m.Kolumn(0), (QStringList{"Anna", "hanna"}));
    QCOMPARE(m.Radnummer(), (QStringList{"1", "3"}));
    QCOMPARE(m.grid.Poster(), 4);
    QVERIFY(m.grid.Statustext().contains("2 visas"));
    m.grid.Rensa();
    QCOMPARE(m.grid.Rader(), 4);
    QVERIFY(m.grid.Filterrutan()->text().isEmpty());
  }

  void StorTabellLasesBaraDarDenVisas() {
    ScriptedPlatform tjanster;
    FalskMotor motor(&tjanster);
    motor.LaggTillTabell("Stor", 3, 100000);
    Grid grid;
    grid.resize(400, 300);
    grid.show();
    grid.Visa(&motor, "Stor");
    QCOMPARE(grid.Rader(), 100000);
    grid.SattAktuell(99999, 2);
    QCOMPARE(grid.Text(), QString("99999:2"));
    QCOMPARE(grid.Rad(), 100000);
  }
};

QTEST_MAIN(GridTest)
#include "grid_test.moc"
