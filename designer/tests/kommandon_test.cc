// The command routine: password check, create, open, save, the save
// question, copy, the error box, and the table, field and record commands.
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QTableView>
#include <QTest>
#include <QUrl>

#include "provmiljo.h"

using namespace pyssloarkiv;
using namespace pyssloarkiv::design;

// The declaration lets Knapp be a QTest data column.
Q_DECLARE_METATYPE(pyssloarkiv::design::Knapp)

namespace {

QString Text(const MessageRequest& m) { return QString::fromStdString(m.text); }

}  // namespace

class KommandonTest : public QObject {
  Q_OBJECT

 private slots:
  // An empty password gives the "missing" message. Any non-empty password that differs from the
  // confirmation gives the "not the same" message, even when the confirmation is empty.
  void LosenordskontrollenStopparKommandot_data() {
    QTest::addColumn<Knapp>("kommando");
    QTest::addColumn<QString>("losen");
    QTest::addColumn<QString>("bekraftat");
    QTest::addColumn<QString>("meddelande");
    const QString saknas =
        "Du måste ange lösenord för databasen om detta val är markerat.";
    const QString olika = "Lösenordet är inte samma som det bekräftade.";
    QTest::newRow("oppna tomt") << Knapp::OppnaDatabas << ""
                                << "" << saknas;
    QTest::newRow("skapa olika") << Knapp::SkapaDatabas << "abc"
                                 << "abd" << olika;
    QTest::newRow("spara olika") << Knapp::SparaDatabas << "abc"
                                 << "" << olika;
  }
  void LosenordskontrollenStopparKommandot() {
    QFETCH(Knapp, kommando);
    QFETCH(QString, losen);
    QFETCH(QString, bekraftat);
    QFETCH(QString, meddelande);
    Provmiljo miljo;
    auto f = miljo.Starta();
    f->Valet(Val::Losenordsskydd)->click();
    f->SattText(Ruta::Losenord, losen);
    f->SattText(Ruta::Bekraftelse, bekraftat);
    // The check runs before anything else, so no dialog opens, no file is touched, and the window
    // is not left busy.
    f->Kommando(kommando);
    QCOMPARE(miljo.tjanster.messages.size(), std::size_t{1});
    QCOMPARE(Text(miljo.tjanster.messages[0]), meddelande);
    QCOMPARE(miljo.tjanster.messages[0].icon, MessageIcon::kInformation);
    QVERIFY(miljo.senaste->bladdra_filer.empty());
    QVERIFY(miljo.fil_anrop.empty());
    QVERIFY(!f->Upptagen());
  }

  void SkapaForeslarNamnIProgrammappen_data() {
    QTest::addColumn<QString>("namn");
    QTest::addColumn<QString>("forslag");
    // An empty name suggests "Ny PyssloArkiv.pyk". A name without an extension gets .pyk, and an
    // existing .PYK is kept as typed.
    QTest::newRow("tomt") << ""
                          << "/Ny PyssloArkiv.pyk";
    QTest::newRow("kunder") << "kunder"
                            << "/kunder.pyk";
    QTest::newRow("versaler") << "KUNDER.PYK"
                              << "/KUNDER.PYK";
  }
  // The dialogs start in the home folder here (the test's home has no
  // documents folder), never in the program's folder.
  void SkapaForeslarNamnIProgrammappen() {
    QFETCH(QString, namn);
    QFETCH(QString, forslag);
    Provmiljo miljo;
    auto f = miljo.Starta();
    f->SattText(Ruta::Databasnamn, namn);
    f->Kommando(Knapp::SkapaDatabas);  // the dialog is cancelled
    // bladdra_filer records the start path given to the browse dialog. The dialog has no queued
    // answer, so it is cancelled.
    QCOMPARE(QString::fromStdString(miljo.senaste->bladdra_filer.at(0)),
             miljo.Hem() + forslag);
    QVERIFY(miljo.fil_anrop.empty());
  }

