// Records: count, add, change and remove.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "arkiv/motor.h"
#include "fil/fil_io.h"
#include "text/motor_meddelande.h"
#include "text/teckentabell.h"

namespace pyssloarkiv {

namespace {

// Bytes the store takes for an empty value: its 16-bit length in the file's
// layout and its share of the chunk's index, one 32-bit offset per 16
// values (see Kolumn).
constexpr double kBytesPerTomtVarde = 2 + 4.0 / 16;

// The memory a growth may count on, in bytes: the physical memory, and no
// more than the address space this process may still take (RLIMIT_AS, as
// `ulimit -v` sets it, less what the process has mapped already); 0 when
// neither is known.
double TillgangligtForTillvaxt() {
  // The physical memory, asked once.
  static const double fysiskt = [] {
    const long sidor = sysconf(_SC_PHYS_PAGES);
    const long sida = sysconf(_SC_PAGESIZE);
    return sidor <= 0 || sida <= 0
               ? 0.0
               : static_cast<double>(sidor) * static_cast<double>(sida);
  }();
  double minne = fysiskt;
  rlimit grans;
  if (getrlimit(RLIMIT_AS, &grans) == 0 && grans.rlim_cur != RLIM_INFINITY) {
    // The limit can change while the process runs, so it is asked each time;
    // what is mapped already comes from /proc (its first field, in pages).
    double mappat = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "re")) {
      unsigned long sidor = 0;
      if (std::fscanf(f, "%lu", &sidor) == 1) {
        mappat = static_cast<double>(sidor) *
                 static_cast<double>(sysconf(_SC_PAGESIZE));
      }
      std::fclose(f);
    }
    const double kvar =
        std::max(0.0, static_cast<double>(grans.rlim_cur) - mappat);
    minne = minne == 0 ? kvar : std::min(minne, kvar);
    if (minne == 0) minne = 1;  // nothing left: every growth is refused
  }
  return minne;
}

// True when growing `k` to `n` elements is within reason: no more than a
// table's records, and the new empty values take at most half of the
// memory a growth may count on (TillgangligtForTillvaxt).
bool RimligStorlek(const Kolumn& k, std::size_t n) {
  if (n > kMaxPoster) return false;
  const double minne = TillgangligtForTillvaxt();
  if (minne == 0) return true;
  const double nya = static_cast<double>(n - std::min(n, k.Antal()));
  return nya * kBytesPerTomtVarde <= minne / 2;
}

// True when field j is the next of `namngivna` (the fields that get the
// value, in order; null for none), the `nasta`-th.
bool Namngiven(const std::vector<int>* namngivna, std::size_t nasta,
               std::size_t j) {
  return namngivna && nasta < namngivna->size() &&
         static_cast<std::size_t>((*namngivna)[nasta]) == j;
}

// Adds record n to `falten` (`varde` in the fields of `namngivna`, empty
// texts elsewhere) when every field holds exactly n values and has room
// for its new one without new memory; else changes nothing and returns
// false. The values come out as the general way lays them.
bool LaggTillIRum(std::vector<Falt>& falten, std::size_t n,
                  const std::vector<int>* namngivna, std::string_view varde) {
  std::size_t nasta = 0;
  for (std::size_t j = 0; j < falten.size(); ++j) {
    const Kolumn& k = falten[j].Varden;
    const bool namngiven = Namngiven(namngivna, nasta, j);
    if (k.Antal() != n || !k.RumFor(namngiven ? varde.size() : 0)) {
      return false;
    }
    if (namngiven) ++nasta;
  }
  nasta = 0;
  for (std::size_t j = 0; j < falten.size(); ++j) {
    if (Namngiven(namngivna, nasta, j)) {
      falten[j].Varden.LaggTillIRum(varde);
      ++nasta;
    } else {
      falten[j].Varden.LaggTillIRum(std::string_view());
    }
  }
  return true;
}

}  // namespace

std::int32_t ArkivMotor::AntalPoster(const std::string& Tabellnamn, bool) {
  const Anrop anrop(this);
  const int i = HittaTabell(Sokord(Tabellnamn));
  if (i < 0) {
    Fel(pykFelFinnsInte, IngenTabell(Tabellnamn), MessageIcon::kInformation,
        false);
  }
  return i < 0 ? 0 : pyssloarkiv::AntalPoster((*db_.Tabeller)[i]);
}

