// Dialogs, backup, About box. (Placeholder until the Qt face work lands.)
#include "arkiv_motor.h"

namespace pyssloarkiv {

void ArkivMotor::Om(const std::string& AppTitel) {
  tjanster_->ShowAbout(0, AppTitel);
}
// Support does nothing.
void ArkivMotor::Support() {}
Bild ArkivMotor::Logga() { return tjanster_->LoadPicture(false); }
Bild ArkivMotor::Ikon() { return tjanster_->LoadPicture(true); }
// Bladdra ignores every argument and returns an empty name, which Oppna and Spara treat as no file
// chosen and answer with false.
std::string ArkivMotor::Bladdra(pykDialogtyp, const std::string&, WindowId,
                                std::string&, std::string&, std::string&,
                                std::int32_t&) {
  return "";
}
// Sakerhetskopiera returns false without touching any file.
bool ArkivMotor::Sakerhetskopiera(WindowId, pykSäkerhetskopiering,
                                  const std::string&, const std::string&,
                                  bool) {
  return false;
}

}  // namespace pyssloarkiv