  void DialogernaStartarIDatabasensMapp_data() {
    QTest::addColumn<QString>("oppen");  // the open database's file
    QTest::addColumn<QString>("namn");   // the name box
    QTest::addColumn<QString>("fil");    // what Open gives the dialog
    // A relative name resolves against the open database's folder, or against home when none is
    // open. An absolute name is kept as it is.
    QTest::newRow("ingen oppen, relativ") << ""
                                          << "data/kunder.pyk"
                                          << "{hem}/data/kunder.pyk";
    QTest::newRow("oppen, relativ") << "/d/A.pyk"
                                    << "data/kunder.pyk"
                                    << "/d/data/kunder.pyk";
    QTest::newRow("oppen, hel") << "/d/A.pyk"
                                << "/e/B.pyk"
                                << "/e/B.pyk";
  }
  void DialogernaStartarIDatabasensMapp() {
    QFETCH(QString, oppen);
    QFETCH(QString, namn);
    QFETCH(QString, fil);
    Provmiljo miljo;
    miljo.forbered = [oppen](FalskMotor& m) {
      m.filnamn = oppen.toStdString();
    };
    auto f = miljo.Starta();
    f->SattText(Ruta::Databasnamn, namn);
    f->Kommando(Knapp::OppnaDatabas);  // the dialog is cancelled
    QCOMPARE(QString::fromStdString(miljo.senaste->bladdra_filer.at(0)),
             QString(fil).replace("{hem}", miljo.Hem()));
    QCOMPARE(miljo.Meddelanden(), QStringList());
  }

  void SkapaGerLosenordBaraNarSkyddetArValt_data() {
    QTest::addColumn<bool>("skyddad");
    QTest::addColumn<QString>("losenord");
    QTest::newRow("skyddad") << true << "hemligt";
    QTest::newRow("inte skyddad") << false << "";
  }
  void SkapaGerLosenordBaraNarSkyddetArValt() {
    QFETCH(bool, skyddad);
    QFETCH(QString, losenord);
    Provmiljo miljo;
    // The dialog returns a name without an extension, and the command adds .pyk.
    miljo.forbered = [](FalskMotor& m) { m.bladdra_svar.push_back("/d/ny"); };
    auto f = miljo.Starta();
    f->Valet(Val::Losenordsskydd)->click();
    f->SattText(Ruta::Losenord, "hemligt");
    f->SattText(Ruta::Bekraftelse, "hemligt");
    // The password still sits in the box, but an unticked option must give Skapa an empty
    // password.
    if (!skyddad)
      f->Valet(Val::Losenordsskydd)->click();  // boxes hidden, text kept
    f->Kommando(Knapp::SkapaDatabas);
    QCOMPARE(miljo.fil_anrop.size(), std::size_t{1});
    QCOMPARE(miljo.fil_anrop[0].vad, std::string("Skapa"));
    QCOMPARE(miljo.fil_anrop[0].fil, std::string("/d/ny.pyk"));
    QCOMPARE(QString::fromStdString(miljo.fil_anrop[0].losenord), losenord);
    QCOMPARE(f->Text(Ruta::Databasnamn), QString("/d/ny.pyk"));
    // A successful create counts as saving the options, so the changed flag clears.
    QVERIFY(!f->AndradeVal());
    QCOMPARE(f->windowTitle(), QString("Pysslo Arkiv - Design   [ny]"));
  }