std::int32_t ArkivMotor::NyPost(const std::string& Tabellnamn,
                                const std::string& Fältnamn,
                                const std::string& Värde) {
  const Anrop anrop(this);
  std::string buf;
  std::string_view varde;
  if (!Fältnamn.empty() && !TillLagring(Värde, &buf, &varde, true)) return 0;
  const int i = Tabellminne(Tabellnamn).forsta;
  if (i < 0) {
    // A missing table is created, with its field when one is named; the
    // repeated call adds record 0.
    if (!NyTabell(Tabellnamn, true) || Fältnamn.empty()) return 0;
    if (NyttFalt(Tabellnamn, Fältnamn, true))
      NyPost(Tabellnamn, Fältnamn, Värde);
    return 0;
  }
  Tabell& t = (*db_.Tabeller)[i];
  if (!t.Falten || t.Falten->empty()) {
    Fel(pykFelFinnsInte, "", MessageIcon::kInformation, false);
    return 0;
  }
  const Kolumn& forsta = t.Falten->front().Varden;
  const std::size_t n = (t.Tom || !forsta.Allokerad()) ? 0 : forsta.Antal();
  if (n >= kMaxPoster) {
    Fel(pykFelOvrigt, "", MessageIcon::kInformation, false);
    return 0;
  }
  // The fields of that name in this table, in order.
  const std::vector<int>* namngivna =
      Fältnamn.empty() ? nullptr : &Faltplats(Tabellnamn, Fältnamn).i_forsta;
  auto& falten = *t.Falten;
  if (!LaggTillIRum(falten, n, namngivna, varde)) {
    try {
      // Room first, so that running out of memory changes nothing.
      for (Falt& f : falten) f.Varden.Reservera(n + 1, 0);
    } catch (const std::bad_alloc&) {
      Fel(pykFelMinne, SlutPaMinneMeddelande(db_.Filnamn),
          MessageIcon::kCritical, true, ENOMEM);
      return 0;
    }
    std::size_t nasta = 0;
    for (std::size_t j = 0; j < falten.size(); ++j) {
      falten[j].Varden.AndraStorlek(n + 1);
      if (Namngiven(namngivna, nasta, j)) {
        falten[j].Varden.Satt(n, varde);
        ++nasta;
      }
    }
  }
  t.Tom = false;
  db_.Andrad = true;
  return static_cast<std::int32_t>(n);
}

bool ArkivMotor::SkrivVarde(Falt& f, std::int32_t PostIndex,
                            std::string_view varde, const std::string& Fältnamn,
                            bool VisaFelMsg) {
  if (PostIndex < 0) {
    throw std::out_of_range("EditeraPost: negativt PostIndex");
  }
  const auto index = static_cast<std::size_t>(PostIndex);
  if (index >= f.Varden.Antal()) {
    // Only this field grows.
    bool vaxt = RimligStorlek(f.Varden, index + 1);
    if (vaxt) {
      try {
        f.Varden.AndraStorlek(index + 1);
      } catch (const std::bad_alloc&) {
        vaxt = false;
      }
    }
    if (!vaxt) {
      Fel(pykFelMinne,
          "Postindex " + std::to_string(PostIndex) + " är för stort: fältet '" +
              Fältnamn + "' kan inte utökas så långt. " + OsFelText(ENOMEM),
          MessageIcon::kCritical, VisaFelMsg, ENOMEM);
      return false;
    }
  }
  f.Varden.Satt(index, varde);
  db_.Andrad = true;
  return true;
}

