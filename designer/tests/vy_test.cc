// The window as a person sees it: every caption fits its control at any
// font, the window stays on the screen, extra room goes to the grid, the
// value box and the lists, grid columns fit their values, Qt's own texts
// are Swedish, and the find bar finds records.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include "geometri.h"
#include "provmiljo.h"
#include "svenska.h"

using namespace pyssloarkiv;
using namespace pyssloarkiv::design;

namespace {

// Every caption of the geometry table, measured with its control's font:
// the text's width from the font metrics fits the control's width (check
// boxes: beside their box), and its height fits the control's height.
void TexternaFarPlats(const FrmPyssloDesign& f) {
  const int ruta = f.style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                   f.style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
  for (const Plats& p : Platser()) {
    QWidget* w = nullptr;
    QString text;
    int kant = 0;
    switch (p.slag) {
      case Slag::Etikett:
        if (p.nummer == Nr(Etikett::Status)) continue;  // sizes itself
        w = f.Etiketten(static_cast<Etikett>(p.nummer));
        text = f.Etiketten(static_cast<Etikett>(p.nummer))->text();
        break;
      case Slag::Val:
        w = f.Valet(static_cast<Val>(p.nummer));
        text = f.Valet(static_cast<Val>(p.nummer))->text();
        kant = ruta;
        QVERIFY2(w->sizeHint().width() <= w->width(), qPrintable(text));
        break;
      case Slag::Ram:
        w = f.Ramen(static_cast<Ram>(p.nummer));
        text = f.Ramen(static_cast<Ram>(p.nummer))->title();
        QVERIFY2(w->minimumSizeHint().width() <= w->width(), qPrintable(text));
        break;
      default:
        continue;
    }
    const QFontMetrics matt = w->fontMetrics();
    QVERIFY2(matt.horizontalAdvance(text) + kant <= w->width(),
             qPrintable(text));
    if (p.slag != Slag::Ram) {
      QVERIFY2(matt.height() <= w->height(), qPrintable(text));
    }
  }
}

}  // namespace

class VyTest : public QObject {
  Q_OBJECT

 private slots:
  void TexternaKapasInte_data() {
    QTest::addColumn<QString>("typsnitt");
    QTest::addColumn<int>("punkter");
    QTest::newRow("fonstrets eget") << "" << 0;
    QTest::newRow("stort") << "DejaVu Sans" << 16;
    QTest::newRow("brett och stort") << "DejaVu Serif" << 22;
  }
  void TexternaKapasInte() {
    QFETCH(QString, typsnitt);
    QFETCH(int, punkter);
    Provmiljo miljo;
    auto f = miljo.Starta();
    const QSize fore = f->size();
    if (punkter > 0) {
      f->setFont(QFont(typsnitt, punkter));
      QVERIFY(f->width() > fore.width());  // the layout grew with the font
    }
    TexternaFarPlats(*f);
  }

  void PassaPaSkarmen_data() {
    QTest::addColumn<QRect>("ram");
    QTest::addColumn<QRect>("tillganglig");
    QTest::addColumn<QRect>("vantad");
    const QRect liten(0, 0, 640, 400);
    QTest::newRow("ryms") << QRect(10, 10, 300, 200) << liten
                          << QRect(10, 10, 300, 200);
    // The frame, title bar included, ends 19 pixels below the area.
    QTest::newRow("nedanfor")
        << QRect(50, 219, 300, 200) << liten << QRect(50, 200, 300, 200);
    QTest::newRow("hogre an ytan")
        << QRect(50, 100, 300, 500) << liten << QRect(50, 0, 300, 400);
    QTest::newRow("till hoger")
        << QRect(500, 10, 300, 200) << liten << QRect(340, 10, 300, 200);
    QTest::newRow("panel overst")
        << QRect(0, 0, 300, 200) << QRect(0, 30, 640, 370)
        << QRect(0, 30, 300, 200);
  }
  void PassaPaSkarmen() {
    QFETCH(QRect, ram);
    QFETCH(QRect, tillganglig);
    QFETCH(QRect, vantad);
    QCOMPARE(PassaPaSkarm(ram, tillganglig), vantad);
  }

