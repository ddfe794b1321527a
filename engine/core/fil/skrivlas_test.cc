#include "fil/skrivlas.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "fil/fil_io.h"
#include "fil/ole_datum.h"
#include "pyssloarkiv_testing/scripted.h"
#include "testing/test_miljo.h"

namespace pyssloarkiv {
namespace {

namespace fs = std::filesystem;
using Skrivratt::KontrolleraLas;
using Skrivratt::TaLas;

// The lock of user1 on PC1 at 2002-05-14 13:45, as bytes.
const std::string kExempel(
    "\x05\x00user1\x03\x00PC1\x55\x55\x55\x55\xD2\x41\xE2\x40", 20);

std::string Las(const std::string& sokvag) {
  std::string s;
  EXPECT_EQ(LasHelaFilen(sokvag, &s), 0) << sokvag;
  return s;
}

void Skriv(const std::string& sokvag, const std::string& data) {
  std::ofstream(sokvag, std::ios::binary) << data;
}

Lasning Post(const std::string& anv, const std::string& dator, double tid) {
  Lasning r;
  r.Anvandare = anv;
  r.Dator = dator;
  r.Tid = tid;
  return r;
}

// A fresh folder and lock state for each test.
class SkrivrattTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mapp_ = temp_.Sokvag();
    ASSERT_FALSE(mapp_.empty());
    db_ = mapp_ + "/X.pyk";
    lasfil_ = mapp_ + "/X.pyl";
    Skrivratt::Lasfil.clear();
    Skrivratt::MinLasning = Lasning();
    Skrivratt::Skrivskydd = false;
    Skrivratt::LasForlorad = false;
  }

  // The question or message texts shown so far.
  std::vector<std::string> Texter() const {
    std::vector<std::string> t;
    for (const auto& m : p_.messages) t.push_back(m.text);
    return t;
  }

  ScriptedPlatform p_;
  TempMapp temp_;
  std::string mapp_, db_, lasfil_;
};

TEST(Lasning, ExempletKodasByteForByteOchTillbaka) {
  const Lasning rec =
      Post("user1", "PC1", OleDatum(LocalTime(2002, 5, 14, 13, 45)));
  EXPECT_EQ(KodaLasning(rec), kExempel);
  Lasning tillbaka;
  ASSERT_TRUE(AvkodaLasning(kExempel + "skräp efter posten", &tillbaka));
  EXPECT_TRUE(SammaLasning(tillbaka, rec));
}

TEST(Lasning, VarjeAvkortningArOlasbar) {
  Lasning rec;
  for (std::size_t n = 0; n < kExempel.size(); ++n) {
    EXPECT_FALSE(AvkodaLasning(std::string_view(kExempel).substr(0, n), &rec))
        << n;
  }
  // A count that points past the end.
  EXPECT_FALSE(AvkodaLasning(std::string("\xFF\xFFuser1", 7), &rec));
}

TEST(Lasning, SammaJamforTidenBitForBit) {
  const Lasning a = Post("anna", "PC1", 0.0);
  EXPECT_FALSE(SammaLasning(a, Post("anna", "PC1", -0.0)));
  EXPECT_FALSE(SammaLasning(a, Post("Anna", "PC1", 0.0)));
  EXPECT_TRUE(SammaLasning(Post("a", "b", NAN), Post("a", "b", NAN)));
}

TEST(Namn, SistaTeckenBytsUtMedUtf8) {
  EXPECT_EQ(LasfilNamn("/a/X.pyk"), "/a/X.pyl");
  EXPECT_EQ(LasfilNamn("/a/X.pyl"), "/a/X.pyl");
  EXPECT_EQ(DatabasNamn("/a/X.pyl"), "/a/X.pyk");
  EXPECT_EQ(LasfilNamn("/a/Kö"), "/a/Kl");
}

