// A protected or enciphered database asks for its password when it is
// opened, and asks again after a wrong one, with the real engine.
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "provmiljo.h"

using namespace pyssloarkiv;
using namespace pyssloarkiv::design;

namespace {

// Writes a database with one table, protected by `losenord` and
// enciphered `ggr` times (0: not enciphered).
QString SkrivDatabas(const QString& fil, const std::string& losenord, int ggr) {
  ScriptedPlatform tjanster;
  auto arkiv = SkapaPyssloArkiv(&tjanster);
  arkiv->NyPost("Kunder", "Namn", "Åsa");
  std::string namn = fil.toStdString();
  // Created first without encipherment and protected only by `losenord`; any encipherment is added
  // by the save on the next line.
  arkiv->Skapa(namn, 0, losenord, pykFilInget, 1, false);
  // Only when `ggr` is above zero is the file saved again with pykFilKryptera and `ggr` as the
  // count, so row "krypterad tva ggr" gets a file enciphered twice.
  if (ggr > 0) arkiv->Spara(losenord, 0, pykFilKryptera, ggr, false);
  return fil;
}

}  // namespace

class LosenordTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row lists the answers the scripted question gives in turn. In "fel sedan ratt", "fel" and
  // "" are both refused and "hemlig" opens the file, so exactly three questions are expected.
  void FragarTillsRattEllerAvbryt_data() {
    QTest::addColumn<int>("ggr");           // times enciphered
    QTest::addColumn<QStringList>("svar");  // "-" for Avbryt
    QTest::addColumn<bool>("oppnad");
    QTest::newRow("ratt direkt") << 0 << QStringList{"hemlig"} << true;
    QTest::newRow("fel sedan ratt")
        << 0 << QStringList{"fel", "", "hemlig"} << true;
    QTest::newRow("avbryt efter fel") << 0 << QStringList{"fel", "-"} << false;
    QTest::newRow("krypterad tva ggr") << 2 << QStringList{"hemlig"} << true;
  }
  void FragarTillsRattEllerAvbryt() {
    QFETCH(int, ggr);
    QFETCH(QStringList, svar);
    QFETCH(bool, oppnad);
    Provmiljo miljo;
    // The real engine object really checks the password against the written file.
    miljo.akta = true;
    const QString fil = SkrivDatabas(
        miljo.mapp.path() + "/Hemliga åtgärder.pyk", "hemlig", ggr);
    std::vector<Losenordsfraga> fragor;
    // This must be set before Starta, because Kalla copies losenordsfraga into the MotorKalla when
    // the window is made.
    miljo.losenordsfraga =
        [&](const Losenordsfraga& f) -> std::optional<Losenordssvar> {
      fragor.push_back(f);
      // The index is the number of questions so far minus one. Past the end of `svar`, the default
      // "-" cancels, so an unexpected extra question ends the asking and the size check below
      // fails.
      const QString s = svar.value(static_cast<int>(fragor.size()) - 1, "-");
      if (s == "-") return std::nullopt;
      // The answer carries `ggr` as its count, matching how many times the file was enciphered.
      return Losenordssvar{s, ggr};
    };
    // Starta strips the quotes, which only keep a path with spaces and Swedish letters as one
    // argument.
    auto f = miljo.Starta("'" + fil + "'");
    // The start succeeds even in the cancelled row: declining the password is not a start failure.
    QVERIFY(miljo.ok);
    QCOMPARE(static_cast<int>(fragor.size()), svar.size());
    for (std::size_t i = 0; i < fragor.size(); ++i) {
      // The question names the database by its file name, without folder or .pyk extension.
      QCOMPARE(fragor[i].databas, QString("Hemliga åtgärder"));
      // Only the first question is plain; each later one is flagged as a retry.
      QCOMPARE(fragor[i].forsok_igen, i > 0);
      // The count is asked for exactly when the file is enciphered.
      QCOMPARE(fragor[i].antal, ggr > 0);
    }
    // A wrong password is told by the question itself, never by a box.
    QCOMPARE(miljo.Meddelanden(), QStringList());
    // After Avbryt no database is loaded, so the table list stays empty.
    QCOMPARE(Poster(f->Listan(Lista::Tabeller)),
             oppnad ? QStringList{"Kunder"} : QStringList{});
    if (!oppnad) return;
    // The options it opened with stay in the window: a save keeps them.
    QVERIFY(f->Markerat(Val::Losenordsskydd));
    QCOMPARE(f->Text(Ruta::Losenord), QString("hemlig"));
    QCOMPARE(f->Text(Ruta::Bekraftelse), QString("hemlig"));
    QCOMPARE(f->Markerat(Val::Kryptering), ggr > 0);
    if (ggr > 0) QCOMPARE(f->Text(Ruta::AntalGgr), QString::number(ggr));
    // The filled-in options count as unchanged, so QSpara is expected to return 0 without asking
    // to save.
    QVERIFY(!f->AndradeVal());
    QCOMPARE(f->QSpara(), 0);
  }

  void OrortTomDatabasErbjudsInteAttSparas() {
    Provmiljo miljo;
    // An empty argument opens no start file; Starta registers the file type instead.
    auto f = miljo.Starta("");
    f->Valet(Val::Losenordsskydd)->click();
    f->SattText(Ruta::Losenord, "abc");
    f->SattText(Ruta::Bekraftelse, "abc");
    // Setting only password options on a new, empty database offers no save and shows no box.
    QCOMPARE(f->QSpara(), 0);
    QCOMPARE(miljo.Meddelanden(), QStringList());
  }

  void DialogensUtseende_data() {
    QTest::addColumn<bool>("antal");
    QTest::newRow("losenord") << false;
    QTest::newRow("krypterad") << true;
  }
  void DialogensUtseende() {
    QFETCH(bool, antal);
    Losenordsfraga fraga;
    fraga.databas = "Kunder";
    fraga.antal = antal;
    fraga.antal_fore = 3;
    bool sett = false;
    // A zero timer fires once an event loop runs, here the dialog's own modal loop inside
    // VisaLosenordsdialog; without it the call below would wait for input forever.
    QTimer::singleShot(0, [&] {
      QWidget* d = QApplication::activeModalWidget();
      QVERIFY(d);
      QCOMPARE(d->windowTitle(), QString("Lösenord – Kunder"));
      auto* losen = d->findChild<QLineEdit*>("Losenord");
      QCOMPARE(losen->echoMode(), QLineEdit::Password);
      // A limit of 7 characters makes the typed "hemlig1234" arrive as "hemlig1", as checked after
      // return.
      QCOMPARE(losen->maxLength(), 7);
      auto* ggr = d->findChild<QLineEdit*>("Antal");
      QCOMPARE(ggr != nullptr, antal);
      // The count box starts with antal_fore, 3.
      if (ggr) QCOMPARE(ggr->text(), QString("3"));
      QTest::keyClicks(losen, "hemlig1234");
      // A failed QVERIFY inside the lambda only leaves the lambda, so `sett` tells the test body
      // the checks were all reached; it is set before Return, which closes the dialog.
      sett = true;
      QTest::keyClick(losen, Qt::Key_Return);
    });
    const std::optional<Losenordssvar> svar =
        VisaLosenordsdialog(fraga, nullptr);
    QVERIFY(sett);
    QVERIFY(svar);
    QCOMPARE(svar->losenord, QString("hemlig1"));
    // Without a count box the answer's count is 1; with one it is the shown 3.
    QCOMPARE(svar->antal, antal ? 3 : 1);
  }
};

QTEST_MAIN(LosenordTest)
#include "losenord_test.moc"
