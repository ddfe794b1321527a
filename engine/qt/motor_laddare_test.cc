// The loader, linked as a program that does not link the engine would be.
#include "motor_laddare.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace pyssloarkiv {

class MotorLaddareTest : public QObject {
  Q_OBJECT

 private slots:
  // This runs after every test, so the next test searches the default folders unless it sets the
  // variable itself.
  void cleanup() { qunsetenv("PYSSLOARKIV_MOTOR"); }

  void MotornGerArkivOchTjanster() {
    qputenv("PYSSLOARKIV_MOTOR", MOTOR_PLUGIN);
    const LaddadMotor motor = LaddaMotor();
    QCOMPARE(motor.fel, 0);
    QVERIFY(motor.fabrik != nullptr);
    QVERIFY(motor.fabrik->QtTjanster() != nullptr);
    // Given nullptr, the engine object uses the plugin's own Qt services.
    std::unique_ptr<PyssloArkiv> arkiv = motor.fabrik->SkapaArkiv(nullptr);
    QVERIFY(arkiv->NyTabell("Kunder", false));
    QCOMPARE(arkiv->AntalTabeller(), 1);
    QVERIFY(!arkiv->Sparad());
    // Loading again hands out the same factory.
    QCOMPARE(LaddaMotor().fabrik, motor.fabrik);
  }

  void HittarMotornIProgrammetsMapp() {
    // As a precondition, the built plugin must sit next to the test program, so that with no
    // variable set the first default candidate is found.
    QCOMPARE(QFileInfo(QStringLiteral(MOTOR_PLUGIN)).absolutePath(),
             QCoreApplication::applicationDirPath());
    const LaddadMotor motor = LaddaMotor();
    QCOMPARE(motor.fel, 0);
    QVERIFY(motor.fabrik != nullptr);
    QCOMPARE(MotorFilnamn(),
             QFileInfo(QStringLiteral(MOTOR_PLUGIN)).fileName());
  }

  void SaknadFilGer429() {
    QTemporaryDir mapp;
    // The temporary folder is empty, so the named file cannot exist, and only that file is tried.
    qputenv("PYSSLOARKIV_MOTOR",
            QFile::encodeName(mapp.filePath(MotorFilnamn())));
    const LaddadMotor motor = LaddaMotor();
    QCOMPARE(motor.fel, 429);
    QVERIFY(motor.fabrik == nullptr);
    QVERIFY(motor.detalj.contains(MotorFilnamn()));
  }

  void FilSomInteGarAttLaddaGer429() {
    QTemporaryDir mapp;
    const QString fil = mapp.filePath(MotorFilnamn());
    QFile skrap(fil);
    QVERIFY(skrap.open(QIODevice::WriteOnly));
    // A file that exists but is not a library passes the isFile check and then fails in
    // QPluginLoader, which still gives 429.
    skrap.write("inte ett bibliotek\n");
    skrap.close();
    qputenv("PYSSLOARKIV_MOTOR", QFile::encodeName(fil));
    const LaddadMotor motor = LaddaMotor();
    QCOMPARE(motor.fel, 429);
    QVERIFY(motor.fabrik == nullptr);
  }

  void AnnatGranssnittGer430() {
    // This plugin loads but does not declare PYSSLOARKIV_FABRIK_IID, so the cast to
    // PyssloArkivFabrik fails.
    qputenv("PYSSLOARKIV_MOTOR", GAMMAL_PLUGIN);
    const LaddadMotor motor = LaddaMotor();
    QCOMPARE(motor.fel, 430);
    QVERIFY(motor.fabrik == nullptr);
    // The detail names the interface id that the plugin itself declared.
    QVERIFY(motor.detalj.contains(QStringLiteral("Fabrik/0.9")));
  }
};

}  // namespace pyssloarkiv

QTEST_MAIN(pyssloarkiv::MotorLaddareTest)
#include "motor_laddare_test.moc"