  void HogtFonsterNederstPaSkarmenFlyttasUpp() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) { m.LaggTillTabell("Kunder", 2, 3); };
    auto f = miljo.Starta();
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    const QRect tillganglig = f->screen()->availableGeometry();
    f->move(f->x(), tillganglig.bottom() - f->frameGeometry().height() + 1);
    f->Valet(Val::VisaPoster)->click();
    QVERIFY(tillganglig.contains(f->frameGeometry()));
  }

  void ExtraRumGarTillGridVardeOchListor() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) { m.LaggTillTabell("Kunder", 2, 3); };
    auto f = miljo.Starta();
    f->Valet(Val::VisaPoster)->click();
    // The normal size is the smallest.
    QCOMPARE(f->minimumSize(), f->size());
    const QSize grid = f->Tabelldata()->size();
    const QSize varde = f->Rutan(Ruta::Varde)->size();
    const QSize lista = f->Listan(Lista::Tabeller)->size();
    // Within the test screen's 800 x 600.
    f->resize(f->size() + QSize(200, 90));
    QCOMPARE(f->size(), f->minimumSize() + QSize(200, 90));
    QVERIFY(f->Tabelldata()->width() >= grid.width() + 140);
    QVERIFY(f->Tabelldata()->height() >= grid.height() + 55);
    QVERIFY(f->Rutan(Ruta::Varde)->width() > varde.width());
    QVERIFY(f->Rutan(Ruta::Varde)->height() >= varde.height() + 55);
    QVERIFY(f->Listan(Lista::Tabeller)->width() >= lista.width() + 90);
    QVERIFY(f->Listan(Lista::Tabeller)->height() > lista.height());
    // Hiding the records keeps the user's room for the lists.
    f->Valet(Val::VisaPoster)->click();
    QVERIFY(f->Listan(Lista::Tabeller)->height() >= lista.height() + 85);
  }

  void KolumnerPassarVardenaOchKanDras() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) {
      m.LaggTillTabell("Kunder", 2, 3);
      m.tabeller[0].falt[1].varden[2] = "Storgatan 12, 123 45 Lilleby";
      m.tabeller[0].falt[0].varden[2] = std::string(400, 'x');
    };
    auto f = miljo.Starta();
    f->Valet(Val::VisaPoster)->click();
    const Grid* g = f->Tabelldata();
    const QFontMetrics matt = g->fontMetrics();
    const std::vector<int> bredd = g->Kolumnbredder();
    QVERIFY2(bredd[1] > matt.horizontalAdvance("Storgatan 12, 123 45 Lilleby"),
             qPrintable(QString::number(bredd[1])));
    // A very long value is cut at the maximum width.
    QVERIFY(bredd[0] < matt.horizontalAdvance(QString(400, 'x')));
    QVERIFY(bredd[0] > bredd[1]);
    auto* vy = g->findChild<QTableView*>();
    QCOMPARE(vy->horizontalHeader()->sectionResizeMode(0),
             QHeaderView::Interactive);
  }

  void QtsEgnaTexterPaSvenska() {
    const QString mapp = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const bool finns = QFile::exists(mapp + "/qtbase_sv.qm") ||
                       QFile::exists(mapp + "/qt_sv.qm");
    QCOMPARE(LaddaSvenskaQt(), finns);
    if (finns) {
      QCOMPARE(QCoreApplication::translate("QFileDialog", "&Save"),
               QString("&Spara"));
    }
    QCOMPARE(QLocale().language(), QLocale::Swedish);
  }

  void SokfaltetHittarNastaTraff() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) {
      m.LaggTillTabell("Kunder", 2, 6);
      m.tabeller[0].falt[1].varden = {"Anna", "Bo",   "hanna",
                                      "Eva",  "ANNA", "Olle"};
    };
    auto f = miljo.Starta();
    f->show();
    f->Valet(Val::VisaPoster)->click();
    Grid* g = f->Tabelldata();
    g->SattAktuell(0, 1);
    QTest::keyClick(f->Rutan(Ruta::Databasnamn), Qt::Key_F,
                    Qt::ControlModifier);
    QVERIFY(f->Sokfaltet()->isVisible());
    auto* text = f->Sokfaltet()->findChild<QLineEdit*>("Soktext");
    auto* typ = f->Sokfaltet()->findChild<QComboBox*>("Soktyp");
    text->setText("anna");
    typ->setCurrentIndex(1);  // contains, whatever the letter case
    QTest::keyClick(text, Qt::Key_F3);
    QCOMPARE(g->Rad(), 3);  // "hanna", record 2
    QCOMPARE(f->Text(Ruta::Varde), QString("hanna"));
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(g->Rad(), 5);  // "ANNA"
    // Past the end the search goes on from the first record, and says so.
    QTest::keyClick(text, Qt::Key_F3);
    QCOMPARE(g->Rad(), 1);
    QCOMPARE(f->Etiketten(Etikett::Status)->text(),
             QString("Träff i post 1. Sökningen fortsatte från början."));
    typ->setCurrentIndex(2);  // the whole value, exactly
    QTest::keyClick(text, Qt::Key_F3);
    QCOMPARE(g->Rad(), 1);
    QCOMPARE(f->Etiketten(Etikett::Status)->text(),
             QString("Inga träffar på 'anna' i fältet 'F2'."));
    // The open find bar takes its room from the grid: no row is hidden.
    QVERIFY(f->Sokfaltet()->geometry().top() > g->geometry().bottom());
  }

  void TraffLangtNerVisasOchBlirAktuell() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) { m.LaggTillTabell("Stor", 1, 17000); };
    auto f = miljo.Starta();
    f->Valet(Val::VisaPoster)->click();
    f->VisaSokfaltet();
    f->Sokfaltet()->findChild<QLineEdit*>("Soktext")->setText("16900:0");
    QTest::keyClick(f->Sokfaltet()->findChild<QLineEdit*>("Soktext"),
                    Qt::Key_F3);
    QCOMPARE(f->Etiketten(Etikett::Status)->text(),
             QString("Träff i post 16901."));
    QCOMPARE(f->Tabelldata()->Rad(), 16901);
  }
};

QTEST_MAIN(VyTest)
#include "vy_test.moc"
