// The menu bar: its commands and keys, their state, the recent files, save
// as, backup and restore.
#include "meny.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "provmiljo.h"

using namespace pyssloarkiv;
using namespace pyssloarkiv::design;

namespace {

// A database of one record written by a real engine object.
QString SkrivDatabas(const QString& fil, const std::string& losenord) {
  // The services and the engine object live only until return; the test uses nothing but the
  // written file.
  ScriptedPlatform tjanster;
  auto arkiv = SkapaPyssloArkiv(&tjanster);
  arkiv->NyPost("Kunder", "Namn", "Åsa");
  std::string namn = fil.toStdString();
  // An empty `losenord` leaves the file unprotected: opening it asks no password, as the question
  // count below shows.
  arkiv->Skapa(namn, 0, losenord, pykFilInget, 1, false);
  return fil;
}

// Texts of the menu bar's top-level actions, in order and with their & markers.
QStringList Titlar(const QMenuBar* rad) {
  QStringList ut;
  for (QAction* a : rad->actions()) ut << a->text();
  return ut;
}

}  // namespace

class MenyTest : public QObject {
  Q_OBJECT

 private slots:
  void MenyernaOchTangenterna() {
    Provmiljo miljo;
    auto f = miljo.Starta();
    QCOMPARE(Titlar(f->Menyraden()),
             (QStringList{"&Arkiv", "&Redigera", "&Tabell", "&Hjälp"}));
    // Every row of the Menyrader table must have an action made for it.
    for (const Menyrad& rad : Menyrader()) {
      QVERIFY(f->Atgarden(rad.val) != nullptr);
    }
    QCOMPARE(f->Atgarden(Menyval::Spara)->shortcut(),
             QKeySequence(QKeySequence::Save));
    QCOMPARE(f->Atgarden(Menyval::Oppna)->shortcut(),
             QKeySequence(QKeySequence::Open));
    QCOMPARE(f->Atgarden(Menyval::Ny)->shortcut(),
             QKeySequence(QKeySequence::New));
    QCOMPARE(f->Atgarden(Menyval::Avsluta)->shortcut(), QKeySequence("Ctrl+Q"));
    // Keys a control takes itself are only shown by the menu.
    QCOMPARE(f->Atgarden(Menyval::Kopiera)->shortcutContext(),
             Qt::WidgetShortcut);
    QCOMPARE(f->Atgarden(Menyval::Spara)->shortcutContext(),
             Qt::WindowShortcut);
    // No undo yet.
    QVERIFY(!f->Atgarden(Menyval::Angra)->isEnabled());
    QVERIFY(!f->Atgarden(Menyval::GorOm)->isEnabled());
    // The controls lie below the menu bar.
    QVERIFY(f->Ramen(Ram::Databas)->geometry().top() >=
            f->Menyraden()->geometry().bottom());
  }

  void MenyvalenFoljerKnapparna() {
    Provmiljo miljo;
    miljo.forbered = [](FalskMotor& m) { m.LaggTillTabell("Kunder", 2, 3); };
    auto f = miljo.Starta();
    // Nothing has changed yet, so saving is off, and there is nothing to paste.
    QVERIFY(!f->Atgarden(Menyval::Spara)->isEnabled());
    QVERIFY(!f->Atgarden(Menyval::KlistraIn)->isEnabled());
    // Typing a table name enables the new-table button; its menu action must follow, with the same
    // tooltip.
    f->SattText(Ruta::Tabellnamn, "Order");
    QVERIFY(f->Knappen(Knapp::NyTabell)->isEnabled());
    QVERIFY(f->Atgarden(Menyval::NyTabell)->isEnabled());
    QCOMPARE(f->Atgarden(Menyval::NyTabell)->toolTip(),
             f->Knappen(Knapp::NyTabell)->toolTip());
    // The menu runs the button's command.
    f->Atgarden(Menyval::NyTabell)->trigger();
    QVERIFY(Poster(f->Listan(Lista::Tabeller)).contains("Order"));
    // The added table changes the database, so save is on in the menu and on the button alike.
    QVERIFY(f->Atgarden(Menyval::Spara)->isEnabled());
    QCOMPARE(f->Atgarden(Menyval::Spara)->isEnabled(),
             f->Knappen(Knapp::SparaDatabas)->isEnabled());
  }

