#include "motor_laddare.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QStringList>

// The plugin's install folder: absolute, or relative to the program's folder.
#ifndef PYSSLOARKIV_INSTALLATIONSMAPP
#define PYSSLOARKIV_INSTALLATIONSMAPP "../lib/pyssloarkiv"
#endif

namespace pyssloarkiv {

namespace {

// The folder of the running program, also when no QCoreApplication exists.
QString ProgramMapp() {
  if (QCoreApplication::instance() != nullptr) {
    return QCoreApplication::applicationDirPath();
  }
  return QFileInfo(
             QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath())
      .absolutePath();
}

// The files to try, in order.
QStringList Kandidater() {
  const QString miljo = qEnvironmentVariable("PYSSLOARKIV_MOTOR");
  if (!miljo.isEmpty()) return {miljo};
  return {ProgramMapp() + QLatin1Char('/') + MotorFilnamn(),
          QDir::cleanPath(
              QDir(ProgramMapp())
                  .filePath(QStringLiteral(PYSSLOARKIV_INSTALLATIONSMAPP) +
                            QLatin1Char('/') + MotorFilnamn()))};
}

}  // namespace

QString MotorFilnamn() {
  return QStringLiteral("libPyssloArkivMotorPlugin.so");
}

LaddadMotor LaddaMotor() {
  LaddadMotor svar;
  svar.fel = 429;
  QStringList provade;
  for (const QString& fil : Kandidater()) {
    if (!QFileInfo(fil).isFile()) {
      provade << fil + QStringLiteral(": finns inte");
      continue;
    }
    // Never unloaded: engine objects and their services live in the file.
    auto* laddare = new QPluginLoader(fil);
    QObject* rot = laddare->instance();
    if (rot == nullptr) {
      provade << fil + QStringLiteral(": ") + laddare->errorString();
      delete laddare;
      continue;
    }
    svar.fabrik = qobject_cast<PyssloArkivFabrik*>(rot);
    if (svar.fabrik == nullptr) {
      svar.fel = 430;
      svar.detalj =
          fil + QStringLiteral(": gränssnittet ") +
          QStringLiteral(PYSSLOARKIV_FABRIK_IID) +
          QStringLiteral(" saknas (insticksmodulen har ") +
          laddare->metaData().value(QStringLiteral("IID")).toString() +
          QStringLiteral(")");
      return svar;
    }
    svar.fel = 0;
    svar.detalj = fil;
    return svar;
  }
  svar.detalj = provade.join(QStringLiteral("; "));
  return svar;
}

}  // namespace pyssloarkiv
