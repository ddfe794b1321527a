/*
 * Drives the table calls of the engine through the fixture's `a` handle and checks, after each
 * call, the return value, the messages collected by Meddelanden() and at times the raw table data
 * through motor_.Data(). Many cases run a call with VisaFelMsg on and then off. That flag decides
 * whether a message appears, and for NyTabell and EditeraTabellNamn it also decides whether an
 * exact name collision refuses at all.
 */
#include <gmock/gmock.h>

#include "testing/arkiv_fixtur.h"

namespace pyssloarkiv {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using TabellTest = ArkivTest;

TEST_F(TabellTest, NyttObjekt) {
  EXPECT_TRUE(a.Sparad());
  EXPECT_FALSE(a.Skrivskyddad());
  EXPECT_EQ(a.Filnamn(), "");
  EXPECT_EQ(a.AntalTabeller(), 0);
  // A fresh engine holds no table vector at all rather than an empty one.
  EXPECT_FALSE(motor_.Data().Tabeller.has_value());
  EXPECT_THAT(a.HamtaTabeller(), IsEmpty());
  EXPECT_FALSE(a.FinnsTabell("Kunder"));
  // With nothing to remove, RaderaTabell reports the name as missing; this call passes no flag and
  // still shows its message.
  EXPECT_FALSE(a.RaderaTabell("X"));
  EXPECT_THAT(Meddelanden(),
              ElementsAre("Det finns ingen tabell med namnet 'X'."));
}

TEST_F(TabellTest, DubblettNamnOchVisaFelMsg) {
  ASSERT_TRUE(a.NyTabell("Kunder"));
  EXPECT_FALSE(a.Sparad());
  // The lookup ignores case, so "KUNDER" collides with "Kunder" and is refused while messages are
  // on.
  EXPECT_FALSE(a.NyTabell("KUNDER"));
  EXPECT_THAT(Meddelanden(),
              ElementsAre("Det finns redan en tabell med namnet 'KUNDER'."));
  // Once Meddelanden() has read the message, the platform holds none.
  EXPECT_EQ(plattform_.messages.size(), 0u);
  // With messages off the collision check is skipped entirely, so a second table matching the
  // first case-insensitively is added.
  EXPECT_TRUE(a.NyTabell("KUNDER", false));
  EXPECT_EQ(a.AntalTabeller(), 2);
  EXPECT_THAT(Meddelanden(), IsEmpty());
  // Removal takes every case-insensitive match at once.
  EXPECT_TRUE(a.RaderaTabell("kunder"));
  EXPECT_EQ(a.AntalTabeller(), 0);
  // Removing every table drops the vector back to none, as in a fresh engine; NyTabell then
  // creates it anew.
  EXPECT_FALSE(motor_.Data().Tabeller.has_value());
  ASSERT_TRUE(a.NyTabell("Ny"));
  EXPECT_EQ((*motor_.Data().Tabeller)[0].Namn, "Ny");
}

TEST_F(TabellTest, TomtOchBlanktNamn) {
  EXPECT_FALSE(a.NyTabell(""));
  EXPECT_THAT(Meddelanden(), ElementsAre("Tabellnamnet får inte vara blankt."));
  EXPECT_FALSE(a.NyTabell("", false));
  EXPECT_THAT(Meddelanden(), IsEmpty());
  // Only the empty name is refused; a name of blanks is stored and found like any other.
  EXPECT_TRUE(a.NyTabell("   "));
  EXPECT_TRUE(a.FinnsTabell("   "));
  EXPECT_FALSE(a.FinnsTabell(""));
}

TEST_F(TabellTest, SvenskaBokstaverMatchasUtanSkiftlage) {
  ASSERT_TRUE(a.NyTabell("Övrigt Åäö É"));
  // Case-insensitive matching covers Å, Ä, Ö and É too, both for lookup and for the duplicate
  // check on the next line.
  EXPECT_TRUE(a.FinnsTabell("öVRIGT åÄÖ é"));
  EXPECT_FALSE(a.NyTabell("ÖVRIGT ÅÄÖ É"));
}

TEST_F(TabellTest, BytNamnJamforExakt) {
  ASSERT_TRUE(a.NyTabell("Kunder"));
  a.NyTabell("Tmp");
  a.Sparad();
  struct Fall {
    const char* fran;
    const char* till;
    bool visa;
    bool resultat;
    const char* meddelande;
  } fall[] = {
      {"kunder", "Kund", true, false,
       "Det finns ingen tabell med namnet 'kunder'."},
      {"Kunder", "Kunder", true, false,
       "Det finns redan en tabell med namnet 'Kunder'."},
      {"Kunder", "Kunder", false, true, nullptr},
      {"Kunder", "kunder", true, true, nullptr},  // only the case changes
      // Another table's name in other case is taken, with or without
      // messages; the own name's case may change either way.
      {"Tmp", "KUNDER", true, false,
       "Det finns redan en tabell med namnet 'KUNDER'."},
      {"Tmp", "KUNDER", false, false, nullptr},
      {"Tmp", "kunder", false, false, nullptr},
      {"Tmp", "TMP", false, true, nullptr},
      {"TMP", "Tmp", true, true, nullptr},
      {"Saknas", "KUNDER", true, false,
       "Det finns redan en tabell med namnet 'KUNDER'."},
      {"kunder", "", true, true, nullptr},  // the empty text is allowed
  };
  // The cases run in order on the same two tables, so each starts from the names the earlier ones
  // left: after the fourth, "Kunder" is "kunder", and "Tmp" becomes "TMP" and then "Tmp" again.
  // The "Saknas" case reports a taken name rather than a missing table, because the collision pass
  // runs before the search result is used.
  for (const Fall& f : fall) {
    EXPECT_EQ(a.EditeraTabellNamn(f.fran, f.till, f.visa), f.resultat)
        << f.fran << " -> " << f.till;
    const auto m = Meddelanden();
    if (f.meddelande) {
      EXPECT_THAT(m, ElementsAre(f.meddelande));
    } else {
      EXPECT_THAT(m, IsEmpty());
    }
  }
  // The last case renamed "kunder" to the empty text, which EditeraTabellNamn accepts though
  // NyTabell refuses it.
  EXPECT_THAT(a.HamtaTabeller(), ElementsAre("", "Tmp"));
}

TEST_F(TabellTest, BytNamnSkiljerAldrigBaraPaSkiftlage) {
  // Two tables that match case-insensitively, as a caller without messages
  // or an older version leaves them.
  ASSERT_TRUE(a.NyTabell("Övrigt"));
  ASSERT_TRUE(a.NyTabell("ÖVRIGT", false));
  ASSERT_TRUE(a.NyTabell("Åsa"));
  struct Fall {
    const char* fran;
    const char* till;
    bool visa;
    bool resultat;
  } fall[] = {
      {"Åsa", "övrigt", true, false},      {"Åsa", "övrigt", false, false},
      {"Åsa", "ÅSA", true, true},          {"ÖVRIGT", "övrigt", false, false},
      {"ÖVRIGT", "Övrigt2", true, true},   {"Övrigt", "ÖVRIGT", true, true},
      {"ÖVRIGT", "övrigt2", false, false},
  };
  // The cases share state: "Åsa" becomes "ÅSA", "ÖVRIGT" becomes "Övrigt2", then "Övrigt" takes
  // "ÖVRIGT". Each refusal comes from another table matching the new name case-insensitively, with
  // messages on or off.
  for (const Fall& f : fall) {
    EXPECT_EQ(a.EditeraTabellNamn(f.fran, f.till, f.visa), f.resultat)
        << f.fran << " -> " << f.till << " " << f.visa;
    // Called only to drain the messages, which this test does not check.
    Meddelanden();
  }
  EXPECT_THAT(a.HamtaTabeller(), ElementsAre("ÖVRIGT", "Övrigt2", "ÅSA"));
}

TEST_F(TabellTest, NamnMedSemikolonKommerTillbakaHela) {
  a.NyTabell("A;B");
  a.NyTabell("C");
  // Names come back as separate vector entries, so a semicolon inside one stays part of it.
  EXPECT_THAT(a.HamtaTabeller(), ElementsAre("A;B", "C"));
  a.RaderaTabell("A;B");
  a.EditeraTabellNamn("C", "");
  EXPECT_THAT(a.HamtaTabeller(), ElementsAre(""));
}

TEST_F(TabellTest, TeckenUtanforTeckentabellenAvvisas) {
  EXPECT_FALSE(a.NyTabell("日本"));
  EXPECT_EQ(Meddelanden().size(), 1u);
  EXPECT_EQ(a.AntalTabeller(), 0);
  EXPECT_FALSE(a.FinnsTabell("日本"));
  // 65535 characters is the longest name accepted; one more is refused, silently here because
  // messages are off.
  EXPECT_FALSE(a.NyTabell(std::string(65536, 'x'), false));
  EXPECT_THAT(Meddelanden(), IsEmpty());
  EXPECT_TRUE(a.NyTabell(std::string(65535, 'x')));
}

}  // namespace
}  // namespace pyssloarkiv