  void SenasteFilerOppnasMedLosenordsfragan() {
    Provmiljo miljo;
    // Real engine objects, so both files are really opened and end up in the recent list.
    miljo.akta = true;
    const QString oppen =
        SkrivDatabas(miljo.mapp.path() + "/Kunder ål.pyk", "");
    const QString hemlig =
        SkrivDatabas(miljo.mapp.path() + "/Hemlig.pyk", "hemlig");
    int fragor = 0;
    miljo.losenordsfraga =
        [&](const Losenordsfraga& fr) -> std::optional<Losenordssvar> {
      ++fragor;
      // Only the protected file gets the password; any other question is cancelled.
      if (fr.databas != "Hemlig") return std::nullopt;
      return Losenordssvar{"hemlig", 0};
    };
    {
      auto f = miljo.Starta("'" + oppen + "'");
      QVERIFY(miljo.ok);
      // Closing runs closeEvent, which releases the engine object unless a command runs or the
      // save question is cancelled.
      f->close();
    }
    {
      auto f = miljo.Starta("'" + hemlig + "'");
      // One question so far, for the protected file; the open file asked none.
      QCOMPARE(fragor, 1);
      f->close();
    }
    auto f = miljo.Starta();
    // The menu is filled on demand: the file opened last comes first, numbered with an & mnemonic.
    f->FyllSenasteMenyn();
    const QList<QAction*> poster = f->SenasteMenyn()->actions();
    QCOMPARE(poster.size(), 2);
    QCOMPARE(poster[0]->text(), "&1 " + hemlig);
    QCOMPARE(poster[1]->text(), "&2 " + oppen);
    poster[0]->trigger();
    // Opening from the recent list asks for the password again.
    QCOMPARE(fragor, 2);
    QCOMPARE(f->Text(Ruta::Databasnamn), hemlig);
    QCOMPARE(Poster(f->Listan(Lista::Tabeller)), QStringList{"Kunder"});
    // A file gone since is not offered.
    QFile::remove(oppen);
    f->FyllSenasteMenyn();
    // After the unprotected file is removed, only the protected one is listed.
    QCOMPARE(f->SenasteMenyn()->actions().size(), 1);
  }

  void SparaSomSakerhetskopieraOchAterlas() {
    Provmiljo miljo;
    miljo.akta = true;
    const QString fil = SkrivDatabas(miljo.mapp.path() + "/Kunder.pyk", "");
    auto f = miljo.Starta("'" + fil + "'");
    QVERIFY(miljo.ok);
    // Save as: the held database goes to the new file, which stays open.
    const QString kopia = miljo.mapp.path() + "/Kopia med åäö.pyk";
    // The queued answer hands `kopia` to the next file dialog the engine shows, here the save-as
    // question.
    miljo.tjanster.file_answers.push_back({true, kopia.toStdString(), 1});
    f->Atgarden(Menyval::SparaSom)->trigger();
    QVERIFY(QFile::exists(kopia));
    QCOMPARE(f->Text(Ruta::Databasnamn), kopia);
    QCOMPARE(QString::fromStdString(f->Motor()->Filnamn()), kopia);
    // Backup of the open file into a folder the engine asks for.
    const QString mapp = miljo.mapp.path() + "/Säkerhet";
    // The next folder question is answered with Säkerhet, which does not exist yet; the backup
    // lands there under the open file's own name.
    miljo.tjanster.folder_answers.push_back(mapp.toStdString());
    f->Atgarden(Menyval::Sakerhetskopiera)->trigger();
    QVERIFY(QFile::exists(mapp + "/Kopia med åäö.pyk"));
    // `copies` records the copy requests made through the services; one so far.
    QCOMPARE(miljo.tjanster.copies.size(), std::size_t{1});
    // Restore: the engine asks for the file and the folder.
    const QString tillbaka = miljo.mapp.path() + "/Tillbaka";
    // The restore target is made beforehand, unlike the backup folder.
    QDir().mkpath(tillbaka);
    miljo.tjanster.file_answers.push_back(
        {true, (mapp + "/Kopia med åäö.pyk").toStdString(), 1});
    miljo.tjanster.folder_answers.push_back(tillbaka.toStdString());
    f->Atgarden(Menyval::Aterlas)->trigger();
    // The messages are joined into the failure text, so a failed restore shows why.
    QVERIFY2(miljo.tjanster.copies.size() == 2,
             qPrintable(miljo.Meddelanden().join(" | ")));
    QVERIFY(QFile::exists(tillbaka + "/Kopia med åäö.pyk"));
    QVERIFY(miljo.Meddelanden().contains("Återläsningen är klar."));
    // A cancelled dialog copies nothing.
    f->Atgarden(Menyval::Sakerhetskopiera)->trigger();
    QCOMPARE(miljo.tjanster.copies.size(), std::size_t{2});
    // The menu is locked while a command runs.
    f->DöljKontroller(false);
    QVERIFY(!f->Menyraden()->isEnabled());
    f->DöljKontroller(true);
    QVERIFY(f->Menyraden()->isEnabled());
  }

  void ExporteraCsvSkriverTabellen() {
    Provmiljo miljo;
    miljo.akta = true;
    const QString fil = SkrivDatabas(miljo.mapp.path() + "/Kunder.pyk", "");
    auto f = miljo.Starta("'" + fil + "'");
    // A value with a comma and quotes, added through the window's own engine object after opening,
    // to test the CSV quoting.
    f->Motor()->NyPost("Kunder", "Namn", "Lind, \"Olle\"");
    // The selected table is the one exported.
    f->Listan(Lista::Tabeller)->setCurrentRow(0);
    const QString csv = miljo.mapp.path() + "/Kunder åäö.csv";
    miljo.tjanster.file_answers.push_back({true, csv.toStdString(), 1});
    f->KorMenyval(Menyval::ExporteraCsv);
    QFile ut(csv);
    QVERIFY(ut.open(QIODevice::ReadOnly));
    // A header with the field name comes first, then one line per record, each ending in CRLF. A
    // value with a comma is wrapped in quotes, and each inner quote is doubled: Lind, "Olle"
    // becomes "Lind, ""Olle""".
    QCOMPARE(QString::fromUtf8(ut.readAll()),
             QString("Namn\r\nÅsa\r\n\"Lind, \"\"Olle\"\"\"\r\n"));
  }
};

QTEST_MAIN(MenyTest)
#include "meny_test.moc"
