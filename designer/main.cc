// PyssloArkivDesign: the designer program. Loads the engine plugin, opens
// the window with the command-line argument, and runs until it is closed.
// --help, --version and --avregistrera are handled first, without a window
// (kommandorad.h).
//
// PYSSLO_DESIGN_SKARMBILD=<file.png> saves a picture of the window to that
// file when the program ends (used by the test that drives the program).

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "avsluta_vid_signal.h"
#include "fil_assosiering.h"
#include "frm_pysslo_design.h"
#include "kommandorad.h"
#include "motor_laddare.h"

namespace {

void Skriv(const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  using namespace pyssloarkiv;
  // The program's own options come before Qt sees the arguments.
  QStringList givna_argument;
  for (int i = 1; i < argc; ++i) {
    givna_argument << QString::fromLocal8Bit(argv[i]);
  }
  switch (design::LasKommandorad(givna_argument)) {
    case design::Kommando::kHjalp:
      Skriv(design::HjalpText());
      return 0;
    case design::Kommando::kVersion:
      Skriv(design::VersionText());
      return 0;
    case design::Kommando::kAvregistrera: {
      QCoreApplication kort(argc, argv);
      for (const QString& fil :
           design::AvregistreraFiltyp(QStringLiteral("pyk"))) {
        Skriv(QStringLiteral("Borttagen: ") + fil + QLatin1Char('\n'));
      }
      return 0;
    }
    case design::Kommando::kStarta:
      break;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(design::kProgramTitel));

  const LaddadMotor laddad = LaddaMotor();
  design::MotorKalla kalla;
  kalla.fel = laddad.fel;
  if (laddad.fabrik) {
    kalla.tjanster = laddad.fabrik->QtTjanster();
    kalla.skapa = [fabrik = laddad.fabrik](PlatformServices* tjanster) {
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
