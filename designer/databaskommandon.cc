// The database commands: create, open, save; copy the grid's selection;
// cancel a running load.
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>

#include "design_kontroll.h"
#include "design_vy.h"
#include "grid.h"
#include "kommandon.h"
#include "list_presentator.h"

namespace pyssloarkiv::design {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Action and count for open (decipher) or save (encipher) from the cipher
// option and the count box.
struct Filval {
  pykFilAction action;
  int antal;
};
Filval LasFilval(const DesignVy& vy, pykFilAction nar_markerat) {
  if (!vy.Markerat(Val::Kryptering)) return {pykFilInget, 0};
  return {nar_markerat, AntalGgr(vy.Text(Ruta::AntalGgr)).value_or(1)};
}

}  // namespace

void DesignKontroll::SkapaDatabas(const KnappIndata&) {
  QString namn = vy_.Text(Ruta::Databasnamn);
  if (namn.isEmpty()) namn = QStringLiteral("Ny PyssloArkiv");
  namn = MedPykAndelse(namn);
  if (!namn.contains(QLatin1Char('/'))) namn = programmapp_ + "/" + namn;
  std::string mapp;
  std::string fil = namn.toStdString();
  std::string filter = kDatabasFilter;
  std::int32_t filterindex = 0;
  QString vald = Q(motor_->Bladdra(pykSparaFil, "Spara", Hwnd(), mapp, fil,
                                   filter, filterindex));
  if (vald.isEmpty()) return;
  vald = MedPykAndelse(vald);
  const QString nu = Q(motor_->Filnamn());
  if (!nu.isEmpty() && nu.toLower() != vald.toLower() &&
      QSpara() == kAnswerCancel) {
    return;
  }
  Info(QStringLiteral("Skapar databas..."));
  if (!motor_->Filnamn().empty()) {
    motor_.reset();
    motor_ = NyttMotorobjekt();
  }
  // The password applies only when password protection is ticked, as for
  // open and save; a hidden box's leftover text must not lock the file.
  std::string databasfil = vald.toStdString();
  if (!motor_->Skapa(databasfil, Hwnd(), Losenord().toStdString(), pykFilInget,
                     1, true)) {
    return;
  }
  vy_.SattText(Ruta::Databasnamn, Q(databasfil));
  lage_.andrade_val = false;
  QString tabell;
  listor_->Ladda(tabell);
}

void DesignKontroll::OppnaDatabas(const KnappIndata&) {
  std::string mapp;
  std::string fil = vy_.Text(Ruta::Databasnamn).toStdString();
  std::string filter;
  std::int32_t filterindex = 0;
  const QString vald =
      Q(motor_->Bladdra(pykÖppnaFil, "Markera den databas du vill öppna",
                        Hwnd(), mapp, fil, filter, filterindex));
  if (vald.isEmpty()) return;
  const Filval val = LasFilval(vy_, pykFilDekryptera);
  if (QSpara() == kAnswerCancel) return;
  Info(QStringLiteral("Öppnar databas..."));
  std::string databasfil = vald.toStdString();
  // The open database stays loaded until another one has been opened, so
  // that a failed open leaves the window showing what is still there. The
  // same file is let go first: its write lock must be free for the new
  // object, and the old object must not release the new one's lock.
  if (motor_->Filnamn() == databasfil) {
    motor_.reset();
    motor_ = NyttMotorobjekt();
    if (!motor_->Oppna(databasfil, Hwnd(), Losenord().toStdString(), val.action,
                       val.antal, true)) {
      QString tabell;
      listor_->Ladda(tabell);
      return;
    }
  } else {
    std::unique_ptr<PyssloArkiv> ny = NyttMotorobjekt();
    if (!ny->Oppna(databasfil, Hwnd(), Losenord().toStdString(), val.action,
                   val.antal, true)) {
      return;
    }
    motor_ = std::move(ny);
  }
  vy_.SattText(Ruta::Databasnamn, Q(databasfil));
  lage_.andrade_val = false;
  QString tabell;
  listor_->Ladda(tabell);
}

void DesignKontroll::SparaDatabas(const KnappIndata& in) {
  if (motor_->Filnamn().empty()) {
    SkapaDatabas(in);
    return;
  }
  const Filval val = LasFilval(vy_, pykFilKryptera);
  Info(QStringLiteral("Sparar databas"));
  if (!motor_->Spara(Losenord().toStdString(), Hwnd(), val.action, val.antal,
                     true)) {
    return;
  }
  vy_.SattText(Ruta::Databasnamn, Q(motor_->Filnamn()));
  lage_.andrade_val = false;
}

void DesignKontroll::KopieraMarkering(const KnappIndata&) {
  Info(QStringLiteral("Kopierar markering till klippbordet"));
  QGuiApplication::clipboard()->setText(vy_.Tabelldata()->MarkeradText());
}

void DesignKontroll::AvbrytLaddning(const KnappIndata&) {
  Info(QStringLiteral("Avbryter"));
  lage_.avbryt_begart = true;
}

}  // namespace pyssloarkiv::design