  void SkapaMedOppenDatabasFragarForst_data() {
    QTest::addColumn<QString>("nytt");
    QTest::addColumn<int>("fragor");
    QTest::addColumn<int>("skapade");
    // The open database /d/A.pyk is unsaved. A different name asks to save first, and Cancel stops
    // the create before any new engine is made. A name that differs only in case counts as the
    // same file: no question, and a new engine creates it.
    QTest::newRow("annat namn, avbryt") << "/d/B.pyk" << 1 << 1;
    QTest::newRow("samma namn") << "/D/a.PYK" << 0 << 2;
  }
  void SkapaMedOppenDatabasFragarForst() {
    QFETCH(QString, nytt);
    QFETCH(int, fragor);
    QFETCH(int, skapade);
    Provmiljo miljo;
    miljo.forbered = [nytt](FalskMotor& m) {
      m.filnamn = "/d/A.pyk";
      m.sparad = false;
      m.bladdra_svar.push_back(nytt.toStdString());
    };
    auto f = miljo.Starta();
    miljo.tjanster.answers.push_back(kAnswerCancel);
    f->Kommando(Knapp::SkapaDatabas);
    QCOMPARE(static_cast<int>(miljo.tjanster.messages.size()), fragor);
    QCOMPARE(miljo.skapade, skapade);
    QCOMPARE(miljo.fil_anrop.size(), std::size_t(fragor == 0 ? 1 : 0));
  }

