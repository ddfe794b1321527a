/*
 * Keeps each message's text in senaste and answers without asking: Ok for an Ok box, Cancel for
 * Ok/Cancel, and No for both Yes/No kinds.
 */
#include "tysta_tjanster.h"

namespace pyk_c {

using pyssloarkiv::MessageButtons;

pyssloarkiv::MessageAnswer TystaTjanster::ShowMessage(
    const pyssloarkiv::MessageRequest& request) {
  senaste = request.text;
  switch (request.buttons) {
    case MessageButtons::kOk:
      return pyssloarkiv::kAnswerOk;
    case MessageButtons::kOkCancel:
      return pyssloarkiv::kAnswerCancel;
    case MessageButtons::kYesNo:
    case MessageButtons::kYesNoCancel:
      break;
  }
  return pyssloarkiv::kAnswerNo;
}

}  // namespace pyk_c
