// The lists and the grid: loading, captions, selection by position, grid
// content of any size, and the cell pick.
#include <QClipboard>
#include <QGuiApplication>
#include <QTableView>
#include <QTest>

#include "provmiljo.h"

using namespace pyssloarkiv;
using namespace pyssloarkiv::design;

// Lets Knapp be a QTest data column.
Q_DECLARE_METATYPE(pyssloarkiv::design::Knapp)

namespace {

// A view row as the user sees it: the number column, then the values.
QStringList Rad(const Grid* g, int r) {
  // The vertical header gives the 1-based row number the user sees, so row 0 reads "1" followed by
  // its cell texts.
  const QAbstractItemModel* m = g->Vyn()->model();
  QStringList ut{m->headerData(r, Qt::Vertical).toString()};
  for (int c = 0; c < g->Kolumner(); ++c) ut << g->CellText(r, c);
  return ut;
}

// Column captions from the horizontal header, e.g. "F1", "F2" for a two-field table.
QStringList Rubriker(const Grid* g) {
  QStringList ut;
  for (int c = 0; c < g->Kolumner(); ++c) {
    ut << g->Vyn()->model()->headerData(c, Qt::Horizontal).toString();
  }
  return ut;
}

}  // namespace

class ListorTest : public QObject {
  Q_OBJECT

 private slots:
  // With no tables, the titles carry no counts, no table is current (row -1) and the grid stays
  // hidden.
  void TomDatabas() {
    Provmiljo miljo;
    auto f = miljo.Starta();
    QCOMPARE(f->Ramen(Ram::Tabeller)->title(), QString("Tabeller"));
    QCOMPARE(f->Ramen(Ram::Falt)->title(), QString("Fält"));
    QCOMPARE(f->Ramen(Ram::Poster)->title(), QString("Poster"));
    QCOMPARE(f->Listan(Lista::Tabeller)->count(), 0);
    QVERIFY(!f->Tabelldata()->Synlig());
    QCOMPARE(f->Listan(Lista::Tabeller)->currentRow(), -1);
  }

  void GridMedTrePosterOchTvaFalt() {
    Provmiljo miljo;
    // LaggTillTabell takes a name, a field count and a record count; as the checks below show, its
    // fields are named F1, F2, … and each cell reads "row:column", 0-based, e.g. "2:1".
    miljo.forbered = [](FalskMotor& m) { m.LaggTillTabell("Kunder", 2, 3); };
    auto f = miljo.Starta();
    const int kort = f->height();
    // VisaPoster toggles the grid: the first click makes the window taller, the second brings it
    // back to its first height.
    f->Valet(Val::VisaPoster)->click();
    QVERIFY(f->height() > kort);  // the tall window
    const Grid* g = f->Tabelldata();
    QVERIFY(g->Synlig());
    QCOMPARE(g->Rader(), 3);
    QCOMPARE(g->Kolumner(), 2);
    QCOMPARE(Rubriker(g), (QStringList{"F1", "F2"}));
    QCOMPARE(Rad(g, 0), (QStringList{"1", "0:0", "0:1"}));
    QCOMPARE(Rad(g, 2), (QStringList{"3", "2:0", "2:1"}));
    // Opened at the first rows, the first cell current.
    QCOMPARE(g->ForstaSynligaRad(), 0);
    // Rad() and Kolumn() are 1-based while CellText and ForstaSynligaRad are 0-based, so the first
    // cell gives Rad 1 and Kolumn 1.
    QCOMPARE(g->Rad(), 1);
    QCOMPARE(f->Ramen(Ram::Tabeller)->title(), QString("Tabeller,  (1 st)"));
    QCOMPARE(f->Ramen(Ram::Falt)->title(),
             QString("Fält i tabellen Kunder,  (2 st)"));
    QCOMPARE(f->Ramen(Ram::Poster)->title(),
             QString("Poster i tabellen Kunder,  (3 st)"));
    // The field list's selection puts the current cell on its column.
    QCOMPARE(f->Listan(Lista::Falt)->currentRow(), 0);
    QCOMPARE(g->Kolumn(), 1);
    QCOMPARE(f->Text(Ruta::Varde), g->Text());
    QVERIFY(f->Knappen(Knapp::Avbryt)->isHidden());
    f->Valet(Val::VisaPoster)->click();
    QCOMPARE(f->height(), kort);
  }

