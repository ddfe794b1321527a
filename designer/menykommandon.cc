// The menu commands without a button: save as, backup, restore; and the
// recent files of the Arkiv menu.
#include <QFileInfo>
#include <QStringList>

#include "design_kontroll.h"
#include "design_vy.h"
#include "kommandon.h"
#include "list_presentator.h"

namespace pyssloarkiv::design {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

const QString kSenasteNyckel = QStringLiteral("Senaste/Filer");

}  // namespace

void DesignKontroll::SparaSom(const KnappIndata&) {
  QString namn = Q(motor_->Filnamn());
  if (namn.isEmpty()) namn = vy_.Text(Ruta::Databasnamn);
  if (namn.isEmpty()) namn = QStringLiteral("Ny PyssloArkiv");
  std::string mapp;
  std::string fil = AbsolutNamn(MedPykAndelse(namn)).toStdString();
  std::string filter = kDatabasFilter;
  std::int32_t filterindex = 0;
  QString vald = Q(motor_->Bladdra(pykSparaFil, "Spara som", Hwnd(), mapp, fil,
                                   filter, filterindex));
  if (vald.isEmpty()) return;
  Info(QStringLiteral("Sparar databas"));
  // Skapa writes the database held now to the new file and takes its
  // lock; the old file stays as it was last saved.
  std::string databasfil = MedPykAndelse(vald).toStdString();
  const bool krypterad = vy_.Markerat(Val::Kryptering);
  if (!motor_->Skapa(
          databasfil, Hwnd(), Losenord().toStdString(),
          krypterad ? pykFilKryptera : pykFilInget,
          krypterad ? AntalGgr(vy_.Text(Ruta::AntalGgr)).value_or(1) : 1,
          true)) {
    return;
  }
  vy_.SattText(Ruta::Databasnamn, Q(databasfil));
  lage_.andrade_val = false;
  KomIhagFil(Q(databasfil));
}

void DesignKontroll::Sakerhetskopiera(const KnappIndata&) {
  // The open database is the file to copy when it has one; the engine
  // asks for the file otherwise, and always for the folder.
  Info(QStringLiteral("Säkerhetskopierar"));
  motor_->Sakerhetskopiera(Hwnd(), pykKopiera, motor_->Filnamn());
}

void DesignKontroll::Aterlas(const KnappIndata&) {
  Info(QStringLiteral("Återläser"));
  motor_->Sakerhetskopiera(Hwnd(), pykÅterställ);
}

QStringList DesignKontroll::SenasteFiler() const {
  QStringList filer;
  for (const QString& fil :
       Installningar()->value(kSenasteNyckel).toStringList()) {
    if (QFileInfo::exists(fil) && !filer.contains(fil)) filer << fil;
  }
  return filer;
}

void DesignKontroll::KomIhagFil(const QString& fil) {
  if (fil.isEmpty()) return;
  const QString hel = QFileInfo(fil).absoluteFilePath();
  std::unique_ptr<QSettings> inst = Installningar();
  QStringList filer = inst->value(kSenasteNyckel).toStringList();
  filer.removeAll(hel);
  filer.prepend(hel);
  while (filer.size() > kMaxSenaste) filer.removeLast();
  inst->setValue(kSenasteNyckel, filer);
}

}  // namespace pyssloarkiv::design
