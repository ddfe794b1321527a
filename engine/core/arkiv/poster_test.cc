#include <gmock/gmock.h>

#include <stdexcept>

#include "testing/arkiv_fixtur.h"

namespace pyssloarkiv {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using PostTest = ArkivTest;

TEST_F(PostTest, NyPostITabellUtanFalt) {
  a.NyTabell("T");
  EXPECT_EQ(a.NyPost("T", "A", "x"), 0);
  EXPECT_EQ(a.AntalPoster("T"), 0);
  EXPECT_EQ(a.AntalFalt("T"), 0);
}

TEST_F(PostTest, NyPostFyllerAllaFalt) {
  a.NyttFalt("T", "A");
  a.NyttFalt("T", "B");
  EXPECT_EQ(a.NyPost("T", "b", "värde"), 0);
  EXPECT_EQ(a.AntalPoster("T"), 1);
  EXPECT_EQ(a.HamtaVarde("T", "A", 0), "");
  EXPECT_EQ(a.HamtaVarde("T", "B", 0), "värde");
  EXPECT_EQ(a.NyPost("T"), 1);
  // A field name the table lacks adds the record but stores nothing.
  EXPECT_EQ(a.NyPost("T", "C", "x"), 2);
  EXPECT_FALSE(a.FinnsFalt("T", "C"));
}

TEST_F(PostTest, NyPostSkaparTabellOchFalt) {
  EXPECT_EQ(a.NyPost("Ny", "F", "v"), 0);
  EXPECT_EQ(a.AntalPoster("Ny"), 1);
  EXPECT_EQ(a.HamtaVarde("Ny", "F", 0), "v");
  EXPECT_EQ(a.NyPost("Bara"), 0);
  EXPECT_TRUE(a.FinnsTabell("Bara"));
  EXPECT_EQ(a.AntalPoster("Bara"), 0);
}

TEST_F(PostTest, EditeraPostBortomSlutetVaxerEttFalt) {
  Fyll("T", {"A", "B"}, {{"1", "x"}, {"2", "y"}, {"3", "z"}});
  EXPECT_TRUE(a.EditeraPost("T", "B", 5, "sex"));
  EXPECT_EQ(a.AntalPoster("T"), 3);  // the first field decides
  EXPECT_EQ((*(*motor_.Data().Tabeller)[0].Falten)[1].Varden.Antal(), 6u);
  EXPECT_EQ(a.NyPost("T"), 3);  // cuts B to 4 values
  EXPECT_EQ((*(*motor_.Data().Tabeller)[0].Falten)[1].Varden.Antal(), 4u);
  EXPECT_EQ(a.HamtaVarde("T", "B", 3), "");
  EXPECT_TRUE(a.EditeraPost("T", "A", 5, "sex"));
  EXPECT_EQ(a.AntalPoster("T"), 6);
}

TEST_F(PostTest, EditeraPostFelfall) {
  Fyll("T", {"A"}, {{"1"}});
  EXPECT_THROW(a.EditeraPost("T", "A", -1, "x"), std::out_of_range);
  EXPECT_EQ(a.HamtaVarde("T", "A", 0), "1");
  EXPECT_TRUE(a.EditeraPost("T", "", 0, "x"));  // nothing written
  // An index far beyond what memory can hold fails cleanly.
  EXPECT_FALSE(a.EditeraPost("T", "A", 0x7FFFFFFF, "x"));
  EXPECT_EQ(Meddelanden().size(), 1u);
  EXPECT_EQ(a.AntalPoster("T"), 1);
  EXPECT_FALSE(a.EditeraPost("T", "A", 0x7FFFFFFF, "x", false));
  EXPECT_THAT(Meddelanden(), IsEmpty());
}

TEST_F(PostTest, EditeraPostSkaparSaknatFalt) {
  Fyll("T", {"A"}, {{"1"}, {"2"}});
  EXPECT_TRUE(a.EditeraPost("T", "Ny", 1, "v"));
  EXPECT_EQ(a.HamtaVarde("T", "Ny", 1), "v");
  EXPECT_EQ(a.HamtaVarde("T", "Ny", 0), "");
  // A table without records has nowhere to store the value.
  EXPECT_FALSE(a.EditeraPost("Tom", "F", 0, "v"));
  EXPECT_TRUE(a.FinnsFalt("Tom", "F"));
  EXPECT_EQ(a.AntalPoster("Tom"), 0);
  EXPECT_EQ(Meddelanden().size(), 1u);
  EXPECT_FALSE(a.EditeraPost("Tom", "F", 0, "v", false));
  EXPECT_THAT(Meddelanden(), IsEmpty());
}

TEST_F(PostTest, RaderaPost) {
  Fyll("T", {"A", "B"}, {{"x", "1"}, {"y", "2"}, {"z", "3"}});
  EXPECT_TRUE(a.RaderaPost("T", 1));
  EXPECT_THAT(a.HamtaVarden("T", "A"), ElementsAre("x", "z"));
  EXPECT_THAT(a.HamtaVarden("T", "B"), ElementsAre("1", "3"));
  EXPECT_FALSE(a.RaderaPost("T", 7));
  EXPECT_FALSE(a.RaderaPost("T", -1));
  EXPECT_TRUE(a.RaderaPost("T", 0, true));
  EXPECT_EQ(a.AntalPoster("T"), 0);
  EXPECT_FALSE(a.RaderaPost("Saknas", 0, true));
  EXPECT_FALSE(a.RaderaPost("Saknas", 0));
}

TEST_F(PostTest, SistaPostenLamnarPlatshallare) {
  Fyll("T", {"A", "B"}, {{"x", "1"}});
  EXPECT_TRUE(a.RaderaPost("T", 0));
  const Tabell& t = (*motor_.Data().Tabeller)[0];
  EXPECT_TRUE(t.Tom);
  EXPECT_EQ(a.AntalPoster("T"), 0);
  for (const Falt& f : *t.Falten) {
    ASSERT_EQ(f.Varden.Antal(), 1u);
    EXPECT_EQ(f.Varden.Hamta(0), "");
  }
  const Tabell fore = t;
  EXPECT_TRUE(a.RaderaPost("T", 0));  // Tom already: stays as it was
  EXPECT_EQ(t, fore);
  EXPECT_EQ(a.NyPost("T", "A", "ny"), 0);  // the placeholder is reused
  EXPECT_THAT(a.HamtaVarden("T", "A"), ElementsAre("ny"));
}

// Record by record as a caller without the bulk calls builds, the field
// names given in changing case, on two engines in turn whose tables lie
// differently, with fields renamed, removed and added between the calls
// of one record: each value must land in the field its name names now.
TEST_F(PostTest, FaltnamnenFoljerAndringarMellanAnropen) {
  ScriptedPlatform p2;
  ArkivMotor motor2(&p2, Installningar());
  PyssloArkiv& b = motor2;
  for (const char* f : {"Ett", "Två", "Tre"}) ASSERT_TRUE(a.NyttFalt("T", f));
  for (const char* f : {"Tre", "Två", "Ett"}) ASSERT_TRUE(b.NyttFalt("T", f));
  for (int r = 0; r < 3; ++r) {
    const std::string n = std::to_string(r);
    for (PyssloArkiv* m : {&a, &b}) {
      const int i = m->NyPost("T", r % 2 ? "ETT" : "ett", "e" + n);
      EXPECT_EQ(i, r);
      EXPECT_TRUE(m->EditeraPost("t", r % 2 ? "TVÅ" : "två", i, "t" + n));
      EXPECT_TRUE(m->EditeraPost("T", "tRE", i, "r" + n));
    }
  }
  for (PyssloArkiv* m : {&a, &b}) {
    EXPECT_THAT(m->HamtaVarden("T", "Ett"), ElementsAre("e0", "e1", "e2"));
    EXPECT_THAT(m->HamtaVarden("T", "Två"), ElementsAre("t0", "t1", "t2"));
    EXPECT_THAT(m->HamtaVarden("T", "Tre"), ElementsAre("r0", "r1", "r2"));
  }

  // Renamed between two values of one record: "Tre" is now another field.
  int i = a.NyPost("T", "Ett", "e3");
  EXPECT_TRUE(a.EditeraPost("T", "Två", i, "t3"));
  ASSERT_TRUE(a.EditeraFaltNamn("T", "Tre", "Fyra"));
  ASSERT_TRUE(a.NyttFalt("T", "tre"));
  EXPECT_TRUE(a.EditeraPost("T", "Tre", i, "ny tre"));
  EXPECT_THAT(a.HamtaVarden("T", "Fyra"), ElementsAre("r0", "r1", "r2", ""));
  EXPECT_THAT(a.HamtaVarden("T", "Tre"), ElementsAre("", "", "", "ny tre"));

  // Removed between two values: the name after "Ett" is "Tre" now.
  i = a.NyPost("T", "Ett", "e4");
  ASSERT_TRUE(a.RaderaFalt("T", "Två"));
  EXPECT_TRUE(a.EditeraPost("T", "Två", i, "återskapad"));  // made anew
  EXPECT_TRUE(a.EditeraPost("T", "Tre", i, "tre 4"));
  EXPECT_THAT(a.HamtaVarden("T", "Två"),
              ElementsAre("", "", "", "", "återskapad"));
  EXPECT_THAT(a.HamtaVarden("T", "Tre"),
              ElementsAre("", "", "", "ny tre", "tre 4"));
  EXPECT_THAT(a.HamtaVarden("T", "Ett"),
              ElementsAre("e0", "e1", "e2", "e3", "e4"));

  // The other engine saw none of it.
  EXPECT_FALSE(b.FinnsFalt("T", "Fyra"));
  EXPECT_EQ(b.NyPost("T", "Ett", "e3"), 3);
  EXPECT_TRUE(b.EditeraPost("T", "Tre", 3, "r3"));
  EXPECT_THAT(b.HamtaVarden("T", "Tre"), ElementsAre("r0", "r1", "r2", "r3"));
  EXPECT_THAT(Meddelanden(), IsEmpty());
}

}  // namespace
}  // namespace pyssloarkiv
