// The About box's data, support addresses and the system-information
// program, and the engine operations that use them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "arkiv/motor.h"
#include "dialoger/sysinfo.h"
#include "dialoger/utgivare.h"
#include "pyssloarkiv_testing/scripted.h"
#include "testing/test_miljo.h"

namespace pyssloarkiv {
namespace {

TEST(Utgivare, SupportMal) {
  const Utgivare u;
  const std::pair<std::string, std::string> fall[] = {
      {"", "http://www.pysslo.se"},
      {"www.annan.se", "http://www.annan.se"},
      {"support@pysslo.se",
       "mailto:support@pysslo.se?subject=Pysslo Arkiv - Motor (DLL) version "
       "1.0.0"},
  };
  for (const auto& [in, ut] : fall) EXPECT_EQ(SupportMal(in, u), ut) << in;
  EXPECT_EQ(Versionsrad(), "Version 1.0.0");
}

TEST(Utgivare, InstallningarFranMiljon) {
  {
    MiljoVariabel w("PYSSLOARKIV_WEBBADRESS", "www.exempel.se");
    MiljoVariabel e("PYSSLOARKIV_EPOST", "hjalp@exempel.se");
    MiljoVariabel n("PYSSLOARKIV_UTGIVARE", "Exempel AB");
    const Utgivare u = Utgivare::FranMiljo();
    EXPECT_EQ(u.Webbadress, "www.exempel.se");
    EXPECT_EQ(u.Epost, "hjalp@exempel.se");
    EXPECT_EQ(u.Namn, "Exempel AB");
  }
  MiljoVariabel w("PYSSLOARKIV_WEBBADRESS", std::nullopt);
  // With the web-address variable unset, FranMiljo falls back to the address of a
  // default-constructed Utgivare.
  EXPECT_EQ(Utgivare::FranMiljo().Webbadress, Utgivare().Webbadress);
}

TEST(ArkivOm, OmSupportIkonOchLogga) {
  // The web address is unset so that Support opens the default address checked below.
  MiljoVariabel w("PYSSLOARKIV_WEBBADRESS", std::nullopt);
  ScriptedPlatform p;
  auto motor = SkapaPyssloArkiv(&p, Installningar());
  PyssloArkiv& a = *motor;
  a.Om();
  a.Om("Mitt program");
  // Om without an argument uses kAppTitel as the About box title.
  EXPECT_EQ(p.about_titles,
            (std::vector<std::string>{kAppTitel, "Mitt program"}));
  a.Support();
  EXPECT_EQ(p.opened_urls, std::vector<std::string>{"http://www.pysslo.se"});
  EXPECT_EQ(a.Ikon().data, "<svg id='ikon'/>");
  EXPECT_EQ(a.Logga().data, "<svg id='logga'/>");
  EXPECT_TRUE(p.messages.empty());
}

class SysInfoTest : public ::testing::Test {
 protected:
  // Writes a shell script into the temporary folder, makes it executable with mode 0755 and
  // returns its path.
  std::string Program(const std::string& namn) {
    const std::string s = bin_.Skriv(namn, "#!/bin/sh\n");
    ::chmod(s.c_str(), 0755);
    return s;
  }
  void ArInteTillganglig() {
    ASSERT_EQ(p_.messages.size(), 1u);
    EXPECT_EQ(p_.messages[0].text, "System Information är inte tillgänglig.");
    EXPECT_EQ(p_.messages[0].icon, MessageIcon::kInformation);
    EXPECT_EQ(p_.messages[0].buttons, MessageButtons::kOk);
    EXPECT_EQ(p_.messages[0].caption, kAppTitel);
  }

  TempMapp bin_;
  MiljoVariabel path_{"PATH", ":" + bin_.Sokvag()};
  // The system-information setting is unset so that each test starts from the search alone.
  MiljoVariabel satt_{"PYSSLOARKIV_SYSINFO", std::nullopt};
  ScriptedPlatform p_;
};

TEST_F(SysInfoTest, ForstaKandaProgrammetPaPath) {
  // gnome-system-monitor is executable too, yet hardinfo is expected, so the order of known
  // programs decides and not the order the files were made.
  Program("gnome-system-monitor");
  const std::string hardinfo = Program("hardinfo");
  // hardinfo2 is written without the executable bit, so it is passed over.
  bin_.Skriv("hardinfo2", "inte körbar");
  StartSysInfo(p_);
  EXPECT_EQ(p_.started_programs,
            std::vector<std::vector<std::string>>{{hardinfo}});
  EXPECT_TRUE(p_.messages.empty());
}

TEST_F(SysInfoTest, InstallningenGarForst) {
  Program("hardinfo");
  const std::string eget = Program("mitt-sysinfo");
  MiljoVariabel satt("PYSSLOARKIV_SYSINFO", "mitt-sysinfo");
  EXPECT_EQ(HittaSysInfo(), eget);
  MiljoVariabel sokvag("PYSSLOARKIV_SYSINFO", eget);
  EXPECT_EQ(HittaSysInfo(), eget);
}

TEST_F(SysInfoTest, IngetProgramVisarMeddelande) {
  StartSysInfo(p_);
  EXPECT_TRUE(p_.started_programs.empty());
  ArInteTillganglig();
}

TEST_F(SysInfoTest, ProgramSomInteStartarVisarMeddelande) {
  Program("kinfocenter");
  // The scripted platform then reports a failed start, which must show the same message as finding
  // no program.
  p_.start_program_result = false;
  StartSysInfo(p_);
  ArInteTillganglig();
}

}  // namespace
}  // namespace pyssloarkiv
