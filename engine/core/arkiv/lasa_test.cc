/*
 * Tests reading and searching on the fixture's engine `a`, filling tables with Fyll and at times
 * changing the model directly through motor_.Data(). The cases check that table and field names
 * match whatever their case, and that bad indexes and missing names give empty results instead of
 * failures. They also check how LetaPost chooses, changes and deletes records.
 */
#include <gmock/gmock.h>

#include "testing/arkiv_fixtur.h"

namespace pyssloarkiv {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using LasaTest = ArkivTest;

// Index -1, index 2 (one past the last record), an unknown field and a table whose records are all
// deleted each give "".
TEST_F(LasaTest, HamtaVarde) {
  Fyll("T", {"A"}, {{"a"}, {"b"}});
  EXPECT_EQ(a.HamtaVarde("t", "a", 1), "b");
  EXPECT_EQ(a.HamtaVarde("T", "A", -1), "");
  EXPECT_EQ(a.HamtaVarde("T", "A", 2), "");
  EXPECT_EQ(a.HamtaVarde("T", "X", 0), "");
  a.RaderaPost("T", 0, true);
  EXPECT_EQ(a.HamtaVarde("T", "A", 0), "");
}

// Values come back as stored, so a ';' inside one is not split. One empty value gives one "", and
// a field with no records gives nothing.
TEST_F(LasaTest, HamtaVardenSomDeStar) {
  Fyll("T", {"A"}, {{"a;b"}, {"c"}});
  EXPECT_THAT(a.HamtaVarden("T", "A"), ElementsAre("a;b", "c"));
  Fyll("U", {"A"}, {{""}});
  EXPECT_THAT(a.HamtaVarden("U", "A"), ElementsAre(""));
  a.NyttFalt("V", "A");
  EXPECT_THAT(a.HamtaVarden("V", "A"), IsEmpty());
}

// The first index is the row (0 field names, 1 values) and the second is the field. An unknown
// table still yields one column, whose name is unset and whose value is "". A record past the end
// keeps the names but leaves the values unset.
TEST_F(LasaTest, HamtaPost) {
  Matris m = a.HamtaPost("Saknas", 0);
  EXPECT_EQ(m.UBound1(), 1);
  EXPECT_EQ(m.UBound2(), 0);
  EXPECT_FALSE(m(0, 0).has_value());
  EXPECT_EQ(m(1, 0), "");
  Fyll("T", {"A", "B"}, {{"1", "2"}});
  m = a.HamtaPost("T", 0);
  EXPECT_EQ(m(0, 1), "B");
  EXPECT_EQ(m(1, 1), "2");
  m = a.HamtaPost("T", 1);
  EXPECT_EQ(m(0, 0), "A");
  EXPECT_FALSE(m(1, 0).has_value());
}

// Here the first index is the field and the second the row, with row 0 holding the names, so a
// table without records has UBound2 0.
TEST_F(LasaTest, HamtaTabell) {
  auto m = a.HamtaTabell("Saknas");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->UBound1(), 0);
  EXPECT_EQ(m->UBound2(), 0);
  EXPECT_FALSE((*m)(0, 0).has_value());
  a.NyttFalt("T", "A");
  a.NyttFalt("T", "B");
  m = a.HamtaTabell("T");
  EXPECT_EQ(m->UBound1(), 1);
  EXPECT_EQ(m->UBound2(), 0);  // the row of names
  EXPECT_EQ((*m)(1, 0), "B");
  a.NyPost("T", "A", "1");
  a.NyPost("T", "B", "2");
  a.EditeraPost("T", "B", 4, "cut");
  a.NyttFalt("T", "C");
  // Shortens field C to one value, so its second row has no cell at all rather than an empty one.
  motor_.Data().Tabeller->at(0).Falten->at(2).Varden.AndraStorlek(1);
  m = a.HamtaTabell("T");
  EXPECT_EQ(m->UBound2(), 2);
  EXPECT_EQ((*m)(0, 1), "1");
  EXPECT_EQ((*m)(1, 2), "2");
  EXPECT_EQ((*m)(2, 1), "");
  EXPECT_FALSE((*m)(2, 2).has_value());  // a shorter field
}