TEST(OleDatum, KalenderdagarOchBrakdel) {
  EXPECT_EQ(OleDatum(LocalTime(1899, 12, 30, 0, 0)), 0.0);
  EXPECT_EQ(OleDatum(LocalTime(1899, 12, 29, 6, 0)), -1.25);
  EXPECT_EQ(OleDatum(LocalTime(1900, 1, 1, 12, 0)), 2.5);
  EXPECT_EQ(OleDatum(LocalTime(2002, 5, 14, 13, 45)), 37390 + 49500 / 86400.0);
  for (const double d : {0.0, -1.25, 2.5, 37390.75, 109574.5}) {
    EXPECT_EQ(OleDatum(FranOleDatum(d)), d) << d;
  }
  EXPECT_FALSE(GiltigtOleDatum(NAN));
  EXPECT_FALSE(GiltigtOleDatum(1e300));
  EXPECT_FALSE(GiltigtOleDatum(2958465.0));  // a valid date in 9999
}

TEST(OleDatum, TimgranserRaknasSomHelaTimmar) {
  struct Fall {
    int h1, m1, h2, m2;
    std::int64_t timmar;
  } fall[] = {{10, 59, 11, 1, 1}, {11, 0, 11, 59, 0}, {13, 45, 13, 45, 0},
              {13, 0, 21, 59, 8}, {13, 59, 22, 0, 9}, {14, 0, 13, 59, -1}};
  for (const Fall& f : fall) {
    EXPECT_EQ(TimgranserMellan(OleDatum(LocalTime(2002, 5, 14, f.h1, f.m1)),
                               OleDatum(LocalTime(2002, 5, 14, f.h2, f.m2))),
              f.timmar)
        << f.h1 << ":" << f.m1 << " " << f.h2 << ":" << f.m2;
  }
  // Garbage from a damaged lock file neither overflows nor traps.
  EXPECT_GT(TimgranserMellan(-1e308, 0), 0);
  EXPECT_EQ(TimgranserMellan(NAN, 0), 0);
}

TEST(Namn, AnvandareOchDator) {
  ScriptedPlatform p;
  p.user = std::string(200, 'a');
  EXPECT_EQ(Skrivratt::HamtaAnvandarnamn(p), p.user);
  p.user += "a";
  EXPECT_EQ(Skrivratt::HamtaAnvandarnamn(p), "");
  p.user = "Åsa";
  EXPECT_EQ(Skrivratt::HamtaAnvandarnamn(p), "\xC5sa");
  p.user = "Ωmega";
  EXPECT_EQ(Skrivratt::HamtaAnvandarnamn(p), "?mega");
  p.computer = std::string("PC1\0xyz", 7);
  EXPECT_EQ(Skrivratt::HamtaDatornamn(p), "PC1");
  p.computer = std::string(128, 'c');
  EXPECT_EQ(Skrivratt::HamtaDatornamn(p), "");
  EXPECT_EQ(Skrivratt::KlippVidNoll(std::string("ab\0c", 4)), "ab");
  EXPECT_EQ(Skrivratt::KlippVidNoll("abc"), "abc");
}

TEST_F(SkrivrattTest, UtanLasfilSkrivsExempletUtanFraga) {
  TaLas(p_, db_, true);
  EXPECT_FALSE(Skrivratt::Skrivskydd);
  EXPECT_EQ(Skrivratt::Lasfil, lasfil_);
  EXPECT_EQ(Las(lasfil_), kExempel);
  EXPECT_TRUE(p_.messages.empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(mapp_), {}), 1);
}

TEST_F(SkrivrattTest, OkandAnvandareOchDator) {
  p_.user = "";
  p_.computer = "";
  TaLas(p_, db_, true);
  Lasning rec;
  ASSERT_TRUE(AvkodaLasning(Las(lasfil_), &rec));
  EXPECT_EQ(rec.Anvandare, "ok\xE4nd anv\xE4ndare");
  EXPECT_EQ(rec.Dator, "ok\xE4nd");
}

