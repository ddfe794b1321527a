// MotorKalla: where the designer window gets its engine objects and the
// platform services for its own messages.
//
// The program fills it from the loaded engine plugin; tests fill it with
// scripted services and engine objects made in the test.

#ifndef PYSSLOARKIV_DESIGNER_MOTOR_KALLA_H_
#define PYSSLOARKIV_DESIGNER_MOTOR_KALLA_H_

#include <QString>
#include <functional>
#include <memory>

#include "losenord_dialog.h"
#include "pyssloarkiv/platform_services.h"
#include "pyssloarkiv/pyssloarkiv.h"

namespace pyssloarkiv::design {

struct MotorKalla {
  // Messages, questions and opened addresses of the designer itself. When
  // null (the engine could not be loaded) the window falls back on plain Qt
  // message boxes and the desktop's URL handler.
  PlatformServices* tjanster = nullptr;
  // Makes a new engine object that reports through `tjanster` (the
  // window's own services, which forward to the ones above); may return
  // null when that fails.
  std::function<std::unique_ptr<PyssloArkiv>(PlatformServices* tjanster)> skapa;
  // Asks for the password of a protected database; when null the window
  // shows its own dialog. Tests answer from a script.
  FragaLosenord losenordsfraga;
  // The settings file (INI); empty: the user's own in the XDG config
  // folder. Tests give one of their own.
  QString installningsfil;
  // 0 when the engine is available; 429 when the engine could not be found
  // or loaded; 430 when it does not offer the interface this program needs.
  int fel = 0;
};

}  // namespace pyssloarkiv::design

#endif  // PYSSLOARKIV_DESIGNER_MOTOR_KALLA_H_
