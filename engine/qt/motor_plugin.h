// MotorPlugin: the engine as a Qt plugin (libPyssloArkivMotorPlugin.so).
// Hands out engine objects and the engine's Qt platform services under
// PYSSLOARKIV_FABRIK_IID; see motor_plugin_granssnitt.h and motor_laddare.h.

#ifndef PYSSLOARKIV_QT_MOTOR_PLUGIN_H_
#define PYSSLOARKIV_QT_MOTOR_PLUGIN_H_

#include <QObject>
#include <memory>

#include "motor_plugin_granssnitt.h"

namespace pyssloarkiv {

class QtPlattform;

class MotorPlugin : public QObject, public PyssloArkivFabrik {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID PYSSLOARKIV_FABRIK_IID)
  Q_INTERFACES(pyssloarkiv::PyssloArkivFabrik)

 public:
  MotorPlugin();
  ~MotorPlugin() override;

  // Created on first use, so that a QApplication exists by then.
  PlatformServices* QtTjanster() override;
  std::unique_ptr<PyssloArkiv> SkapaArkiv(PlatformServices* tjanster) override;

 private:
  std::unique_ptr<QtPlattform> plattform_;
};

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_QT_MOTOR_PLUGIN_H_
