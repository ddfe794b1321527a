// Bladdra, Sakerhetskopiera, Om, Support, Ikon and Logga: the dialogs,
// backup and About box of the public interface.
#include "arkiv/avlyssnare.h"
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
  // The dialog routine shows its refusals itself; their text is kept.
  Avlyssnare tjanster(*tjanster_);
  std::string valt = pyssloarkiv::Bladdra(tjanster, Typ, Titel, hwnd, Mapp, Fil,
                                          Filter, ValtFilterIndex);
  if (valt.empty()) {
    const std::string& text = tjanster.SenasteText();
    Fel(text.empty() ? pykFelAvbrutet : pykFelOgiltigtNamn, text,
        MessageIcon::kCritical, false);
  }
  return valt;
}

bool ArkivMotor::Sakerhetskopiera(WindowId hwnd, pykSäkerhetskopiering Typ,
                                  const std::string& Fil,
                                  const std::string& TillMapp,
                                  bool BekräftaEj) {
  const Anrop anrop(this);
  std::string fil = Fil;
  std::string mapp = TillMapp;
  // The copy routine shows its messages itself; the last one is kept.
  Avlyssnare tjanster(*tjanster_);
  const bool kopierad =
      KopieraDatabas(tjanster, hwnd, Typ, fil, mapp, BekräftaEj, true,
                     installningar_, las_.get());
  if (!kopierad) {
    const std::string& text = tjanster.SenasteText();
    // A dialog closed without a choice shows nothing.
    const pykFelkod kod = text.empty() || text == "Kopiering avbruten."
                              ? pykFelAvbrutet
                              : pykFelOvrigt;
    Fel(kod, text, MessageIcon::kCritical, false);
  }
  return kopierad;
}

}  // namespace pyssloarkiv
