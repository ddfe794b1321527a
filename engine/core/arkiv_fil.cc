// Create, open and save. (Placeholder until the lock and file work lands.)
#include "arkiv_motor.h"

namespace pyssloarkiv {

bool ArkivMotor::Spara(const std::string&, WindowId, pykFilAction,
                       std::int32_t, bool) {
  return false;
}
bool ArkivMotor::Oppna(std::string&, WindowId, const std::string&,
                       pykFilAction, std::int32_t, bool) {
  return false;
}
bool ArkivMotor::Skapa(std::string&, WindowId, const std::string&,
                       pykFilAction, std::int32_t, bool) {
  return false;
}
bool ArkivMotor::LasDatabas(const std::string&, bool, const std::string&,
                            std::int32_t, std::int32_t, bool, bool) {
  return false;
}
bool ArkivMotor::SparaSomDialog(WindowId) { return false; }
void ArkivMotor::SlappLasVidSlut() {}

}  // namespace pyssloarkiv
