/*
 * Implements the general parts of ArkivMotor: construction, the factory and lock helpers,
 * recording and showing failures, coding incoming text for storage, and finding tables and fields
 * by name. Fel is the one place that fills fel_, so every failure here leaves its code and text
 * there and is shown only when asked. Field lookups go through Tabellminne, whose remembered
 * results are tied to namnversion_ and dropped as soon as that number moves.
 */
#include "arkiv/motor.h"

#include <cerrno>
#include <cstdlib>

#include "fil/skrivlas.h"
#include "packning/squeeze.h"
#include "text/motor_meddelande.h"
#include "text/teckentabell.h"

namespace pyssloarkiv {

Installningar Installningar::FranMiljo() {
  Installningar i;
  // A key is taken from the environment only when the variable is set and not empty; otherwise the
  // default in Installningar stays.
  if (const char* a = std::getenv("PYSSLOARKIV_NYCKEL_A"); a && *a) {
    i.NyckelA = a;
  }
  if (const char* b = std::getenv("PYSSLOARKIV_NYCKEL_B"); b && *b) {
    i.NyckelB = b;
  }
  return i;
}

std::unique_ptr<PyssloArkiv> SkapaPyssloArkiv(
    PlatformServices* tjanster, const Installningar& installningar) {
  return std::make_unique<ArkivMotor>(tjanster, installningar);
}

bool LasHallarenBorta(PlatformServices& tjanster,
                      const std::string& Databasfil) {
  return Skrivlas::HallarenBorta(tjanster, Databasfil);
}

bool LasAnvandsNu(const std::string& Databasfil) {
  // Only a lock that is live counts as in use; any other state gives false.
  return Skrivlas::Titta(Databasfil).lage == LasLage::kLevande;
}

ArkivMotor::ArkivMotor(PlatformServices* tjanster,
                       const Installningar& installningar)
    : tjanster_(tjanster),
      installningar_(installningar),
      squeeze_(std::make_unique<cSQueZe>()) {}

// The write lock is released when the engine goes away.
ArkivMotor::~ArkivMotor() { SlappLasVidSlut(); }

void ArkivMotor::Meddela(const std::string& text, MessageIcon ikon) {
  VisaMeddelande(*tjanster_, text, ikon);
}

void ArkivMotor::Fel(pykFelkod kod, const std::string& text, MessageIcon ikon,
                     bool visa, int errnr) {
  // Each failure overwrites the last one; errnr stays 0 when the failure did not come from the
  // system.
  fel_.Kod = kod;
  fel_.Errno = errnr;
  fel_.Text = text;
  if (visa) Meddela(text, ikon);
}

pykFelkod ArkivMotor::KodFor(int errnr) {
  // Number 0 maps to pykFelOvrigt, and any number not listed falls back to pykFelIO.
  switch (errnr) {
    case 0:
      return pykFelOvrigt;
    case ENOMEM:
      return pykFelMinne;
    case ENOENT:
      return pykFelFinnsInte;
    case EACCES:
    case EPERM:
    case EROFS:
      return pykFelSkrivskyddad;
    case ECANCELED:
      return pykFelAvbrutet;
    default:
      return pykFelIO;
  }
}

void ArkivMotor::OsFel(int errnr, bool visa) {
  Fel(KodFor(errnr), OsFelText(errnr), MessageIcon::kCritical, visa, errnr);
}

MessageAnswer ArkivMotor::Fraga(const std::string& text, MessageIcon ikon,
                                MessageButtons knappar, int standard) {
  return StallFraga(*tjanster_, text, ikon, knappar, standard);
}

bool ArkivMotor::TillLagring(const std::string& utf8, std::string* ut,
                             bool visa) {
  std::string_view v;
  if (!TillLagring(utf8, ut, &v, visa)) return false;
  // The view may lie in `utf8` (plain ASCII, not copied) or already in `*ut`; it is copied only in
  // the first case.
  if (v.data() != ut->data()) ut->assign(v);
  return true;
}

bool ArkivMotor::TillLagring(const std::string& utf8, std::string* buf,
                             std::string_view* ut, bool visa) {
  if (!KodaVy(utf8, buf, ut)) {
    Fel(pykFelText,
        "Texten '" + utf8 +
            "' kan inte lagras: den innehåller tecken som inte finns i "
            "teckentabellen Windows-1252.",
        MessageIcon::kInformation, visa);
    return false;
  }
  // The length is checked after coding, so it is the stored length that must stay within
  // kLangstaText.
  if (ut->size() > kLangstaText) {
    Fel(pykFelText,
        "Texten kan inte lagras: den är " + std::to_string(ut->size()) +
            " tecken lång och får vara högst " + std::to_string(kLangstaText) +
            " tecken.",
        MessageIcon::kInformation, visa);
    return false;
  }
  return true;
}

bool ArkivMotor::NyttNamn(Namnslag slag, const std::string& utf8,
                          std::string* ut, bool visa) {
  // An empty name is refused before coding, with a message naming table or field as `slag` says.
  if (utf8.empty()) {
    Fel(pykFelOgiltigtNamn,
        slag == Namnslag::kTabell ? "Tabellnamnet får inte vara blankt."
                                  : "Fältnamnet får inte vara blankt.",
        MessageIcon::kInformation, visa);
    return false;
  }
  return TillLagring(utf8, ut, visa);
}

std::string ArkivMotor::IngenTabell(const std::string& namn) {
  return "Det finns ingen tabell med namnet '" + namn + "'.";
}

int ArkivMotor::HittaTabell(const Sokord& namn, int fran) const {
  // The loop is bounded by the vector's size, not by AntalTabeller.
  if (db_.AntalTabeller <= 0 || !db_.Tabeller || !namn.Giltigt()) return -1;
  const auto& t = *db_.Tabeller;
  for (int i = fran; i < static_cast<int>(t.size()); ++i) {
    if (namn.Matchar(t[i].Namn)) return i;
  }
  return -1;
}

ArkivMotor::Namnminne& ArkivMotor::Tabellminne(const std::string& tabell) {
  Namnminne& m = namnminne_;
  // Only one table name is remembered at a time. A different name or a newer namnversion_ forgets
  // every field entry and the bulk lists too.
  if (m.version != namnversion_ || m.tabell != tabell) {
    m.version = namnversion_;
    m.tabell = tabell;
    m.forsta = HittaTabell(Sokord(tabell));
    m.falt.clear();
    m.bulk_namn.clear();
    m.bulk_falt.clear();
  }
  return m;
}

const ArkivMotor::FaltPlats& ArkivMotor::SokFaltplats(const std::string& tabell,
                                                      const std::string& falt) {
  Namnminne& m = Tabellminne(tabell);
  // Callers tend to go through the fields in turn: the search starts after
  // the name found last.
  const std::size_t antal = m.falt.size();
  for (std::size_t k = 0; k < antal; ++k) {
    // For example, with 3 names remembered and senast 1, the names are tried in the order 2, 0, 1.
    const std::size_t i = (m.senast + 1 + k) % antal;
    if (m.falt[i].namn == falt) {
      m.senast = i;
      return m.falt[i];
    }
  }
  // A table with more names than this is rare; start over then.
  if (m.falt.size() >= 64) m.falt.clear();
  // The new entry becomes the one found last, so the next Faltplats tries the name after it first.
  m.senast = m.falt.size();
  FaltPlats& p = m.falt.emplace_back();
  p.namn = falt;
  // With no matching table, the entry is kept as a miss: tabell -1 and no i_forsta.
  if (m.forsta < 0) return p;
  const Sokord t(tabell), f(falt);
  // Walks the tables of that name in order. i_forsta takes every match, but only in the first
  // table. tabell and falt take the first match of the first table that has one, and the walk
  // stops after that table.
  for (int i = m.forsta; i >= 0; i = HittaTabell(t, i + 1)) {
    const Tabell& tab = (*db_.Tabeller)[i];
    if (!tab.Falten) continue;
    for (std::size_t j = 0; j < tab.Falten->size(); ++j) {
      if (!f.Matchar((*tab.Falten)[j].Namn)) continue;
      if (i == m.forsta) p.i_forsta.push_back(static_cast<int>(j));
      if (p.tabell < 0) {
        p.tabell = i;
        p.falt = static_cast<int>(j);
      }
    }
    if (p.tabell >= 0) break;
  }
  return p;
}

}  // namespace pyssloarkiv