TEST_F(LasaTest, LetaPostSokTyper) {
  Fyll("T", {"Namn"}, {{"Anna"}, {"anna"}, {"Hanna"}});
  struct Fall {
    const char* varde;
    int typ;
    int fran;
    int index;
  } fall[] = {
      {"anna", 0, 0, 0},   {"anna", 2, 0, 1},  {"ANN", 1, 0, 0},
      {"ann", 3, 0, 1},    {"ann", 1, 2, 2},   {"", 1, 0, 0},
      {"", 0, 0, -1},      {"x", 1, 0, -1},    {"anna", 4, 0, -1},
      {"Anna", -1, 0, -1}, {"anna", 0, -5, 0},
  };
  for (const Fall& f : fall) {
    EXPECT_EQ(a.LetaPost("t", "NAMN", f.varde, static_cast<pykLetatyp>(f.typ),
                         f.fran),
              f.index)
        << f.varde << " " << f.typ;
  }
  EXPECT_EQ(a.LetaPost("T", "", "Anna", pykExaktLika), -1);
  // Case folding does not turn 'Å' into 'A'.
  EXPECT_EQ(a.LetaPost("T", "Namn", "ÅNNA", pykFinnsMed), -1);
}

TEST_F(LasaTest, LetaPostAndrarOchRaderar) {
  Fyll("T", {"Namn", "Ort"}, {{"Anna", "A"}, {"Bo", "B"}, {"Cia", "C"}});
  a.Spara();  // no file: only to show that the search sets Andrad
  motor_.Data().Andrad = false;
  // With Ändra the hit takes the new value and the database counts as changed.
  EXPECT_EQ(
      a.LetaPost("T", "Namn", "bo", pykExaktLika, 0, false, true, "Bosse"), 1);
  EXPECT_EQ(a.HamtaVarde("T", "Namn", 1), "Bosse");
  EXPECT_FALSE(a.Sparad());
  // With Radera the whole record goes from every field, so Ort loses its second value.
  EXPECT_EQ(a.LetaPost("T", "Namn", "bosse", pykExaktLika, 0, true), 1);
  EXPECT_THAT(a.HamtaVarden("T", "Ort"), ElementsAre("A", "C"));
  a.RaderaPost("T", 0, true);
  // With no records left, even an empty part, which otherwise matches the first record, finds
  // nothing.
  EXPECT_EQ(a.LetaPost("T", "Namn", "", pykFinnsMed), -1);  // Tom table
}

TEST_F(LasaTest, LetaPostRaderarIDenTabellDarTraffenVar) {
  Fyll("T", {"Namn"}, {{"Anna"}, {"Bo"}});
  // A second table of the same name, as an older file may hold.
  Tabell andra;
  andra.Namn = "t";
  andra.Falten.emplace();
  Falt falt;
  falt.Namn = "Ort";
  for (const char* v : {"Alby", "Borlange"}) falt.Varden.LaggTill(v);
  andra.Falten->push_back(std::move(falt));
  // The counts are kept in step by hand because Data() bypasses the operations that would update
  // them.
  andra.AntalFalt = 1;
  andra.Tom = false;
  motor_.Data().Tabeller->push_back(std::move(andra));
  ++motor_.Data().AntalTabeller;
  // The hit lies in the second table "t", so only that table loses the record.
  EXPECT_EQ(a.LetaPost("T", "Ort", "Alby", pykExaktLika, 0, true), 0);
  EXPECT_THAT(a.HamtaVarden("T", "Namn"), ElementsAre("Anna", "Bo"));
  EXPECT_THAT(a.HamtaVarden("T", "Ort"), ElementsAre("Borlange"));
}

TEST_F(LasaTest, SokningAlokerarInteSteg) {
  // Case-insensitive search of Swedish letters without any per-value work
  // beyond the comparison itself.
  Fyll("T", {"Namn"}, {{"Örjan"}, {"Åsa"}, {"Émile"}});
  EXPECT_EQ(a.LetaPost("T", "Namn", "ÅSA", pykExaktLika), 1);
  EXPECT_EQ(a.LetaPost("T", "Namn", "émi", pykFinnsMed), 2);
  // This search type respects case, so "örjan" does not find "Örjan".
  EXPECT_EQ(a.LetaPost("T", "Namn", "örjan", pykMatcha_gemener_VERSALER), -1);
}

}  // namespace
}  // namespace pyssloarkiv
