// Provmiljo: a designer window with scripted platform services and fake
// engine objects, for the window's tests.

#ifndef PYSSLOARKIV_DESIGNER_TESTS_PROVMILJO_H_
#define PYSSLOARKIV_DESIGNER_TESTS_PROVMILJO_H_

// moc reads the tests too and knows no letters outside ASCII.
#ifndef Q_MOC_RUN

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <memory>

#include "falsk_motor.h"
#include "frm_pysslo_design.h"
#include "grid.h"
#include "pyssloarkiv_testing/scripted.h"

namespace pyssloarkiv::design {

// Scripted services that can also act while a message is shown.
class ProvTjanster : public ScriptedPlatform {
 public:
  std::function<void(const MessageRequest&)> vid_meddelande;
  bool oppna_lyckas = true;  // whether the desktop opens addresses
  bool OpenUrl(const std::string& url) override {
    ScriptedPlatform::OpenUrl(url);
    return oppna_lyckas;
  }
  MessageAnswer ShowMessage(const MessageRequest& request) override {
    if (vid_meddelande) vid_meddelande(request);
    return ScriptedPlatform::ShowMessage(request);
  }
};

struct Provmiljo {
  ProvTjanster tjanster;
  std::vector<FalskMotor::FilAnrop> fil_anrop;
  // Prepares every new engine object (tables, Bladdra answers...).
  std::function<void(FalskMotor&)> forbered;
  FalskMotor* senaste = nullptr;  // the engine object made last
  int skapade = 0;
  int fel = 0;                   // 429/430 to fail the start
  bool akta = false;             // real engine objects instead of fake ones
  FragaLosenord losenordsfraga;  // the password question, scripted
  QTemporaryDir mapp;            // program folder and XDG data folder

  Provmiljo() {
    qputenv("XDG_DATA_HOME", (mapp.path() + "/xdg").toUtf8());
    qputenv("PATH", "/nonexistent");
    qputenv("HOME", Hem().toUtf8());
    QDir().mkpath(Hem());
    // A designer started before, with the records hidden, as the window
    // is at load; tests of the first start clear this.
    QSettings inst(Installningsfil(), QSettings::IniFormat);
    inst.setValue("Fonster/VisaPoster", false);
    inst.setValue("Fonster/Startad", true);
  }

  QString Installningsfil() const { return mapp.path() + "/designer.conf"; }

  // The test's home folder (without a documents folder).
  QString Hem() const { return mapp.path() + "/hem"; }

  MotorKalla Kalla() {
    MotorKalla kalla;
    kalla.tjanster = &tjanster;
    kalla.fel = fel;
    kalla.losenordsfraga = losenordsfraga;
    kalla.installningsfil = Installningsfil();
    kalla.skapa = [this](PlatformServices* t) -> std::unique_ptr<PyssloArkiv> {
      if (akta) return SkapaPyssloArkiv(t);
      auto motor = std::make_unique<FalskMotor>(t);
      motor->fil_anrop = &fil_anrop;
      if (forbered) forbered(*motor);
      senaste = motor.get();
      ++skapade;
      return std::unique_ptr<PyssloArkiv>(std::move(motor));
    };
    return kalla;
  }

  QString Programfil() const { return mapp.path() + "/PyssloArkivDesign"; }

  // A started window; `argument` as on the command line.
  std::unique_ptr<FrmPyssloDesign> Starta(const QString& argument = "-") {
    auto fonster = std::make_unique<FrmPyssloDesign>(Kalla(), Programfil());
    ok = fonster->Starta(argument);
    return fonster;
  }
  bool ok = false;

  // Texts of all messages so far.
  QStringList Meddelanden() const {
    QStringList ut;
    for (const MessageRequest& m : tjanster.messages) {
      ut << QString::fromStdString(m.text);
    }
    return ut;
  }
};

// Items of a list widget.
inline QStringList Poster(const QListWidget* lista) {
  QStringList ut;
  for (int i = 0; i < lista->count(); ++i) ut << lista->item(i)->text();
  return ut;
}

}  // namespace pyssloarkiv::design

#endif  // Q_MOC_RUN
#endif  // PYSSLOARKIV_DESIGNER_TESTS_PROVMILJO_H_
