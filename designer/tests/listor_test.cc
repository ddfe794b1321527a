// The lists and the grid: loading, captions, selection by position, grid
// content and limits, cancel during a fill, and the cell pick.
#include <QTableView>
#include <QTest>

#include "provmiljo.h"

using namespace pyssloarkiv;
using namespace pyssloarkiv::design;

Q_DECLARE_METATYPE(pyssloarkiv::design::Knapp)

namespace {

QStringList Rad(const Grid* g, int r) {
  QStringList ut;
  for (int c = 0; c < g->Kolumner(); ++c) ut << g->CellText(r, c);
  return ut;
}

QStringList Kolumn(const Grid* g, int c) {
  QStringList ut;
  for (int r = 0; r < g->Rader(); ++r) ut << g->CellText(r, c);
  return ut;
}

}  // namespace

class ListorTest : public QObject {
  Q_OBJECT

 private slots:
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
    miljo.forbered = [](FalskMotor& m) { m.LaggTillTabell("Kunder", 2, 3); };
    auto f = miljo.Starta();
    const int kort = f->height();
    f->Valet(Val::VisaPoster)->click();
    QVERIFY(f->height() > kort);  // the tall window
    const Grid* g = f->Tabelldata();
    QVERIFY(g->Synlig());
    QCOMPARE(g->Rader(), 4);
    QCOMPARE(g->Kolumner(), 3);
    QCOMPARE(Rad(g, 0), (QStringList{"", "F1", "F2"}));
    QCOMPARE(Kolumn(g, 0), (QStringList{"", "1", "2", "3"}));
    QCOMPARE(Rad(g, 2), (QStringList{"2", "1:0", "1:1"}));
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
    QVERIFY(!f->Tabelldata()->Synlig());
    QVERIFY(!f->Rutan(Ruta::Varde)->isEnabled());
    f->Listan(Lista::Tabeller)->setCurrentRow(1);
    QVERIFY(!f->Tabelldata()->Synlig());
    QCOMPARE(f->Text(Ruta::Varde), QString());
  }

  void Granser_data() {
    QTest::addColumn<int>("falt");
    QTest::addColumn<int>("poster");
    QTest::addColumn<int>("kolumner");
    QTest::addColumn<int>("rader");
    QTest::addColumn<QString>("meddelande");
    QTest::newRow("502 falt")
        << 502 << 2 << 500 << 3
        << "Tabellen innehåller 501 st kolumner, men griden "
           "hanterar max 500 st, tar med de första 500.";
    QTest::newRow("501 falt") << 501 << 2 << 502 << 3 << "";
    QTest::newRow("20000 poster") << 2 << 20000 << 3 << 16352
                                  << "Tabellen innehåller 20000 st poster, men "
                                     "griden hanterar max 16352 st, tar med de "
                                     "första 16352.";
    QTest::newRow("16352 poster") << 2 << 16352 << 3 << 16353 << "";
  }
  void Granser() {
    QFETCH(int, falt);
    QFETCH(int, poster);
    QFETCH(int, kolumner);
    QFETCH(int, rader);
    QFETCH(QString, meddelande);
    Provmiljo miljo;
    miljo.forbered = [=](FalskMotor& m) {
      m.LaggTillTabell("Stor", falt, poster);
    };
    auto f = miljo.Starta();
    f->Valet(Val::VisaPoster)->click();
    const Grid* g = f->Tabelldata();
    QCOMPARE(g->Kolumner(), kolumner);
    QCOMPARE(g->Rader(), rader);
    QCOMPARE(miljo.tjanster.messages.size(),
             std::size_t(meddelande.isEmpty() ? 0 : 1));
    if (!meddelande.isEmpty()) {
      QCOMPARE(QString::fromStdString(miljo.tjanster.messages[0].text),
               meddelande);
      QCOMPARE(miljo.tjanster.messages[0].icon, MessageIcon::kCritical);
    }
    // The last cell holds the last record shown of the last field shown.
    QCOMPARE(g->CellText(rader - 1, kolumner - 1),
             QString("%1:%2").arg(rader - 2).arg(kolumner - 2));
    QCOMPARE(g->CellText(0, kolumner - 1), QString("F%1").arg(kolumner - 1));
  }

  void AvbrytUnderFyllning() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) { m.LaggTillTabell("Stor", 502, 50); };
    auto f = miljo.Starta();
    // The limit message comes while the grid fills: press cancel then.
    miljo.tjanster.vid_meddelande = [&](const MessageRequest&) {
      QVERIFY(f->Knappen(Knapp::Avbryt)->isEnabled());
      QVERIFY(!f->Knappen(Knapp::Avbryt)->isHidden());
      f->Knappen(Knapp::Avbryt)->click();
    };
    f->Valet(Val::VisaPoster)->click();
    QVERIFY(!f->Tabelldata()->Synlig());
    QVERIFY(!f->AvbrytBegart());
    QVERIFY(!f->Upptagen());
    QVERIFY(f->Knappen(Knapp::Avbryt)->isHidden());
    QCOMPARE(f->Etiketten(Etikett::Status)->text(), QString());
    QVERIFY(f->Rutan(Ruta::Databasnamn)->isEnabled() &&
            !f->Listan(Lista::Tabeller)->isHidden());
  }

  void StangningUnderFyllningVantarTillsKommandotArKlart() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) { m.LaggTillTabell("Stor", 502, 5); };
    auto f = miljo.Starta();
    f->show();
    bool stangd = true;
    miljo.tjanster.vid_meddelande = [&](const MessageRequest&) {
      stangd = f->close();
    };
    f->Valet(Val::VisaPoster)->click();
    QVERIFY(!stangd);
    QVERIFY(f->Motor() != nullptr);
    QVERIFY(!f->Tabelldata()->Synlig());  // the fill was stopped
    miljo.tjanster.vid_meddelande = nullptr;
    QVERIFY(f->close());
  }

  void CellvalOchFaltlistanFoljerVarandra() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) { m.LaggTillTabell("Kunder", 3, 4); };
    auto f = miljo.Starta();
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
    QTest::newRow("forsta fyllningen") << Knapp::Uppdatera << -1 << 1;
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
      g->SattRad(12);
      f->SattText(Ruta::Faltnamn, "Namn");
      f->Kommando(kommando);
    }
    const int rader = g->Rader();
    if (topp < 0) {
      QVERIFY2(g->ForstaSynligaRad() > rader - 30,
               qPrintable(QString::number(g->ForstaSynligaRad())));
    } else {
      QCOMPARE(g->ForstaSynligaRad(), topp);
    }
    QCOMPARE(g->Rad(), rad < 0 ? rader - 1 : rad);
    if (kommando == Knapp::NyPost) {
      QCOMPARE(rader, 202);
      QCOMPARE(g->MarkeradText(), g->Text());  // the new cell is selected
    }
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
    QCOMPARE(Poster(f->Listan(Lista::Falt)), (QStringList{"F1", "F1", "F2"}));
  }
};

QTEST_MAIN(ListorTest)
#include "listor_test.moc"
