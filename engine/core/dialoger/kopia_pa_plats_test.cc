// Backup and restore that never destroy: the copy is renamed into place,
// a restore takes only a file that reads as a database and keeps the
// replaced database's mode, and another user's link in a shared folder
// leads nowhere.
#include "dialoger/kopia_pa_plats.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>

#include "dialoger/sakerhetskopia.h"
#include "fil/fil_io.h"
#include "fil/kopiera_med_framsteg.h"
#include "pyssloarkiv/pyssloarkiv.h"
#include "pyssloarkiv_testing/scripted.h"
#include "testing/test_miljo.h"

namespace pyssloarkiv {
namespace {

namespace fs = std::filesystem;

// Makes the database `sokvag` with one table of `poster` records, saved
// enciphered `ggr` times (0: plain) and with `losenord`.
void GorDatabas(const std::string& sokvag, int poster, std::int32_t ggr,
                const std::string& losenord = "") {
  // A private platform and engine keep the messages from building the file out of the fixture's
  // message list.
  ScriptedPlatform p;
  auto db = SkapaPyssloArkiv(&p, Installningar());
  std::string fil = sokvag;
  // Skapa is given a local copy of the path, so whatever it does to its argument leaves `sokvag`
  // as given.
  ASSERT_TRUE(db->Skapa(fil, 0, losenord));
  ASSERT_TRUE(db->NyTabell("Kunder"));
  ASSERT_TRUE(db->NyttFalt("Kunder", "Namn"));
  for (int i = 0; i < poster; ++i) {
    db->NyPost("Kunder", "Namn", "kund " + std::to_string(i));
  }
  // ggr 0 saves with pykFilInget and a count of 1; ggr 3 saves with pykFilKryptera three times.
  ASSERT_TRUE(db->Spara(losenord, 0, ggr > 0 ? pykFilKryptera : pykFilInget,
                        ggr > 0 ? ggr : 1));
}

class AterlasningTest : public ::testing::Test {
 protected:
  bool Aterlas(const std::string& fil) {
    // The final true becomes the copy's no-confirmation flag, so no questions are asked and only
    // refusals and results reach p_.messages.
    return motor_->Sakerhetskopiera(0, pykÅterställ, fil, live_.Sokvag(), true);
  }
  std::vector<std::string> Texter() const {
    std::vector<std::string> ut;
    for (const MessageRequest& m : p_.messages) ut.push_back(m.text);
    return ut;
  }

  // Returns ErsattFilSakert's result; the cases assert 0 for a written file.
  static int Skriv(const std::string& sokvag, const std::string& innehall) {
    return ErsattFilSakert(sokvag,
                           [&](ByteSanka& ut) { return ut.Skriv(innehall); });
  }

