// Reading and searching.
#include <cerrno>
#include <new>

#include "arkiv/motor.h"
#include "fil/fil_io.h"
#include "text/motor_meddelande.h"
#include "text/teckentabell.h"

namespace pyssloarkiv {

namespace {

// The value of `f` at `index`, or nullptr when there is none.
const Kolumn* MedIndex(const Falt& f, std::int32_t index) {
  // Checks the index against the column's value count, so callers may use Hamta(index) on the
  // result. For example, with 3 values, index 3 or -1 gives nullptr.
  if (index < 0 || static_cast<std::size_t>(index) >= f.Varden.Antal()) {
    return nullptr;
  }
  // The whole column is returned; the caller reads the value at the index it checked.
  return &f.Varden;
}

// The search kind after pykLetatyp's named ones: the value holds the
// searched text, case-sensitively.
constexpr std::int32_t kFinnsMedSkiftlage = 3;

}  // namespace

// Walks every table whose name matches, in order, and the first table with a matching field
// decides the answer. The bool parameter has no name and is not read. Every failure here is
// recorded without a message.
std::string ArkivMotor::HamtaVarde(const std::string& Tabellnamn,
                                   const std::string& Fältnamn,
                                   std::int32_t PostIndex, bool) {
  const Anrop anrop(this);
  const Sokord tabell(Tabellnamn), falt(Fältnamn);
  for (int i = HittaTabell(tabell); i >= 0; i = HittaTabell(tabell, i + 1)) {
    const Tabell& t = (*db_.Tabeller)[i];
    // A table marked Tom answers for its name at once, with an empty failure text; later tables
    // with the same name are not looked at.
    if (t.Tom) {
      Fel(pykFelFinnsInte, "", MessageIcon::kInformation, false);
      return "";
    }
    // A table without fields is passed over, and the search goes on to the next table with the
    // same name.
    if (!t.Falten) continue;
    for (const Falt& f : *t.Falten) {
      if (!falt.Matchar(f.Namn)) continue;
      const Kolumn* k = MedIndex(f, PostIndex);
      // Values are stored as Windows-1252 and converted on the way out.
      if (k) return FranCp1252(k->Hamta(PostIndex));
      // The field exists but has no value at this index. Only the code is recorded, with an empty
      // text.
      Fel(pykFelFinnsInte, "", MessageIcon::kInformation, false);
      return std::string();
    }
  }
  // Nothing matched: IngenPost chooses between the missing-table and missing-field texts.
  IngenPost(Tabellnamn, Fältnamn);
  return "";
}

void ArkivMotor::IngenPost(const std::string& Tabellnamn,
                           const std::string& Fältnamn) {
  // The field text is chosen only when some table has the name. The failure is recorded but never
  // shown.
  Fel(pykFelFinnsInte,
      FinnsTabell(Tabellnamn) ? IngetFalt(Fältnamn, Tabellnamn)
                              : IngenTabell(Tabellnamn),
      MessageIcon::kInformation, false);
}

// Returns every value of the first matching field, converted from Windows-1252. A Tom table gives
// an empty list with no failure; a missing table or field gives an empty list with a failure
// recorded.
std::vector<std::string> ArkivMotor::HamtaVarden(const std::string& Tabellnamn,
                                                 const std::string& Fältnamn) {
  const Anrop anrop(this);
  std::vector<std::string> ut;
  const Sokord tabell(Tabellnamn), falt(Fältnamn);
  for (int i = HittaTabell(tabell); i >= 0; i = HittaTabell(tabell, i + 1)) {
    const Tabell& t = (*db_.Tabeller)[i];
    if (!t.Falten) continue;
    for (const Falt& f : *t.Falten) {
      if (!falt.Matchar(f.Namn)) continue;
      if (!t.Tom) {
        ut.reserve(f.Varden.Antal());
        f.Varden.Besok(0, f.Varden.Antal(),
                       [&ut](std::size_t, std::string_view v) {
                         ut.push_back(FranCp1252(v));
                       });
      }
      return ut;
    }
  }
  IngenPost(Tabellnamn, Fältnamn);
  return ut;
}

Matris ArkivMotor::HamtaPost(const std::string& Tabellnamn,
                             std::int32_t PostIndex) {
  const Anrop anrop(this);
  // The fallback is two rows by one column with an empty value. It is given for a Tom table and
  // when no table with fields matches; neither case records a failure.
  Matris standard(2, 1);
  standard(1, 0) = "";
  const Sokord tabell(Tabellnamn);
  for (int i = HittaTabell(tabell); i >= 0; i = HittaTabell(tabell, i + 1)) {
    const Tabell& t = (*db_.Tabeller)[i];
    if (t.Tom) return standard;
    if (!t.Falten || t.Falten->empty()) continue;
    const auto& falten = *t.Falten;
    // Row 0 holds the field names and row 1 the record's values. A field without a value at
    // PostIndex leaves its cell as the Matris made it.
    Matris ut(2, static_cast<std::int32_t>(falten.size()));
    for (std::size_t f = 0; f < falten.size(); ++f) {
      const auto kol = static_cast<std::int32_t>(f);
      ut(0, kol) = FranCp1252(falten[f].Namn);
      if (const Kolumn* k = MedIndex(falten[f], PostIndex)) {
        ut(1, kol) = FranCp1252(k->Hamta(PostIndex));
      }
    }
    return ut;
  }
  return standard;
}

// Only the first table with the name is read. A missing table gives a 1×1 matrix with the failure
// recorded but never shown, whatever VisaFelMsg says; only running out of memory gives nullopt.
std::optional<Matris> ArkivMotor::HamtaTabell(const std::string& Tabellnamn,
                                              bool VisaFelMsg) {
  const Anrop anrop(this);
  const int i = HittaTabell(Sokord(Tabellnamn));
  if (i < 0) {
    Fel(pykFelFinnsInte, IngenTabell(Tabellnamn), MessageIcon::kInformation,
        false);
    return Matris(1, 1);
  }
  const Tabell& t = (*db_.Tabeller)[i];
  if (!t.Falten || t.Falten->empty()) return Matris(1, 1);
  const auto& falten = *t.Falten;
  // The record count comes from the table, not from any one field, so fields of other lengths are
  // fitted to it below.
  const std::int32_t rader = pyssloarkiv::AntalPoster(t);
  try {
    // The first index is the field and the second the row; row 0 holds the names. For example, 3
    // fields and 5 records give a 3×6 matrix.
    Matris ut(static_cast<std::int32_t>(falten.size()), rader + 1);
    for (std::size_t f = 0; f < falten.size(); ++f) {
      const auto kol = static_cast<std::int32_t>(f);
      ut(kol, 0) = FranCp1252(falten[f].Namn);
      if (t.Tom) continue;
      // A shorter field leaves its last rows without a value; a longer one
      // is cut at the record count.
      const Kolumn& k = falten[f].Varden;
      k.Besok(0, static_cast<std::size_t>(rader),
              [&ut, kol](std::size_t r, std::string_view v) {
                ut(kol, static_cast<std::int32_t>(r + 1)) = FranCp1252(v);
              });
    }
    return ut;
  } catch (const std::bad_alloc&) {
    // Only this failure honours VisaFelMsg, and it carries ENOMEM.
    Fel(pykFelMinne, SlutPaMinneMeddelande(db_.Filnamn), MessageIcon::kCritical,
        VisaFelMsg, ENOMEM);
    return std::nullopt;
  }
}

// Field names are filled in before the records are checked, so a table with fields but no records
// still reports them. The visitor gets one view per field for each record and can stop the walk by
// returning false. The call returns true whether or not it was stopped.
bool ArkivMotor::BesokPoster(const std::string& Tabellnamn,
                             const PostBesokare& Besokare,
                             std::vector<std::string>* Fältnamn,
                             bool VisaFelMsg) {
  const Anrop anrop(this);
  const int i = HittaTabell(Sokord(Tabellnamn));
  if (i < 0) {
    Fel(pykFelFinnsInte, IngenTabell(Tabellnamn), MessageIcon::kInformation,
        VisaFelMsg);
    return false;
  }
  const Tabell& t = (*db_.Tabeller)[i];
  if (Fältnamn) {
    Fältnamn->clear();
    if (t.Falten) {
      for (const Falt& f : *t.Falten) Fältnamn->push_back(FranCp1252(f.Namn));
    }
  }
  if (!t.Falten || t.Falten->empty() || t.Tom) return true;
  const auto& falten = *t.Falten;
  const std::int32_t rader = pyssloarkiv::AntalPoster(t);
  // ASCII values are the same bytes in UTF-8 and are passed as they are
  // stored; only the others are converted, each field into its own buffer.
  std::vector<std::string> utf8(falten.size());
  std::vector<std::string_view> varden(falten.size());
  for (std::int32_t r = 0; r < rader; ++r) {
    const auto index = static_cast<std::size_t>(r);
    for (std::size_t f = 0; f < falten.size(); ++f) {
      const Kolumn& k = falten[f].Varden;
      // A field shorter than the record count gives a default view, whose data() is null, for the
      // missing value.
      if (index >= k.Antal()) {
        varden[f] = std::string_view();
        continue;
      }
      const std::string_view v = k.Hamta(index);
      if (v.empty()) {
        varden[f] = std::string_view("", 0);  // a value, unlike the above
      } else if (ArAscii(v)) {
        varden[f] = v;
      } else {
        // The buffer is reused on every row, so a view into it is only valid during that visitor
        // call.
        utf8[f].clear();
        LaggTillFranCp1252(v, &utf8[f]);
        varden[f] = utf8[f];
      }
    }
    if (!Besokare(r, varden)) break;
  }
  return true;
}

// Returns the index of the first match at or after FrånPostindex in the first field that has a
// match, across every table with the name, or -1. A change is written before a deletion, and the
// found index is returned even when the record is deleted.
std::int32_t ArkivMotor::LetaPost(const std::string& Tabellnamn,
                                  const std::string& Fältnamn,
                                  const std::string& Värde, pykLetatyp LetaTyp,
                                  std::int32_t FrånPostindex, bool Radera,
                                  bool Ändra, const std::string& NyttVärde) {
  const Anrop anrop(this);
  std::string varde, nytt;
  const Sokord tabell(Tabellnamn), falt(Fältnamn), sok(Värde);
  // Refuses an empty field name, a kind outside the four supported, and a search value that cannot
  // be stored as Windows-1252.
  if (Fältnamn.empty() || LetaTyp < pykExaktLika ||
      LetaTyp > kFinnsMedSkiftlage || !TillCp1252(Värde, &varde)) {
    return -1;
  }
  // The new value is converted before searching, so a failure here changes nothing.
  if (Ändra && !TillLagring(NyttVärde, &nytt, true)) return -1;
  auto matchar = [&](std::string_view v) {
    switch (LetaTyp) {
      case pykExaktLika:  // equal but for case
        return sok.Matchar(v);
      case pykFinnsMed:  // occurs in, but for case
        return sok.FinnsI(v);
      case pykMatcha_gemener_VERSALER:  // equal, case and all
        return v == varde;
      default:  // kFinnsMedSkiftlage
        // An empty search text would be found in every value, the empty ones too; here it matches
        // only non-empty values.
        return varde.empty() ? !v.empty()
                             : v.find(varde) != std::string_view::npos;
    }
  };
  // A negative start is read as 0.
  const std::size_t fran = FrånPostindex < 0 ? 0 : FrånPostindex;
  for (int i = HittaTabell(tabell); i >= 0; i = HittaTabell(tabell, i + 1)) {
    Tabell& t = (*db_.Tabeller)[i];
    if (t.Tom || !t.Falten) continue;
    for (Falt& f : *t.Falten) {
      if (!falt.Matchar(f.Namn)) continue;
      // The field's value count stands for "not found". The visitor keeps going until the first
      // match, then records its index and stops.
      std::size_t r = f.Varden.Antal();
      f.Varden.Besok(fran, r, [&](std::size_t j, std::string_view v) {
        if (!matchar(v)) return true;
        r = j;
        return false;
      });
      if (r < f.Varden.Antal()) {
        const auto index = static_cast<std::int32_t>(r);
        if (Ändra) {
          f.Varden.Satt(r, nytt);
          // Only a change marks the database as changed here; deletion goes through RaderaPostI.
          db_.Andrad = true;
        }
        // The record goes from the table where it was found.
        if (Radera) RaderaPostI(i, index);
        return index;
      }
    }
  }
  return -1;
}

}  // namespace pyssloarkiv
