// The menu commands without a button: save as, backup, restore; and the
// recent files of the Arkiv menu.
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include "csv.h"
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

void DesignKontroll::ExporteraCsv(const KnappIndata& in) {
  const std::string tabell = in.vald_tabell.toStdString();
  if (tabell.empty()) return;
  std::string mapp = StartMapp().toStdString();
  std::string fil = (StartMapp() + "/" + in.vald_tabell + ".csv").toStdString();
  std::string filter = "CSV (*.csv)|*.csv|";
  std::int32_t filterindex = 0;
  const QString vald = Q(motor_->Bladdra(pykSparaFil, "Exportera CSV", Hwnd(),
                                         mapp, fil, filter, filterindex));
  if (vald.isEmpty()) return;
  Info(QStringLiteral("Exporterar ") + in.vald_tabell);
  // The same writer as pyk's: a header of field names, then one record a
  // line, in UTF-8 with CRLF, quoted where a value needs it.
  const std::vector<std::string> falt = motor_->HamtaFalt(tabell);
  std::vector<std::vector<std::string>> varden;
  for (const std::string& f : falt)
    varden.push_back(motor_->HamtaVarden(tabell, f));
  const std::size_t poster =
      static_cast<std::size_t>(std::max(0, motor_->AntalPoster(tabell, false)));
  const pyk::CsvWriter skrivare(',');
  std::string ut;
  std::vector<std::string_view> rad(falt.begin(), falt.end());
  skrivare.AppendRecord(rad, &ut);
  for (std::size_t p = 0; p < poster; ++p) {
    for (std::size_t k = 0; k < falt.size(); ++k) {
      rad[k] = p < varden[k].size() ? std::string_view(varden[k][p])
                                    : std::string_view();
    }
    skrivare.AppendRecord(rad, &ut);
  }
  QSaveFile utfil(vald);
  if (!utfil.open(QIODevice::WriteOnly) ||
      utfil.write(ut.data(), static_cast<qint64>(ut.size())) !=
          static_cast<qint64>(ut.size()) ||
      !utfil.commit()) {
    Meddela(QStringLiteral("Kunde inte skriva filen '") + vald +
                "': " + utfil.errorString(),
            MessageIcon::kCritical);
  }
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
