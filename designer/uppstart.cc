// The window's start-up sequence, its failure handling, and closing.
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QToolButton>

#include "fil_assosiering.h"
#include "frm_pysslo_design.h"
#include "grid.h"
#include "kommandorad.h"

namespace pyssloarkiv::design {

// The numbers 429 and 430 have fixed texts, and any other number shows `beskrivning`. The number
// goes into the box's title, and the help is opened after the box.
void FrmPyssloDesign::Starthaveri(int nummer, const QString& beskrivning) {
  QString text;
  if (nummer == 429) {
    text = QStringLiteral(
               "Du måste registrera filen 'PyssloArkivMotor.dll', för att "
               "kunna") +
           QStringLiteral(" köra detta program.");
  } else if (nummer == 430) {
    text =
        QStringLiteral("Du har en nyare version av 'PyssloArkivMotor.dll', ") +
        QStringLiteral("du måste även skaffa en nyare vesion av ") +
        kProgramTitel + ".";
  } else {
    text = beskrivning;
  }
  Meddela(text, MessageIcon::kCritical, MessageButtons::kOk, 0,
          QString(kProgramTitel) + " - Felnummer " + QString::number(nummer));
  OppnaHjalp();
}

bool FrmPyssloDesign::Starta(const QString& argument) {
  QString startfil;
  // A non-empty argument names the start file. Every single and double quote is removed, so 'a
  // b.pyk' becomes a b.pyk.
  if (argument.length() > 0) {
    startfil = argument;
    startfil.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
  } else {
    QString andelse = QStringLiteral("pyk");
    QString program = programfil_;
    QString typ = kProgramTitel;
    // The pyk file type is registered to the program file only when there is no argument.
    RegistreraFiltyp(andelse, program, typ);
  }
  hjalpsida_ = HittaHjalpsida(programmapp_);
  try {
    // A preset error number fails the start before any engine object is made.
    if (kalla_.fel != 0) {
      Starthaveri(kalla_.fel, QString());
      return false;
    }
    motor_ = kalla_.skapa ? kalla_.skapa() : nullptr;
    if (!motor_) {
      Starthaveri(429, QString());
      return false;
    }
    // The file is opened only if it exists as a regular file. A name like "-" is still put in text
    // box 0, but nothing is opened.
    if (!startfil.isEmpty() && QFileInfo(startfil).isFile()) {
      std::string fil = startfil.toStdString();
      motor_->Oppna(fil, Hwnd(), "", pykFilInget, 1, true);
    }
    cmd_[2]->setEnabled(false);
    SattTxt(0, startfil);
    for (int n : {0, 5, 6}) cmd_[n]->setIcon(cmd_[9]->icon());
    for (int n : {3, 8}) cmd_[n]->setIcon(cmd_[10]->icon());
    for (int n : {4, 7}) cmd_[n]->setIcon(cmd_[11]->icon());
    VisaMotorbilder();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    img_[0]->setCursor(img_[1]->cursor());
    setWindowTitle(kProgramTitel);
    QString tabell;
    Ladda(tabell);
    Kommando(-1);
  } catch (const GridFel& fel) {
    Starthaveri(fel.Nummer(), QString::fromUtf8(fel.what()));
    return false;
  } catch (const std::bad_alloc&) {
    Starthaveri(7, QStringLiteral("Slut på minne"));
    return false;
  } catch (const std::exception& fel) {
    Starthaveri(5, QString::fromUtf8(fel.what()));
    return false;
  }
  return true;
}

void FrmPyssloDesign::closeEvent(QCloseEvent* event) {
  // A command is running (the close came from its event processing): the
  // engine object and the controls are still in use. Stop any running load
  // and stay open; the user may close again once the command has ended.
  if (upptagen_) {
    avbryt_begart_ = true;
    event->ignore();
    return;
  }
  // A save question answered with 2 keeps the window open. Otherwise the engine object is released
  // before the close is accepted.
  if (QSpara() == 2) {
    event->ignore();
    return;
  }
  motor_.reset();
  event->accept();
}

}  // namespace pyssloarkiv::design
