/*
 * An in-memory engine for tests. Tables live in the public tabeller vector, and each field keeps
 * its own vector of values, one per record, so a table's record count is read from its first
 * field. Lookups mostly go through Hitta and Lika, which ignore ASCII case, while the two renames
 * match names exactly. Every successful change clears sparad. The public controls lyckas,
 * vagrat_varde, kastat_varde and bladdra_svar decide how file calls, edits and browse dialogs
 * answer. Refusals that show a message go through the platform services' ShowMessage.
 */
#include "falsk_motor.h"

#include <algorithm>
#include <cctype>

namespace pyssloarkiv::design {

namespace {

// The four-iterator std::equal compares lengths first, so "Ab" matches "aB" but not "ab ". Each
// char is cast to unsigned char before tolower, and bytes of 128 and above, such as UTF-8 å, must
// match exactly.
bool Lika(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::size_t Poster(const FalskMotor::Tabell& t) {
  // Fields can differ in length, because EditeraPost grows only the field it writes, so the count
  // follows the first field. A table without fields has 0 records.
  return t.falt.empty() ? 0 : t.falt[0].varden.size();
}

}  // namespace

// Appends without a duplicate check. For example, falt 2 and poster 3 give F1 = "0:0","1:0","2:0"
// and F2 = "0:1","1:1","2:1".
void FalskMotor::LaggTillTabell(const std::string& namn, int falt, int poster) {
  Tabell t{namn, {}};
  for (int f = 0; f < falt; ++f) {
    Falt ny{std::string(1, 'F').append(std::to_string(f + 1)), {}};
    ny.varden.reserve(poster);
    for (int p = 0; p < poster; ++p) {
      ny.varden.push_back(std::to_string(p) + ":" + std::to_string(f));
    }
    t.falt.push_back(std::move(ny));
  }
  tabeller.push_back(std::move(t));
}

// Returns the first case-insensitive match. The pointer points into tabeller and stops being valid
// once that vector grows.
FalskMotor::Tabell* FalskMotor::Hitta(const std::string& namn) {
  for (Tabell& t : tabeller) {
    if (Lika(t.namn, namn)) return &t;
  }
  return nullptr;
}

void FalskMotor::Meddela(const std::string& text) {
  MessageRequest m;
  m.caption = kAppTitel;
  m.text = text;
  m.icon = MessageIcon::kInformation;
  tjanster_->ShowMessage(m);
}

std::string FalskMotor::Bladdra(pykDialogtyp, const std::string&, WindowId,
                                std::string&, std::string& Fil, std::string&,
                                std::int32_t&) {
  // Every call is logged, even with an empty queue. The other out parameters are left unchanged.
  bladdra_filer.push_back(Fil);
  if (bladdra_svar.empty()) return "";
  std::string svar = bladdra_svar.front();
  bladdra_svar.pop_front();
  return svar;
}

std::vector<std::string> FalskMotor::HamtaTabeller(bool) {
  std::vector<std::string> namn;
  for (const Tabell& t : tabeller) namn.push_back(t.namn);
  return namn;
}

// Unknown tables count as 0 fields, and AntalPoster likewise gives 0 records.
std::int32_t FalskMotor::AntalFalt(const std::string& Tabellnamn) {
  Tabell* t = Hitta(Tabellnamn);
  return t ? static_cast<std::int32_t>(t->falt.size()) : 0;
}

std::int32_t FalskMotor::AntalPoster(const std::string& Tabellnamn, bool) {
  Tabell* t = Hitta(Tabellnamn);
  return t ? static_cast<std::int32_t>(Poster(*t)) : 0;
}

std::vector<std::string> FalskMotor::HamtaFalt(const std::string& Tabellnamn) {
  std::vector<std::string> namn;
  // Scans every table instead of stopping at Hitta's first match. Two tables whose names differ
  // only in case, which NyTabell allows without VisaFelMsg, have their fields concatenated.
  for (const Tabell& t : tabeller) {
    if (!Lika(t.namn, Tabellnamn)) continue;
    for (const Falt& f : t.falt) namn.push_back(f.namn);
  }
  return namn;
}

std::vector<std::string> FalskMotor::HamtaVarden(const std::string& Tabellnamn,
                                                 const std::string& Fältnamn) {
  if (Tabell* t = Hitta(Tabellnamn)) {
    for (const Falt& f : t->falt) {
      // Returns a copy of the first matching field's values; an unknown table or field gives an
      // empty vector.
      if (Lika(f.namn, Fältnamn)) return f.varden;
    }
  }
  return {};
}

bool FalskMotor::Spara(const std::string& Lösenord, WindowId,
                       pykFilAction Action, std::int32_t AntalGgr, bool) {
  // Spara has no file argument, so the log records the current filnamn. Only a successful call
  // marks the data as saved.
  if (fil_anrop)
    fil_anrop->push_back({"Spara", filnamn, Lösenord, Action, AntalGgr});
  if (lyckas) sparad = true;
  return lyckas;
}

bool FalskMotor::Oppna(std::string& Databasfil, WindowId,
                       const std::string& Lösenord, pykFilAction Action,
                       std::int32_t AntalGgr, bool) {
  // The call is logged before lyckas is checked, so failures appear in the log too, and on failure
  // filnamn stays unchanged.
  if (fil_anrop)
    fil_anrop->push_back({"Oppna", Databasfil, Lösenord, Action, AntalGgr});
  if (!lyckas) return false;
  filnamn = Databasfil;
  sparad = true;
  return true;
}

bool FalskMotor::Skapa(std::string& Databasfil, WindowId,
                       const std::string& Lösenord, pykFilAction Action,
                       std::int32_t AntalGgr, bool) {
  if (fil_anrop)
    fil_anrop->push_back({"Skapa", Databasfil, Lösenord, Action, AntalGgr});
  if (!lyckas) return false;
  filnamn = Databasfil;
  sparad = true;
  return true;
}

bool FalskMotor::NyTabell(const std::string& Tabellnamn, bool VisaFelMsg) {
  // An empty name is always refused, but the message appears only with VisaFelMsg.
  if (Tabellnamn.empty()) {
    if (VisaFelMsg) Meddela("Tabellnamn saknas");
    return false;
  }
  // The duplicate check runs only with VisaFelMsg, so a call with false can add a second table of
  // the same name.
  if (VisaFelMsg && Hitta(Tabellnamn)) {
    Meddela("Tabellen finns redan");
    return false;
  }
  tabeller.push_back({Tabellnamn, {}});
  sparad = false;
  return true;
}

bool FalskMotor::RaderaTabell(const std::string& Tabellnamn, bool) {
  const auto fore = tabeller.size();
  // Removes every case-insensitive match, and returns false only when none was found.
  std::erase_if(tabeller,
                [&](const Tabell& t) { return Lika(t.namn, Tabellnamn); });
  if (tabeller.size() == fore) return false;
  sparad = false;
  return true;
}

bool FalskMotor::EditeraTabellNamn(const std::string& Tabellnamn,
                                   const std::string& NyttTabellnamn, bool) {
  for (Tabell& t : tabeller) {
    // Matches exactly, unlike Hitta: renaming "kunder" leaves "Kunder" alone. The new name is not
    // checked.
    if (t.namn == Tabellnamn) {
      t.namn = NyttTabellnamn;
      sparad = false;
      return true;
    }
  }
  return false;
}

bool FalskMotor::NyttFalt(const std::string& Tabellnamn,
                          const std::string& Fältnamn, bool VisaFelMsg) {
  // An empty field name is refused without a message.
  if (Fältnamn.empty()) return false;
  Tabell* t = Hitta(Tabellnamn);
  // An unknown table is created on the spot, so adding a field never fails for lack of a table.
  if (!t) {
    tabeller.push_back({Tabellnamn, {}});
    t = &tabeller.back();
  }
  if (VisaFelMsg) {
    for (const Falt& f : t->falt) {
      if (Lika(f.namn, Fältnamn)) {
        Meddela("Fältet finns redan");
        return false;
      }
    }
  }
  // The new field gets one empty value per existing record, so it has the same length as the first
  // field.
  t->falt.push_back({Fältnamn, std::vector<std::string>(Poster(*t))});
  sparad = false;
  return true;
}

bool FalskMotor::EditeraFaltNamn(const std::string& Tabellnamn,
                                 const std::string& Fältnamn,
                                 const std::string& NyttFältnamn, bool) {
  if (Tabell* t = Hitta(Tabellnamn)) {
    for (Falt& f : t->falt) {
      if (f.namn == Fältnamn) {
        f.namn = NyttFältnamn;
        sparad = false;
        return true;
      }
    }
  }
  return false;
}

bool FalskMotor::RaderaFalt(const std::string& Tabellnamn,
                            const std::string& Fältnamn, bool) {
  Tabell* t = Hitta(Tabellnamn);
  if (!t) return false;
  std::erase_if(t->falt, [&](const Falt& f) { return Lika(f.namn, Fältnamn); });
  sparad = false;
  return true;
}

std::int32_t FalskMotor::NyPost(const std::string& Tabellnamn,
                                const std::string& Fältnamn,
                                const std::string& Värde) {
  Tabell* t = Hitta(Tabellnamn);
  if (!t || t->falt.empty()) return 0;
  // The new record's index is the old count: with 5 records it returns 5. The missing-table or
  // no-fields case above also returns 0.
  const auto index = static_cast<std::int32_t>(Poster(*t));
  for (Falt& f : t->falt)
    f.varden.push_back(Lika(f.namn, Fältnamn) ? Värde : "");
  sparad = false;
  return index;
}

bool FalskMotor::EditeraPost(const std::string& Tabellnamn,
                             const std::string& Fältnamn,
                             std::int32_t PostIndex,
                             const std::string& NyttVärde, bool) {
  // The checks run in this order, and both test values are compared before any table lookup, so
  // they apply to every table. An empty control string turns its check off.
  if (PostIndex < 0) throw std::out_of_range("PostIndex");
  if (!kastat_varde.empty() && NyttVärde == kastat_varde) {
    throw std::out_of_range("NyttVärde");
  }
  if (!vagrat_varde.empty() && NyttVärde == vagrat_varde) {
    Meddela("Värdet kan inte lagras.");
    return false;
  }
  Tabell* t = Hitta(Tabellnamn);
  if (!t) return false;
  for (Falt& f : t->falt) {
    if (!Lika(f.namn, Fältnamn)) continue;
    if (f.varden.size() <= static_cast<std::size_t>(PostIndex)) {
      // Writing past the end grows only this field: index 7 in a 5-value field resizes it to 8,
      // leaving indexes 5 and 6 empty.
      f.varden.resize(PostIndex + 1);
    }
    f.varden[PostIndex] = NyttVärde;
    sparad = false;
    return true;
  }
  return false;
}

bool FalskMotor::RaderaPost(const std::string& Tabellnamn,
                            std::int32_t PostIndex, bool AllaPoster) {
  Tabell* t = Hitta(Tabellnamn);
  // A negative index is refused even when AllaPoster would ignore it. An index past the end still
  // returns true and clears sparad.
  if (!t || PostIndex < 0) return false;
  for (Falt& f : t->falt) {
    if (AllaPoster) {
      f.varden.clear();
    } else if (static_cast<std::size_t>(PostIndex) < f.varden.size()) {
      f.varden.erase(f.varden.begin() + PostIndex);
    }
  }
  sparad = false;
  return true;
}

std::optional<Matris> FalskMotor::HamtaTabell(const std::string& Tabellnamn,
                                              bool) {
  Tabell* t = Hitta(Tabellnamn);
  // A missing table or one without fields gives a 1×1 matrix, never nullopt.
  if (!t || t->falt.empty()) return Matris(1, 1);
  const auto n1 = static_cast<std::int32_t>(t->falt.size());
  // The matrix is indexed field first: column 0 holds the name, and columns 1.. hold records 0...
  // For example, 2 fields and 3 records give a 2×4 matrix.
  const auto n2 = static_cast<std::int32_t>(Poster(*t) + 1);
  Matris m(n1, n2);
  for (std::int32_t f = 0; f < n1; ++f) {
    m(f, 0) = t->falt[f].namn;
    for (std::int32_t r = 1; r < n2; ++r) {
      const auto& v = t->falt[f].varden;
      // Fields shorter than the first are padded with "".
      m(f, r) = static_cast<std::size_t>(r - 1) < v.size() ? v[r - 1] : "";
    }
  }
  return m;
}

bool FalskMotor::FinnsFalt(const std::string& Tabellnamn,
                           const std::string& Fältnamn) {
  for (const std::string& f : HamtaFalt(Tabellnamn)) {
    if (Lika(f, Fältnamn)) return true;
  }
  return false;
}

bool FalskMotor::FinnsTabell(const std::string& Tabellnamn) {
  return Hitta(Tabellnamn) != nullptr;
}

Matris FalskMotor::HamtaPost(const std::string& Tabellnamn,
                             std::int32_t PostIndex) {
  const Tabell* t = nullptr;
  // Picks the first same-named table that has fields, skipping any empty namesake.
  for (const Tabell& kandidat : tabeller) {
    if (Lika(kandidat.namn, Tabellnamn) && !kandidat.falt.empty()) {
      t = &kandidat;
      break;
    }
  }
  if (!t) {
    Matris tom(2, 1);
    tom(1, 0) = "";
    return tom;
  }
  // Row 0 holds field names and row 1 the record's values. An index out of range leaves row 1 as
  // the matrix was constructed.
  Matris ut(2, static_cast<std::int32_t>(t->falt.size()));
  for (std::size_t f = 0; f < t->falt.size(); ++f) {
    const auto k = static_cast<std::int32_t>(f);
    ut(0, k) = t->falt[f].namn;
    if (PostIndex >= 0 &&
        static_cast<std::size_t>(PostIndex) < t->falt[f].varden.size()) {
      ut(1, k) = t->falt[f].varden[PostIndex];
    }
  }
  return ut;
}

std::string FalskMotor::HamtaVarde(const std::string& Tabellnamn,
                                   const std::string& Fältnamn,
                                   std::int32_t PostIndex, bool) {
  // Copies the whole field to read one value; an index out of range gives "".
  const auto v = HamtaVarden(Tabellnamn, Fältnamn);
  return PostIndex >= 0 && static_cast<std::size_t>(PostIndex) < v.size()
             ? v[PostIndex]
             : "";
}

std::int32_t FalskMotor::LetaPost(const std::string& Tabellnamn,
                                  const std::string& Fältnamn,
                                  const std::string& Värde, pykLetatyp LetaTyp,
                                  std::int32_t FrånPostindex, bool, bool,
                                  const std::string&) {
  auto gemener = [](std::string s) {
    for (char& c : s)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const auto varden = HamtaVarden(Tabellnamn, Fältnamn);
  // Scans forward from FrånPostindex, with negative values clamped to 0, and returns the first
  // hit's index, or -1.
  for (auto i =
           static_cast<std::size_t>(std::max<std::int32_t>(0, FrånPostindex));
       i < varden.size(); ++i) {
    const std::string& v = varden[i];
    bool traff = false;
    // With values "Anna" and "anneli" and Värde "ANN", kind 1 finds index 0, kind 3 finds nothing,
    // and kind 0 needs the whole value to match.
    switch (static_cast<int>(LetaTyp)) {
      case 0:
        traff = Lika(v, Värde);
        break;
      case 1:
        traff = gemener(v).find(gemener(Värde)) != std::string::npos;
        break;
      case 2:
        traff = v == Värde;
        break;
      default:
        traff = v.find(Värde) != std::string::npos;
        break;
    }
    if (traff) return static_cast<std::int32_t>(i);
  }
  return -1;
}

}  // namespace pyssloarkiv::design