bool ArkivMotor::EditeraPost(const std::string& Tabellnamn,
                             const std::string& Fältnamn,
                             std::int32_t PostIndex,
                             const std::string& NyttVärde, bool VisaFelMsg) {
  const Anrop anrop(this);
  std::string buf;
  std::string_view varde;
  // Plain ASCII short enough to store is stored as it is; anything else is
  // coded, or refused with the reason.
  if (ArAscii(NyttVärde) && NyttVärde.size() <= kLangstaText) {
    varde = NyttVärde;
  } else if (!TillLagring(NyttVärde, &buf, &varde, VisaFelMsg)) {
    return false;
  }
  if (!Fältnamn.empty()) {
    // The first field of that name by table order decides, unless its
    // table has no records: then the walk below looks further.
    const FaltPlats& p = Faltplats(Tabellnamn, Fältnamn);
    if (p.tabell >= 0) {
      Tabell& t = (*db_.Tabeller)[p.tabell];
      if (!t.Tom) {
        Falt& f = (*t.Falten)[p.falt];
        // The value of the record added last, as a record is built.
        if (PostIndex >= 0 &&
            f.Varden.SattIRum(static_cast<std::size_t>(PostIndex), varde)) {
          db_.Andrad = true;
          return true;
        }
        return SkrivVarde(f, PostIndex, varde, Fältnamn, VisaFelMsg);
      }
    }
  }
  const Sokord tabell(Tabellnamn), falt(Fältnamn);
  bool tabell_finns = false;
  bool falt_finns = false;
  for (int i = HittaTabell(tabell); i >= 0; i = HittaTabell(tabell, i + 1)) {
    tabell_finns = true;
    Tabell& t = (*db_.Tabeller)[i];
    if (!t.Falten || Fältnamn.empty()) continue;
    for (Falt& f : *t.Falten) {
      if (!falt.Matchar(f.Namn)) continue;
      falt_finns = true;
      if (t.Tom) continue;
      return SkrivVarde(f, PostIndex, varde, Fältnamn, VisaFelMsg);
    }
  }
  if (!tabell_finns) {
    NyTabell(Tabellnamn, VisaFelMsg);
    if (!NyttFalt(Tabellnamn, Fältnamn, VisaFelMsg)) return false;
  } else if (Fältnamn.empty()) {
    return true;
  } else if (!falt_finns) {
    if (!NyttFalt(Tabellnamn, Fältnamn, VisaFelMsg)) return false;
    return EditeraPost(Tabellnamn, Fältnamn, PostIndex, NyttVärde, VisaFelMsg);
  }
  // The table has no records, so there is no record to store the value in.
  Fel(pykFelFinnsInte,
      "Värdet kan inte sparas: tabellen '" + Tabellnamn +
          "' har inga poster. Lägg först till en post.",
      MessageIcon::kInformation, VisaFelMsg);
  return false;
}

bool ArkivMotor::RaderaPost(const std::string& Tabellnamn,
                            std::int32_t PostIndex, bool AllaPoster) {
  const Anrop anrop(this);
  const bool radera = RaderaPostUtanBesked(Tabellnamn, PostIndex, AllaPoster);
  if (!radera) {
    Fel(pykFelFinnsInte, FinnsTabell(Tabellnamn) ? "" : IngenTabell(Tabellnamn),
        MessageIcon::kInformation, false);
  }
  return radera;
}

bool ArkivMotor::RaderaPostUtanBesked(const std::string& Tabellnamn,
                                      std::int32_t PostIndex, bool AllaPoster) {
  const Sokord tabell(Tabellnamn);
  if (db_.AntalTabeller <= 0) return false;
  bool resultat = false;
  for (int i = HittaTabell(tabell); i >= 0; i = HittaTabell(tabell, i + 1)) {
    if (AllaPoster) resultat = true;
    Tabell& t = (*db_.Tabeller)[i];
    if (!t.Falten || t.Falten->empty()) continue;
    if (AllaPoster) {
      for (Falt& f : *t.Falten) {
        f.Varden.AndraStorlek(0);
        f.Varden.AndraStorlek(1);
      }
      t.Tom = true;
      db_.Andrad = true;
      return true;
    }
    return RaderaPostI(i, PostIndex);
  }
  return resultat;
}

bool ArkivMotor::RaderaPostI(int tabell, std::int32_t PostIndex) {
  Tabell& t = (*db_.Tabeller)[tabell];
  bool hittad = false;
  for (Falt& f : *t.Falten) {
    Kolumn& k = f.Varden;
    // A field without an array (fields added to a table whose records
    // were all removed) has nothing to remove and stays as it is.
    if (!k.Allokerad() || PostIndex < 0 ||
        static_cast<std::size_t>(PostIndex) >= k.Antal()) {
      continue;
    }
    hittad = true;
    if (k.Antal() == 1) {
      // The only value: one empty text is left as a placeholder.
      t.Tom = true;
      k.Satt(0, "");
    } else {
      k.TaBort(static_cast<std::size_t>(PostIndex));
    }
  }
  db_.Andrad = true;
  return hittad;
}

}  // namespace pyssloarkiv