  void OppnaMedKryptering_data() {
    QTest::addColumn<bool>("kryptera");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("antal");
    // Encryption opens with Dekryptera and the box's count. Without it the count is 0 and the
    // action is Inget, whatever the box holds.
    QTest::newRow("krypterad 3 ggr") << true << int(pykFilDekryptera) << 3;
    QTest::newRow("okrypterad") << false << int(pykFilInget) << 0;
  }
  void OppnaMedKryptering() {
    QFETCH(bool, kryptera);
    QFETCH(int, action);
    QFETCH(int, antal);
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) {
      m.bladdra_svar.push_back("/d/Lager.pyk");
      m.LaggTillTabell("Varor", 1, 1);
    };
    auto f = miljo.Starta();
    if (kryptera) f->Valet(Val::Kryptering)->click();
    f->SattText(Ruta::AntalGgr, "3");
    // The changed options enabled the save button: decline the question.
    miljo.tjanster.answers.push_back(kAnswerNo);
    f->Kommando(Knapp::OppnaDatabas);
    QCOMPARE(miljo.skapade, 2);  // a fresh engine object opens the file
    QCOMPARE(miljo.fil_anrop.at(0).vad, std::string("Oppna"));
    QCOMPARE(int(miljo.fil_anrop[0].action), action);
    QCOMPARE(miljo.fil_anrop[0].antal, antal);
    QCOMPARE(f->Text(Ruta::Databasnamn), QString("/d/Lager.pyk"));
    // The table list comes from the new engine, which was filled by forbered.
    QCOMPARE(Poster(f->Listan(Lista::Tabeller)), QStringList{"Varor"});
  }

  void SparaUtanFilSkaparDatabasen() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) {
      m.bladdra_svar.push_back("/d/x.pyk");
    };
    auto f = miljo.Starta();
    f->Kommando(Knapp::SparaDatabas);
    QCOMPARE(miljo.fil_anrop.size(), std::size_t{1});
    // With no file, saving goes through the create path and its dialog.
    QCOMPARE(miljo.fil_anrop[0].vad, std::string("Skapa"));
  }

  void SparaMedKryptering() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) {
      m.filnamn = "/d/x.pyk";
      m.sparad = false;
    };
    auto f = miljo.Starta();
    f->Valet(Val::Kryptering)->click();
    // An empty box is not a number, so the command restores "1" and passes 1 as the pass count.
    f->SattText(Ruta::AntalGgr, "");  // not a number: the command puts "1" back
    f->Kommando(Knapp::SparaDatabas);
    QCOMPARE(f->Text(Ruta::AntalGgr), QString("1"));
    QCOMPARE(miljo.fil_anrop.at(0).vad, std::string("Spara"));
    // Saving with the option ticked asks the engine to encrypt.
    QCOMPARE(miljo.fil_anrop[0].action, pykFilKryptera);
    QCOMPARE(miljo.fil_anrop[0].antal, 1);
    QVERIFY(!f->AndradeVal());
  }

  void QSparaSvar_data() {
    QTest::addColumn<bool>("osparat");
    QTest::addColumn<int>("svar");
    QTest::addColumn<bool>("lyckas");
    QTest::addColumn<int>("resultat");
    // QSpara's result for each case: 0 when nothing is unsaved, and otherwise a distinct value for
    // each answer. A failed save after Yes gives the same value as Cancel.
    QTest::newRow("inget att spara") << false << 0 << true << 0;
    QTest::newRow("nej") << true << int(kAnswerNo) << true << 7;
    QTest::newRow("avbryt") << true << int(kAnswerCancel) << true << 2;
    QTest::newRow("ja") << true << int(kAnswerYes) << true << 6;
    QTest::newRow("ja men misslyckas") << true << int(kAnswerYes) << false << 2;
  }
  void QSparaSvar() {
    QFETCH(bool, osparat);
    QFETCH(int, svar);
    QFETCH(bool, lyckas);
    QFETCH(int, resultat);
    Provmiljo miljo;
    // Capture by reference is fine here: forbered runs within Starta while these locals are alive.
    miljo.forbered = [&](FalskMotor& m) {
      m.filnamn = "/d/x.pyk";
      m.sparad = !osparat;
      m.lyckas = lyckas;
    };
    auto f = miljo.Starta();
    // An answer is queued only when a question will be asked. Rows with svar 0 expect none.
    if (svar)
      miljo.tjanster.answers.push_back(static_cast<MessageAnswer>(svar));
    QCOMPARE(f->QSpara(), resultat);
    QCOMPARE(miljo.tjanster.messages.size(), std::size_t(osparat ? 1 : 0));
  }

  void StjarnaTangenterOchSlapptFil() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) {
      m.filnamn = "/d/Kunder.pyk";
      m.LaggTillTabell("Kunder", 2, 3);
    };
    auto f = miljo.Starta();
    f->Valet(Val::VisaPoster)->click();
    QCOMPARE(f->windowTitle(), QString("Pysslo Arkiv - Design   [Kunder]"));
    // An edit in the grid: a "*" until the database is saved with Ctrl+S.
    f->Tabelldata()->SattAktuell(0, 0);
    // SattText in the grid returns true once the engine has stored the value, which marks the
    // database unsaved.
    QVERIFY(f->Tabelldata()->SattText("Åsa"));
    QCOMPARE(f->windowTitle(), QString("Pysslo Arkiv - Design   [Kunder] *"));
    // Ctrl+S is handled even while the grid view has focus.
    QTest::keyClick(f->Tabelldata()->Vyn(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(miljo.fil_anrop.back().vad, std::string("Spara"));
    QCOMPARE(f->windowTitle(), QString("Pysslo Arkiv - Design   [Kunder]"));
    // A database file dropped on the window opens without a dialog.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/e/Annan.pyk")});
    // The window must accept the drag of a local file URL, or the drop would not follow.
    QDragEnterEvent in(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(f.get(), &in);
    QVERIFY(in.isAccepted());
    // Dropping opens the file directly: no browse dialog and a single open call with that path.
    QDropEvent slapp(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(f.get(), &slapp);
    QCOMPARE(miljo.fil_anrop.back().vad, std::string("Oppna"));
    QCOMPARE(miljo.fil_anrop.back().fil, std::string("/e/Annan.pyk"));
    QCOMPARE(miljo.senaste->bladdra_filer.size(), std::size_t{0});
    QCOMPARE(f->Text(Ruta::Databasnamn), QString("/e/Annan.pyk"));
  }

  void KopieraMarkeringen() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) { m.LaggTillTabell("T", 2, 3); };
    auto f = miljo.Starta();
    f->Valet(Val::VisaPoster)->click();
    f->Tabelldata()->Markera(0, 0, 1, 1);
    f->Kommando(Knapp::KopieraMarkering);
    // The fake's cells read "row:column", so two rows of two cells join with tabs and a newline.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString("0:0\t0:1\n1:0\t1:1"));
  }

  void FelrutaForFelIKommandot() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) {
      m.LaggTillTabell("T", 2, 3);
      // kastat_varde makes the fake engine fail when asked to store that exact value.
      m.kastat_varde = "x";
    };
    auto f = miljo.Starta();
    f->Valet(Val::VisaPoster)->click();
    f->SattText(Ruta::Varde, "x");
    f->Kommando(Knapp::SparaVarde);
    const MessageRequest& m = miljo.tjanster.messages.back();
    QCOMPARE(QString::fromStdString(m.caption), QString("Fel nr: 9"));
    // The failure ends in the command's error box rather than escaping, and the window leaves its
    // busy state with the table list shown.
    QVERIFY(Text(m).startsWith("Ops! det blev fel...\n"));
    QCOMPARE(m.icon, MessageIcon::kCritical);
    QVERIFY(!f->Upptagen());
    QVERIFY(!f->Listan(Lista::Tabeller)->isHidden());
  }

  void LaggTillTabellOchFaltValjerDem() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) {
      m.LaggTillTabell("A", 1, 0);
      m.LaggTillTabell("B", 1, 0);
    };
    auto f = miljo.Starta();
    f->SattText(Ruta::Tabellnamn, "Ny");
    // Enter in the table name box runs NyTabell: the new table is appended, selected, and the box
    // is emptied.
    QTest::keyClick(f->Rutan(Ruta::Tabellnamn), Qt::Key_Return);
    QCOMPARE(Poster(f->Listan(Lista::Tabeller)), (QStringList{"A", "B", "Ny"}));
    QCOMPARE(f->Listan(Lista::Tabeller)->currentItem()->text(), QString("Ny"));
    QCOMPARE(f->Text(Ruta::Tabellnamn), QString());  // emptied by Enter
    f->SattText(Ruta::Faltnamn, "Namn");
    f->Kommando(Knapp::NyttFalt);
    QCOMPARE(Poster(f->Listan(Lista::Falt)), QStringList{"Namn"});
    QCOMPARE(f->Listan(Lista::Falt)->currentItem()->text(), QString("Namn"));
    // The field frame title names the selected table and counts its fields.
    QCOMPARE(f->Ramen(Ram::Falt)->title(),
             QString("Fält i tabellen Ny,  (1 st)"));
  }

  void VagradTabellLamnarListornaOrorda() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) {
      m.LaggTillTabell("Kunder", 1, 0);
      m.LaggTillTabell("Order", 1, 0);
    };
    auto f = miljo.Starta();
    f->Listan(Lista::Tabeller)->setCurrentRow(1);
    // The name differs only in case, and the fake still refuses it.
    f->SattText(Ruta::Tabellnamn,
                "KUNDER");  // the engine refuses a name in use
    f->Kommando(Knapp::NyTabell);
    QCOMPARE(miljo.tjanster.messages.size(), std::size_t{1});
    QCOMPARE(Poster(f->Listan(Lista::Tabeller)),
             (QStringList{"Kunder", "Order"}));
    // A refused command leaves the selection and the typed name as they were.
    QCOMPARE(f->Listan(Lista::Tabeller)->currentRow(), 1);
    QCOMPARE(f->Text(Ruta::Tabellnamn), QString("KUNDER"));
    QVERIFY(!f->Upptagen() && !f->Listan(Lista::Tabeller)->isHidden());
  }

  // Confirmation is on at start. Clicking the option turns it off, and then the table is deleted
  // without a question.
  void RaderaFragarEfterInstallning_data() {
    QTest::addColumn<bool>("bekrafta");
    QTest::addColumn<int>("svar");
    QTest::addColumn<int>("kvar");
    QTest::newRow("nej") << true << int(kAnswerNo) << 2;
    QTest::newRow("ja") << true << int(kAnswerYes) << 1;
    QTest::newRow("utan fraga") << false << 0 << 1;
  }
  void RaderaFragarEfterInstallning() {
    QFETCH(bool, bekrafta);
    QFETCH(int, svar);
    QFETCH(int, kvar);
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) {
      m.LaggTillTabell("Kunder", 1, 0);
      m.LaggTillTabell("Order", 1, 0);
    };
    auto f = miljo.Starta();
    if (!bekrafta) f->Valet(Val::BekraftaRadering)->click();
    if (svar)
      miljo.tjanster.answers.push_back(static_cast<MessageAnswer>(svar));
    f->Kommando(Knapp::RaderaTabell);
    QCOMPARE(miljo.tjanster.messages.size(), std::size_t(bekrafta ? 1 : 0));
    if (bekrafta) {
      const MessageRequest& m = miljo.tjanster.messages[0];
      QCOMPARE(Text(m), QString("Är det OK att radera tabellen Kunder?"));
      QCOMPARE(m.buttons, MessageButtons::kYesNo);
      // The Yes/No question makes the second button, No, the default.
      QCOMPARE(m.default_button, 1);
      QCOMPARE(m.icon, MessageIcon::kQuestion);
    }
    QCOMPARE(f->Listan(Lista::Tabeller)->count(), kvar);
  }

  void RaderaFaltOchPostFragarOmRattSak() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) { m.LaggTillTabell("Kunder", 2, 3); };
    auto f = miljo.Starta();
    // Two No answers are queued, one for each question, so nothing is deleted.
    miljo.tjanster.answers = {kAnswerNo, kAnswerNo};
    f->Kommando(Knapp::RaderaFalt);
    f->Valet(Val::VisaPoster)->click();
    // Grid row index 1 is record number 2 in the question text.
    f->Tabelldata()->SattAktuell(1, 0);
    f->Kommando(Knapp::RaderaPost);
    QCOMPARE(Text(miljo.tjanster.messages.at(0)),
             QString("Är det OK att radera fätet F1 i tabellen Kunder?"));
    QCOMPARE(Text(miljo.tjanster.messages.at(1)),
             QString("Är det OK att radera post 2 i tabellen Kunder?"));
    QCOMPARE(miljo.senaste->AntalFalt("Kunder"), 2);
    QCOMPARE(miljo.senaste->AntalPoster("Kunder", false), 3);
  }

  void SparaVardeAndrarPostenUtanOmladdning() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) { m.LaggTillTabell("Kunder", 2, 3); };
    auto f = miljo.Starta();
    f->Valet(Val::VisaPoster)->click();
    Grid* g = f->Tabelldata();
    g->SattAktuell(2, 1);
    f->SattText(Ruta::Varde, "ny");
    QTest::keyClick(f->Rutan(Ruta::Varde), Qt::Key_Return);
    // Enter in the value box saves into the current cell, which is field F2 of record index 2.
    QCOMPARE(miljo.senaste->HamtaVarde("Kunder", "F2", 2, false),
             std::string("ny"));
    QCOMPARE(g->CellText(2, 1), QString("ny"));
    // The grid is not reloaded, so the current row stays at 3, counted from 1.
    QCOMPARE(g->Rad(), 3);
    QCOMPARE(f->Text(Ruta::Varde), QString("ny"));  // Enter saved, no new line
  }

  void NyPostMedVardeIValtFalt() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) { m.LaggTillTabell("Kunder", 2, 1); };
    auto f = miljo.Starta();
    // Row 1 of the field list is F2, so the value goes there and F1 gets an empty value.
    f->Listan(Lista::Falt)->setCurrentRow(1);
    f->SattText(Ruta::Varde, "Eva");
    f->Kommando(Knapp::NyPost);
    QCOMPARE(miljo.senaste->HamtaVarden("Kunder", "F2"),
             (std::vector<std::string>{"0:1", "Eva"}));
    QCOMPARE(miljo.senaste->HamtaVarden("Kunder", "F1"),
             (std::vector<std::string>{"0:0", ""}));
  }

  // Each table, field and record command on table Kunder (fields F1 and
  // F2, 3 records; F1 and the first record selected) with the name boxes
  // filled in, without questions.
  void TabellFaltOchPostkommandon_data() {
    // Each row gives the command, the names to type, and the expected table list, field list and
    // record count of Kunder afterwards.
    QTest::addColumn<Knapp>("kommando");
    QTest::addColumn<QString>("tabellnamn");
    QTest::addColumn<QString>("faltnamn");
    QTest::addColumn<QStringList>("tabeller");
    QTest::addColumn<QStringList>("falt");
    QTest::addColumn<int>("poster");  // records of Kunder
    const QStringList kunder{"Kunder"};
    const QStringList f1f2{"F1", "F2"};
    // After a rename or delete, the expected count under the name Kunder is 0. A new table leaves
    // Kunder's 3 records, and is selected, so the field list is empty.
    QTest::newRow("byt tabellnamn") << Knapp::BytTabellnamn << "Order"
                                    << "" << QStringList{"Order"} << f1f2 << 0;
    QTest::newRow("radera tabell") << Knapp::RaderaTabell << "Kunder"
                                   << "" << QStringList{} << QStringList{} << 0;
    QTest::newRow("ny tabell")
        << Knapp::NyTabell << "Order"
        << "" << QStringList{"Kunder", "Order"} << QStringList{} << 3;
    QTest::newRow("nytt falt")
        << Knapp::NyttFalt << ""
        << "Ort" << kunder << QStringList{"F1", "F2", "Ort"} << 3;
    // F1 is the selected field, so it is the one deleted or renamed. A rename keeps its place
    // before F2.
    QTest::newRow("radera falt") << Knapp::RaderaFalt << ""
                                 << "" << kunder << QStringList{"F2"} << 3;
    QTest::newRow("byt faltnamn")
        << Knapp::BytFaltnamn << ""
        << "Ort" << kunder << QStringList{"Ort", "F2"} << 3;
    QTest::newRow("ny post") << Knapp::NyPost << ""
                             << "" << kunder << f1f2 << 4;
    QTest::newRow("radera post") << Knapp::RaderaPost << ""
                                 << "" << kunder << f1f2 << 2;
  }
  void TabellFaltOchPostkommandon() {
    QFETCH(Knapp, kommando);
    QFETCH(QString, tabellnamn);
    QFETCH(QString, faltnamn);
    QFETCH(QStringList, tabeller);
    QFETCH(QStringList, falt);
    QFETCH(int, poster);
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) { m.LaggTillTabell("Kunder", 2, 3); };
    auto f = miljo.Starta();
    // Turning confirmation off lets deletes run without queued answers.
    f->Valet(Val::BekraftaRadering)->click();
    f->Valet(Val::VisaPoster)->click();
    // Rad counts from 1, so the first record is current.
    QCOMPARE(f->Tabelldata()->Rad(), 1);
    // Boxes are filled only for rows that name something, so the others stay as the start left
    // them.
    if (!tabellnamn.isEmpty()) f->SattText(Ruta::Tabellnamn, tabellnamn);
    if (!faltnamn.isEmpty()) f->SattText(Ruta::Faltnamn, faltnamn);
    f->Kommando(kommando);
    QCOMPARE(Poster(f->Listan(Lista::Tabeller)), tabeller);
    QCOMPARE(Poster(f->Listan(Lista::Falt)), falt);
    QCOMPARE(f->Motor()->AntalPoster("Kunder", false), poster);
    QVERIFY(miljo.tjanster.messages.empty());
    QVERIFY(!f->Upptagen());
  }

  void MisslyckadOppningVisarDatabasenSomArKvar_data() {
    QTest::addColumn<QString>("vald");
    QTest::addColumn<QString>("rubrik");
    QTest::addColumn<QStringList>("tabeller");
    // Opening another file that fails leaves A open. Choosing A itself releases it first, so the
    // failure leaves an empty database.
    QTest::newRow("annan fil")
        << "/d/B.pyk"
        << "Pysslo Arkiv - Design   [A]" << QStringList{"Kunder"};
    // The same file is let go before it is opened again.
    QTest::newRow("samma fil")
        << "/d/A.pyk"
        << "Pysslo Arkiv - Design   [Ny Namnlös]" << QStringList{};
  }
  void MisslyckadOppningVisarDatabasenSomArKvar() {
    QFETCH(QString, vald);
    QFETCH(QString, rubrik);
    QFETCH(QStringList, tabeller);
    Provmiljo miljo;
    // Only the first engine object gets data and the browse answer. skapade rises with each
    // object, so every later one fails to open.
    miljo.forbered = [&miljo, vald](FalskMotor& m) {
      if (miljo.skapade > 0) {
        m.lyckas = false;  // later objects fail to open
        return;
      }
      m.filnamn = "/d/A.pyk";
      m.LaggTillTabell("Kunder", 1, 2);
      m.bladdra_svar.push_back(vald.toStdString());
    };
    auto f = miljo.Starta();
    f->Valet(Val::VisaPoster)->click();
    f->Kommando(Knapp::OppnaDatabas);
    // The same file: the object that failed to open it is let go, and an
    // empty one takes its place.
    QCOMPARE(miljo.skapade, vald == "/d/A.pyk" ? 3 : 2);
    QCOMPARE(f->windowTitle(), rubrik);
    QCOMPARE(Poster(f->Listan(Lista::Tabeller)), tabeller);
    // The grid and the record frame follow the table that is still there.
    QCOMPARE(f->Tabelldata()->Synlig(), !tabeller.isEmpty());
    QCOMPARE(f->Ramen(Ram::Poster)->title(),
             tabeller.isEmpty() ? QString("Poster")
                                : QString("Poster i tabellen Kunder,  (2 st)"));
  }

  void VagratVardeVisarDetLagrade() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) {
      m.LaggTillTabell("Kunder", 2, 3);
      m.vagrat_varde = "\xF0\x9F\x98\x80";  // an emoji
    };
    auto f = miljo.Starta();
    f->Valet(Val::VisaPoster)->click();
    Grid* g = f->Tabelldata();
    g->SattAktuell(1, 0);
    // The fake refuses this value, so the box holds text the engine will not store.
    f->SattText(Ruta::Varde, QString::fromUtf8("\xF0\x9F\x98\x80"));
    f->Kommando(Knapp::SparaVarde);
    QCOMPARE(miljo.tjanster.messages.size(), std::size_t{1});
    // After the refusal the cell shows the stored value again, and the current row stays on record
    // 2.
    QCOMPARE(g->CellText(1, 0), QString("1:0"));
    QCOMPARE(g->Rad(), 2);
  }

  void BytNamnPaTabellOchFalt() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) { m.LaggTillTabell("Kunder", 2, 0); };
    auto f = miljo.Starta();
    f->SattText(Ruta::Tabellnamn, "Klienter");
    // Renaming uses the selected table and field. F1 becomes Namn in place, before F2.
    f->Kommando(Knapp::BytTabellnamn);
    QCOMPARE(Poster(f->Listan(Lista::Tabeller)), QStringList{"Klienter"});
    f->SattText(Ruta::Faltnamn, "Namn");
    f->Kommando(Knapp::BytFaltnamn);
    QCOMPARE(Poster(f->Listan(Lista::Falt)), (QStringList{"Namn", "F2"}));
  }
};

// QTEST_MAIN supplies main, running every private slot in order.
QTEST_MAIN(KommandonTest)
#include "kommandon_test.moc"
