/*
 * Implements the plugin's factory: the Qt services are made once on first use and then reused, and
 * each engine object gets the caller's services, or these when given nullptr.
 */
#include "motor_plugin.h"

#include "qt_plattform.h"

namespace pyssloarkiv {

MotorPlugin::MotorPlugin() = default;
MotorPlugin::~MotorPlugin() = default;

PlatformServices* MotorPlugin::QtTjanster() {
  if (!plattform_) plattform_ = std::make_unique<QtPlattform>();
  return plattform_.get();
}

std::unique_ptr<PyssloArkiv> MotorPlugin::SkapaArkiv(
    PlatformServices* tjanster) {
  return SkapaPyssloArkiv(tjanster != nullptr ? tjanster : QtTjanster());
}

}  // namespace pyssloarkiv
