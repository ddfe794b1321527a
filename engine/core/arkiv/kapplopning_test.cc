// Two writers of one database, each an engine object on a thread of its own
// (each object holds its own write lock), answering the take-over question
// No and Yes: every change whose save reported success must be in the final
// file, and never do both hold the right.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <semaphore>
#include <thread>
#include <tuple>

#include "arkiv/motor.h"
#include "fil/fil_io.h"
#include "fil/skrivlas.h"
#include "pyssloarkiv_testing/scripted.h"
#include "testing/test_miljo.h"

namespace pyssloarkiv {
namespace {

namespace fs = std::filesystem;

// Scripted services that can stop a thread just before it writes its lock
// file (after it has read the database): the moment the lost update hid in.
class PausPlattform : public ScriptedPlatform {
 public:
  std::function<void()> fore_las;
  std::string ComputerName() override {
    if (fore_las) {
      auto f = std::move(fore_las);
      fore_las = nullptr;
      f();
    }
    return computer;
  }
};

// Where Anna is when Bertil, who has read the database, goes on to take the
// lock.
enum Fas { kForeOppna, kOppnad, kSparad, kSlappt };

class KapplopningTest : public ::testing::TestWithParam<std::tuple<Fas, bool>> {
 protected:
  void SetUp() override {
    mapp_ = temp_.Sokvag();
    ASSERT_FALSE(mapp_.empty());
    fil_ = mapp_ + "/K.pyk";
    ScriptedPlatform p;
    ArkivMotor m(&p, Installningar());
    ASSERT_TRUE(m.NyTabell("T", false));
    ASSERT_TRUE(m.NyttFalt("T", "F", false));
    m.NyPost("T", "F", "a0");
    m.NyPost("T", "F", "b0");
    std::string fil = fil_;
    ASSERT_TRUE(m.Skapa(fil, 0, "", pykFilInget, 1, false));
  }

  std::string Varde(int post) {
    ScriptedPlatform p;
    ArkivMotor m(&p, Installningar());
    EXPECT_TRUE(m.LasDatabas(fil_, false, "", 0, 1, true, false));
    return m.HamtaVarde("T", "F", post, false);
  }

