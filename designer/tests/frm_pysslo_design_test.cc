// The designer window: start-up, status line, caption, options and closing.
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>

#include "kommandon.h"
#include "provmiljo.h"

using namespace pyssloarkiv;
using namespace pyssloarkiv::design;

// Qt Test cases for the designer window. Each case builds a Provmiljo, optionally fills the fake
// engine through forbered, and calls Starta with a command-line argument. It then checks the
// window together with what the environment recorded: file calls in fil_anrop, message boxes and
// opened URLs in tjanster, and created engine objects in skapade.
class FrmPyssloDesignTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row wraps the path in one kind of quote mark. The start must strip the matching pair
  // before it uses the path.
  void StartMedCiteradFil_data() {
    QTest::addColumn<QString>("vanster");
    QTest::addColumn<QString>("hoger");
    QTest::newRow("enkla") << "'"
                           << "'";
    QTest::newRow("dubbla") << "\""
                            << "\"";
  }
  void StartMedCiteradFil() {
    QFETCH(QString, vanster);
    QFETCH(QString, hoger);
    Provmiljo miljo;
    const QString fil = miljo.mapp.path() + "/Kunder.pyk";
    // The file is created empty so that the path exists. StartMedSaknadFil shows that a path that
    // does not exist is never opened at start.
    QFile(fil).open(QIODevice::WriteOnly);
    // The quotes surround the whole path, spaces and all, as a shell or file manager would pass
    // it.
    auto f = miljo.Starta(vanster + fil + hoger);
    QVERIFY(miljo.ok);
    // The database name box holds the bare path, with the quotes gone.
    QCOMPARE(f->Text(Ruta::Databasnamn), fil);
    // Exactly one open call is expected: no password, no file action, and a count of 1.
    QCOMPARE(miljo.fil_anrop.size(), std::size_t{1});
    QCOMPARE(miljo.fil_anrop[0].vad, std::string("Oppna"));
    QCOMPARE(QString::fromStdString(miljo.fil_anrop[0].fil), fil);
    QCOMPARE(miljo.fil_anrop[0].losenord, std::string());
    QCOMPARE(miljo.fil_anrop[0].action, pykFilInget);
    QCOMPARE(miljo.fil_anrop[0].antal, 1);
    // The caption uses the file's base name, so "Kunder.pyk" becomes "[Kunder]".
    QCOMPARE(f->windowTitle(), QString("Pysslo Arkiv - Design   [Kunder]"));
    // Started with an argument: nothing registered.
    QVERIFY(!QDir(miljo.mapp.path() + "/xdg").exists());
  }

  void StartMedSaknadFil() {
    Provmiljo miljo;
    const QString fil = miljo.mapp.path() + "/finns inte.pyk";
    // A missing file is only put into the name box. No open call is made and no message is shown,
    // so the window stays on an unnamed new database.
    auto f = miljo.Starta(fil);
    QVERIFY(miljo.ok);
    QVERIFY(miljo.fil_anrop.empty());
    QVERIFY(miljo.tjanster.messages.empty());
    QCOMPARE(f->Text(Ruta::Databasnamn), fil);
    QCOMPARE(f->windowTitle(), QString("Pysslo Arkiv - Design   [Ny Namnlös]"));
    // With nothing opened and nothing changed, saving is disabled.
    QVERIFY(!FrmPyssloDesign::Aktiv(f->Knappen(Knapp::SparaDatabas)));
  }

  void StartUtanArgumentRegistrerarFiltypen() {
    Provmiljo miljo;
    // An empty argument makes the start write a desktop entry for the .pyk type under the xdg
    // folder in mapp.
    auto f = miljo.Starta("");
    QVERIFY(miljo.ok);
    QFile post(miljo.mapp.path() +
               "/xdg/applications/pyssloarkiv-design-pyk.desktop");
    QVERIFY(post.open(QIODevice::ReadOnly));
    // The Exec line quotes the program path and ends with %f, the desktop-entry field code for a
    // single file.
    QVERIFY(post.readAll().contains(
        ("Exec=\"" + miljo.Programfil() + "\" %f").toUtf8()));
    // With no argument, the name box stays empty.
    QCOMPARE(f->Text(Ruta::Databasnamn), QString());
  }

  // Each row pairs an error number for the engine start with the message text the user must see
  // for it.
  void MotornSaknas_data() {
    QTest::addColumn<int>("fel");
    QTest::addColumn<QString>("text");
    QTest::newRow("429") << 429
                         << "Du måste registrera filen 'PyssloArkivMotor.dll', "
                            "för att kunna köra detta program.";
    QTest::newRow("430")
        << 430
        << "Du har en nyare version av 'PyssloArkivMotor.dll', "
           "du måste även skaffa en nyare vesion av Pysslo "
           "Arkiv - Design.";
  }
  void MotornSaknas() {
    QFETCH(int, fel);
    QFETCH(QString, text);
    Provmiljo miljo;
    // Setting fel makes the engine start fail with that number. The window then reports it instead
    // of creating an engine, so ok is false and skapade stays 0.
    miljo.fel = fel;
    auto f = miljo.Starta("-");
    QVERIFY(!miljo.ok);
    QCOMPARE(miljo.tjanster.messages.size(), std::size_t{1});
    const MessageRequest& m = miljo.tjanster.messages[0];
    // The caption ends with the same number that was given in fel, for example "... - Felnummer
    // 429".
    QCOMPARE(QString::fromStdString(m.caption),
             "Pysslo Arkiv - Design - Felnummer " + QString::number(fel));
    QCOMPARE(QString::fromStdString(m.text), text);
    QCOMPARE(m.icon, MessageIcon::kCritical);
    QCOMPARE(m.buttons, MessageButtons::kOk);
    QCOMPARE(miljo.tjanster.opened_urls,
             std::vector<std::string>{
                 ("file://" + miljo.mapp.path() + "/Info.htm").toStdString()});
    QCOMPARE(miljo.skapade, 0);
  }

  void StatusradenOchKnappuppdateringen() {
    Provmiljo miljo;
    // LaggTillTabell takes a name, a field count and a record count. Here it gives Kunder with
    // fields F1 and F2 and 3 records.
    miljo.forbered = [](FalskMotor& m) { m.LaggTillTabell("Kunder", 2, 3); };
    auto f = miljo.Starta();
    // Info wraps its text as "Vänta..." + text + "...".
    f->Info("Sparar databas");
    QCOMPARE(f->Etiketten(Etikett::Status)->text(),
             QString("Vänta...Sparar databas..."));
    {
      // The blocker silences the box's change signal. The buttons are therefore not refreshed, and
      // the tooltip still names Kunder.
      const QSignalBlocker tyst(f->Rutan(Ruta::Tabellnamn));
      f->SattText(Ruta::Tabellnamn, "Order");
    }
    QCOMPARE(f->Knappen(Knapp::NyTabell)->toolTip(),
             QString("Lägg till en ny tabell med namnet 'Kunder'"));
    // The same text again refreshes the buttons and keeps the line.
    f->Info("Sparar databas");
    QCOMPARE(f->Knappen(Knapp::NyTabell)->toolTip(),
             QString("Lägg till en ny tabell med namnet 'Order'"));
    QVERIFY(FrmPyssloDesign::Aktiv(f->Knappen(Knapp::NyTabell)));
    QCOMPARE(f->Etiketten(Etikett::Status)->text(),
             QString("Vänta...Sparar databas..."));
    // The wrapping is applied even when the text already ends in dots, so "Klart..." ends with six
    // dots.
    f->Info("Klart...");
    QCOMPARE(f->Etiketten(Etikett::Status)->text(),
             QString("Vänta...Klart......"));
    // Info with no argument empties the status line.
    f->Info();
    QCOMPARE(f->Etiketten(Etikett::Status)->text(), QString());
  }

  void LosenordsrutorOchSparknappen() {
    Provmiljo miljo;
    auto f = miljo.Starta();
    // The password boxes start hidden while protection is unchecked.
    QVERIFY(f->Rutan(Ruta::Losenord)->isHidden());
    f->Valet(Val::Losenordsskydd)->click();
    QVERIFY(!f->Rutan(Ruta::Losenord)->isHidden() &&
            !f->Etiketten(Etikett::Bekraftelse)->isHidden());
    // Ticking an option counts as a change, which enables saving even before any data changes.
    QVERIFY(f->AndradeVal());
    f->SattText(Ruta::Losenord, "hemligt");
    QVERIFY(FrmPyssloDesign::Aktiv(f->Knappen(Knapp::SparaDatabas)));
    // Unticking hides the box but keeps its text, so ticking again restores the same password.
    f->Valet(Val::Losenordsskydd)->click();
    QVERIFY(f->Rutan(Ruta::Losenord)->isHidden());
    QCOMPARE(f->Text(Ruta::Losenord), QString("hemligt"));
    // Ticking encryption shows the box for the number of passes and its label.
    f->Valet(Val::Kryptering)->click();
    QVERIFY(!f->Rutan(Ruta::AntalGgr)->isHidden() &&
            !f->Etiketten(Etikett::Ggr)->isHidden());
  }

  // Rows for Fonsterrubrik. An empty path gives "Ny Namnlös", and read-only adds " -
  // Skrivskyddad". The name stops at the first dot of the file name, ignoring dots in folders. A
  // path ending in a slash gives empty brackets.
  void RubrikTextregler_data() {
    QTest::addColumn<QString>("fil");
    QTest::addColumn<bool>("skrivskyddad");
    QTest::addColumn<QString>("rubrik");
    QTest::newRow("ingen fil")
        << "" << false << "Pysslo Arkiv - Design   [Ny Namnlös]";
    QTest::newRow("skrivskyddad")
        << "/data/Kunder.pyk" << true
        << "Pysslo Arkiv - Design   [Kunder - Skrivskyddad]";
    QTest::newRow("punkt i mapp")
        << "/a.b/Lager.2002.pyk" << false << "Pysslo Arkiv - Design   [Lager]";
    QTest::newRow("slutar med snedstreck")
        << "/data/" << false << "Pysslo Arkiv - Design   []";
  }
  void RubrikTextregler() {
    QFETCH(QString, fil);
    QFETCH(bool, skrivskyddad);
    QFETCH(QString, rubrik);
    QCOMPARE(Fonsterrubrik(fil, skrivskyddad), rubrik);
  }

  void RubrikEfterOppnaSkrivskyddad() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) {
      // The queued browse answer stands in for the file the user picks in the open dialog.
      m.bladdra_svar.push_back("/data/Kunder.pyk");
      m.skrivskyddad = true;
    };
    auto f = miljo.Starta();
    // The read-only flag reported by the engine after opening reaches the caption.
    f->Kommando(Knapp::OppnaDatabas);
    QCOMPARE(f->windowTitle(),
             QString("Pysslo Arkiv - Design   [Kunder - Skrivskyddad]"));
  }

  void TextreglerForAndelseOchAntal() {
    // .pyk is appended unless the name already ends in .pyk in any case. "a.pykx" does not count,
    // so it becomes "a.pykx.pyk".
    QCOMPARE(MedPykAndelse("kunder"), QString("kunder.pyk"));
    QCOMPARE(MedPykAndelse("KUNDER.PYK"), QString("KUNDER.PYK"));
    QCOMPARE(MedPykAndelse("a.pykx"), QString("a.pykx.pyk"));
    // AntalGgr trims spaces and rounds halves to the even number: 2.5 gives 2, 3.5 gives 4. Empty
    // or non-numeric text gives no value.
    QCOMPARE(AntalGgr(" 3 "), std::optional<int>(3));
    QCOMPARE(AntalGgr("2.5"), std::optional<int>(2));
    QCOMPARE(AntalGgr("3.5"), std::optional<int>(4));
    QCOMPARE(AntalGgr(""), std::optional<int>());
    QCOMPARE(AntalGgr("x"), std::optional<int>());
  }

  void F1OppnarHjalpsidan() {
    Provmiljo miljo;
    auto f = miljo.Starta();
    // F1 in any box opens the help page through the platform.
    QTest::keyClick(f->Rutan(Ruta::Databasnamn), Qt::Key_F1);
    QCOMPARE(miljo.tjanster.opened_urls.size(), std::size_t{1});
    QVERIFY(QString::fromStdString(miljo.tjanster.opened_urls[0])
                .endsWith("/Info.htm"));
  }

  void F1UtanWebblasareVisarEgetHjalpfonster() {
    Provmiljo miljo;
    // The page is written before the start, so the fallback window has content to show.
    QFile sida(miljo.mapp.path() + "/Info.htm");
    QVERIFY(sida.open(QIODevice::WriteOnly));
    sida.write("<html><body><h1>Hjälp</h1></body></html>");
    sida.close();
    // Making the URL open fail forces the window to show the help page in its own browser child.
    miljo.tjanster.oppna_lyckas = false;
    auto f = miljo.Starta();
    QTest::keyClick(f->Rutan(Ruta::Databasnamn), Qt::Key_F1);
    auto* hjalp = f->findChild<QTextBrowser*>("Hjalpfonster");
    QVERIFY(hjalp);
    QVERIFY(hjalp->isVisible());
    QVERIFY(hjalp->toPlainText().contains("Hjälp"));
  }

  void BildernaVisarOmOchHemsidan() {
    Provmiljo miljo;
    auto f = miljo.Starta();
    // Each picture is clicked once. The engine's about and support calls must each be counted
    // exactly once.
    QTest::mouseClick(f->Bilden(Bildruta::Om), Qt::LeftButton);
    QTest::mouseClick(f->Bilden(Bildruta::Hemsida), Qt::LeftButton);
    QCOMPARE(miljo.senaste->om_anrop, 1);
    QCOMPARE(miljo.senaste->support_anrop, 1);
  }

  // Rows pair the answer to the save question and whether saving succeeds with whether the window
  // closes. Cancel, or a failed save, keeps it open.
  void StangningMedOsparadeAndringar_data() {
    QTest::addColumn<int>("svar");
    QTest::addColumn<bool>("lyckas");
    QTest::addColumn<bool>("stangd");
    QTest::newRow("avbryt") << int(kAnswerCancel) << true << false;
    QTest::newRow("nej") << int(kAnswerNo) << true << true;
    QTest::newRow("ja") << int(kAnswerYes) << true << true;
    QTest::newRow("ja men sparandet misslyckas")
        << int(kAnswerYes) << false << false;
  }
  void StangningMedOsparadeAndringar() {
    QFETCH(int, svar);
    QFETCH(bool, lyckas);
    QFETCH(bool, stangd);
    Provmiljo miljo;
    // lyckas is captured by value, because forbered runs later inside Starta.
    miljo.forbered = [lyckas](FalskMotor& m) {
      m.filnamn = "/data/Kunder.pyk";
      m.sparad = false;
      m.lyckas = lyckas;
    };
    auto f = miljo.Starta();
    // An unsaved database enables the save button, which is what makes closing ask first.
    QVERIFY(FrmPyssloDesign::Aktiv(f->Knappen(Knapp::SparaDatabas)));
    // The answer is queued before closing, because the question is asked during close.
    miljo.tjanster.answers.push_back(static_cast<MessageAnswer>(svar));
    f->show();
    // close() returns false when the close event is ignored.
    QCOMPARE(f->close(), stangd);
    QCOMPARE(
        QString::fromStdString(miljo.tjanster.messages.front().text),
        QString("Vill du spara ändringar i databasen '/data/Kunder.pyk'?"));
    QCOMPARE(miljo.tjanster.messages.front().buttons,
             MessageButtons::kYesNoCancel);
    // The engine is released only when the window really closes.
    QCOMPARE(f->Motor() == nullptr, stangd);
  }

  void StangningUtanAndringarFragarInget() {
    Provmiljo miljo;
    auto f = miljo.Starta();
    f->show();
    QVERIFY(f->close());
    // With nothing unsaved, closing shows no box at all.
    QVERIFY(miljo.tjanster.messages.empty());
  }

  void ForstaStartenVisarPosterIEttStortFonster() {
    Provmiljo miljo;
    // Removing the settings file makes this the first start, so defaults apply.
    QFile::remove(miljo.Installningsfil());
    // 500 records are enough to fill any window height.
    miljo.forbered = [](FalskMotor& m) { m.LaggTillTabell("Kunder", 3, 500); };
    auto f = miljo.Starta();
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    QVERIFY(f->Markerat(Val::VisaPoster));
    const Grid* g = f->Tabelldata();
    QVERIFY(g->Synlig());
    // The offscreen screen is 800 x 600: at least 15 rows there, which is
    // 20 and more on a screen of 800 rows.
    const QTableView* vy = g->Vyn();
    // Visible rows are the viewport height divided by the height of one row.
    const int rader = vy->viewport()->height() / vy->rowHeight(0);
    QVERIFY2(rader >= 15, qPrintable(QString::number(rader)));
  }

  void StorlekValOchKolumnbredderMinnsTillNastaStart() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) {
      m.filnamn = "/d/Kunder.pyk";
      // A file name makes the settings apply to a named database.
      m.LaggTillTabell("Kunder", 3, 50);
    };
    QSize storlek;
    {
      auto f = miljo.Starta();
      f->Valet(Val::VisaPoster)->click();
      f->show();
      QVERIFY(QTest::qWaitForWindowExposed(f.get()));
      // The new size is made to differ from the default so that restoring it can be told apart.
      storlek = f->size() + QSize(40, 30);
      f->resize(storlek);
      // Column 1 is widened to 177 so its width can be checked after the restart.
      f->Tabelldata()->Vyn()->horizontalHeader()->resizeSection(1, 177);
      // Closing writes the size, the option and the column widths.
      QVERIFY(f->close());
    }
    // The same environment keeps the settings file, so this start reads what the previous one
    // saved.
    auto f = miljo.Starta();
    QCOMPARE(f->size(), storlek);
    QVERIFY(f->Markerat(Val::VisaPoster));
    QCOMPARE(f->Tabelldata()->Kolumnbredder().at(1), 177);
    // Hidden records are remembered too.
    f->show();
    // Unticking records, closing and starting again shows that the unticked state is saved too.
    f->Valet(Val::VisaPoster)->click();
    QVERIFY(f->close());
    auto igen = miljo.Starta();
    QVERIFY(!igen->Markerat(Val::VisaPoster));
  }
};

// QTEST_MAIN supplies the application object and main for these slots.
QTEST_MAIN(FrmPyssloDesignTest)
#include "frm_pysslo_design_test.moc"
