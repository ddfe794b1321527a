// Fields: count, list, look up, add, rename and remove.
#include "arkiv/motor.h"
#include "text/teckentabell.h"

namespace pyssloarkiv {

std::string ArkivMotor::IngetFalt(const std::string& falt,
                                  const std::string& tabell) {
  return "Det finns inget fält med namnet '" + falt + "' i tabellen '" +
         tabell + "'.";
}

std::int32_t ArkivMotor::AntalFalt(const std::string& Tabellnamn) {
  const Anrop anrop(this);
  const int i = HittaTabell(Sokord(Tabellnamn));
  if (i < 0) {
    Fel(pykFelFinnsInte, IngenTabell(Tabellnamn), MessageIcon::kInformation,
        false);
  }
  return i < 0 ? 0 : (*db_.Tabeller)[i].AntalFalt;
}

std::vector<std::string> ArkivMotor::HamtaFalt(const std::string& Tabellnamn) {
  const Anrop anrop(this);
  std::vector<std::string> ut;
  const Sokord namn(Tabellnamn);
  if (HittaTabell(namn) < 0) {
    Fel(pykFelFinnsInte, IngenTabell(Tabellnamn), MessageIcon::kInformation,
        false);
  }
  for (int i = HittaTabell(namn); i >= 0; i = HittaTabell(namn, i + 1)) {
    const Tabell& t = (*db_.Tabeller)[i];
    if (!t.Falten) continue;
    for (const Falt& f : *t.Falten) ut.push_back(FranCp1252(f.Namn));
  }
  return ut;
}

bool ArkivMotor::FinnsFalt(const std::string& Tabellnamn,
                           const std::string& Fältnamn) {
  const Anrop anrop(this);
  const Sokord tabell(Tabellnamn), falt(Fältnamn);
  for (int i = HittaTabell(tabell); i >= 0; i = HittaTabell(tabell, i + 1)) {
    const Tabell& t = (*db_.Tabeller)[i];
    if (!t.Falten) continue;
    for (const Falt& f : *t.Falten) {
      if (falt.Matchar(f.Namn)) return true;
    }
  }
  return false;
}

bool ArkivMotor::NyttFalt(const std::string& Tabellnamn,
                          const std::string& Fältnamn, bool VisaFelMsg) {
  const Anrop anrop(this);
  NamnAndrade();
  std::string falt;
  if (!NyttNamn(Namnslag::kFalt, Fältnamn, &falt, VisaFelMsg)) return false;
  const Sokord tabell(Tabellnamn), sok(Fältnamn);
  int mal = -1;  // the last matching table
  for (int i = HittaTabell(tabell); i >= 0; i = HittaTabell(tabell, i + 1)) {
    mal = i;
    const Tabell& t = (*db_.Tabeller)[i];
    if (!VisaFelMsg || !t.Falten) continue;
    for (const Falt& f : *t.Falten) {
      if (sok.Matchar(f.Namn)) {
        Fel(pykFelFinnsRedan,
            "Det finns redan en fält med namnet '" + Fältnamn +
                "' i tabellen '" + Tabellnamn + "'.",
            MessageIcon::kInformation, true);
        return false;
      }
    }
  }
  if (mal < 0) {
    if (!NyTabell(Tabellnamn, VisaFelMsg)) return false;
    return NyttFalt(Tabellnamn, Fältnamn, VisaFelMsg);
  }
  Tabell& t = (*db_.Tabeller)[mal];
  Falt ny;
  ny.Namn = std::move(falt);
  // Existing records get an empty value each; a table without records, or
  // whose last field has no values, gives the new field none.
  if (t.Falten && !t.Falten->empty() && !t.Tom &&
      t.Falten->back().Varden.Allokerad()) {
    ny.Varden.AndraStorlek(t.Falten->back().Varden.Antal());
  }
  if (!t.Falten) t.Falten.emplace();
  t.Falten->push_back(std::move(ny));
  ++t.AntalFalt;
  db_.Andrad = true;
  return true;
}

bool ArkivMotor::EditeraFaltNamn(const std::string& Tabellnamn,
                                 const std::string& Fältnamn,
                                 const std::string& NyttFältnamn,
                                 bool VisaFelMsg) {
  const Anrop anrop(this);
  NamnAndrade();
  std::string nytt;
  if (!TillLagring(NyttFältnamn, &nytt, VisaFelMsg)) return false;
  const Sokord tabell(Tabellnamn);
  bool tabell_finns = false;
  // The field to rename: the first whose name is exactly the old one, in
  // the first matching table that has it.
  Falt* mal = nullptr;
  if (std::string falt; TillCp1252(Fältnamn, &falt)) {
    for (int i = HittaTabell(tabell); i >= 0 && !mal;
         i = HittaTabell(tabell, i + 1)) {
      Tabell& t = (*db_.Tabeller)[i];
      if (!t.Falten) continue;
      for (Falt& f : *t.Falten) {
        if (f.Namn == falt) {
          mal = &f;
          break;
        }
      }
    }
  }
  // Pass 1: an exact collision refuses when messages are on. Another field
  // of the table whose name matches the new one case-insensitively refuses
  // always, as later lookups could not tell the two apart; the renamed
  // field's own name may change its case.
  for (int i = HittaTabell(tabell); i >= 0; i = HittaTabell(tabell, i + 1)) {
    tabell_finns = true;
    const Tabell& t = (*db_.Tabeller)[i];
    if (!t.Falten) continue;
    for (const Falt& f : *t.Falten) {
      if ((VisaFelMsg && f.Namn == nytt) ||
          (&f != mal && LikaGemener(f.Namn, nytt))) {
        Fel(pykFelFinnsRedan,
            "Det finns redan ett fält med namnet '" + NyttFältnamn +
                "' i tabellen '" + Tabellnamn + "'.",
            MessageIcon::kInformation, VisaFelMsg);
        return false;
      }
    }
  }
  // Pass 2: the field found above gets the new name.
  if (mal) {
    mal->Namn = std::move(nytt);
    db_.Andrad = true;
    return true;
  }
  Fel(pykFelFinnsInte,
      tabell_finns ? IngetFalt(Fältnamn, Tabellnamn) : IngenTabell(Tabellnamn),
      MessageIcon::kInformation, VisaFelMsg);
  return false;
}

bool ArkivMotor::RaderaFalt(const std::string& Tabellnamn,
                            const std::string& Fältnamn, bool VisaFelMsg) {
  const Anrop anrop(this);
  NamnAndrade();
  const Sokord tabell(Tabellnamn), falt(Fältnamn);
  bool tabell_finns = false;
  for (int i = HittaTabell(tabell); i >= 0; i = HittaTabell(tabell, i + 1)) {
    tabell_finns = true;
    Tabell& t = (*db_.Tabeller)[i];
    if (t.AntalFalt == 0 || !t.Falten) continue;
    // The first matching table with fields is the one worked on.
    std::vector<Falt> kvar;
    kvar.reserve(t.Falten->size());
    for (Falt& f : *t.Falten) {
      if (!falt.Matchar(f.Namn)) kvar.push_back(std::move(f));
    }
    const auto borttagna =
        static_cast<std::int32_t>(t.Falten->size() - kvar.size());
    if (kvar.empty()) {
      t.Falten.reset();
    } else {
      *t.Falten = std::move(kvar);
    }
    t.AntalFalt -= borttagna;
    if (borttagna > 0) {
      db_.Andrad = true;
      return true;
    }
    Fel(pykFelFinnsInte, IngetFalt(Fältnamn, Tabellnamn),
        MessageIcon::kInformation, VisaFelMsg);
    return false;
  }
  Fel(pykFelFinnsInte,
      tabell_finns ? IngetFalt(Fältnamn, Tabellnamn) : IngenTabell(Tabellnamn),
      MessageIcon::kInformation, VisaFelMsg);
  return false;
}

}  // namespace pyssloarkiv
