// The file association: what is written under the XDG data folder, when the
// system's packaged association makes it unnecessary, and the open
// command's quoting.
#include "fil_assosiering.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace pyssloarkiv::design;

namespace {

// An unreadable or missing file reads as "", so comparisons against it fail instead of erroring.
QString Las(const QString& fil) {
  QFile f(fil);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

// Creates the parent folders first. QFile::copy does not overwrite, so an existing target makes it
// return false.
bool Kopiera(const QString& fran, const QString& till) {
  QDir().mkpath(QFileInfo(till).absolutePath());
  return QFile::copy(fran, till);
}

// The files the designer writes for the user.
const QStringList kAnvandarFiler = {
    "/applications/pyssloarkiv-design-pyk.desktop",
    "/mime/packages/pyssloarkiv-design-pyk.xml",
    "/icons/hicolor/scalable/apps/pyssloarkiv-design.svg"};

}  // namespace

class FilAssosieringTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test; the environment points every XDG lookup into the two temporary folders.
  void init() {
    QVERIFY(xdg_.isValid());
    QVERIFY(system_.isValid());
    qputenv("XDG_DATA_HOME", xdg_.path().toUtf8());
    // No system association unless a test installs one, and no cache
    // refreshers: only the files are checked here.
    qputenv("XDG_DATA_DIRS", (system_.path() + "/share").toUtf8());
    qputenv("PATH", (system_.path() + "/bin").toUtf8());
  }
  void cleanup() {
    // Both folders are emptied and recreated, because the same test object, and so the same
    // QTemporaryDir paths, serves every test.
    QDir(xdg_.path()).removeRecursively();
    QDir(system_.path()).removeRecursively();
    QDir().mkpath(xdg_.path());
    QDir().mkpath(system_.path());
  }

  void SkriverMimetypOchProgrampost() {
    QString andelse = "pyk";
    QString program = "/opt/Pysslo Arkiv/PyssloArkivDesign";
    QString typ = "Pysslo Arkiv - Design";
    for (int gang = 0; gang < 2; ++gang) {  // written again every time
      QString p = program;
      RegistreraFiltyp(andelse, p, typ);
      // RegistreraFiltyp rewrites the program argument in place into the quoted open command,
      // followed by %f.
      QCOMPARE(p, QString("\"/opt/Pysslo Arkiv/PyssloArkivDesign\" %f"));
    }
    const QString mime =
        Las(xdg_.path() + "/mime/packages/pyssloarkiv-design-pyk.xml");
    QVERIFY(mime.contains("<mime-type type=\"application/x-pysslo-pyk\">"));
    QVERIFY(mime.contains("<comment>Pysslo Arkiv-databas</comment>"));
    QVERIFY(mime.contains("<glob pattern=\"*.pyk\"/>"));
    const QString post =
        Las(xdg_.path() + "/applications/pyssloarkiv-design-pyk.desktop");
    QVERIFY(post.startsWith("[Desktop Entry]\n"));
    QVERIFY(post.contains("\nName=Pysslo Arkiv - Design\n"));
    QVERIFY(post.contains("\nIcon=pyssloarkiv-design\n"));
    QVERIFY(
        post.contains("\nExec=\"/opt/Pysslo Arkiv/PyssloArkivDesign\" %f\n"));
    QVERIFY(post.contains("\nMimeType=application/x-pysslo-pyk;\n"));
    QVERIFY(post.contains(
        "\nX-PyssloArkiv-Program=/opt/Pysslo Arkiv/PyssloArkivDesign\n"));
    // The icon is the program's own.
    QFile ikon(":/design/fonster.svg");
    QVERIFY(ikon.open(QIODevice::ReadOnly));
    // kAnvandarFiler[2] is the icon file, and it must match the resource byte for byte.
    QCOMPARE(Las(xdg_.path() + kAnvandarFiler[2]),
             QString::fromUtf8(ikon.readAll()));
  }

  // The packaged association in a system data folder, in parts.
  void SystemetsAssosiering_data() {
    QTest::addColumn<bool>("post");
    QTest::addColumn<bool>("mime");
    QTest::addColumn<bool>("program");
    QTest::addColumn<bool>("assosierar");
    // Only the row with all three parts present counts as an association; missing any one part
    // means none.
    QTest::newRow("installerad") << true << true << true << true;
    QTest::newRow("programmet borttaget") << true << true << false << false;
    QTest::newRow("ingen programpost") << false << true << true << false;
    QTest::newRow("ingen mimetyp") << true << false << true << false;
  }
  void SystemetsAssosiering() {
    QFETCH(bool, post);
    QFETCH(bool, mime);
    QFETCH(bool, program);
    QFETCH(bool, assosierar);
    InstalleraSystemet(post, mime, program);
    QCOMPARE(SystemetAssosierar("pyk"), assosierar);
    QString andelse = "pyk", programfil = "/opt/p/PyssloArkivDesign",
            typ = "Pysslo Arkiv - Design";
    RegistreraFiltyp(andelse, programfil, typ);
    for (const QString& fil : kAnvandarFiler) {
      // The per-user files are written exactly when the system does not associate the extension.
      QCOMPARE(QFileInfo::exists(xdg_.path() + fil), !assosierar);
    }
    // When the system associates it, nothing at all is written under the user folder.
    if (assosierar) QCOMPARE(QDir(xdg_.path()).isEmpty(), true);
  }

