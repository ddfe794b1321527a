// Tables: count, list, look up, add, rename and remove.
#include "arkiv/motor.h"
#include "text/teckentabell.h"

namespace pyssloarkiv {

namespace {

std::string RedanTabell(const std::string& namn) {
  return "Det finns redan en tabell med namnet '" + namn + "'.";
}

}  // namespace

bool ArkivMotor::FinnsTabell(const std::string& Tabellnamn) {
  const Anrop anrop(this);
  return HittaTabell(Sokord(Tabellnamn)) >= 0;
}

std::vector<std::string> ArkivMotor::HamtaTabeller(bool) {
  const Anrop anrop(this);
  std::vector<std::string> namn;
  if (db_.AntalTabeller > 0 && db_.Tabeller) {
    namn.reserve(db_.Tabeller->size());
    for (const Tabell& t : *db_.Tabeller) namn.push_back(FranCp1252(t.Namn));
  }
  return namn;
}

bool ArkivMotor::NyTabell(const std::string& Tabellnamn, bool VisaFelMsg) {
  const Anrop anrop(this);
  NamnAndrade();
  std::string namn;
  if (!NyttNamn(Namnslag::kTabell, Tabellnamn, &namn, VisaFelMsg)) {
    return false;
  }
  // Without messages a taken name does not stop the operation.
  if (VisaFelMsg && HittaTabell(Sokord(Tabellnamn)) >= 0) {
    Fel(pykFelFinnsRedan, RedanTabell(Tabellnamn), MessageIcon::kInformation,
        true);
    return false;
  }
  if (!db_.Tabeller) db_.Tabeller.emplace();
  Tabell& t = db_.Tabeller->emplace_back();
  t.Namn = std::move(namn);
  ++db_.AntalTabeller;
  db_.Andrad = true;
  return true;
}

bool ArkivMotor::RaderaTabell(const std::string& Tabellnamn, bool VisaFelMsg) {
  const Anrop anrop(this);
  NamnAndrade();
  const Sokord namn(Tabellnamn);
  int borttagna = 0;
  if (db_.AntalTabeller > 0 && db_.Tabeller) {
    auto& tabeller = *db_.Tabeller;
    std::vector<Tabell> kvar;
    kvar.reserve(tabeller.size());
    for (Tabell& t : tabeller) {
      if (namn.Matchar(t.Namn)) {
        ++borttagna;
      } else {
        kvar.push_back(std::move(t));
      }
    }
    if (kvar.empty()) {
      db_.Tabeller.reset();
    } else {
      tabeller = std::move(kvar);
    }
    db_.AntalTabeller -= borttagna;
    if (borttagna > 0) db_.Andrad = true;
  }
  if (borttagna > 0) return true;
  Fel(pykFelFinnsInte, IngenTabell(Tabellnamn), MessageIcon::kInformation,
      VisaFelMsg);
  return false;
}

bool ArkivMotor::EditeraTabellNamn(const std::string& Tabellnamn,
                                   const std::string& NyttTabellnamn,
                                   bool VisaFelMsg) {
  const Anrop anrop(this);
  NamnAndrade();
  std::string nytt;
  if (!TillLagring(NyttTabellnamn, &nytt, VisaFelMsg)) return false;
  std::string namn;
  const bool kodbart = TillCp1252(Tabellnamn, &namn);
  if (db_.AntalTabeller > 0 && db_.Tabeller) {
    auto& tabeller = *db_.Tabeller;
    // The table to rename: the first whose name is exactly the old one.
    std::size_t mal = tabeller.size();
    for (std::size_t i = 0; kodbart && i < tabeller.size(); ++i) {
      if (tabeller[i].Namn == namn) {
        mal = i;
        break;
      }
    }
    // Pass 1: an exact collision refuses when messages are on. Another
    // table whose name matches the new one case-insensitively refuses
    // always, as later lookups could not tell the two apart; the renamed
    // table's own name may change its case.
    for (std::size_t i = 0; i < tabeller.size(); ++i) {
      const Tabell& t = tabeller[i];
      if ((VisaFelMsg && t.Namn == nytt) ||
          (i != mal && LikaGemener(t.Namn, nytt))) {
        Fel(pykFelFinnsRedan, RedanTabell(NyttTabellnamn),
            MessageIcon::kInformation, VisaFelMsg);
        return false;
      }
    }
    // Pass 2: the first exact match gets the new name.
    if (mal < tabeller.size()) {
      tabeller[mal].Namn = std::move(nytt);
      db_.Andrad = true;
      return true;
    }
  }
  Fel(pykFelFinnsInte, IngenTabell(Tabellnamn), MessageIcon::kInformation,
      VisaFelMsg);
  return false;
}

}  // namespace pyssloarkiv
