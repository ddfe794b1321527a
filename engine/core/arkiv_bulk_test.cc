// Whole records in bulk (NyaPoster, NyPostMedVarden), the record visitor
// (BesokPoster) and the name lookups of the single-value operations.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "arkiv_test_fixtur.h"

namespace pyssloarkiv {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using Varden = std::vector<std::string_view>;

// BulkTest adds to the ArkivTest fixture one helper that turns a table into nested vectors, so
// that whole tables can be compared with a single expectation.
class BulkTest : public ArkivTest {
 protected:
  // The records of `namn` as HamtaTabell gives them, row 0 included.
  std::vector<std::vector<std::optional<std::string>>> Tabellen(
      PyssloArkiv& m, const std::string& namn) {
    const auto t = m.HamtaTabell(namn);
    std::vector<std::vector<std::optional<std::string>>> ut;
    // Rows run from 0 to UBound2 inclusive and fields from 0 to UBound1 inclusive. The table is
    // indexed (field, row), so each inner vector holds one record in field order.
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
  for (const auto& f : falt) {
    if (!m.FinnsFalt(tabell, f)) m.NyttFalt(tabell, f);
  }
  // Integer division drops any trailing partial record; the one caller here passes exactly three
  // records' worth of values.
  for (std::size_t r = 0; r < v.size() / falt.size(); ++r) {
    const int index = m.NyPost(tabell);
    // Values are taken record by record, so field f of record r is v[r * falt.size() + f], and it
    // is written to the index that NyPost just returned.
    for (std::size_t f = 0; f < falt.size(); ++f) {
      m.EditeraPost(tabell, falt[f], index,
                    std::string(v[r * falt.size() + f]));
    }
  }
}

// Each case sets up the same starting state in two engines and fills one with NyaPoster and the
// other with EnPostITaget. The tables must then match exactly, so the bulk path must behave like
// the one-at-a-time path for missing tables, names given in another case, deleted records, uneven
// fields and fields that were not named.
TEST_F(BulkTest, NyaPosterSomEnPostITaget) {
  struct Fall {
    const char* namn;
    std::function<void(PyssloArkiv&)> fore;
    std::vector<std::string> falt;
  };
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
         m.NyttFalt("T", "a", false);
         m.NyPost("T", "A", "x");
       },
       {"A"}},
  };
  const Varden tva = {"ä", "", "ord", "Örjan är här", "5", "sex"};
  for (const Fall& f : fall) {
    SCOPED_TRACE(f.namn);
    // This takes three records' worth of values from `tva`: two fields use all six values, and one
    // field uses the first three.
    const Varden v(tva.begin(), tva.begin() + 3 * f.falt.size());
    ScriptedPlatform p1, p2;
    ArkivMotor bulk(&p1, Installningar()), enkel(&p2, Installningar());
    PyssloArkiv& b = bulk;
    f.fore(bulk);
    f.fore(enkel);
    // NyaPoster is expected to return this count, which is taken before anything is added.
    const int n = enkel.AntalPoster("T", false);
    EXPECT_EQ(b.NyaPoster("T", f.falt, v), n);
    EnPostITaget(enkel, "T", f.falt, v);
    // Comparing the whole Tabeller vector and the table count catches any difference in field
    // order, padding or the fields that were created.
    EXPECT_EQ(bulk.Data().Tabeller, enkel.Data().Tabeller);
    EXPECT_EQ(bulk.Data().AntalTabeller, enkel.Data().AntalTabeller);
    EXPECT_FALSE(bulk.Sparad());
    EXPECT_THAT(p1.messages, IsEmpty());
  }
}

TEST_F(BulkTest, NyaPosterVagrarUtanAttAndraNagot) {
  // `lang` is over the 65535 limit by one in plain ASCII. `lang_e` is over it by one only after
  // conversion to Windows-1252, where é takes one byte instead of UTF-8's two.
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
  Fyll("T", {"A", "B"}, {{"1", "x"}, {"2", "y"}});
  // Andrad is cleared after filling, so comparing with `fore` also shows that a failed NyaPoster
  // does not mark the database changed.
  motor_.Data().Andrad = false;
  const Databas fore = motor_.Data();
  for (const Fall& f : fall) {
    SCOPED_TRACE(f.meddelande);
    // The call with false must fail silently. The call without it must fail with exactly one
    // message holding the expected text.
    EXPECT_EQ(a.NyaPoster(f.tabell, f.falt, f.varden, false), -1);
    EXPECT_THAT(Meddelanden(), IsEmpty());
    EXPECT_EQ(a.NyaPoster(f.tabell, f.falt, f.varden), -1);
    EXPECT_THAT(Meddelanden(), ElementsAre(HasSubstr(f.meddelande)));
    EXPECT_EQ(motor_.Data(), fore);
  }
}

TEST_F(BulkTest, NyaPosterGransfall) {
  Fyll("T", {"A"}, {{"1"}});
  // Nothing to add is no error.
  EXPECT_EQ(a.NyaPoster("T", {"A"}, {}), -1);
  EXPECT_THAT(Meddelanden(), IsEmpty());
  // 65535 bytes once coded, twice that in UTF-8.
  std::string langst;
  for (int i = 0; i < 65535; ++i) langst += "é";
  // The names "t" and "a" in lower case reach the existing table and field. The two values give
  // two records starting at index 1, and a value exactly at the limit is accepted.
  EXPECT_EQ(a.NyaPoster("t", {"a"}, {langst, "2"}), 1);
  EXPECT_EQ(a.HamtaVarde("T", "A", 1), langst);
  EXPECT_EQ(a.AntalPoster("T"), 3);
  // One record: a whole record by name, fields not named left empty.
  a.NyttFalt("T", "B");
  EXPECT_EQ(a.NyPostMedVarden("T", {"B"}, {"b"}), 3);
  EXPECT_EQ(a.NyPostMedVarden("T", {"A", "B"}, {"bara en"}), -1);
  // The last row is the record from NyPostMedVarden, with the unnamed field A left empty. The call
  // whose value count did not match the field count added no row.
  EXPECT_EQ(Tabellen(a, "T").back(),
            (std::vector<std::optional<std::string>>{"", "b"}));
  EXPECT_THAT(Meddelanden(), IsEmpty());
}

}  // namespace
}  // namespace pyssloarkiv