  // With the system's association in place, a per-user entry stays while
  // its program exists and goes once the program is gone.
  void InaktuellAnvandarpostTasBort() {
    const QString bygge = system_.path() + "/bygge/PyssloArkivDesign";
    // Copies the running test executable so that a real file exists at bygge while the entry
    // points to it.
    QVERIFY(Kopiera(QCoreApplication::applicationFilePath(), bygge));
    QString andelse = "pyk", program = bygge, typ = "T";
    RegistreraFiltyp(andelse, program, typ);
    InstalleraSystemet(true, true, true);
    // Reset, because the previous call replaced program with the open command.
    program = bygge;
    RegistreraFiltyp(andelse, program, typ);
    QVERIFY(QFileInfo::exists(xdg_.path() + kAnvandarFiler[0]));
    // After the file is deleted, registering from another path removes all three per-user files,
    // since the system association covers the extension.
    QVERIFY(QFile::remove(bygge));
    program = "/opt/annan/PyssloArkivDesign";
    RegistreraFiltyp(andelse, program, typ);
    for (const QString& fil : kAnvandarFiler) {
      QVERIFY(!QFileInfo::exists(xdg_.path() + fil));
    }
  }

  void AvregistreraTarBaraBortEgnaFiler() {
    QString andelse = "pyk", program = "/p", typ = "T";
    RegistreraFiltyp(andelse, program, typ);
    QVERIFY(Kopiera(QString(PAKETMAPP) + "/pyssloarkiv.xml",
                    xdg_.path() + "/mime/packages/annan.xml"));
    QStringList borttagna = AvregistreraFiltyp("pyk");
    QStringList vantade;
    for (const QString& fil : kAnvandarFiler) vantade << xdg_.path() + fil;
    // The removed paths come back in kAnvandarFiler order, and a second call finds nothing to
    // remove.
    QCOMPARE(borttagna, vantade);
    QVERIFY(QFileInfo::exists(xdg_.path() + "/mime/packages/annan.xml"));
    QCOMPARE(AvregistreraFiltyp("pyk"), QStringList{});
  }

  void OppnaKommandotsCitering_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("kommando");
    QTest::newRow("enkel") << "/usr/bin/design"
                           << "\"/usr/bin/design\" %f";
    // Inside the quoted command, a quote, dollar or backtick gets two backslashes in front, a
    // backslash becomes four, and % becomes %%. For example, /a"b/d becomes "/a\\"b/d" %f.
    QTest::newRow("citattecken") << "/a\"b/d"
                                 << "\"/a\\\\\"b/d\" %f";
    QTest::newRow("dollar och backtick") << "/a$b`c/d"
                                         << "\"/a\\\\$b\\\\`c/d\" %f";
    QTest::newRow("bakstreck") << "/a\\b/d"
                               << "\"/a\\\\\\\\b/d\" %f";
    QTest::newRow("procent") << "/100%/d"
                             << "\"/100%%/d\" %f";
  }
  void OppnaKommandotsCitering() {
    QFETCH(QString, program);
    QFETCH(QString, kommando);
    QCOMPARE(OppnaKommando(program), kommando);
  }

  void DatamappUtanXdgDataHome() {
    // A relative XDG_DATA_HOME is not used; the folder falls back to HOME plus /.local/share.
    qputenv("XDG_DATA_HOME", "relativ/mapp");
    qputenv("HOME", "/home/anna");
    QCOMPARE(XdgDatamapp(), QString("/home/anna/.local/share"));
  }

  void SkrivfelIgnoreras() {
    // An unwritable folder must not stop the command from being returned.
    qputenv("XDG_DATA_HOME", "/proc/ingen-plats");
    QString andelse = "pyk", program = "/p", typ = "T";
    RegistreraFiltyp(andelse, program, typ);  // must not throw or crash
    QCOMPARE(program, QString("\"/p\" %f"));
  }

 private:
  // Installs parts of the Debian package's association into the system
  // folder: the desktop entry, the MIME package, and a program named as
  // the entry's TryExec on PATH.
  void InstalleraSystemet(bool post, bool mime, bool program) {
    const QString share = system_.path() + "/share";
    if (post) {
      QVERIFY(Kopiera(QString(PAKETMAPP) + "/pyssloarkiv-design.desktop",
                      share + "/applications/pyssloarkiv-design.desktop"));
    }
    if (mime) {
      QVERIFY(Kopiera(QString(PAKETMAPP) + "/pyssloarkiv.xml",
                      share + "/mime/packages/pyssloarkiv.xml"));
    }
    if (program) {
      // The copy goes to the only folder on PATH, under the name the entry expects.
      QVERIFY(Kopiera(QCoreApplication::applicationFilePath(),
                      system_.path() + "/bin/PyssloArkivDesign"));
    }
  }

  // One object serves every test, which is why cleanup recreates these folders instead of making
  // new ones.
  QTemporaryDir xdg_;
  QTemporaryDir system_;
};

QTEST_MAIN(FilAssosieringTest)
#include "fil_assosiering_test.moc"
