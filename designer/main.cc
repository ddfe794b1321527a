// PyssloArkivDesign: the designer program. Loads the engine plugin, opens
// the window with the command-line argument, and runs until it is closed.
//
// PYSSLO_DESIGN_SKARMBILD=<file.png> saves a picture of the window to that
// file when it closes (used by the test that drives the program).

#include <QApplication>
#include <QCloseEvent>
#include <QStringList>

#include "frm_pysslo_design.h"
#include "motor_laddare.h"

namespace {

using pyssloarkiv::design::FrmPyssloDesign;

// Saves a picture of the window when it is about to close.
class Skarmbild : public QObject {
 public:
  Skarmbild(QWidget* fonster, QString fil)
      : fonster_(fonster), fil_(std::move(fil)) {
    fonster->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* objekt, QEvent* event) override {
    if (objekt == fonster_ && event->type() == QEvent::Close) {
      fonster_->grab().save(fil_);
    }
    return false;
  }

 private:
  QWidget* fonster_;
  QString fil_;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(
      QString::fromUtf8(pyssloarkiv::design::kProgramTitel));

  const pyssloarkiv::LaddadMotor laddad = pyssloarkiv::LaddaMotor();
  pyssloarkiv::design::MotorKalla kalla;
  kalla.fel = laddad.fel;
  if (laddad.fabrik) {
    kalla.tjanster = laddad.fabrik->QtTjanster();
    kalla.skapa = [fabrik = laddad.fabrik, tjanster = kalla.tjanster] {
      return fabrik->SkapaArkiv(tjanster);
    };
  } else if (kalla.fel == 0) {
    kalla.fel = 429;
  }
  if (kalla.fel != 0 && !laddad.detalj.isEmpty()) {
    qWarning("%s", qPrintable(laddad.detalj));
  }

  // The whole argument text, as one text: a path with spaces may arrive in
  // pieces.
  QStringList argument = QApplication::arguments();
  argument.removeFirst();
  FrmPyssloDesign fonster(kalla, QApplication::applicationFilePath());
  std::unique_ptr<Skarmbild> skarmbild;
  const QString bildfil = qEnvironmentVariable("PYSSLO_DESIGN_SKARMBILD");
  if (!bildfil.isEmpty())
    skarmbild = std::make_unique<Skarmbild>(&fonster, bildfil);
  if (!fonster.Starta(argument.join(QLatin1Char(' ')))) return 1;
  fonster.show();
  return app.exec();
}