  TempMapp temp_;
  std::string mapp_, fil_;
};

TEST_P(KapplopningTest, IngenAndringGarForlorad) {
  const Fas fas = std::get<0>(GetParam());
  const MessageAnswer svar = std::get<1>(GetParam()) ? kAnswerYes : kAnswerNo;
  std::binary_semaphore pausad(0), vidare(0), klar(0), slut(0);
  bool bertil_skriver = false, bertil_sparade = false;
  PausPlattform pb;
  pb.user = "bertil";
  pb.computer = "PC-bertil";
  // Bertil answers every question alike; Anna's lock is never his.
  pb.answers.assign(4, svar);
  pb.fore_las = [&] {
    pausad.release();
    vidare.acquire();
  };
  std::thread bertil([&] {
    ArkivMotor m(&pb, Installningar());
    std::string fil = fil_;
    ASSERT_TRUE(m.Oppna(fil, 0, "", pykFilInget, 1, true));
    if (pb.fore_las) pausad.release();  // took no lock: never paused
    bertil_skriver = !m.Skrivskyddad();
    ASSERT_TRUE(m.EditeraPost("T", "F", 1, "b1", false));
    bertil_sparade = m.Spara("", 0, pykFilInget, 1, false);
    klar.release();
    slut.acquire();
  });
  pausad.acquire();  // Bertil has read the file and is about to lock it

  ScriptedPlatform pa;
  pa.user = "anna";
  pa.computer = "PC-anna";
  pa.answers.assign(4, svar);
  bool anna_skriver = false, anna_sparade = false, dubbla = false;
  auto bertil_fortsatter = [&](Fas nu, bool anna_haller) {
    if (nu != fas) return;
    vidare.release();
    klar.acquire();
    dubbla = anna_haller && bertil_skriver;
  };
  {
    ArkivMotor m(&pa, Installningar());
    bertil_fortsatter(kForeOppna, false);
    std::string fil = fil_;
    ASSERT_TRUE(m.Oppna(fil, 0, "", pykFilInget, 1, true));
    anna_skriver = !m.Skrivskyddad();
    bertil_fortsatter(kOppnad, anna_skriver);
    ASSERT_TRUE(m.EditeraPost("T", "F", 0, "a1", false));
    anna_sparade = m.Spara("", 0, pykFilInget, 1, false);
    bertil_fortsatter(kSparad, anna_skriver);
  }
  bertil_fortsatter(kSlappt, false);
  slut.release();
  bertil.join();

  EXPECT_FALSE(dubbla);
  EXPECT_TRUE(anna_sparade || bertil_sparade);
  // Once Anna has let go, Bertil reads her work again and saves his own.
  if (fas == kSlappt) {
    EXPECT_TRUE(anna_sparade && bertil_sparade);
  }
  if (anna_sparade) {
    EXPECT_EQ(Varde(0), "a1");
  }
  if (bertil_sparade) {
    EXPECT_EQ(Varde(1), "b1");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tidpunkter, KapplopningTest,
    ::testing::Combine(::testing::Values(kForeOppna, kOppnad, kSparad, kSlappt),
                       ::testing::Bool()));

// Two threads race round after round to change the database, answering
// Yes; every other round starts with a lock left by a program that ended,
// which both are asked to take over. No saved change may be lost and the
// two may never hold the right at once.
TEST(KapplopningJa, TvaTraderTarOverUtanAttForloraNagot) {
  TempMapp mapp;
  ASSERT_FALSE(mapp.Sokvag().empty());
  const std::string fil = mapp / "K.pyk";
  {
    ScriptedPlatform p;
    ArkivMotor m(&p, Installningar());
    ASSERT_TRUE(m.NyTabell("T", false));
    ASSERT_TRUE(m.NyttFalt("T", "F", false));
    m.NyPost("T", "F", "");
    m.NyPost("T", "F", "");
    std::string namn = fil;
    ASSERT_TRUE(m.Skapa(namn, 0, "", pykFilInget, 1, false));
  }
  Lasning kvar;
  kvar.Anvandare = "cecilia";
  kvar.Dator = "PC1";
  kvar.Tid = 37390.5;
  std::atomic<int> skrivare{0}, dubbla{0}, overtagna{0};
  int forlorade = 0;
  for (int varv = 0; varv < 60; ++varv) {
    if (varv % 2 == 0) {
      std::ofstream(mapp / "K.pyl", std::ios::binary) << KodaLasning(kvar);
    }
    bool sparad[2] = {false, false};
    auto skriv = [&](int j) {
      ScriptedPlatform p;
      p.user = j == 0 ? "anna" : "bertil";
      p.answers.assign(8, kAnswerYes);
      ArkivMotor m(&p, Installningar());
      std::string namn = fil;
      if (!m.Oppna(namn, 0, "", pykFilInget, 1, true)) return;
      const bool skriver = !m.Skrivskyddad();
      if (skriver && ++skrivare > 1) ++dubbla;
      for (const MessageRequest& r : p.messages) {
        overtagna += r.text.rfind("Du har nu tagit över", 0) == 0;
      }
      sparad[j] = m.EditeraPost("T", "F", j, std::to_string(varv), false) &&
                  m.Spara("", 0, pykFilInget, 1, false);
      if (skriver) --skrivare;
    };
    std::thread a(skriv, 0), b(skriv, 1);
    a.join();
    b.join();
    std::remove((mapp / "K.pyl").c_str());
    ScriptedPlatform p;
    ArkivMotor m(&p, Installningar());
    ASSERT_TRUE(m.LasDatabas(fil, false, "", 0, 1, true, false));
    for (int j = 0; j < 2; ++j) {
      forlorade +=
          sparad[j] && m.HamtaVarde("T", "F", j, false) != std::to_string(varv);
    }
  }
  EXPECT_EQ(forlorade, 0);
  EXPECT_EQ(dubbla, 0);
  EXPECT_GT(overtagna, 0);  // the take-over was really answered Yes
}

// A writer that ignored the lock saved meanwhile: the save is refused and
// the other writer's file stays as it is.
TEST(AndradAvAnnan, SparaSkriverInteOverAnnansArbete) {
  TempMapp mapp;
  ASSERT_FALSE(mapp.Sokvag().empty());
  const std::string fil = mapp / "K.pyk";
  ScriptedPlatform p;
  ArkivMotor a(&p, Installningar());
  ASSERT_TRUE(a.NyTabell("T", false));
  std::string namn = fil;
  ASSERT_TRUE(a.Skapa(namn, 0, "", pykFilInget, 1, false));
  {
    ScriptedPlatform p2;
    ArkivMotor b(&p2, Installningar());
    ASSERT_TRUE(b.LasDatabas(fil, false, "", 0, 1, true, false));
    ASSERT_TRUE(b.NyTabell("Annans", false));
    ASSERT_TRUE(b.Spara("", 0, pykFilInget, 1, false));
  }
  ASSERT_TRUE(a.NyTabell("Egen", false));
  EXPECT_FALSE(a.Spara("", 0, pykFilInget, 1, true));
  EXPECT_EQ(p.LastText(),
            "Kan inte spara databasen '" + fil +
                "', någon annan har sparat den sedan den öppnades. Dina "
                "ändringar har inte sparats; öppna databasen på nytt och gör "
                "dem igen.");
  EXPECT_FALSE(a.Sparad());
  ArkivMotor c(&p, Installningar());
  ASSERT_TRUE(c.LasDatabas(fil, false, "", 0, 1, true, false));
  EXPECT_TRUE(c.FinnsTabell("Annans"));
  EXPECT_FALSE(c.FinnsTabell("Egen"));
}

}  // namespace
}  // namespace pyssloarkiv