  TempMapp backup_, live_;
  ScriptedPlatform p_;
  std::unique_ptr<PyssloArkiv> motor_ = SkapaPyssloArkiv(&p_, Installningar());
};

// Each case builds a fresh live database and a backup. Either the backup replaces the live file
// byte for byte, or the live file stays unchanged and exactly one unreadable-copy message is
// shown.
TEST_F(AterlasningTest, BaraEnDatabasFarErsattaDatabasen) {
  std::string slump(100, '\0');
  // A fixed seed gives the same 100 bytes on every run.
  std::mt19937 gen(7);
  for (char& c : slump) c = static_cast<char>(gen());
  const struct {
    const char* namn;
    std::int32_t live_ggr;  // how the live database is enciphered
    std::function<void(const std::string&)> gor;  // makes the backup
    bool tas;
  } fall[] = {
      {"100 slumpbytes", 0,
       [&](const std::string& s) { ASSERT_EQ(Skriv(s, slump), 0); }, false},
      {"100 slumpbytes, krypterad", 3,
       [&](const std::string& s) { ASSERT_EQ(Skriv(s, slump), 0); }, false},
      {"tom fil", 0, [](const std::string& s) { ASSERT_EQ(Skriv(s, ""), 0); },
       false},
      {"avkortad", 0,
       [](const std::string& s) {
         GorDatabas(s, 50, 0);
         // A database cut to half its size keeps its start but not the whole record, so the check
         // must read past the first bytes to refuse it.
         fs::resize_file(s, fs::file_size(s) / 2);
       },
       false},
      {"ren", 0, [](const std::string& s) { GorDatabas(s, 50, 0); }, true},
      {"krypterad lika många gånger", 3,
       [](const std::string& s) { GorDatabas(s, 50, 3); }, true},
      {"krypterad färre gånger", 3,
       [](const std::string& s) { GorDatabas(s, 50, 2); }, false},
      {"ren över krypterad", 2,
       [](const std::string& s) { GorDatabas(s, 50, 0); }, false},
      {"med lösenord", 0,
       [](const std::string& s) { GorDatabas(s, 50, 0, "hemligt"); }, true},
  };
  for (const auto& f : fall) {
    SCOPED_TRACE(f.namn);
    const std::string live = live_ / "Kunder.pyk";
    const std::string kopia = backup_ / "Kunder.pyk";
    // The live database is remade on every pass, so each case starts from one enciphered
    // f.live_ggr times, whatever the last case left.
    GorDatabas(live, 500, f.live_ggr);
    f.gor(kopia);
    const std::string fore = Innehall(live);
    p_.messages.clear();
    EXPECT_EQ(Aterlas(kopia), f.tas);
    // When the backup is taken, the live file equals the backup; when it is refused, the live file
    // equals the bytes read before the restore.
    EXPECT_EQ(Innehall(live), f.tas ? Innehall(kopia) : fore);
    if (!f.tas) {
      // The count in the message is the live database's. For "krypterad färre gånger" the text
      // says enciphered 3 times, even though the backup was enciphered twice.
      EXPECT_EQ(Texter(), std::vector<std::string>{
                              OlasbarKopiaMeddelande(kopia, live, f.live_ggr)});
    }
    // One name in the live folder means no temporary folder is left beside the database, whether
    // the restore is taken or refused.
    EXPECT_EQ(Namn(live_.Sokvag()), std::vector<std::string>{"Kunder.pyk"});
  }
}

TEST_F(AterlasningTest, DatabasensLageBehalls) {
  const std::string live = live_ / "Kunder.pyk";
  const std::string kopia = backup_ / "Kunder.pyk";
  GorDatabas(live, 10, 0);
  GorDatabas(kopia, 20, 0);
  ::chmod(live.c_str(), 0640);
  ::chmod(kopia.c_str(), 0604);
  // Another owner and an extended attribute (as an ACL is kept), where this
  // process may give them.
  const bool agare = ::chown(live.c_str(), 54321, 54321) == 0;
  const bool attribut =
      ::setxattr(live.c_str(), "user.pyssla", "ja", 2, 0) == 0;
  ASSERT_TRUE(Aterlas(kopia));
  EXPECT_EQ(Innehall(live), Innehall(kopia));
  struct stat st;
  ASSERT_EQ(::stat(live.c_str(), &st), 0);
  // The restored file keeps the live database's 0640, not the backup's 0604.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The owner is checked only when chown worked; that needs privilege the test may lack.
  if (agare) {
    EXPECT_EQ(st.st_uid, 54321u);
  }
  if (attribut) {
    char varde[8] = {};
    EXPECT_EQ(::getxattr(live.c_str(), "user.pyssla", varde, sizeof varde), 2);
    EXPECT_STREQ(varde, "ja");
  }
}

// With no database at the destination, the count comes from the copy's own first bytes, so a
// backup enciphered 4 times is still taken.
TEST_F(AterlasningTest, TillEnNyPlatsDomsKopianEfterSinaEgnaBytes) {
  const std::string kopia = backup_ / "Kunder.pyk";
  GorDatabas(kopia, 20, 4);
  EXPECT_TRUE(Aterlas(kopia));
  EXPECT_EQ(Innehall(live_ / "Kunder.pyk"), Innehall(kopia));
}

class KopiaTest : public ::testing::Test {
 protected:
  bool Kopiera(const std::string& mapp) {
    return motor_->Sakerhetskopiera(0, pykKopiera, kalla_, mapp, true);
  }

