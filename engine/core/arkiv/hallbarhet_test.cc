// Saves and copies that keep the file's owner and mode, databases reached
// through symbolic links, restores that leave a held database alone, and
// what ended writers leave behind.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <semaphore>
#include <thread>

#include "arkiv/motor.h"
#include "dialoger/sakerhetskopia.h"
#include "fil/fil_io.h"
#include "fil/skrivlas.h"
#include "pyssloarkiv_testing/scripted.h"
#include "testing/test_miljo.h"

namespace pyssloarkiv {
namespace {

namespace fs = std::filesystem;

// Each test starts with its own temporary folder holding X.pyk, a saved database with one table T
// and an empty password.
class HallbarhetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mapp_ = temp_.Sokvag();
    ASSERT_FALSE(mapp_.empty());
    x_ = mapp_ + "/X.pyk";
    ArkivMotor m(&p_, Installningar());
    ASSERT_TRUE(m.NyTabell("T", false));
    std::string fil = x_;
    // Skapa takes the file name by reference, so it gets a copy and x_ stays as it is.
    ASSERT_TRUE(m.Skapa(fil, 0, "", pykFilInget, 1, false));
  }

  // Opens `fil`, adds a table and saves.
  bool OppnaAndraSpara(const std::string& fil) {
    // Each call uses a fresh engine object, so its write lock goes when the call returns. The
    // counter gives each save a new table name (Ny1, Ny2, ...), so every call really changes the
    // file. Messages are on, so answers queued on p_ are used.
    ArkivMotor m(&p_, Installningar());
    std::string namn = fil;
    return m.Oppna(namn, 0, "", pykFilInget, 1, true) &&
           m.NyTabell("Ny" + std::to_string(++sparningar_), false) &&
           m.Spara("", 0, pykFilInget, 1, true);
  }

  ScriptedPlatform p_;
  TempMapp temp_;
  std::string mapp_, x_;
  int sparningar_ = 0;
};

TEST_F(HallbarhetTest, SparningBehallerAgareGruppOchLage) {
  ASSERT_EQ(::chmod(x_.c_str(), 0640), 0);
  // Only root can give a file to another owner, so owner and group are only checked then.
  const bool rot = ::geteuid() == 0;
  if (rot) {
    ASSERT_EQ(::chown(x_.c_str(), 1234, 5678), 0);
  }
  // The file system may not support user attributes; the attribute is only checked after a save if
  // setting it worked.
  const bool attribut =
      ::setxattr(x_.c_str(), "user.pyk_test", "ja", 2, 0) == 0;
  ASSERT_TRUE(OppnaAndraSpara(x_)) << p_.LastText();
  struct stat st;
  ASSERT_EQ(::stat(x_.c_str(), &st), 0);
  // The mask keeps the permission bits, setuid, setgid and sticky included, and drops the file
  // type bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (rot) {
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
  }
  if (attribut) {
    // The buffer is zeroed, so the two bytes read back end in a NUL for EXPECT_STREQ.
    char varde[8] = {};
    EXPECT_EQ(::getxattr(x_.c_str(), "user.pyk_test", varde, sizeof varde), 2);
    EXPECT_STREQ(varde, "ja");
  }
}

