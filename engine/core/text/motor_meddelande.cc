/*
 * Every engine message box is built in StallFraga from one MessageRequest, so each one gets
 * kAppTitel as its caption. VisaMeddelande is the case with only an OK button.
 */
#include "text/motor_meddelande.h"

#include "pyssloarkiv/pyssloarkiv.h"

namespace pyssloarkiv {

void VisaMeddelande(PlatformServices& tjanster, const std::string& text,
                    MessageIcon ikon, WindowId agare) {
  // With only an OK button, 0 is the one valid default index, and the answer is dropped.
  StallFraga(tjanster, text, ikon, MessageButtons::kOk, 0, agare);
}

MessageAnswer StallFraga(PlatformServices& tjanster, const std::string& text,
                         MessageIcon ikon, MessageButtons knappar, int standard,
                         WindowId agare) {
  MessageRequest r;
  r.caption = kAppTitel;
  r.text = text;
  r.icon = ikon;
  r.buttons = knappar;
  r.default_button = standard;
  r.owner = agare;
  return tjanster.ShowMessage(r);
}

std::string SlutPaMinneMeddelande(const std::string& databas) {
  // A database not yet saved has no name to give.
  if (databas.empty()) return "Det finns inte tillräckligt med minne.";
  return "Det finns inte tillräckligt med minne för databasen '" + databas +
         "'.";
}

}  // namespace pyssloarkiv
