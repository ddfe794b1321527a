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

}  // namespace
}  // namespace pyssloarkiv
