// The last failure of an engine object (SenasteFel): the same code and text
// with and without messages, the text the message box shows, and cleared by
// the next operation.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "arkiv/motor.h"
#include "fil/fil_io.h"
#include "pyssloarkiv_testing/scripted.h"
#include "testing/test_miljo.h"

namespace pyssloarkiv {
namespace {

// One engine object over scripted services in a folder of its own, with a
// saved database "Kunder.pyk" (table Kunder, field Namn, one record).
struct Miljo {
  TempMapp mapp;
  ScriptedPlatform p;
  std::unique_ptr<ArkivMotor> motor =
      std::make_unique<ArkivMotor>(&p, Installningar());
  std::string db = mapp / "Kunder.pyk";

  Miljo() {
    EXPECT_TRUE(motor->NyttFalt("Kunder", "Namn", false));
    motor->NyPost("Kunder", "Namn", "Åsa");
    std::string fil = db;
    EXPECT_TRUE(motor->Skapa(fil, 0, "hemligt", pykFilInget, 1, false));
    // A fresh object without the database, so that nothing is held.
    motor = std::make_unique<ArkivMotor>(&p, Installningar());
    p.messages.clear();
  }
};

struct Fall {
  const char* namn;
  pykFelkod kod;
  // Makes the failure happen on `m` (the database is open only when the
  // case opens it); `visa` is VisaFelMsg. The result is the operation's.
  std::function<bool(Miljo& m, bool visa)> kor;
  // The box shown is a question that begins with the failure's text.
  bool fraga = false;
};

bool OppnaKunder(Miljo& m) {
  std::string fil = m.db;
  const bool ok = m.motor->Oppna(fil, 0, "hemligt", pykFilInget, 1, false);
  m.p.messages.clear();
  return ok;
}

const Fall kFall[] = {
    {"SaknadFil", pykFelFinnsInte,
     [](Miljo& m, bool visa) {
       std::string fil = m.mapp / "saknas.pyk";
       return m.motor->Oppna(fil, 0, "", pykFilInget, 1, visa);
     }},
    {"FelLosenord", pykFelFelLosenord,
     [](Miljo& m, bool visa) {
       std::string fil = m.db;
       return m.motor->Oppna(fil, 0, "fel", pykFilInget, 1, visa);
     }},
    {"TabellFinnsRedanVidNamnbyte", pykFelFinnsRedan,
     [](Miljo& m, bool visa) {
       m.motor->NyTabell("Ort", false);
       m.motor->NyTabell("Stad", false);
       return m.motor->EditeraTabellNamn("Stad", "ORT", visa);
     }},
    {"FaltFinnsRedanVidNamnbyte", pykFelFinnsRedan,
     [](Miljo& m, bool visa) {
       m.motor->NyttFalt("T", "A", false);
       m.motor->NyttFalt("T", "B", false);
       return m.motor->EditeraFaltNamn("T", "B", "a", visa);
     }},
    {"BlanktTabellnamn", pykFelOgiltigtNamn,
     [](Miljo& m, bool visa) { return m.motor->NyTabell("", visa); }},
    {"BlanktFaltnamn", pykFelOgiltigtNamn,
     [](Miljo& m, bool visa) { return m.motor->NyttFalt("T", "", visa); }},
    {"SaknadTabell", pykFelFinnsInte,
     [](Miljo& m, bool visa) { return m.motor->RaderaTabell("Ingen", visa); }},
    {"SaknatFalt", pykFelFinnsInte,
     [](Miljo& m, bool visa) {
       return OppnaKunder(m) && m.motor->RaderaFalt("Kunder", "Ort", visa);
     }},
    {"TabellUtanPoster", pykFelFinnsInte,
     [](Miljo& m, bool visa) {
       m.motor->NyttFalt("Tom", "A", false);
       return m.motor->EditeraPost("Tom", "A", 0, "x", visa);
     }},
    {"VardeUtanforWindows1252", pykFelText,
     [](Miljo& m, bool visa) {
       return OppnaKunder(m) &&
              m.motor->EditeraPost("Kunder", "Namn", 0, "Ω", visa);
     }},
    {"NamnUtanforWindows1252", pykFelText,
     [](Miljo& m, bool visa) { return m.motor->NyTabell("日本", visa); }},
    {"LosenordUtanforWindows1252", pykFelText,
     [](Miljo& m, bool visa) {
       return !m.motor->FixaText("abc", pykTextKryptera, "Ω", 1, visa).empty();
     }},
    {"AvkortadFil", pykFelFormat,
     [](Miljo& m, bool visa) {
       std::string data;
       EXPECT_EQ(LasHelaFilen(m.db, &data), 0);
       std::string fil =
           m.mapp.Skriv("Avkortad.pyk", data.substr(0, data.size() / 2));
       return m.motor->Oppna(fil, 0, "hemligt", pykFilInget, 1, visa);
     }},
    {"InteEnDatabas", pykFelFormat,
     [](Miljo& m, bool visa) {
       std::string fil = m.mapp.Skriv("Text.pyk", "Hej, det här är text.\n");
       return m.motor->Oppna(fil, 0, "", pykFilInget, 1, visa);
     }},
    {"SkrivskyddadDatabas", pykFelSkrivskyddad,
     [](Miljo& m, bool visa) {
       EXPECT_TRUE(
           m.motor->OppnaSkrivskyddad(m.db, "hemligt", pykFilInget, 1, false));
       m.motor->NyTabell("Ny", false);
       m.p.answers.push_back(kAnswerNo);  // no saving under another name
       return m.motor->Spara("", 0, pykFilInget, 1, visa);
     },
     true},
    // The lock file beside it cannot be written either: held read-only.
    {"SkapaIMappSomSaknas", pykFelSkrivskyddad,
     [](Miljo& m, bool visa) {
       m.motor->NyTabell("Ny", false);
       std::string fil = m.mapp / "saknas/Ny.pyk";
       return m.motor->Skapa(fil, 0, "", pykFilInget, 1, visa);
     }},
    {"LasHallsAvAnnanMotor", pykFelLast,
     [](Miljo& m, bool visa) {
       ArkivMotor annan(&m.p, Installningar());
       std::string fil = m.db;
       EXPECT_TRUE(annan.Oppna(fil, 0, "hemligt", pykFilInget, 1, false));
       m.p.messages.clear();
       m.motor->NyTabell("Ny", false);
       fil = m.db;
       return m.motor->Skapa(fil, 0, "", pykFilInget, 1, visa);
     }},
};

class FelbeskedTest : public ::testing::TestWithParam<Fall> {};

TEST_P(FelbeskedTest, SammaBeskedMedOchUtanMeddelanden) {
  const Fall& f = GetParam();
  Felbesked besked[2];
  for (const bool visa : {true, false}) {
    SCOPED_TRACE(visa ? "med meddelanden" : "utan meddelanden");
    Miljo m;
    ASSERT_FALSE(f.kor(m, visa));
    Felbesked b = m.motor->SenasteFel();
    EXPECT_EQ(b.Kod, f.kod);
    EXPECT_FALSE(b.Text.empty());
    if (visa) {
      ASSERT_FALSE(m.p.messages.empty());
      const std::string& visad = m.p.messages.back().text;
      if (f.fraga) {
        EXPECT_EQ(visad.rfind(b.Text, 0), 0u) << visad;
      } else {
        EXPECT_EQ(visad, b.Text);
      }
    } else {
      EXPECT_TRUE(m.p.messages.empty()) << m.p.LastText();
    }
    // The two runs have folders of their own.
    for (std::size_t i;
         (i = b.Text.find(m.mapp.Sokvag())) != std::string::npos;) {
      b.Text.replace(i, m.mapp.Sokvag().size(), "<mapp>");
    }
    besked[visa ? 0 : 1] = b;
    // The next operation that succeeds clears it.
    EXPECT_TRUE(m.motor->NyTabell("Efter", false));
    EXPECT_EQ(m.motor->SenasteFel().Kod, pykFelInget);
    EXPECT_EQ(m.motor->SenasteFel().Text, "");
  }
  EXPECT_EQ(besked[0].Kod, besked[1].Kod);
  EXPECT_EQ(besked[0].Errno, besked[1].Errno);
  EXPECT_EQ(besked[0].Text, besked[1].Text);
}

INSTANTIATE_TEST_SUITE_P(Fall, FelbeskedTest, ::testing::ValuesIn(kFall),
                         [](const auto& info) { return info.param.namn; });

// An operation that calls another keeps the inner one's failure: NyPost
// creating a table whose name cannot be stored.
TEST(Felbesked, InreOperationensFelBehalls) {
  ScriptedPlatform p;
  ArkivMotor m(&p, Installningar());
  EXPECT_EQ(m.NyPost("", "A", "x"), 0);
  EXPECT_EQ(m.SenasteFel().Kod, pykFelOgiltigtNamn);
  EXPECT_EQ(m.SenasteFel().Text, p.LastText());
}

// A cancelled dialog is a failure without a text.
TEST(Felbesked, AvbrutenDialogHarKodMenIngenText) {
  ScriptedPlatform p;
  ArkivMotor m(&p, Installningar());
  ASSERT_TRUE(m.NyTabell("T", false));
  EXPECT_FALSE(m.Spara("", 0, pykFilInget, 1, true));  // no file chosen
  EXPECT_EQ(m.SenasteFel().Kod, pykFelAvbrutet);
  EXPECT_EQ(m.SenasteFel().Text, "");
  std::string fil;
  EXPECT_FALSE(m.Oppna(fil, 0, "", pykFilInget, 1, true));
  EXPECT_EQ(m.SenasteFel().Kod, pykFelAvbrutet);
  EXPECT_TRUE(p.messages.empty());
}

// A refusal that the dialog routines show themselves is kept too.
TEST(Felbesked, DialogernasVagranBehalls) {
  ScriptedPlatform p;
  ArkivMotor m(&p, Installningar());
  std::string mapp, fil = "ogiltigt?namn.pyk", filter;
  std::int32_t index = 0;
  EXPECT_EQ(m.Bladdra(pykSparaFil, "Spara som", 0, mapp, fil, filter, index),
            "");
  ASSERT_FALSE(p.messages.empty());
  EXPECT_EQ(m.SenasteFel().Kod, pykFelOgiltigtNamn);
  EXPECT_EQ(m.SenasteFel().Text, p.LastText());
  p.messages.clear();
  EXPECT_FALSE(static_cast<PyssloArkiv&>(m).Sakerhetskopiera(
      0, pykKopiera, "/finns/inte.pyk", "/tmp"));
  ASSERT_FALSE(p.messages.empty());
  EXPECT_EQ(m.SenasteFel().Kod, pykFelOvrigt);
  EXPECT_EQ(m.SenasteFel().Text, p.LastText());
}

// Reading tells a missing table or field apart from an empty value.
TEST(Felbesked, HamtaVardeSkiljerSaknatFranTomt) {
  ScriptedPlatform p;
  ArkivMotor m(&p, Installningar());
  ASSERT_TRUE(m.NyttFalt("T", "A", false));
  ASSERT_EQ(m.NyPost("T", "A", ""), 0);
  EXPECT_EQ(m.HamtaVarde("T", "A", 0, false), "");
  EXPECT_EQ(m.SenasteFel().Kod, pykFelInget);
  EXPECT_EQ(m.HamtaVarde("X", "A", 0, false), "");
  EXPECT_EQ(m.SenasteFel().Kod, pykFelFinnsInte);
  EXPECT_EQ(m.SenasteFel().Text, "Det finns ingen tabell med namnet 'X'.");
  EXPECT_EQ(m.HamtaVarde("T", "B", 0, false), "");
  EXPECT_EQ(m.SenasteFel().Text,
            "Det finns inget fält med namnet 'B' i tabellen 'T'.");
  EXPECT_EQ(m.HamtaVarde("T", "A", 5, false), "");
  EXPECT_EQ(m.SenasteFel().Kod, pykFelFinnsInte);
  EXPECT_TRUE(p.messages.empty());
  // Each object has its own.
  ArkivMotor annan(&p, Installningar());
  EXPECT_EQ(annan.SenasteFel().Kod, pykFelInget);
}

}  // namespace
}  // namespace pyssloarkiv