TEST_F(HallbarhetTest, KopiaOchAterlasningBehallerLaget) {
  ASSERT_EQ(::chmod(x_.c_str(), 0600), 0);
  const std::string backup = mapp_ + "/backup";
  std::string fil = x_, till = backup;
  ASSERT_TRUE(KopieraDatabas(p_, 0, pykKopiera, fil, till, true, false));
  struct stat st;
  // The copy lands in the backup folder under the database's own name and has the source's mode,
  // 0600.
  ASSERT_EQ(::stat((backup + "/X.pyk").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // Back over a database of another mode: the database keeps its own, as
  // a save does.
  ASSERT_EQ(::chmod(x_.c_str(), 0644), 0);
  fil = backup + "/X.pyk";
  till = mapp_;
  ASSERT_TRUE(KopieraDatabas(p_, 0, pykÅterställ, fil, till, true, false));
  ASSERT_EQ(::stat(x_.c_str(), &st), 0);
  // The restored file keeps the mode it had before the restore, 0644, not the backup's 0600.
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(HallbarhetTest, LankOppnasOchSparasGenomTillMalet) {
  fs::create_directory(mapp_ + "/lankar");
  const std::string lank = mapp_ + "/lankar/L.pyk";
  // The link target is relative, so it resolves from the lankar folder to X.pyk beside it.
  fs::create_symlink("../X.pyk", lank);
  ArkivMotor m(&p_, Installningar());
  std::string namn = lank;
  ASSERT_TRUE(m.Oppna(namn, 0, "", pykFilInget, 1, true)) << p_.LastText();
  EXPECT_FALSE(m.Skrivskyddad());
  // The engine still reports the path it was given, but the lock file is made beside the target.
  EXPECT_EQ(m.Filnamn(), lank);
  EXPECT_TRUE(fs::exists(mapp_ + "/X.pyl"));  // the lock lies by the target
  EXPECT_FALSE(fs::exists(mapp_ + "/lankar/L.pyl"));
  ASSERT_TRUE(m.NyTabell("Genom", false));
  ASSERT_TRUE(m.Spara("", 0, pykFilInget, 1, true)) << p_.LastText();
  // Saving writes through to the target; the link is not replaced by a regular file.
  EXPECT_TRUE(fs::is_symlink(lank));
  ArkivMotor las(&p_, Installningar());
  // Reading the target directly shows the table saved through the link.
  ASSERT_TRUE(las.LasDatabas(x_, false, "", 0, 1, true, false));
  EXPECT_TRUE(las.FinnsTabell("Genom"));

  const std::string hangande = mapp_ + "/lankar/Borta.pyk";
  fs::create_symlink("../Finns-inte.pyk", hangande);
  namn = hangande;
  EXPECT_FALSE(m.Oppna(namn, 0, "", pykFilInget, 1, true));
  // For a link whose target is missing, open fails, and the message names the link path.
  EXPECT_EQ(p_.LastText(), "Kan inte hitta databasen '" + hangande + "'.");
}

// Runs `f` on a thread of its own that keeps its write lock until the
// returned object goes.
class Innehavare {
 public:
  // The thread opens the database as "bertil" and holds it until slut_ is released. The
  // constructor waits on tagen_, so the lock is held before the constructor returns. p_ and both
  // semaphores are declared before trad_, so they exist before the thread starts.
  explicit Innehavare(const std::string& fil) {
    p_.user = "bertil";
    trad_ = std::thread([this, fil] {
      ArkivMotor m(&p_, Installningar());
      std::string namn = fil;
      EXPECT_TRUE(m.Oppna(namn, 0, "", pykFilInget, 1, false));
      EXPECT_FALSE(m.Skrivskyddad());
      tagen_.release();
      slut_.acquire();
    });
    tagen_.acquire();
  }
  // Releasing slut_ lets the thread's engine object go, which releases the lock; join then waits
  // until that has happened.
  ~Innehavare() {
    slut_.release();
    trad_.join();
  }

 private:
  ScriptedPlatform p_;
  std::binary_semaphore tagen_{0}, slut_{0};
  std::thread trad_;
};

TEST_F(HallbarhetTest, AterlasningErsatterIngenHallenDatabas) {
  const std::string backup = mapp_ + "/backup";
  std::string fil = x_, till = backup;
  ASSERT_TRUE(KopieraDatabas(p_, 0, pykKopiera, fil, till, true, false));
  // The database changes after the backup, so a restore that went through would be seen in the
  // file's bytes.
  ASSERT_TRUE(OppnaAndraSpara(x_));
  std::string fore;
  ASSERT_EQ(LasHelaFilen(x_, &fore), 0);
  {
    Innehavare bertil(x_);
    // The holder is a live thread in this process, so the lock is not judged abandoned.
    EXPECT_FALSE(Skrivlas::HallarenBorta(p_, x_));
    fil = backup + "/X.pyk";
    till = mapp_;
    p_.messages.clear();
    EXPECT_FALSE(KopieraDatabas(p_, 0, pykÅterställ, fil, till, true, true));
    EXPECT_EQ(p_.LastText(),
              "Kan inte återläsa till databasen '" + x_ +
                  "', 'bertil' på dator 'PC1' har skrivrättigheterna till "
                  "den. Den används nu.\r\nÖppna databasen och ta över "
                  "skrivrättigheterna "
                  "först, om du vill ersätta den.");
    std::string efter;
    ASSERT_EQ(LasHelaFilen(x_, &efter), 0);
    // The refused restore left the database byte for byte as it was.
    EXPECT_EQ(efter, fore);
  }
  // Released: the restore goes through.
  EXPECT_TRUE(KopieraDatabas(p_, 0, pykÅterställ, fil, till, true, false));
}

// The child uses _exit and never deletes its engine object, so neither its lock file nor its
// temporary file is cleaned up. status 0 shows the child opened for writing and made its temporary
// file.
TEST_F(HallbarhetTest, AvslutadSkrivaresLasOchTempfilerKannsIgen) {
  // A writer that ends without releasing its lock, leaving a temporary file.
  const pid_t barn = ::fork();
  if (barn == 0) {
    ScriptedPlatform p;
    p.user = "cecilia";
    auto* m = new ArkivMotor(&p, Installningar());  // never released
    std::string namn = x_;
    std::string temp;
    const bool ok = m->Oppna(namn, 0, "", pykFilInget, 1, false) &&
                    !m->Skrivskyddad() &&
                    SkapaTempfilBredvid(x_, 0600, &temp) >= 0;
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(barn, &status, 0), barn);
  ASSERT_EQ(status, 0);
  // The lock names this computer and a process that has ended, so it is judged abandoned. Seen
  // from a platform with another computer name, that cannot be judged, and the lock counts as
  // held.
  EXPECT_TRUE(Skrivlas::HallarenBorta(p_, x_));
  ScriptedPlatform annan_dator;
  annan_dator.computer = "PC2";
  EXPECT_FALSE(Skrivlas::HallarenBorta(annan_dator, x_));

  // A live writer's temporary file and one of unknown origin stay.
  std::string levande;
  // This temporary file belongs to the running test process, so it counts as a live writer's.
  const int fd = SkapaTempfilBredvid(x_, 0600, &levande);
  ASSERT_GE(fd, 0);
  ::close(fd);
  // A name shaped like a temporary file that no known writer made.
  const std::string okand = mapp_ + "/.X.pyk.0badc0de.tmp";
  ASSERT_TRUE(std::ofstream(okand).good());
  // The take-over question is asked as ever; Yes takes the lock.
  p_.answers.push_back(kAnswerYes);
  ASSERT_TRUE(OppnaAndraSpara(x_)) << p_.LastText();
  ASSERT_FALSE(p_.messages.empty());
  // The first message is the Yes/No take-over question. Its detail tells the user that the holder
  // no longer runs on this computer.
  EXPECT_EQ(p_.messages[0].buttons, MessageButtons::kYesNo);
  EXPECT_EQ(p_.messages[0].detail,
            "Programmet som tog skrivrättigheterna körs inte längre på den "
            "här datorn; det är ofarligt att ta över dem.");
  std::vector<std::string> kvar;
  for (const auto& e : fs::directory_iterator(mapp_)) {
    kvar.push_back(e.path().string());
  }
  std::sort(kvar.begin(), kvar.end());
  std::vector<std::string> vantat = {okand, levande, x_};
  std::sort(vantat.begin(), vantat.end());
  // Exactly these three remain: the ended writer's temporary file and the lock file are gone, and
  // the live and unknown temporary files stay.
  EXPECT_EQ(kvar, vantat);
  ::unlink(levande.c_str());
}

}  // namespace
}  // namespace pyssloarkiv
