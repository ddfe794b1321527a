// The buttons of a message box as the answers they give.

#ifndef PYSSLOARKIV_CORE_TJANSTER_BUTTON_ANSWERS_H_
#define PYSSLOARKIV_CORE_TJANSTER_BUTTON_ANSWERS_H_

#include <span>

#include "pyssloarkiv/platform_services.h"

namespace pyssloarkiv {

// The answers of the buttons of `buttons` in the order they are shown, which
// is the order MessageRequest::default_button counts in: OK; OK, Cancel;
// Yes, No, Cancel; Yes, No.
std::span<const MessageAnswer> ButtonAnswers(MessageButtons buttons);

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_TJANSTER_BUTTON_ANSWERS_H_
