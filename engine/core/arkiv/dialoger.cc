// Bladdra, Sakerhetskopiera, Om, Support, Ikon and Logga: the dialogs,
// backup and About box of the public interface.
#include "arkiv/motor.h"
#include "dialoger/bladdra.h"
#include "dialoger/sakerhetskopia.h"
#include "dialoger/utgivare.h"

namespace pyssloarkiv {

void ArkivMotor::Om(const std::string& AppTitel) {
  const Anrop anrop(this);
  tjanster_->ShowAbout(0, AppTitel.empty() ? kAppTitel : AppTitel);
}

void ArkivMotor::Support() {
  const Anrop anrop(this);
  tjanster_->OpenUrl(SupportMal("", Utgivare::FranMiljo()));
}

Bild ArkivMotor::Logga() {
  const Anrop anrop(this);
  return tjanster_->LoadPicture(false);
}

Bild ArkivMotor::Ikon() {
  const Anrop anrop(this);
  return tjanster_->LoadPicture(true);
}

std::string ArkivMotor::Bladdra(pykDialogtyp Typ, const std::string& Titel,
                                WindowId hwnd, std::string& Mapp,
                                std::string& Fil, std::string& Filter,
                                std::int32_t& ValtFilterIndex) {
  const Anrop anrop(this);
  std::string valt = pyssloarkiv::Bladdra(*tjanster_, Typ, Titel, hwnd, Mapp,
                                          Fil, Filter, ValtFilterIndex);
  // Cancelled, or refused (the refusal is shown by the dialog routine).
  if (valt.empty()) Fel(pykFelAvbrutet, "", MessageIcon::kInformation, false);
  return valt;
}

bool ArkivMotor::Sakerhetskopiera(WindowId hwnd, pykSäkerhetskopiering Typ,
                                  const std::string& Fil,
                                  const std::string& TillMapp,
                                  bool BekräftaEj) {
  const Anrop anrop(this);
  std::string fil = Fil;
  std::string mapp = TillMapp;
  const bool kopierad =
      KopieraDatabas(*tjanster_, hwnd, Typ, fil, mapp, BekräftaEj, true,
                     installningar_, las_.get());
  // The copy routine shows its own messages; only that it failed is kept.
  if (!kopierad) Fel(pykFelOvrigt, "", MessageIcon::kInformation, false);
  return kopierad;
}

}  // namespace pyssloarkiv
