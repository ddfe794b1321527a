// The file association: what is written under the XDG data folder, and the
// open command's quoting.
#include "fil_assosiering.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pyssloarkiv::design;

namespace {

QString Las(const QString& fil) {
  QFile f(fil);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

}  // namespace

class FilAssosieringTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(xdg_.isValid());
    qputenv("XDG_DATA_HOME", xdg_.path().toUtf8());
    // No cache refreshers: only the files are checked here.
    qputenv("PATH", "/nonexistent");
  }

  void SkriverMimetypOchProgrampost() {
    QString andelse = "pyk";
    QString program = "/opt/Pysslo Arkiv/PyssloArkivDesign";
    QString typ = "Pysslo Arkiv - Design";
    for (int gang = 0; gang < 2; ++gang) {  // written again every time
      QString p = program;
      RegistreraFiltyp(andelse, p, typ);
      QCOMPARE(p, QString("\"/opt/Pysslo Arkiv/PyssloArkivDesign\" %f"));
    }
    const QString mime =
        Las(xdg_.path() + "/mime/packages/pyssloarkiv-design-pyk.xml");
    QVERIFY(mime.contains("<mime-type type=\"application/x-pysslo-pyk\">"));
    QVERIFY(mime.contains("<comment>Pysslo Arkiv - Design</comment>"));
    QVERIFY(mime.contains("<glob pattern=\"*.pyk\"/>"));
    const QString post =
        Las(xdg_.path() + "/applications/pyssloarkiv-design-pyk.desktop");
    QVERIFY(post.startsWith("[Desktop Entry]\n"));
    QVERIFY(post.contains("\nName=Pysslo Arkiv - Design\n"));
    QVERIFY(
        post.contains("\nExec=\"/opt/Pysslo Arkiv/PyssloArkivDesign\" %f\n"));
    QVERIFY(post.contains("\nMimeType=application/x-pysslo-pyk;\n"));
  }

  void OppnaKommandotsCitering_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("kommando");
    QTest::newRow("enkel") << "/usr/bin/design"
                           << "\"/usr/bin/design\" %f";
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
    qputenv("XDG_DATA_HOME", "relativ/mapp");
    qputenv("HOME", "/home/anna");
    QCOMPARE(XdgDatamapp(), QString("/home/anna/.local/share"));
  }

  void SkrivfelIgnoreras() {
    qputenv("XDG_DATA_HOME", "/proc/ingen-plats");
    QString andelse = "pyk", program = "/p", typ = "T";
    RegistreraFiltyp(andelse, program, typ);  // must not throw or crash
    QCOMPARE(program, QString("\"/p\" %f"));
  }

 private:
  QTemporaryDir xdg_;
};

QTEST_MAIN(FilAssosieringTest)
#include "fil_assosiering_test.moc"
