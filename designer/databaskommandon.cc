// The database commands: create, open, save; copy the grid's selection;
// cancel a running load.
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <algorithm>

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
  // A bare name goes in the folder dialogs start in; never in the
  // program's own folder.
  namn = AbsolutNamn(namn);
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
    BytMotor(nullptr);
    BytMotor(NyttMotorobjekt());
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
  KomIhagFil(Q(databasfil));
  QString tabell;
  listor_->Ladda(tabell);
}

void DesignKontroll::OppnaDatabas(const KnappIndata&) {
  std::string mapp = StartMapp().toStdString();
  // A relative path in the name box is read from the working folder or
  // the start folder: the dialog takes only whole paths and bare names.
  std::string fil = AbsolutNamn(vy_.Text(Ruta::Databasnamn)).toStdString();
  std::string filter;
  std::int32_t filterindex = 0;
  const QString vald =
      !slappt_.isEmpty()
          ? slappt_
          : Q(motor_->Bladdra(pykÖppnaFil, "Markera den databas du vill öppna",
                              Hwnd(), mapp, fil, filter, filterindex));
  if (vald.isEmpty()) return;
  const Filval val = LasFilval(vy_, pykFilDekryptera);
  if (QSpara() == kAnswerCancel) return;
  Info(QStringLiteral("Öppnar databas..."));
  const std::string databasfil = vald.toStdString();
  Oppningsval oval;
  oval.losenord = Losenord().toStdString();
  oval.action = val.action;
  oval.antal = val.antal;
  // The open database stays loaded until another one has been opened, so
  // that a failed open leaves the window showing what is still there. The
  // same file is let go first: its write lock must be free for the new
  // object, and the old object must not release the new one's lock.
  if (motor_->Filnamn() == databasfil) {
    BytMotor(nullptr);
    BytMotor(OppnaMedFragor(databasfil, oval));
    if (!motor_) {
      BytMotor(NyttMotorobjekt());
      QString tabell;
      listor_->Ladda(tabell);
      return;
    }
  } else {
    std::unique_ptr<PyssloArkiv> ny = OppnaMedFragor(databasfil, oval);
    if (!ny) return;
    BytMotor(std::move(ny));
  }
  VisaOppningsval(oval);
  vy_.SattText(Ruta::Databasnamn, Q(databasfil));
  lage_.andrade_val = false;
  KomIhagFil(Q(databasfil));
  QString tabell;
  listor_->Ladda(tabell);
}

std::unique_ptr<PyssloArkiv> DesignKontroll::OppnaMedFragor(
    const std::string& fil, Oppningsval& val) {
  Losenordsfraga fraga;
  fraga.databas = DatabasnamnIRubrik(Q(fil));
  fraga.antal = val.action == pykFilDekryptera;
  fraga.antal_fore = std::max(1, val.antal);
  for (;;) {
    std::unique_ptr<PyssloArkiv> ny = NyttMotorobjekt();
    std::string databasfil = fil;
    if (fangst_) fangst_->Fanga();
    const bool oppnad = ny->Oppna(databasfil, Hwnd(), val.losenord, val.action,
                                  val.antal, true);
    const std::vector<MessageRequest> sagt =
        fangst_ ? fangst_->Sluta() : std::vector<MessageRequest>();
    const Oppningshinder hinder = LasHinder(sagt, fil);
    if (oppnad || hinder == Oppningshinder::kInget) {
      if (fangst_) fangst_->Visa(sagt);
      if (!oppnad) return nullptr;
      return ny;
    }
    ny.reset();
    if (hinder == Oppningshinder::kKrypterad) {
      fraga.antal = true;
      fraga.krypterad = true;
    }
    const std::optional<Losenordssvar> svar =
        kalla_.losenordsfraga
            ? kalla_.losenordsfraga(fraga)
            : VisaLosenordsdialog(fraga, vy_.isVisible() ? &vy_ : nullptr);
    if (!svar) return nullptr;
    fraga.forsok_igen = true;
    val.fragat = true;
    val.losenord = svar->losenord.toStdString();
    if (fraga.antal) {
      val.action = pykFilDekryptera;
      val.antal = svar->antal;
      fraga.antal_fore = svar->antal;
    }
  }
}

void DesignKontroll::VisaOppningsval(const Oppningsval& val) {
  if (!val.fragat) return;
  const QString losenord = Q(val.losenord);
  for (Ruta r : {Ruta::Losenord, Ruta::Bekraftelse}) {
    const QSignalBlocker tyst(vy_.Rutan(r));
    vy_.SattText(r, losenord);
  }
  vy_.Valet(Val::Losenordsskydd)->setChecked(!losenord.isEmpty());
  const bool krypterad = val.action == pykFilDekryptera;
  vy_.Valet(Val::Kryptering)->setChecked(krypterad);
  if (krypterad) {
    const QSignalBlocker tyst(vy_.Rutan(Ruta::AntalGgr));
    vy_.SattText(Ruta::AntalGgr, QString::number(val.antal));
  }
  VisaValrutor();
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
  KomIhagFil(Q(motor_->Filnamn()));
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