  TempMapp data_, delad_, annan_;
  std::string kalla_ = data_.Skriv("Kunder.pyk", "nya databasen");
  ScriptedPlatform p_;
  std::unique_ptr<PyssloArkiv> motor_ = SkapaPyssloArkiv(&p_, Installningar());
};

TEST_F(KopiaTest, MaletOppnasAldrigForSkrivning) {
  // A second name of the old copy keeps the old bytes: the copy replaced the
  // name, it did not write into the file.
  const std::string gammal = delad_.Skriv("Kunder.pyk", "gamla kopian");
  // A hard link in another folder gives the old copy a second name, which shows whether the old
  // file itself was written into.
  ASSERT_EQ(::link(gammal.c_str(), (annan_ / "andra namnet").c_str()), 0);
  ASSERT_TRUE(Kopiera(delad_.Sokvag()));
  // The path `gammal` now names the new file, while the second name still holds the old bytes.
  EXPECT_EQ(Innehall(gammal), "nya databasen");
  EXPECT_EQ(Innehall(annan_ / "andra namnet"), "gamla kopian");
  EXPECT_EQ(Namn(delad_.Sokvag()), std::vector<std::string>{"Kunder.pyk"});
}

// A link is refused only when the folder is sticky and writable by others and the link belongs to
// neither this user nor the folder's owner. So 01777 with another user's link refuses, while 0777
// and 01755 follow it.
TEST_F(KopiaTest, LankIDeladMappFoljsBaraNarDenArAnvandarensEllerMappagarens) {
  const uid_t jag = ::geteuid();
  constexpr uid_t kAnnan = 54321;
  const struct {
    const char* namn;
    mode_t mapplage;
    uid_t lankagare, mappagare;
    bool foljs;
  } fall[] = {
      {"annans länk i delad mapp", 01777, kAnnan, jag, false},
      {"egen länk i delad mapp", 01777, jag, jag, true},
      {"mappägarens länk i delad mapp", 01777, kAnnan, kAnnan, true},
      {"annans länk i mapp utan sticky bit", 0777, kAnnan, jag, true},
      {"annans länk i mapp som bara ägaren skriver i", 01755, kAnnan, jag,
       true},
  };
  for (const auto& f : fall) {
    SCOPED_TRACE(f.namn);
    // The target is written anew on each pass, so a case that followed the link does not change
    // what the next case sees.
    const std::string offer = annan_.Skriv("offer.pyk", "viktiga data");
    const std::string lank = delad_ / "Kunder.pyk";
    // The previous pass's link is removed first, because symlink fails on a name that already
    // exists.
    fs::remove(lank);
    ASSERT_EQ(::symlink(offer.c_str(), lank.c_str()), 0);
    // lchown changes the owner of the link itself, not of its target. Without root either change
    // fails and the test is skipped.
    if ((f.lankagare != jag &&
         ::lchown(lank.c_str(), f.lankagare, static_cast<gid_t>(-1)) != 0) ||
        ::chown(delad_.Sokvag().c_str(), f.mappagare, static_cast<gid_t>(-1)) !=
            0) {
      GTEST_SKIP() << "another user's link needs root";
    }
    ::chmod(delad_.Sokvag().c_str(), f.mapplage);
    p_.messages.clear();
    EXPECT_EQ(Kopiera(delad_.Sokvag()), f.foljs);
    EXPECT_EQ(Innehall(offer), f.foljs ? "nya databasen" : "viktiga data");
    // The link survives either way: a followed link has its target replaced, not the link.
    EXPECT_TRUE(fs::is_symlink(lank));
    if (!f.foljs) {
      ASSERT_EQ(p_.messages.size(), 1u);
      EXPECT_EQ(p_.messages[0].text, FrammandeLankMeddelande(lank));
    }
    // Each folder holds only its one name afterwards, so no temporary folder is left on either
    // side.
    EXPECT_EQ(Namn(annan_.Sokvag()), std::vector<std::string>{"offer.pyk"});
    EXPECT_EQ(Namn(delad_.Sokvag()), std::vector<std::string>{"Kunder.pyk"});
    // Giving the folder back to this user with mode 0700 lets the next case's chown and the
    // folder's later removal start from a known state.
    ASSERT_EQ(::chown(delad_.Sokvag().c_str(), jag, static_cast<gid_t>(-1)),
              0);
    ::chmod(delad_.Sokvag().c_str(), 0700);
  }
}

// A No to the replace question leaves the old copy intact, followed by the cancelled message. A No
// to creating the folder leaves no folder. The third call has no scripted No left, so it creates
// the folder and copies.
TEST_F(KopiaTest, FragornaStallsAvMotorn) {
  const std::string gammal = delad_.Skriv("Kunder.pyk", "gamla kopian");
  p_.answers = {kAnswerNo};
  EXPECT_FALSE(
      motor_->Sakerhetskopiera(0, pykKopiera, kalla_, delad_.Sokvag(), false));
  EXPECT_EQ(Innehall(gammal), "gamla kopian");
  ASSERT_EQ(p_.messages.size(), 2u);
  EXPECT_EQ(p_.messages[0].text, ErsattFilFraga(gammal));
  EXPECT_EQ(p_.messages[1].text, "Kopiering avbruten.");
  const std::string ny_mapp = delad_ / "ny";
  p_.messages.clear();
  p_.answers = {kAnswerNo};
  EXPECT_FALSE(motor_->Sakerhetskopiera(0, pykKopiera, kalla_, ny_mapp, false));
  EXPECT_FALSE(fs::exists(ny_mapp));
  EXPECT_EQ(p_.messages[0].text, SkapaMappFraga(ny_mapp));
  EXPECT_TRUE(motor_->Sakerhetskopiera(0, pykKopiera, kalla_, ny_mapp, false));
  EXPECT_EQ(Innehall(ny_mapp + "/Kunder.pyk"), "nya databasen");
}

// Link a points to b, and b to a missing name; c points to itself. Following a ends at
// delad/saknas, and c gives ELOOP.
TEST(FoljLankarSkyddat, KedjorSlutarDarDeFarOchStannarVidFrammandeLankar) {
  TempMapp delad;
  ::chmod(delad.Sokvag().c_str(), 01777);
  const std::string a = delad / "a", b = delad / "b", c = delad / "c";
  ASSERT_EQ(::symlink("b", a.c_str()), 0);
  ASSERT_EQ(::symlink("saknas", b.c_str()), 0);
  ASSERT_EQ(::symlink("c", c.c_str()), 0);
  std::string mal;
  // Own links are followed to the end, which need not exist.
  EXPECT_EQ(FoljLankarSkyddat(a, &mal), 0);
  EXPECT_EQ(mal, delad / "saknas");
  EXPECT_EQ(FoljLankarSkyddat(c, &mal), ELOOP);
  // A chain that reaches another user's link stops there.
  if (::lchown(b.c_str(), 54321, 54321) != 0) {
    GTEST_SKIP() << "another user's link needs root";
  }
  // Once b belongs to another user in the sticky folder, following stops with EPERM and reports b,
  // the link where it stopped.
  EXPECT_EQ(FoljLankarSkyddat(a, &mal), EPERM);
  EXPECT_EQ(mal, b);
}

TEST(Tempmapp, EnAvslutadProcesssMappTasBortAvNastaKorning) {
  TempMapp m;
  const std::string mal = m / "Kunder.pyk";
  // The child makes a temporary folder beside the target and a file in it. It then ends with
  // _exit, which skips the copied process's exit handlers and leaves its folder behind as a dead
  // process's.
  const pid_t barn = ::fork();
  if (barn == 0) {
    std::string temp;
    if (SkapaTempmappBredvid(mal, &temp) != 0) ::_exit(1);
    const int fd =
        ::open((temp + "/Kunder.pyk").c_str(), O_CREAT | O_WRONLY, 0600);
    ::_exit(fd >= 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(barn, &status, 0), barn);
  ASSERT_EQ(status, 0);
  // One entry means the child's folder outlived the child.
  ASSERT_EQ(Namn(m.Sokvag()).size(), 1u);
  std::string egen;
  ASSERT_EQ(SkapaTempmappBredvid(mal, &egen), 0);
  struct stat st;
  ASSERT_EQ(::stat(egen.c_str(), &st), 0);
  // The temporary folder is private to its owner: mode 0700.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The ended process's folder goes; this live one's stays.
  EXPECT_EQ(RaderaOvergivnaTempfiler(mal), 1);
  EXPECT_EQ(Namn(m.Sokvag()),
            std::vector<std::string>{egen.substr(egen.rfind('/') + 1)});
  EXPECT_EQ(RaderaTempmapp(egen), 0);
}

}  // namespace
}  // namespace pyssloarkiv
