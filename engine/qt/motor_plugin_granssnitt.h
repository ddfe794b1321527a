// The engine as a loadable Qt plugin.
//
// Programs that must not link against the engine (the designer) load the
// plugin file at run time and ask it for a PyssloArkivFabrik, which hands out
// engine objects and the engine's Qt platform services. Only this header and
// the other public headers are shared between the two sides.
//
// Owner windows: a WindowId ("hwnd") passed to the engine is the owner
// widget's QWidget::winId(); the Qt services find the widget again with
// QWidget::find(). 0 means no owner.

#ifndef PYSSLOARKIV_QT_MOTOR_PLUGIN_GRANSSNITT_H_
#define PYSSLOARKIV_QT_MOTOR_PLUGIN_GRANSSNITT_H_

#include <QtPlugin>
#include <memory>

// moc reads this header for Q_DECLARE_INTERFACE but cannot read the Swedish
// letters in the engine's identifiers, so it is kept away from them.
#ifndef Q_MOC_RUN
#include "pyssloarkiv/platform_services.h"
#include "pyssloarkiv/pyssloarkiv.h"
#endif

namespace pyssloarkiv {

class PyssloArkivFabrik {
 public:
  virtual ~PyssloArkivFabrik() = default;

  // The engine's Qt platform services (message boxes, dialogs, copy with
  // progress, About box), owned by the plugin. Callers may use them for
  // their own messages too.
  virtual PlatformServices* QtTjanster() = 0;

  // A new engine object that reaches the user through `tjanster`
  // (nullptr: QtTjanster()), which must outlive it.
  virtual std::unique_ptr<PyssloArkiv> SkapaArkiv(
      PlatformServices* tjanster) = 0;
};

}  // namespace pyssloarkiv

// The versioned interface id. A plugin built for another version of the
// interface carries another id and is refused by the loader.
#define PYSSLOARKIV_FABRIK_IID "se.pysslo.PyssloArkiv.Fabrik/1.2"
Q_DECLARE_INTERFACE(pyssloarkiv::PyssloArkivFabrik, PYSSLOARKIV_FABRIK_IID)

#endif  // PYSSLOARKIV_QT_MOTOR_PLUGIN_GRANSSNITT_H_
