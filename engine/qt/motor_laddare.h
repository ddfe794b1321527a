// Finds and loads the engine plugin by name, for programs that do not link
// against the engine.

#ifndef PYSSLOARKIV_QT_MOTOR_LADDARE_H_
#define PYSSLOARKIV_QT_MOTOR_LADDARE_H_

#include <QString>

#include "motor_plugin_granssnitt.h"

namespace pyssloarkiv {

struct LaddadMotor {
  // The factory; nullptr when loading failed.
  PyssloArkivFabrik* fabrik = nullptr;
  // 0 on success; 429 when no plugin file was found or it could not be
  // loaded; 430 when it loaded but does not offer PYSSLOARKIV_FABRIK_IID.
  int fel = 0;
  // What went wrong, for logs (the user-facing texts are the caller's).
  QString detalj;
};

// The plugin's file name without folder ("libPyssloArkivMotorPlugin.so").
QString MotorFilnamn();

// Loads the engine plugin, looking in this order: the file named by the
// environment variable PYSSLOARKIV_MOTOR; the running program's folder; the
// install folder. When PYSSLOARKIV_MOTOR is set (non-empty) only the file it
// names is tried, so a wrong setting is reported instead of silently loading
// another copy. The plugin stays loaded for the life of the process; calling
// again returns the same factory.
LaddadMotor LaddaMotor();

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_QT_MOTOR_LADDARE_H_
