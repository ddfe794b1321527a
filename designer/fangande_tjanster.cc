#include "fangande_tjanster.h"

namespace pyssloarkiv::design {

std::vector<MessageRequest> FangandeTjanster::Sluta() {
  fangar_ = false;
  std::vector<MessageRequest> ut;
  ut.swap(fangade_);
  return ut;
}

void FangandeTjanster::Visa(const std::vector<MessageRequest>& meddelanden) {
  for (const MessageRequest& m : meddelanden) inre_->ShowMessage(m);
}

MessageAnswer FangandeTjanster::ShowMessage(const MessageRequest& request) {
  if (fangar_ && request.buttons == MessageButtons::kOk) {
    fangade_.push_back(request);
    return kAnswerOk;
  }
  return inre_->ShowMessage(request);
}

Oppningshinder LasHinder(const std::vector<MessageRequest>& meddelanden,
                         const std::string& fil) {
  // The engine's own texts for these two refusals; a wrong password is told
  // by its message alone, as the command-line tool tells it.
  if (meddelanden.size() != 1) return Oppningshinder::kInget;
  const std::string& text = meddelanden[0].text;
  if (text == "Kan inte öppna databasen '" + fil + "', ogiltigt lösenord.") {
    return Oppningshinder::kLosenord;
  }
  if (text == "Kan inte öppna databasen '" + fil + "'.\nDatabasen har ett " +
                  "ogiltigt format eller är krypterad.") {
    return Oppningshinder::kKrypterad;
  }
  return Oppningshinder::kInget;
}

}  // namespace pyssloarkiv::design
