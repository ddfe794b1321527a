// The designer's command line: how the arguments are read, and the real
// program run with --help, --version and --avregistrera. None of these needs
// a display or touches anything but the user's registration.
#include "kommandorad.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "fil_assosiering.h"

using namespace pyssloarkiv::design;

// Registers Kommando with Qt's meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(pyssloarkiv::design::Kommando)

namespace {

// Outcome of one child-process run; status stays -1 when the program times out or does not exit
// normally, so a crash never looks like exit code 0.
struct Korning {
  int status = -1;
  QString ut;
  QString fel;
};

// Runs the program with `argument`, with the user's and the system's data
// folders in `xdg` and no display.
Korning Kor(const QStringList& argument, const QString& xdg) {
  QProcess process;
  QProcessEnvironment miljo = QProcessEnvironment::systemEnvironment();
  // Pointing both XDG data folders into the temporary folder keeps any registration the program
  // writes or removes inside it.
  miljo.insert("XDG_DATA_HOME", xdg + "/anvandare");
  miljo.insert("XDG_DATA_DIRS", xdg + "/system");
  // With PATH pointing nowhere, no program can be found by name from the child.
  miljo.insert("PATH", "/nonexistent");
  // Without these variables Qt has no display to connect to, so the run checks that these commands
  // finish without opening a window.
  miljo.remove("DISPLAY");
  miljo.remove("WAYLAND_DISPLAY");
  miljo.remove("QT_QPA_PLATFORM");
  process.setProcessEnvironment(miljo);
  process.start(QStringLiteral(DESIGN_PROGRAM), argument);
  Korning k;
  // Waits at most 30000 ms; on timeout the run is returned with status -1 and empty output.
  if (!process.waitForFinished(30000)) return k;
  k.status =
      process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  k.ut = QString::fromLocal8Bit(process.readAllStandardOutput());
  k.fel = QString::fromLocal8Bit(process.readAllStandardError());
  return k;
}

// Every file under `mapp`, relative to it.
QStringList Filer(const QString& mapp) {
  QStringList filer;
  const QDir rot(mapp);
  // Lists one level, then recurses into each folder and prefixes its name, so a file two levels
  // down comes out as "applications/annan.desktop"; empty folders add nothing.
  for (const QFileInfo& info : QDir(mapp).entryInfoList(
           QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (info.isDir()) {
      for (const QString& f : Filer(info.filePath())) {
        filer << info.fileName() + "/" + f;
      }
    } else {
      filer << rot.relativeFilePath(info.filePath());
    }
  }
  return filer;
}

}  // namespace

class KommandoradTest : public QObject {
  Q_OBJECT

 private slots:
  void LasKommandorad_data() {
    QTest::addColumn<QStringList>("argument");
    QTest::addColumn<Kommando>("kommando");
    // Only a single argument that exactly matches a known option picks that command; anything
    // else, including an unknown option, the short form -h or an option followed by a path, falls
    // back to kStarta.
    QTest::newRow("inget") << QStringList{} << Kommando::kStarta;
    QTest::newRow("hjälp") << QStringList{"--help"} << Kommando::kHjalp;
    QTest::newRow("version") << QStringList{"--version"} << Kommando::kVersion;
    QTest::newRow("avregistrera")
        << QStringList{"--avregistrera"} << Kommando::kAvregistrera;
    QTest::newRow("databas")
        << QStringList{"'/tmp/a b.pyk'"} << Kommando::kStarta;
    QTest::newRow("okänt alternativ")
        << QStringList{"--hjalp"} << Kommando::kStarta;
    QTest::newRow("kort form") << QStringList{"-h"} << Kommando::kStarta;
    QTest::newRow("sökväg i bitar")
        << QStringList{"--help", "x.pyk"} << Kommando::kStarta;
  }
  void LasKommandorad() {
    QFETCH(QStringList, argument);
    QFETCH(Kommando, kommando);
    QCOMPARE(pyssloarkiv::design::LasKommandorad(argument), kommando);
  }

