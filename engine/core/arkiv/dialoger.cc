// Bladdra, Sakerhetskopiera, Om, Support, Ikon and Logga: the dialogs,
// backup and About box of the public interface.
#include "arkiv/motor.h"
#include "dialoger/bladdra.h"
#include "dialoger/sakerhetskopia.h"
#include "dialoger/utgivare.h"

namespace pyssloarkiv {

void ArkivMotor::Om(const std::string& AppTitel) {
  tjanster_->ShowAbout(0, AppTitel.empty() ? kAppTitel : AppTitel);
}

void ArkivMotor::Support() {
  tjanster_->OpenUrl(SupportMal("", Utgivare::FranMiljo()));
}

Bild ArkivMotor::Logga() { return tjanster_->LoadPicture(false); }

Bild ArkivMotor::Ikon() { return tjanster_->LoadPicture(true); }

std::string ArkivMotor::Bladdra(pykDialogtyp Typ, const std::string& Titel,
                                WindowId hwnd, std::string& Mapp,
                                std::string& Fil, std::string& Filter,
                                std::int32_t& ValtFilterIndex) {
  return pyssloarkiv::Bladdra(*tjanster_, Typ, Titel, hwnd, Mapp, Fil, Filter,
                              ValtFilterIndex);
}

bool ArkivMotor::Sakerhetskopiera(WindowId hwnd, pykSäkerhetskopiering Typ,
                                  const std::string& Fil,
                                  const std::string& TillMapp,
                                  bool BekräftaEj) {
  std::string fil = Fil;
  std::string mapp = TillMapp;
  return KopieraDatabas(*tjanster_, hwnd, Typ, fil, mapp, BekräftaEj, true,
                        installningar_, las_.get());
}

}  // namespace pyssloarkiv