  void TabellUtanPosterVisarIngenGrid() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) {
      m.LaggTillTabell("Tom", 2, 0);
      m.LaggTillTabell("Utan falt", 0, 0);
    };
    auto f = miljo.Starta();
    f->Valet(Val::VisaPoster)->click();
    // A table with no records shows no grid even with VisaPoster on, and the value box is
    // disabled.
    QVERIFY(!f->Tabelldata()->Synlig());
    QVERIFY(!f->Rutan(Ruta::Varde)->isEnabled());
    f->Listan(Lista::Tabeller)->setCurrentRow(1);
    // Switching to a table with neither fields nor records keeps the grid hidden and leaves the
    // value box empty.
    QVERIFY(!f->Tabelldata()->Synlig());
    QCOMPARE(f->Text(Ruta::Varde), QString());
  }

  // Every record and every field is shown, whatever the table's size,
  // and no message is given.
  void StoraTabellerVisasHela_data() {
    QTest::addColumn<int>("falt");
    QTest::addColumn<int>("poster");
    // 502 fields and 20000 records check that neither dimension is cut short.
    QTest::newRow("502 falt") << 502 << 2;
    QTest::newRow("20000 poster") << 2 << 20000;
  }
  void StoraTabellerVisasHela() {
    QFETCH(int, falt);
    QFETCH(int, poster);
    Provmiljo miljo;
    miljo.forbered = [=](FalskMotor& m) {
      m.LaggTillTabell("Stor", falt, poster);
    };
    auto f = miljo.Starta();
    f->Valet(Val::VisaPoster)->click();
    Grid* g = f->Tabelldata();
    QCOMPARE(g->Kolumner(), falt);
    QCOMPARE(g->Rader(), poster);
    QCOMPARE(miljo.tjanster.messages.size(), std::size_t{0});
    // The last cell of a 20000-record table reads "19999:1", confirming the grid holds every row.
    QCOMPARE(g->CellText(poster - 1, falt - 1),
             QString("%1:%2").arg(poster - 1).arg(falt - 1));
    QCOMPARE(Rubriker(g).last(), QString("F%1").arg(falt));
    // The last cell can be edited.
    g->SattAktuell(poster - 1, falt - 1);
    QVERIFY(g->SattText("sist"));
    // The edit is written to the engine: the 0-based column falt - 1 maps to field "F" + falt, so
    // column 501 of 502 fields is F502.
    QCOMPARE(miljo.senaste->HamtaVarde("Stor", "F" + std::to_string(falt),
                                       poster - 1, false),
             std::string("sist"));
  }

  void CellvalOchFaltlistanFoljerVarandra() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) { m.LaggTillTabell("Kunder", 3, 4); };
    auto f = miljo.Starta();
    // Showing the window gives the view real geometry, so visualRect yields a point the mouse
    // click can hit.
    f->resize(f->size());
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    f->Valet(Val::VisaPoster)->click();
    Grid* g = f->Tabelldata();
    auto* vy = g->findChild<QTableView*>();
    vy->scrollToTop();
    // Picking a cell selects its field and shows its value.
    const QRect cell = vy->visualRect(vy->model()->index(1, 2));
    QTest::mouseClick(vy->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(g->Rad(), 2);
    QCOMPARE(g->Kolumn(), 3);
    QCOMPARE(f->Listan(Lista::Falt)->currentRow(), 2);
    QCOMPARE(f->Text(Ruta::Varde), QString("1:2"));
    QVERIFY(f->Rutan(Ruta::Varde)->isEnabled());
    // Picking a field moves the current cell to its column.
    f->Listan(Lista::Falt)->setCurrentRow(0);
    QCOMPARE(g->Kolumn(), 1);
    QCOMPARE(g->Rad(), 2);
    QCOMPARE(f->Text(Ruta::Faltnamn), QString("F1"));
    QCOMPARE(f->Text(Ruta::Varde), QString("1:0"));
  }

  // Where the grid's view is after a reload, for what the user did.
  void GridenFoljerAnvandaren_data() {
    QTest::addColumn<Knapp>("kommando");  // Uppdatera: only show the grid
    QTest::addColumn<int>("topp");        // -1: the last rows in view
    QTest::addColumn<int>("rad");         // -1: the last row
    // The first filling opens at top 0, row 1; a new record scrolls to the end and selects the new
    // last row; a rename or a deletion keeps the user's top 10 and row 12 (0-based 11 set below).
    QTest::newRow("forsta fyllningen") << Knapp::Uppdatera << 0 << 1;
    QTest::newRow("ny post") << Knapp::NyPost << -1 << -1;
    QTest::newRow("annan omladdning") << Knapp::BytFaltnamn << 10 << 12;
    QTest::newRow("raderad post") << Knapp::RaderaPost << 10 << 12;
  }
  void GridenFoljerAnvandaren() {
    QFETCH(Knapp, kommando);
    QFETCH(int, topp);
    QFETCH(int, rad);
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) { m.LaggTillTabell("Kunder", 2, 200); };
    auto f = miljo.Starta();
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    f->Valet(Val::BekraftaRadering)->click();  // no questions
    f->Valet(Val::VisaPoster)->click();
    Grid* g = f->Tabelldata();
    if (kommando != Knapp::Uppdatera) {
      // The user scrolls and picks a cell.
      g->SattForstaSynligaRad(10);
      g->SattAktuell(11, 0);
      // Fills the field-name box so that BytFaltnamn has a name to use.
      f->SattText(Ruta::Faltnamn, "Namn");
      f->Kommando(kommando);
    }
    const int rader = g->Rader();
    if (topp < 0) {
      // For a new record, the first visible row must lie within the last 30 rows, e.g. above 171
      // of 201.
      QVERIFY2(g->ForstaSynligaRad() > rader - 30,
               qPrintable(QString::number(g->ForstaSynligaRad())));
    } else {
      QCOMPARE(g->ForstaSynligaRad(), topp);
    }
    // A rad of -1 means the last row: after NyPost the 1-based row equals the row count, 201.
    QCOMPARE(g->Rad(), rad < 0 ? rader : rad);
    if (kommando == Knapp::NyPost) {
      QCOMPARE(rader, 201);
      QCOMPARE(g->MarkeradText(), g->Text());  // the new cell is selected
    }
  }

  void KlistraInFragarInnanNyaPoster_data() {
    QTest::addColumn<int>("svar");
    QTest::addColumn<int>("poster");
    QTest::addColumn<QStringList>("namn");  // the field F1 afterwards
    // Pasting three rows at 0-based row 1 of a two-record table needs rows 1 to 3, two more than
    // exist: Yes adds both and pastes a, c and e; No pastes only a into the existing row; Cancel
    // changes nothing, so "1:0" stays.
    QTest::newRow("ja") << int(kAnswerYes) << 4
                        << QStringList{"0:0", "a", "c", "e"};
    QTest::newRow("nej") << int(kAnswerNo) << 2 << QStringList{"0:0", "a"};
    QTest::newRow("avbryt")
        << int(kAnswerCancel) << 2 << QStringList{"0:0", "1:0"};
  }
  void KlistraInFragarInnanNyaPoster() {
    QFETCH(int, svar);
    QFETCH(int, poster);
    QFETCH(QStringList, namn);
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) { m.LaggTillTabell("Kunder", 2, 2); };
    auto f = miljo.Starta();
    f->Valet(Val::VisaPoster)->click();
    Grid* g = f->Tabelldata();
    g->SattAktuell(1, 0);
    // The trailing newline ends the third row and adds no fourth, which is why the question speaks
    // of 2 extra rows.
    QGuiApplication::clipboard()->setText("a\tb\nc\td\ne\tf\n");
    // The queued answer is given to the question the paste raises.
    miljo.tjanster.answers.push_back(static_cast<MessageAnswer>(svar));
    QTest::keyClick(g->Vyn(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(miljo.Meddelanden(),
             QStringList{"Det som klistras in har 2 rader fler än som visas. "
                         "Vill du lägga till 2 nya poster?"});
    QCOMPARE(miljo.tjanster.messages[0].icon, MessageIcon::kQuestion);
    QCOMPARE(miljo.senaste->AntalPoster("Kunder", false), poster);
    QStringList f1;
    for (const std::string& v : miljo.senaste->HamtaVarden("Kunder", "F1")) {
      f1 << QString::fromStdString(v);
    }
    QCOMPARE(f1, namn);
    QCOMPARE(g->Rader(), poster);
    // Yes and No both change data, so the database must be unsaved afterwards; after Cancel the
    // saved state is not checked.
    QVERIFY(!miljo.senaste->Sparad() || svar == int(kAnswerCancel));
  }

  void UrvalEfterPosition() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) {
      m.LaggTillTabell("A", 4, 0);
      m.LaggTillTabell("B", 2, 0);
      m.LaggTillTabell("C", 1, 0);
    };
    auto f = miljo.Starta();
    f->Valet(Val::BekraftaRadering)->click();  // no questions
    f->Listan(Lista::Tabeller)->setCurrentRow(2);
    QCOMPARE(f->Text(Ruta::Tabellnamn), QString("C"));
    // Deleting the last table moves the selection to the table before it, and the name box
    // follows.
    f->Kommando(Knapp::RaderaTabell);  // delete C, the last table
    QCOMPARE(Poster(f->Listan(Lista::Tabeller)), (QStringList{"A", "B"}));
    QCOMPARE(f->Listan(Lista::Tabeller)->currentItem()->text(), QString("B"));
    QCOMPARE(f->Text(Ruta::Tabellnamn), QString("B"));
    // The field list shows the first table's fields.
    QCOMPARE(Poster(f->Listan(Lista::Falt)),
             (QStringList{"F1", "F2", "F3", "F4"}));
    // Previous field position 3 in a table with 2 fields: position 1.
    f->Listan(Lista::Tabeller)->setCurrentRow(0);
    f->Listan(Lista::Falt)->setCurrentRow(3);
    QString b = "B";
    // Reloading on B keeps the field position where it can, clamping it to B's last field:
    // position 3 becomes 1.
    f->Ladda(b);
    QCOMPARE(f->Listan(Lista::Falt)->currentRow(), 1);
  }

  void TabellerMedSammaNamn() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) {
      m.LaggTillTabell("T", 1, 0);
      m.LaggTillTabell("T", 2, 0);
    };
    auto f = miljo.Starta();
    // Both tables named T contribute their fields, one after the other: 1 + 2 gives three entries.
    QCOMPARE(Poster(f->Listan(Lista::Falt)), (QStringList{"F1", "F1", "F2"}));
  }
};

// A full application is needed here, since the tests show windows, click widgets and use the
// clipboard.
QTEST_MAIN(ListorTest)
#include "listor_test.moc"
