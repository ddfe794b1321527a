// Ending the designer from outside: SIGTERM and SIGINT end the event loop,
// so the engine object is released (and its write lock with it) instead of
// the process dying on the spot. Unsaved changes are dropped, as with any
// terminated program.
//
// With a picture file given, a picture of the window is saved to it when
// the program ends this way or the window closes (used by the test that
// drives the program like a user).

#ifndef PYSSLOARKIV_DESIGNER_AVSLUTA_VID_SIGNAL_H_
#define PYSSLOARKIV_DESIGNER_AVSLUTA_VID_SIGNAL_H_

#include <QString>

class QWidget;

namespace pyssloarkiv::design {

// Installs the signal handling for `fonster` (must outlive the event loop).
// `bildfil` may be empty (no picture).
void AvslutaVidSignal(QWidget* fonster, const QString& bildfil);

// True once such a signal has come; the program should then not start its
// main event loop.
bool AvslutningBegard();

}  // namespace pyssloarkiv::design

#endif  // PYSSLOARKIV_DESIGNER_AVSLUTA_VID_SIGNAL_H_
