// PyssloArkivDesign: the designer program. Loads the engine plugin, opens
// the window with the command-line argument, and runs until it is closed.
//
// PYSSLO_DESIGN_SKARMBILD=<file.png> saves a picture of the window to that
// file when the program ends (used by the test that drives the program).

#include <QApplication>
#include <QStringList>

#include "avsluta_vid_signal.h"
#include "frm_pysslo_design.h"
#include "motor_laddare.h"

int main(int argc, char* argv[]) {
  using namespace pyssloarkiv;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(design::kProgramTitel));

  const LaddadMotor laddad = LaddaMotor();
  design::MotorKalla kalla;
  kalla.fel = laddad.fel;
  if (laddad.fabrik) {
    kalla.tjanster = laddad.fabrik->QtTjanster();
    kalla.skapa = [fabrik = laddad.fabrik, tjanster = kalla.tjanster] {
      return fabrik->SkapaArkiv(tjanster);
    };
  } else if (kalla.fel == 0) {
    kalla.fel = 429;
  }
  if (kalla.fel != 0) qWarning("%s", qPrintable(laddad.detalj));

  // The whole argument text as one text: a path with spaces may come in
  // pieces.
  QStringList argument = QApplication::arguments();
  argument.removeFirst();
  design::FrmPyssloDesign fonster(kalla, QApplication::applicationFilePath());
  design::AvslutaVidSignal(&fonster,
                           qEnvironmentVariable("PYSSLO_DESIGN_SKARMBILD"));
  if (!fonster.Starta(argument.join(QLatin1Char(' ')))) return 1;
  if (design::AvslutningBegard()) return 0;
  fonster.show();
  return app.exec();
}
