/*
 * Tests how fields are created, found, renamed and deleted, checking both what each call returns
 * and what Meddelanden() has gathered. Table names are matched without regard to case. A rename
 * finds the old field name by exact case. It checks the new name against the table's other fields
 * without regard to case. Some tests also look at the stored Tabell through motor_.Data(), to
 * check the value column's allocation, the Tom flag and the Falten optional directly.
 */
#include <gmock/gmock.h>

#include "testing/arkiv_fixtur.h"

namespace pyssloarkiv {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using FaltTest = ArkivTest;

// A field added to a table that does not exist creates the table with no records, so the new
// field's value column is never allocated and the table keeps Tom set.
TEST_F(FaltTest, NyttFaltSkaparTabellenUtanVarden) {
  EXPECT_TRUE(a.NyttFalt("Kunder", "Namn"));
  EXPECT_EQ(a.AntalFalt("kunder"), 1);
  const Tabell& t = (*motor_.Data().Tabeller)[0];
  EXPECT_FALSE((*t.Falten)[0].Varden.Allokerad());
  EXPECT_TRUE(t.Tom);
  EXPECT_THAT(a.HamtaFalt("KUNDER"), ElementsAre("Namn"));
  // A missing table is not an error for these calls: it has no field names and a field count of 0.
  EXPECT_THAT(a.HamtaFalt("Saknas"), IsEmpty());
  EXPECT_EQ(a.AntalFalt("Saknas"), 0);
}

TEST_F(FaltTest, NyttFaltGerBefintligaPosterTommaVarden) {
  Fyll("T", {"Namn"}, {{"a"}, {"b"}, {"c"}});
  // The table already holds three records, so the new field gets three values, and each of them is
  // empty.
  ASSERT_TRUE(a.NyttFalt("T", "Pris"));
  const Tabell& t = (*motor_.Data().Tabeller)[0];
  EXPECT_EQ((*t.Falten)[1].Varden.Antal(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a.HamtaVarde("T", "Pris", i), "");
}

TEST_F(FaltTest, DubblettOchMeddelandenasOrdval) {
  a.NyttFalt("T", "Adress");
  // With messages on, a name that differs only in case is a duplicate. NyttFalt's text says "en
  // fält" and EditeraFaltNamn's says "ett fält"; each test checks the exact wording.
  EXPECT_FALSE(a.NyttFalt("T", "ADRESS"));
  EXPECT_THAT(Meddelanden(),
              ElementsAre("Det finns redan en fält med namnet 'ADRESS' i "
                          "tabellen 'T'."));
  // With the last argument false, the same name is accepted, so Adress and ADRESS now stand side
  // by side.
  EXPECT_TRUE(a.NyttFalt("T", "ADRESS", false));
  EXPECT_EQ(a.AntalFalt("T"), 2);
  // Two fields that match case-insensitively stay apart in case.
  EXPECT_FALSE(a.EditeraFaltNamn("T", "ADRESS", "adress", false));
  // Meddelanden() returns only what was gathered since the last call, so this shows that the
  // refusal above showed nothing.
  EXPECT_THAT(Meddelanden(), IsEmpty());
  EXPECT_TRUE(a.EditeraFaltNamn("T", "ADRESS", "Gata"));
  // Gata was taken by the rename just before, so renaming the other field to it is refused.
  EXPECT_FALSE(a.EditeraFaltNamn("T", "Adress", "Gata"));
  EXPECT_THAT(Meddelanden(),
              ElementsAre("Det finns redan ett fält med namnet 'Gata' i "
                          "tabellen 'T'."));
  EXPECT_FALSE(a.NyttFalt("T", ""));
  EXPECT_THAT(Meddelanden(), ElementsAre("Fältnamnet får inte vara blankt."));
}

TEST_F(FaltTest, BytNamnJamforExakt) {
  a.NyttFalt("T", "Adress");
  a.NyttFalt("T", "Stad");
  a.NyttFalt("U", "Stad");
  struct Fall {
    const char* tabell;
    const char* fran;
    const char* till;
    bool visa;
    bool resultat;
    const char* meddelande;
  } fall[] = {
      {"T", "adress", "Gata", true, false,
       "Det finns inget fält med namnet 'adress' i tabellen 'T'."},
      {"X", "Adress", "Gata", true, false,
       "Det finns ingen tabell med namnet 'X'."},
      {"t", "Adress", "ADRESS", true, true, nullptr},  // only the case
      // Another field's name in other case is taken, with or without
      // messages; the own name's case may change either way.
      {"T", "Stad", "adress", true, false,
       "Det finns redan ett fält med namnet 'adress' i tabellen 'T'."},
      {"T", "Stad", "Adress", false, false, nullptr},
      {"T", "Stad", "STAD", false, true, nullptr},
      {"T", "Saknas", "adress", true, false,
       "Det finns redan ett fält med namnet 'adress' i tabellen 'T'."},
      {"U", "Stad", "adress", true, true, nullptr},  // another table
      {"T", "ADRESS", "", true, true, nullptr},
  };
  // The cases run in order on the same tables, so each one starts where the last left off. The
  // third case turns Adress into ADRESS, and the "Stad" -> "adress" case then clashes with ADRESS.
  // A source name that does not exist ("Saknas") still gets the "already exists" text, so the
  // clash is checked before the source is looked up.
  for (const Fall& f : fall) {
    EXPECT_EQ(a.EditeraFaltNamn(f.tabell, f.fran, f.till, f.visa), f.resultat)
        << f.fran << " -> " << f.till;
    const auto m = Meddelanden();
    if (f.meddelande) {
      EXPECT_THAT(m, ElementsAre(f.meddelande));
    } else {
      EXPECT_THAT(m, IsEmpty());
    }
  }
  // Adress became ADRESS and then the blank name, so a rename accepts "". Stad only changed its
  // case, to STAD.
  EXPECT_THAT(a.HamtaFalt("T"), ElementsAre("", "STAD"));
  EXPECT_THAT(a.HamtaFalt("U"), ElementsAre("adress"));
}

TEST_F(FaltTest, RaderaFalt) {
  Fyll("T", {"A", "B"}, {{"1", "2"}});
  // Added without messages, so that "A" and "a" both exist for the deletion below.
  ASSERT_TRUE(a.NyttFalt("T", "a", false));
  EXPECT_FALSE(a.RaderaFalt("T", "C"));
  EXPECT_THAT(
      Meddelanden(),
      ElementsAre("Det finns inget fält med namnet 'C' i tabellen 'T'."));
  EXPECT_FALSE(a.RaderaFalt("X", "A"));
  EXPECT_THAT(Meddelanden(),
              ElementsAre("Det finns ingen tabell med namnet 'X'."));
  // A single call removes every field that matches without regard to case.
  EXPECT_TRUE(a.RaderaFalt("T", "a"));  // both A and a
  EXPECT_THAT(a.HamtaFalt("T"), ElementsAre("B"));
  EXPECT_EQ(a.HamtaVarde("T", "B", 0), "2");
  EXPECT_TRUE(a.RaderaFalt("T", "B"));
  const Tabell& t = (*motor_.Data().Tabeller)[0];
  // Deleting the last field resets the count to 0 and empties the Falten optional. Tom is not set
  // again, because the table had a record.
  EXPECT_EQ(t.AntalFalt, 0);
  EXPECT_FALSE(t.Falten.has_value());
  EXPECT_FALSE(t.Tom);  // left as it was
  a.NyTabell("Tom");
  // A table without fields reports the field as missing, not the table.
  EXPECT_FALSE(a.RaderaFalt("Tom", "A"));
  EXPECT_THAT(
      Meddelanden(),
      ElementsAre("Det finns inget fält med namnet 'A' i tabellen 'Tom'."));
}

// NyTabell("t", false) adds a second table that matches "T". NyttFalt then adds to the second
// table, and HamtaFalt lists the fields of both. AntalFalt counts only the first table's one
// field, and FinnsFalt finds "c" in the second.
TEST_F(FaltTest, FaltMedSemikolonOchFlerTabellerMedSammaNamn) {
  a.NyttFalt("T", "a;b");
  a.NyTabell("t", false);
  a.NyttFalt("T", "c");  // added to the last matching table
  EXPECT_THAT(a.HamtaFalt("T"), ElementsAre("a;b", "c"));
  EXPECT_EQ(a.AntalFalt("T"), 1);
  EXPECT_TRUE(a.FinnsFalt("t", "C"));
  EXPECT_FALSE(a.FinnsFalt("t", "d"));
}

}  // namespace
}  // namespace pyssloarkiv
