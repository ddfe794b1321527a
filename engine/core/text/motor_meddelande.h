// The engine's message boxes and questions: every one carries the engine's
// application title as its caption.

#ifndef PYSSLOARKIV_CORE_TEXT_MOTOR_MEDDELANDE_H_
#define PYSSLOARKIV_CORE_TEXT_MOTOR_MEDDELANDE_H_

#include <string>

#include "pyssloarkiv/platform_services.h"

namespace pyssloarkiv {

// Shows an OK box with `text` and `ikon`.
void VisaMeddelande(PlatformServices& tjanster, const std::string& text,
                    MessageIcon ikon, WindowId agare = 0);

// Asks `text` with `knappar`; `standard` is the 0-based default button.
// Returns the button pressed.
MessageAnswer StallFraga(PlatformServices& tjanster, const std::string& text,
                         MessageIcon ikon, MessageButtons knappar, int standard,
                         WindowId agare = 0);

// The message of an operation on the database `databas` that ran out of
// memory (the allocation failed; a file whose counts it cannot hold is
// reported as having an invalid format instead).
std::string SlutPaMinneMeddelande(const std::string& databas);

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_TEXT_MOTOR_MEDDELANDE_H_
