// Whole records in bulk (NyaPoster, NyPostMedVarden), the record visitor
// (BesokPoster) and the name lookups of the single-value operations.
#include <gmock/gmock.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "testing/arkiv_fixtur.h"
#include "testing/test_miljo.h"

namespace pyssloarkiv {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using Varden = std::vector<std::string_view>;

// Test fixture for the bulk tests; it adds one helper that turns a table into plain rows so that
// whole tables can be compared with a single EXPECT_EQ.
class BulkTest : public ArkivTest {
 protected:
  // The records of `namn` as HamtaTabell gives them, row 0 included.
  std::vector<std::vector<std::optional<std::string>>> Tabellen(
      PyssloArkiv& m, const std::string& namn) {
    // HamtaTabell is indexed field first, record second, and both bounds are inclusive, so the
    // loops run up to UBound2 and UBound1 with <=; row 0 holds the field names.
    const auto t = m.HamtaTabell(namn);
    std::vector<std::vector<std::optional<std::string>>> ut;
    for (int r = 0; r <= t->UBound2(); ++r) {
      auto& rad = ut.emplace_back();
      for (int f = 0; f <= t->UBound1(); ++f) rad.push_back((*t)(f, r));
    }
    return ut;
  }
};

// Builds the same records through NyPost and EditeraPost, the way a caller
// without the bulk operation would.
void EnPostITaget(PyssloArkiv& m, const std::string& tabell,
                  const std::vector<std::string>& falt, const Varden& v) {
  // Adds only the fields FinnsFalt does not find. Names that match an existing field
  // case-insensitively reuse that field, which is how the bulk call treats them.
  for (const auto& f : falt) {
    if (!m.FinnsFalt(tabell, f)) m.NyttFalt(tabell, f);
  }
  // Integer division drops a partial last record; every case below passes whole records, so this
  // never matters here.
  for (std::size_t r = 0; r < v.size() / falt.size(); ++r) {
    const int index = m.NyPost(tabell);
    for (std::size_t f = 0; f < falt.size(); ++f) {
      m.EditeraPost(tabell, falt[f], index,
                    std::string(v[r * falt.size() + f]));
    }
  }
}

// Each case builds the same starting state on two engines, adds three records in bulk on one and
// one at a time on the other, then requires equal tables, equal table counts, unsaved data and no
// messages.
TEST_F(BulkTest, NyaPosterSomEnPostITaget) {
  struct Fall {
    const char* namn;
    std::function<void(PyssloArkiv&)> fore;
    std::vector<std::string> falt;
  };
  // The cases cover: a missing table, a table with no fields, names that differ only in case ("b"
  // against B), a new field beside existing records, an unnamed field that must be padded, a table
  // emptied by deletion, fields of unequal length (B edited at index 3), and two fields of one
  // name.
  const std::vector<Fall> fall = {
      {"saknad tabell", [](PyssloArkiv&) {}, {"A", "B"}},
      {"tabell utan fält", [](PyssloArkiv& m) { m.NyTabell("T"); }, {"A"}},
      {"fält utan poster",
       [](PyssloArkiv& m) {
         m.NyttFalt("T", "A");
         m.NyttFalt("T", "B");
       },
       {"b", "A"}},
      {"med poster och ett nytt fält",
       [](PyssloArkiv& m) {
         m.NyPost("T", "A", "ett");
         m.NyPost("T", "A", "två");
       },
       {"Ny", "a"}},
      {"ej namngivet fält blir tomt",
       [](PyssloArkiv& m) {
         m.NyttFalt("T", "A");
         m.NyttFalt("T", "B");
         m.NyPost("T", "B", "b");
       },
       {"a"}},
      {"tom tabell efter radering",
       [](PyssloArkiv& m) {
         m.NyPost("T", "A", "x");
         m.RaderaPost("T", 0, true);
       },
       {"A"}},
      {"ojämna fält",
       [](PyssloArkiv& m) {
         m.NyPost("T", "A", "1");
         m.NyttFalt("T", "B");
         m.EditeraPost("T", "B", 3, "långt bort");
       },
       {"A", "B"}},
      {"två fält med samma namn",
       [](PyssloArkiv& m) {
         m.NyttFalt("T", "A");
         // With messages off, NyttFalt skips its duplicate check, so a second field named "a" is
         // added; the bulk call must fill only the first match.
         m.NyttFalt("T", "a", false);
         m.NyPost("T", "A", "x");
       },
       {"A"}},
  };
  // Six values give three records of two fields; one-field cases take the first three. They
  // include an empty value and non-ASCII text, which follow the coded path.
  const Varden tva = {"ä", "", "ord", "Örjan är här", "5", "sex"};
  for (const Fall& f : fall) {
    SCOPED_TRACE(f.namn);
    const Varden v(tva.begin(), tva.begin() + 3 * f.falt.size());
    // Each engine gets its own platform, so p1.messages holds only what the bulk engine showed.
    ScriptedPlatform p1, p2;
    ArkivMotor bulk(&p1, Installningar()), enkel(&p2, Installningar());
    PyssloArkiv& b = bulk;
    f.fore(bulk);
    f.fore(enkel);
    // NyaPoster returns the record count before the call, which is the index of the first new
    // record.
    const int n = enkel.AntalPoster("T", false);
    EXPECT_EQ(b.NyaPoster("T", f.falt, v), n);
    EnPostITaget(enkel, "T", f.falt, v);
    EXPECT_EQ(bulk.Data().Tabeller, enkel.Data().Tabeller);
    EXPECT_EQ(bulk.Data().AntalTabeller, enkel.Data().AntalTabeller);
    EXPECT_FALSE(bulk.Sparad());
    EXPECT_THAT(p1.messages, IsEmpty());
  }
}

// Every refusal must return -1, show nothing when messages are off, show exactly one message
// containing the expected text when they are on, and leave the data equal to the snapshot.
TEST_F(BulkTest, NyaPosterVagrarUtanAttAndraNagot) {
  // lang is 65536 ASCII bytes. lang_e is 131072 UTF-8 bytes but 65536 once coded, so it fails only
  // on the coded length, one over the limit of 65535.
  const std::string lang(65536, 'x');
  std::string lang_e;
  for (int i = 0; i < 65536; ++i) lang_e += "é";  // 65536 bytes coded
  struct Fall {
    std::string tabell;
    std::vector<std::string> falt;
    Varden varden;
    std::string meddelande;
  } fall[] = {
      {"T",
       {"A", "B"},
       {"a", "b", "c", "中"},
       "Post 2 av 2 kan inte läggas till: värdet i fältet 'B' innehåller "
       "tecken som inte finns i teckentabellen Windows-1252. Inga poster har "
       "lagts till."},
      {"T", {"A"}, {"a", "\xC3"}, "Post 2 av 2"},
      {"T",
       {"A", "B"},
       {"a", lang},
       "Post 1 av 1 kan inte läggas till: värdet i fältet 'B' är 65536 "
       "tecken långt och får vara högst 65535 tecken. Inga poster har lagts "
       "till."},
      {"Ny", {"A"}, {lang_e}, "är 65536 tecken långt"},
      {"T", {"A", ""}, {"a", "b"}, "Fältnamnet får inte vara blankt."},
      {"T",
       {"A", "C", "a"},
       {"1", "2", "3"},
       "Inga poster kan läggas till: fältet 'a' är angivet två gånger."},
      {"T", {"Ä", "ä"}, {"1", "2"}, "fältet 'ä' är angivet två gånger"},
      {"T",
       {"A", "B"},
       {"a", "b", "c"},
       "Inga poster kan läggas till: 3 värden ger inte hela poster med 2 "
       "fält."},
      {"T", {}, {}, "Inga poster kan läggas till: inga fält är angivna."},
      {"", {"A"}, {"a"}, "Tabellnamnet får inte vara blankt."},
      {"Ny", {"中"}, {"a"}, "Texten '中' kan inte lagras"},
      {"中", {"A"}, {"a"}, "Texten '中' kan inte lagras"},
  };
  // Andrad is cleared before the snapshot, so a refusal that set the changed flag would make the
  // comparison fail.
  Fyll("T", {"A", "B"}, {{"1", "x"}, {"2", "y"}});
  motor_.Data().Andrad = false;
  const Databas fore = motor_.Data();
  for (const Fall& f : fall) {
    SCOPED_TRACE(f.meddelande);
    EXPECT_EQ(a.NyaPoster(f.tabell, f.falt, f.varden, false), -1);
    EXPECT_THAT(Meddelanden(), IsEmpty());
    EXPECT_EQ(a.NyaPoster(f.tabell, f.falt, f.varden), -1);
    EXPECT_THAT(Meddelanden(), ElementsAre(HasSubstr(f.meddelande)));
    EXPECT_EQ(motor_.Data(), fore);
  }
}

// Edge cases of the bulk call, and NyPostMedVarden for a single record.
TEST_F(BulkTest, NyaPosterGransfall) {
  Fyll("T", {"A"}, {{"1"}});
  // Nothing to add is no error.
  EXPECT_EQ(a.NyaPoster("T", {"A"}, {}), -1);
  EXPECT_THAT(Meddelanden(), IsEmpty());
  // 65535 bytes once coded, twice that in UTF-8.
  std::string langst;
  for (int i = 0; i < 65535; ++i) langst += "é";
  // 65535 é characters are exactly the limit once coded. The lower-case names still find T and A,
  // and the result 1 is the previous record count.
  EXPECT_EQ(a.NyaPoster("t", {"a"}, {langst, "2"}), 1);
  EXPECT_EQ(a.HamtaVarde("T", "A", 1), langst);
  EXPECT_EQ(a.AntalPoster("T"), 3);
  // One record: a whole record by name, fields not named left empty.
  a.NyttFalt("T", "B");
  EXPECT_EQ(a.NyPostMedVarden("T", {"B"}, {"b"}), 3);
  // Two names with one value is refused, and no record is added.
  EXPECT_EQ(a.NyPostMedVarden("T", {"A", "B"}, {"bara en"}), -1);
  // The last row is the record from the NyPostMedVarden call: A was not named and stays "", B is
  // "b".
  EXPECT_EQ(Tabellen(a, "T").back(),
            (std::vector<std::optional<std::string>>{"", "b"}));
  EXPECT_THAT(Meddelanden(), IsEmpty());
}

// The visitor's records, a value with no view (data() == nullptr) as none.
struct Besok {
  std::vector<std::string> namn;
  std::vector<std::vector<std::optional<std::string>>> poster;
};

// The callback checks that indexes arrive in order from 0. It returns true to go on, and the names
// are written into b.namn.
Besok BesokAllt(PyssloArkiv& m, const std::string& tabell) {
  Besok b;
  EXPECT_TRUE(m.BesokPoster(
      tabell,
      [&b](std::int32_t index, const std::vector<std::string_view>& v) {
        EXPECT_EQ(index, static_cast<std::int32_t>(b.poster.size()));
        auto& rad = b.poster.emplace_back();
        for (std::string_view s : v) {
          rad.push_back(s.data() ? std::optional<std::string>(s)
                                 : std::nullopt);
        }
        return true;
      },
      &b.namn));
  return b;
}

// The visitor must give the same names and records as HamtaTabell for ragged, empty, fieldless and
// duplicate-named tables.
TEST_F(BulkTest, BesokPosterSomHamtaTabell) {
  // Ragged fields, empty and non-ASCII values.
  Fyll("T", {"Namn", "Ort"}, {{"Åsa", ""}, {"", "Göteborg"}, {"Bo", "x"}});
  a.EditeraPost("T", "Ort", 5, "bortom");
  a.NyttFalt("T", "Kort");
  a.EditeraPost("T", "Kort", 0, "€");
  // Cuts the third field to one value directly in the data, so one column is shorter than the
  // records.
  motor_.Data().Tabeller->at(0).Falten->at(2).Varden.AndraStorlek(1);
  // A table without records and one without fields.
  Fyll("Tom", {"A"}, {{"1"}});
  a.RaderaPost("Tom", 0, true);
  a.NyTabell("Utan");
  // Only the first of two tables of one name.
  Fyll("Två", {"A"}, {{"första"}});
  // A second table whose name differs only in case; each lookup below uses a different case and
  // must reach only the first table.
  a.NyTabell("två", false);
  for (const char* namn : {"T", "tom", "Utan", "TVÅ"}) {
    SCOPED_TRACE(namn);
    const Besok b = BesokAllt(a, namn);
    auto tabell = Tabellen(a, namn);
    std::vector<std::string> namnrad;
    // Name entries that are nullopt are skipped before comparing with the names the visitor
    // reports.
    for (const auto& n : tabell[0]) {
      if (n) namnrad.push_back(*n);
    }
    EXPECT_EQ(b.namn, namnrad);
    tabell.erase(tabell.begin());
    EXPECT_EQ(b.poster, tabell);
  }
  // T yields 3 records even though Ort was edited at index 5.
  EXPECT_EQ(BesokAllt(a, "T").poster.size(), 3u);
  EXPECT_THAT(Meddelanden(), IsEmpty());
}

// A callback returning false stops the visit after index 1, and BesokPoster still returns true.
TEST_F(BulkTest, BesokPosterStoppasOchSaknadTabell) {
  Fyll("T", {"A"}, {{"1"}, {"2"}, {"3"}});
  int anrop = 0;
  EXPECT_TRUE(a.BesokPoster("T", [&anrop](std::int32_t index, const auto&) {
    ++anrop;
    return index < 1;
  }));
  EXPECT_EQ(anrop, 2);
  // A missing table returns false without calling the callback and shows one message; with
  // messages off, as at 584, nothing is shown.
  EXPECT_FALSE(a.BesokPoster("X", [](std::int32_t, const auto&) {
    ADD_FAILURE();
    return true;
  }));
  EXPECT_THAT(Meddelanden(),
              ElementsAre("Det finns ingen tabell med namnet 'X'."));
  EXPECT_FALSE(a.BesokPoster(
      "X", [](std::int32_t, const auto&) { return true; }, nullptr, false));
  EXPECT_THAT(Meddelanden(), IsEmpty());
}

// The name lookups of NyPost, EditeraPost and NyaPoster are remembered
// between calls. Each step runs on an engine that remembers and on one that
// is made to forget before every step; results and data must agree.
TEST_F(BulkTest, NamnuppslagEfterAndradeNamn) {
  // A file whose tables lie differently: X first, then U with B before A.
  TempMapp mapp;
  std::string fil = mapp / "Y";
  {
    // Writes a file whose table order and field order (U with B before A) differ from the working
    // engines, so loading it must replace every remembered lookup.
    ScriptedPlatform p;
    ArkivMotor m(&p, Installningar());
    PyssloArkiv& s = m;
    s.NyPost("X", "Q", "q");
    s.NyaPoster("U", {"B", "A"}, {"b", "a"});
    ASSERT_TRUE(s.Skapa(fil));
  }
  using Steg = std::function<std::string(PyssloArkiv&)>;
  // A thrown out_of_range becomes the result "undantag", so a step that throws, such as the
  // negative index, is compared like any other result.
  auto editera = [](const char* t, const char* f, int i, const char* v) {
    return [=](PyssloArkiv& m) -> std::string {
      try {
        return m.EditeraPost(t, f, i, v, false) ? "sant" : "falskt";
      } catch (const std::out_of_range&) {
        return "undantag";
      }
    };
  };
  auto ny = [](const char* t, const char* f, const char* v) {
    return [=](PyssloArkiv& m) { return std::to_string(m.NyPost(t, f, v)); };
  };
  auto bulk = [](const char* t, std::vector<std::string> f,
                 std::vector<std::string_view> v) {
    return [=](PyssloArkiv& m) {
      return std::to_string(m.NyaPoster(t, f, v, false));
    };
  };
  auto gor = [](std::function<bool(PyssloArkiv&)> g) {
    return [=](PyssloArkiv& m) { return g(m) ? "sant" : "falskt"; };
  };
  // The steps change names between lookups: renaming and removing fields, duplicate names,
  // renaming and deleting tables, emptying a table, adding a second table of one name, new tables,
  // and loading the file.
  const std::vector<Steg> steg = {
      ny("T", "A", "1"),
      editera("T", "A", 0, "ett"),
      editera("t", "a", 1, "två"),
      bulk("T", {"A"}, {"3"}),
      gor([](PyssloArkiv& m) { return m.EditeraFaltNamn("T", "A", "B"); }),
      editera("T", "A", 0, "nytt fält"),
      editera("T", "B", 0, "gamla"),
      bulk("T", {"A", "B"}, {"a", "b"}),
      gor([](PyssloArkiv& m) { return m.NyttFalt("T", "b", false); }),
      editera("T", "b", 0, "första B"),
      ny("T", "b", "båda"),
      bulk("T", {"B"}, {"bara första"}),
      gor([](PyssloArkiv& m) { return m.RaderaFalt("T", "B"); }),
      editera("T", "B", 0, "ett nytt B"),
      ny("T", "B", "x"),
      editera("T", "A", -1, "negativt"),
      gor([](PyssloArkiv& m) { return m.EditeraTabellNamn("T", "U"); }),
      editera("T", "A", 0, "ny tabell"),
      editera("U", "A", 0, "gamla tabellen"),
      ny("T", "A", "i T"),
      bulk("U", {"A", "B"}, {"u", "v"}),
      bulk("U", {"A", "B"}, {"u2", "v2"}),
      gor([](PyssloArkiv& m) { return m.RaderaTabell("T"); }),
      editera("T", "A", 0, "borta"),
      ny("T", "A", "tillbaka"),
      bulk("U", {"A"}, {"före tom"}),
      gor([](PyssloArkiv& m) { return m.RaderaPost("U", 0, true); }),
      editera("U", "A", 0, "tom tabell"),
      bulk("U", {"A"}, {"efter tom"}),
      editera("U", "A", 7, "långt bort"),
      ny("U", "", ""),
      gor([](PyssloArkiv& m) { return m.NyTabell("u", false); }),
      editera("U", "A", 0, "två tabeller"),
      ny("U", "C", "c"),
      bulk("U", {"C"}, {"1"}),
      ny("U", "C", "c2"),
      bulk("W", {"A"}, {"w"}),
      ny("W", "A", "w2"),
      ny("V", "", ""),
      bulk("V", {"A"}, {"v"}),
      gor([&fil](PyssloArkiv& m) {
        return static_cast<ArkivMotor&>(m).LasDatabas(fil, false, "", 0, 1,
                                                      true, true);
      }),
      editera("U", "A", 0, "ny databas"),
      ny("U", "A", "ny fil"),
  };
  ScriptedPlatform p1, p2;
  ArkivMotor minns(&p1, Installningar()), glommer(&p2, Installningar());
  // Before each step the non-const Data() makes glommer forget its lookups; minns keeps its own.
  // Results and data are compared after every step.
  for (std::size_t i = 0; i < steg.size(); ++i) {
    SCOPED_TRACE(i);
    glommer.Data();  // forgets every lookup
    EXPECT_EQ(steg[i](minns), steg[i](glommer));
    const ArkivMotor& m = minns;  // the const accessor forgets nothing
    EXPECT_EQ(m.Data(), glommer.Data());
  }
  // U comes from the loaded file, with fields B and A, and was then edited at record 0 and given a
  // new record.
  EXPECT_THAT(Tabellen(minns, "U"),
              ElementsAre(ElementsAre("B", "A"), ElementsAre("b", "ny databas"),
                          ElementsAre("", "ny fil")));
}

}  // namespace
}  // namespace pyssloarkiv
