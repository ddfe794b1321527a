// Adding whole records in bulk: NyaPoster.
//
// Everything that can refuse the call is checked first (names, every value,
// the record count); then room is made and the values are appended straight
// into the columns. Plain ASCII values are appended from the caller's views;
// the others are coded once into a buffer per field during the check.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "arkiv/motor.h"
#include "fil/fil_io.h"
#include "text/motor_meddelande.h"
#include "text/teckentabell.h"

namespace pyssloarkiv {

namespace {

// The coded non-ASCII values of one named field, in record order.
struct Kodade {
  std::string bytes;
  std::vector<std::pair<std::size_t, std::size_t>> poster;  // record, length
};

// How a column looked before the call, to put it back when memory runs out.
struct Fore {
  Kolumn* k;
  bool allokerad;
  std::size_t antal;
  std::vector<std::string> svans;  // values at index n and on
};

void Aterstall(Fore& f, std::size_t n) {
  if (!f.allokerad) {
    f.k->Avallokera();
    return;
  }
  f.k->AndraStorlek(std::min(f.antal, n));
  for (const std::string& v : f.svans) f.k->LaggTill(v);
}

}  // namespace

std::int32_t ArkivMotor::NyaPoster(const std::string& Tabellnamn,
                                   const std::vector<std::string>& Fältnamn,
                                   const std::vector<std::string_view>& Värden,
                                   bool VisaFelMsg) {
  const Anrop anrop(this);
  auto vagra = [&](const std::string& text,
                   pykFelkod kod = pykFelOgiltigtNamn) {
    Fel(kod, text, MessageIcon::kInformation, VisaFelMsg);
    return -1;
  };
  const std::size_t nf = Fältnamn.size();
  if (nf == 0) {
    return vagra("Inga poster kan läggas till: inga fält är angivna.",
                 pykFelOvrigt);
  }
  if (Värden.size() % nf != 0) {
    return vagra(
        "Inga poster kan läggas till: " + std::to_string(Värden.size()) +
            " värden ger inte hela poster med " + std::to_string(nf) + " fält.",
        pykFelOvrigt);
  }
  const std::size_t antal = Värden.size() / nf;
  if (antal == 0) return -1;

  // The table and, for each name, its first field of that name there (or
  // -1). Names that the last call on this table found whole need no second
  // check or look.
  Namnminne& minne = Tabellminne(Tabellnamn);
  std::string tabellnamn;         // coded, for a table to be added
  std::vector<std::string> namn;  // coded, for fields to be added
  std::vector<int> hittade;
  std::size_t nya_falt = 0;
  if (minne.bulk_namn != Fältnamn) {
    if (!NyttNamn(Namnslag::kTabell, Tabellnamn, &tabellnamn, VisaFelMsg)) {
      return -1;
    }
    namn.resize(nf);
    for (std::size_t f = 0; f < nf; ++f) {
      if (!NyttNamn(Namnslag::kFalt, Fältnamn[f], &namn[f], VisaFelMsg)) {
        return -1;
      }
      for (std::size_t g = 0; g < f; ++g) {
        if (LikaGemener(namn[g], namn[f])) {
          return vagra("Inga poster kan läggas till: fältet '" + Fältnamn[f] +
                           "' är angivet två gånger.",
                       pykFelFinnsRedan);
        }
      }
    }
    hittade.assign(nf, -1);
    for (std::size_t f = 0; f < nf; ++f) {
      const std::vector<int>& i_forsta =
          Faltplats(Tabellnamn, Fältnamn[f]).i_forsta;
      if (!i_forsta.empty()) hittade[f] = i_forsta.front();
      nya_falt += hittade[f] < 0;
    }
    if (nya_falt == 0) {
      minne.bulk_namn = Fältnamn;
      minne.bulk_falt = hittade;
    }
  }
  const std::vector<int>& index = hittade.empty() ? minne.bulk_falt : hittade;
  const int ti = minne.forsta;
  Tabell* t = ti < 0 ? nullptr : &(*db_.Tabeller)[ti];
  const std::size_t n =
      t ? static_cast<std::size_t>(pyssloarkiv::AntalPoster(*t)) : 0;
  if (antal > kMaxPoster - n) {
    return vagra("Inga poster kan läggas till: tabellen '" + Tabellnamn +
                     "' skulle få fler än " + std::to_string(kMaxPoster) +
                     " poster.",
                 pykFelOvrigt);
  }

  // Every value, record by record, so that the first bad one is named.
  std::vector<Kodade> kodade;  // made at the first value that is not ASCII
  std::string kod;
  // Refuses the call for the value of record `r`, field `f`, which `varfor`.
  auto vagra_vardet = [&](std::size_t r, std::size_t f,
                          const std::string& varfor) {
    return vagra("Post " + std::to_string(r + 1) + " av " +
                     std::to_string(antal) +
                     " kan inte läggas till: värdet i fältet '" + Fältnamn[f] +
                     "' " + varfor + ". Inga poster har lagts till.",
                 pykFelText);
  };
  for (std::size_t r = 0; r < antal; ++r) {
    for (std::size_t f = 0; f < nf; ++f) {
      const std::string_view v = Värden[r * nf + f];
      std::size_t langd = v.size();
      if (!ArAscii(v)) {
        if (!TillCp1252(v, &kod)) {
          return vagra_vardet(r, f,
                              "innehåller tecken som inte finns i "
                              "teckentabellen Windows-1252");
        }
        langd = kod.size();
        if (kodade.empty()) kodade.resize(nf);
        if (langd <= kLangstaText) {
          kodade[f].bytes += kod;
          kodade[f].poster.emplace_back(r, langd);
        }
      }
      if (langd > kLangstaText) {
        return vagra_vardet(r, f,
                            "är " + std::to_string(langd) +
                                " tecken långt och får vara högst " +
                                std::to_string(kLangstaText) + " tecken");
      }
    }
  }

  // Appends the values of named field `f` to `k`.
  const Kodade ascii;
  auto fyll = [&](std::size_t f, Kolumn& k) {
    const Kodade& kf = kodade.empty() ? ascii : kodade[f];
    std::size_t nasta = 0, pos = 0;
    for (std::size_t r = 0; r < antal; ++r) {
      if (nasta < kf.poster.size() && kf.poster[nasta].first == r) {
        const std::size_t langd = kf.poster[nasta++].second;
        k.LaggTill(std::string_view(kf.bytes).substr(pos, langd));
        pos += langd;
      } else {
        k.LaggTill(Värden[r * nf + f]);
      }
    }
  };

  std::vector<Fore> fore;
  const bool hade_tabeller = db_.Tabeller.has_value();
  const bool hade_falten = t && t->Falten.has_value();
  try {
    // Fields the table lacks are built aside, then moved in.
    std::vector<Falt> nya;
    nya.reserve(nya_falt);
    for (std::size_t f = 0; f < nf; ++f) {
      if (index[f] >= 0) continue;
      Falt& ny = nya.emplace_back();
      ny.Namn = namn[f];
      ny.Varden.Reservera(n + antal, 0);
      ny.Varden.AndraStorlek(n);
      fyll(f, ny.Varden);
    }
    if (!t) {
      if (!db_.Tabeller) db_.Tabeller.emplace();
      db_.Tabeller->reserve(db_.Tabeller->size() + 1);
    } else if (!nya.empty()) {
      if (!t->Falten) t->Falten.emplace();
      t->Falten->reserve(t->Falten->size() + nya.size());
    }
    if (t && t->Falten) {
      auto& falten = *t->Falten;
      for (Falt& f : falten) f.Varden.Reservera(n + antal, 0);
      // Each existing field is cut or padded to n values, then grows.
      std::vector<int> namngiven(falten.size(), -1);
      for (std::size_t f = 0; f < nf; ++f) {
        if (index[f] >= 0) namngiven[index[f]] = static_cast<int>(f);
      }
      fore.reserve(falten.size());
      for (std::size_t j = 0; j < falten.size(); ++j) {
        Kolumn& k = falten[j].Varden;
        Fore ff{&k, k.Allokerad(), k.Antal(), {}};
        for (std::size_t i = n; i < k.Antal(); ++i) {
          ff.svans.emplace_back(k.Hamta(i));
        }
        fore.push_back(std::move(ff));  // reserved: does not throw
        k.AndraStorlek(n);
        if (namngiven[j] >= 0) {
          fyll(static_cast<std::size_t>(namngiven[j]), k);
        } else {
          k.AndraStorlek(n + antal);
        }
      }
    }
    // Nothing below allocates.
    if (!t) {
      Tabell& ny = db_.Tabeller->emplace_back();
      ny.Namn = std::move(tabellnamn);
      ++db_.AntalTabeller;
      t = &ny;
    }
    if (nya_falt > 0) {
      t->AntalFalt += static_cast<std::int32_t>(nya_falt);
      // A new table takes the built fields whole; an existing one has room.
      if (!t->Falten) {
        t->Falten.emplace(std::move(nya));
      } else {
        for (Falt& f : nya) t->Falten->push_back(std::move(f));
      }
    }
    if (ti < 0 || nya_falt > 0) NamnAndrade();
  } catch (const std::bad_alloc&) {
    for (Fore& f : fore) Aterstall(f, n);
    if (!hade_tabeller) db_.Tabeller.reset();
    if (t && !hade_falten) t->Falten.reset();
    Fel(pykFelMinne, SlutPaMinneMeddelande(db_.Filnamn), MessageIcon::kCritical,
        VisaFelMsg, ENOMEM);
    return -1;
  }
  t->Tom = false;
  db_.Andrad = true;
  return static_cast<std::int32_t>(n);
}

}  // namespace pyssloarkiv