TEST_F(SkrivrattTest, OvertagandeFragansIkonOchStandardEfterAlder) {
  struct Fall {
    int tim, min;  // when the other user took the lock (now is 13:45)
    const char* ord;
    MessageIcon ikon;
    int standard;
  } fall[] = {{13, 45, " 0 timmar", MessageIcon::kCritical, 1},
              {12, 59, " 1 timme", MessageIcon::kCritical, 1},
              {5, 0, " 8 timmar", MessageIcon::kCritical, 1},
              {4, 59, " 9 timmar", MessageIcon::kQuestion, 0}};
  for (const Fall& f : fall) {
    const auto tid = LocalTime(2002, 5, 14, f.tim, f.min);
    Skriv(lasfil_, KodaLasning(Post("bertil", "PC2", OleDatum(tid))));
    ScriptedPlatform p;
    p.answers = {kAnswerNo};
    TaLas(p, db_, true);
    ASSERT_EQ(p.messages.size(), 1u);
    const MessageRequest& m = p.messages[0];
    EXPECT_EQ(m.caption, "Pysslo Arkiv - Motor (DLL)");
    EXPECT_EQ(m.icon, f.ikon);
    EXPECT_EQ(m.buttons, MessageButtons::kYesNo);
    EXPECT_EQ(m.default_button, f.standard);
    EXPECT_EQ(
        m.text,
        "Kan inte öppna '" + db_ +
            "' för skrivning, 'bertil' på dator 'PC2' "
            "öppnade den " +
            p.FormatDateTime(tid) + ". Det är nu ca" + f.ord +
            " sedan bertil öppnade databasen.\r\n"
            "Detta meddelande kan även visas om ex. Pysslo Arkiv - Motor (DLL) "
            "har "
            "avslutats felaktigt. Då inte databasfilens låsningsfil kunnat "
            "raderas. I detta fall eller om lång tid förflutit sedan 'bertil' "
            "öppnade databasen, kan du lungt svara 'Ja' på nedanstående fråga. "
            "Om "
            "nu ägaren till skrivrättiheten jobbar med databasen, kommer denna "
            "att "
            "få meddelande om detta, och få möjlihet att spara ner databasen "
            "med "
            "ett annat namn. Svarar du 'Nej' kommer databasen att öppnas "
            "skrivskyddad.\r\n\r\nVill du ta över skrivrättigheterna ?");
  }
}

TEST_F(SkrivrattTest, NejGerSkrivskyddOchOrordLasfil) {
  const std::string annan = KodaLasning(Post("bertil", "PC2", 37390.5));
  Skriv(lasfil_, annan);
  p_.answers = {kAnswerNo};
  TaLas(p_, db_, true);
  EXPECT_TRUE(Skrivratt::Skrivskydd);
  EXPECT_EQ(Las(lasfil_), annan);
  EXPECT_EQ(Skrivratt::MinLasning.Anvandare, "bertil");
  // Read-only: releasing leaves the other user's file alone.
  Skrivratt::RaderaLasfil(Skrivratt::Lasfil);
  EXPECT_TRUE(FilFinns(lasfil_));
}

TEST_F(SkrivrattTest, JaSkriverOverOchMeddelar) {
  Skriv(lasfil_, KodaLasning(Post("bertil", "PC2", 37390.5)) + "extra");
  p_.answers = {kAnswerYes};
  TaLas(p_, db_, true);
  EXPECT_FALSE(Skrivratt::Skrivskydd);
  Lasning rec;
  ASSERT_TRUE(AvkodaLasning(Las(lasfil_), &rec));
  EXPECT_TRUE(SammaLasning(rec, Skrivratt::MinLasning));
  EXPECT_EQ(rec.Anvandare, "user1");
  ASSERT_EQ(p_.messages.size(), 2u);
  EXPECT_EQ(
      p_.messages[1].text,
      "Du har nu tagit över skrivrättigeterna för databasen " + db_ + ".");
  EXPECT_EQ(p_.messages[1].icon, MessageIcon::kInformation);
}

TEST_F(SkrivrattTest, UtanMeddelandenBlirDetSkrivskyddUtanFraga) {
  Skriv(lasfil_, KodaLasning(Post("bertil", "PC2", 37390.5)));
  TaLas(p_, db_, false);
  EXPECT_TRUE(Skrivratt::Skrivskydd);
  EXPECT_TRUE(p_.messages.empty());
}

TEST_F(SkrivrattTest, AvkortadLasfilTasBortOchLasetTas) {
  Skriv(lasfil_, kExempel.substr(0, 13));
  p_.user = "anna";
  TaLas(p_, db_, true);
  EXPECT_FALSE(Skrivratt::Skrivskydd);
  EXPECT_TRUE(p_.messages.empty());
  EXPECT_EQ(Skrivratt::MinLasning.Anvandare, "anna");
}