  void HjalpOchVersionSkrivsUtanFonster() {
    QTemporaryDir xdg;
    const Korning hjalp = Kor({"--help"}, xdg.path());
    QCOMPARE(hjalp.status, 0);
    // The program prints exactly the text HjalpText() returns, so the two cannot drift apart.
    QCOMPARE(hjalp.ut, HjalpText());
    QVERIFY(
        hjalp.ut.contains("--avregistrera  tar bort filtypsregistreringen"));
    QVERIFY(hjalp.ut.contains("--version"));
    const Korning version = Kor({"--version"}, xdg.path());
    QCOMPARE(version.status, 0);
    QCOMPARE(version.ut,
             QString("PyssloArkivDesign " PYSSLOARKIV_VERSION "\n"));
    // An empty listing proves that --help and --version wrote nothing to either data folder.
    QCOMPARE(Filer(xdg.path()), QStringList{});  // nothing registered
  }

  void AvregistreraTarBortAnvandarensRegistrering() {
    QTemporaryDir xdg;
    // These set this test process's own environment, so RegistreraFiltyp, called in-process,
    // writes into the same folders the child process will later be given.
    qputenv("XDG_DATA_HOME", (xdg.path() + "/anvandare").toUtf8());
    qputenv("XDG_DATA_DIRS", (xdg.path() + "/system").toUtf8());
    qputenv("PATH", "/nonexistent");
    QString andelse = "pyk", program = DESIGN_PROGRAM,
            typ = "Pysslo Arkiv - Design";
    RegistreraFiltyp(andelse, program, typ);
    const QStringList skrivna = Filer(xdg.path() + "/anvandare");
    // Registration writes three files under the user's folder; their relative paths are kept to
    // check the removal report.
    QCOMPARE(skrivna.size(), 3);
    // A file of another program stays.
    QFile annan(xdg.path() + "/anvandare/applications/annan.desktop");
    QVERIFY(annan.open(QIODevice::WriteOnly));
    annan.close();

    const Korning k = Kor({"--avregistrera"}, xdg.path());
    QCOMPARE(k.status, 0);
    for (const QString& fil : skrivna) {
      // Each removed file's relative path must appear in the program's output.
      QVERIFY2(k.ut.contains(fil), qPrintable(k.ut));
    }
    QCOMPARE(Filer(xdg.path() + "/anvandare"),
             QStringList{"applications/annan.desktop"});

    // A second run finds nothing left: it still exits 0 and prints nothing.
    const Korning igen = Kor({"--avregistrera"}, xdg.path());
    QCOMPARE(igen.status, 0);
    QCOMPARE(igen.ut, QString());
  }

  void HjalpsidanBredvidProgrammetElseInstallerad() {
    QTemporaryDir rot;
    QVERIFY(QDir(rot.path()).mkpath("bin"));
    QVERIFY(QDir(rot.path()).mkpath("share/doc/pyssloarkiv"));
    const QString bin = rot.path() + "/bin";
    // Neither: the path beside the program.
    QCOMPARE(HittaHjalpsida(bin), bin + "/Info.htm");
    QFile installerad(rot.path() + "/share/doc/pyssloarkiv/Info.htm");
    QVERIFY(installerad.open(QIODevice::WriteOnly));
    installerad.close();
    // From bin, the installed page under ../share/doc/pyssloarkiv is found when nothing lies
    // beside the program.
    QCOMPARE(HittaHjalpsida(bin), installerad.fileName());
    QFile bredvid(bin + "/Info.htm");
    QVERIFY(bredvid.open(QIODevice::WriteOnly));
    bredvid.close();
    // A page beside the program wins over the installed one.
    QCOMPARE(HittaHjalpsida(bin), bredvid.fileName());
  }
};

// Runs without a GUI application, since nothing here shows a widget.
QTEST_GUILESS_MAIN(KommandoradTest)
#include "kommandorad_test.moc"