TEST_F(SkrivrattTest, LasfilSomInteKanSkrivasGerSkrivskyddOchOrsak) {
  const std::string db = mapp_ + "/saknas/X.pyk";
  TaLas(p_, db, true);
  EXPECT_TRUE(Skrivratt::Skrivskydd);
  EXPECT_EQ(Texter(), std::vector<std::string>{OsFelText(ENOENT)});
}

TEST_F(SkrivrattTest, KontrolleraLasMedJamforelse) {
  TaLas(p_, db_, true);
  std::string lasfil = lasfil_;
  KontrolleraLas(p_, lasfil, true, true);  // own: silent
  EXPECT_FALSE(Skrivratt::Skrivskydd);
  EXPECT_TRUE(p_.messages.empty());

  const auto tid = LocalTime(2002, 5, 14, 15, 0);
  Skriv(lasfil_, KodaLasning(Post("bertil", "PC2", OleDatum(tid))));
  KontrolleraLas(p_, lasfil, true, true);
  EXPECT_TRUE(Skrivratt::Skrivskydd);
  EXPECT_TRUE(Skrivratt::LasForlorad);
  EXPECT_EQ(Texter(),
            std::vector<std::string>{"Kan inte spara databsen '" + db_ +
                                     "'.\n'bertil' på dator 'PC2' fråntog dig "
                                     "skrivrättigheterna vid tiden " +
                                     p_.FormatDateTime(tid) + "."});
  EXPECT_EQ(p_.messages[0].icon, MessageIcon::kCritical);

  fs::remove(lasfil_);
  p_.messages.clear();
  KontrolleraLas(p_, lasfil, true, true);
  const std::string tid0 = Skrivratt::DatumTidText(p_, 0);
  EXPECT_EQ(tid0.find("1899"), std::string::npos) << tid0;
  EXPECT_EQ(Texter(),
            std::vector<std::string>{
                "Någon kan har raderat, låsningsfilen '" + lasfil_ +
                "'.\nProva med att öppna databasen på nytt.\r\nOm du vill "
                "vara på säkra sidan, kan du nu välja att spara ned databasen "
                "med ett annat namn. För att vara säker på att inte förlora "
                "den data du nu innehar.\r\n\r\nKan inte spara databsen '" +
                db_ +
                "'.\n'okänd' på dator 'okänd' fråntog dig "
                "skrivrättigheterna vid tiden " +
                tid0 + "."});
}

TEST_F(SkrivrattTest, AnnanHarLasOchRadering) {
  EXPECT_FALSE(Skrivratt::AnnanHarLas(p_, db_));
  TaLas(p_, db_, true);
  EXPECT_FALSE(Skrivratt::AnnanHarLas(p_, db_));
  Skriv(lasfil_, KodaLasning(Post("bertil", "PC2", 1.0)));
  EXPECT_TRUE(Skrivratt::AnnanHarLas(p_, lasfil_));
  EXPECT_FALSE(Skrivratt::LasForlorad);
  EXPECT_TRUE(p_.messages.empty());

  // Taken over: releasing must not delete the new holder's file, even while
  // this thread still believes it holds the right.
  Skrivratt::Skrivskydd = false;
  Skrivratt::RaderaLasfil(Skrivratt::Lasfil);
  EXPECT_TRUE(FilFinns(lasfil_));

  Skriv(lasfil_, KodaLasning(Skrivratt::MinLasning));
  Skrivratt::RaderaLasfil(Skrivratt::Lasfil);
  EXPECT_FALSE(FilFinns(lasfil_));
}

TEST_F(SkrivrattTest, TillstandetFinnsEnGangPerTrad) {
  TaLas(p_, db_, true);
  std::string annan_trad = "ej satt";
  std::thread([&annan_trad] { annan_trad = Skrivratt::Lasfil; }).join();
  EXPECT_EQ(annan_trad, "");
  EXPECT_EQ(Skrivratt::Lasfil, lasfil_);
}

}  // namespace
}  // namespace pyssloarkiv
