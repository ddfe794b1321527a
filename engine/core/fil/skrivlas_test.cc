/*
 * Tests the lock record codec, lock-file naming, OLE dates, user and computer names, the Skrivlas
 * lock, and the messages from skrivlas_besked. The free functions are checked against the fixed
 * bytes kExempel, which the scripted platform's default user, computer and time make NyLasning
 * encode to. The SkrivlasTest fixture gives each case a fresh temporary folder with X.pyk and its
 * lock X.pyl, plus a ScriptedPlatform. Svara supplies a take-over callback that records how often
 * it was asked and with which record. Lock cases build real files, folders, FIFOs and symlinks.
 * The root-only case forks a child that switches to another uid and reports through its exit
 * status.
 */
#include "fil/skrivlas.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "fil/fil_io.h"
#include "fil/ole_datum.h"
#include "fil/skrivlas_besked.h"
#include "pyssloarkiv_testing/scripted.h"
#include "testing/test_miljo.h"

namespace pyssloarkiv {
namespace {

namespace fs = std::filesystem;

// The lock of user1 on PC1 at 2002-05-14 13:45, as bytes.
const std::string kExempel(
    "\x05\x00user1\x03\x00PC1\x55\x55\x55\x55\xD2\x41\xE2\x40", 20);

// Reads a whole file for comparison; a read error fails the test with the path but still returns
// what was read.
std::string Las(const std::string& sokvag) {
  std::string s;
  EXPECT_EQ(LasHelaFilen(sokvag, &s), 0) << sokvag;
  return s;
}

void Skriv(const std::string& sokvag, const std::string& data) {
  // Truncates and writes in binary so the zero bytes of an encoded record survive. The temporary
  // stream closes at the end of the statement, before the code under test opens the file.
  std::ofstream(sokvag, std::ios::binary) << data;
}

// Builds a record directly, bypassing NyLasning's name checks and conversion.
Lasning Post(const std::string& anv, const std::string& dator, double tid) {
  Lasning r;
  r.Anvandare = anv;
  r.Dator = dator;
  r.Tid = tid;
  return r;
}

TEST(Lasning, ExempletKodasByteForByteOchTillbaka) {
  const Lasning rec =
      Post("user1", "PC1", OleDatum(LocalTime(2002, 5, 14, 13, 45)));
  // Encoding must match the fixed bytes exactly, and decoding must ignore any bytes after the
  // record.
  EXPECT_EQ(KodaLasning(rec), kExempel);
  Lasning tillbaka;
  ASSERT_TRUE(AvkodaLasning(kExempel + "skräp efter posten", &tillbaka));
  EXPECT_TRUE(SammaLasning(tillbaka, rec));
}

TEST(Lasning, VarjeAvkortningArOlasbar) {
  Lasning rec;
  // Every proper prefix, the empty one included, must be rejected rather than read past its end.
  for (std::size_t n = 0; n < kExempel.size(); ++n) {
    EXPECT_FALSE(AvkodaLasning(std::string_view(kExempel).substr(0, n), &rec))
        << n;
  }
  // A count that points past the end.
  EXPECT_FALSE(AvkodaLasning(std::string("\xFF\xFFuser1", 7), &rec));
}

TEST(Lasning, SammaJamforTidenBitForBit) {
  const Lasning a = Post("anna", "PC1", 0.0);
  // Times compare by bit pattern: 0.0 and -0.0 differ although == holds, and NaN matches NaN
  // although == fails. Names compare case-sensitively.
  EXPECT_FALSE(SammaLasning(a, Post("anna", "PC1", -0.0)));
  EXPECT_FALSE(SammaLasning(a, Post("Anna", "PC1", 0.0)));
  EXPECT_TRUE(SammaLasning(Post("a", "b", NAN), Post("a", "b", NAN)));
}

TEST(Namn, SistaTeckenBytsUtMedUtf8) {
  struct Fall {
    const char* databas;
    const char* lasfil;
  } fall[] = {
      {"/a/X.pyk", "/a/X.pyl"},
      {"/a/Kö", "/a/Kl"},  // the last byte of a UTF-8 letter
      {"/a/med mellanslag.pyk", "/a/med mellanslag.pyl"},
      // A name ending in "l" would be its own lock file.
      {"/a/register.xml", "/a/register.xml.lock"},
      {"/a/x.sql", "/a/x.sql.lock"},
      {"/a/journal", "/a/journal.lock"},
      {"/a/X.pyl", "/a/X.pyl.lock"},
      {"/a/GAMMAL", "/a/GAMMAL.lock"},
  };
  // The lock name must also differ from the database name, since the lock file is created and
  // deleted beside it.
  for (const Fall& f : fall) {
    EXPECT_EQ(LasfilNamn(f.databas), f.lasfil) << f.databas;
    EXPECT_NE(LasfilNamn(f.databas), f.databas);
  }
}

TEST(OleDatum, KalenderdagarOchBrakdel) {
  // Days count from 1899-12-30 with the time as fraction; before day 0 the fraction is added away
  // from zero, so 1899-12-29 06:00 is -1.25. 2002-05-14 13:45 is day 37390 plus 49500 of 86400
  // seconds.
  EXPECT_EQ(OleDatum(LocalTime(1899, 12, 30, 0, 0)), 0.0);
  EXPECT_EQ(OleDatum(LocalTime(1899, 12, 29, 6, 0)), -1.25);
  EXPECT_EQ(OleDatum(LocalTime(1900, 1, 1, 12, 0)), 2.5);
  EXPECT_EQ(OleDatum(LocalTime(2002, 5, 14, 13, 45)), 37390 + 49500 / 86400.0);
  // Round trips through FranOleDatum must be exact, negative values included.
  for (const double d : {0.0, -1.25, 2.5, 37390.75, 109574.5}) {
    EXPECT_EQ(OleDatum(FranOleDatum(d)), d) << d;
  }
  EXPECT_FALSE(GiltigtOleDatum(NAN));
  EXPECT_FALSE(GiltigtOleDatum(1e300));
  EXPECT_FALSE(GiltigtOleDatum(2958465.0));  // a valid date in 9999
}

TEST(OleDatum, TimgranserRaknasSomHelaTimmar) {
  // Boundaries crossed, not elapsed time: 10:59 to 11:01 is 1, 11:00 to 11:59 is 0, 13:00 to 21:59
  // is 8, 13:59 to 22:00 is 9, and a later start gives a negative count.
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
  // A NaN time counts as 0 hours.
  EXPECT_EQ(TimgranserMellan(NAN, 0), 0);
}

TEST(Namn, AnvandareOchDator) {
  ScriptedPlatform p;
  // User names of up to 200 bytes are kept and longer ones become empty. Letters are converted to
  // CP-1252, and letters it lacks become '?'.
  p.user = std::string(200, 'a');
  EXPECT_EQ(HamtaAnvandarnamn(p), p.user);
  p.user += "a";
  EXPECT_EQ(HamtaAnvandarnamn(p), "");
  p.user = "Åsa";
  EXPECT_EQ(HamtaAnvandarnamn(p), "\xC5sa");
  p.user = "Ωmega";
  EXPECT_EQ(HamtaAnvandarnamn(p), "?mega");
  // The computer name is cut at the first zero byte; 128 characters is already too long and gives
  // empty.
  p.computer = std::string("PC1\0xyz", 7);
  EXPECT_EQ(HamtaDatornamn(p), "PC1");
  p.computer = std::string(128, 'c');
  EXPECT_EQ(HamtaDatornamn(p), "");
  EXPECT_EQ(KlippVidNoll(std::string("ab\0c", 4)), "ab");
  EXPECT_EQ(KlippVidNoll("abc"), "abc");
}

TEST(Lasning, StriktProvAvEnLasfil) {
  // ArLasfil is stricter than AvkodaLasning: trailing bytes pass only while the whole file is at
  // most 4096 bytes, and a newline or DEL inside a name rejects it.
  struct Fall {
    const char* namn;
    std::string data;
    bool lasfil;
  } fall[] = {
      {"exemplet", kExempel, true},
      {"skräp efter posten", kExempel + "skräp", true},
      {"4 KiB", kExempel + std::string(4096 - kExempel.size(), 'x'), true},
      {"över 4 KiB", kExempel + std::string(4097 - kExempel.size(), 'x'),
       false},
      {"avkortad", kExempel.substr(0, 19), false},
      {"tom", "", false},
      {"radbrytning i namnet",
       std::string("\x05\x00us\ner\x03\x00PC1", 12) + kExempel.substr(12),
       false},
      {"DEL i datornamnet",
       std::string("\x05\x00user1\x03\x00P\x7F"
                   "1",
                   12) +
           kExempel.substr(12),
       false},
      {"en vanlig textfil", "Inköpslista: mjölk, smör, bröd\n", false},
  };
  for (const Fall& f : fall) {
    Lasning rec;
    EXPECT_EQ(ArLasfil(f.data, &rec), f.lasfil) << f.namn;
  }
}

// A fresh folder for each test; X.pyk's lock is X.pyl.
class SkrivlasTest : public ::testing::Test {
 protected:
  // An empty folder path stops the test before any file is touched.
  void SetUp() override {
    mapp_ = temp_.Sokvag();
    ASSERT_FALSE(mapp_.empty());
    db_ = mapp_ + "/X.pyk";
    lasfil_ = mapp_ + "/X.pyl";
  }

  // A take-over question that answers `svar` and counts how often it was
  // asked.
  Overtagandefraga Svara(bool svar) {
    // Keeps the offered record so tests can check whose lock was asked about; the `borta` argument
    // is ignored.
    return [this, svar](const Lasning& rec, bool) {
      ++fragor_;
      fragad_ = rec;
      return svar;
    };
  }

  ScriptedPlatform p_;
  TempMapp temp_;
  std::string mapp_, db_, lasfil_;
  // Number of questions asked; looping tests reset it after each round.
  int fragor_ = 0;
  Lasning fragad_;
};

TEST_F(SkrivlasTest, UtanLasfilSkrivsExempletUtanFraga) {
  // With no lock file the lock is taken without a question, written as exactly kExempel, and
  // removed again by Slapp.
  Skrivlas las;
  const LasBesked b = las.Ta(db_, NyLasning(p_), Svara(true));
  EXPECT_EQ(b.lage, LasLage::kTagen);
  EXPECT_FALSE(b.overtagen);
  EXPECT_EQ(fragor_, 0);
  EXPECT_TRUE(las.Haller());
  EXPECT_EQ(las.Lasfil(), lasfil_);
  EXPECT_EQ(Las(lasfil_), kExempel);
  las.Slapp();
  EXPECT_FALSE(FilFinns(lasfil_));
  EXPECT_FALSE(las.Haller());
}

TEST_F(SkrivlasTest, OkandAnvandareOchDatorOchKontrolltecken) {
  // Empty names get placeholder texts instead of an empty record field.
  p_.user = "";
  p_.computer = "";
  Lasning rec = NyLasning(p_);
  EXPECT_EQ(rec.Anvandare, "ok\xE4nd anv\xE4ndare");
  EXPECT_EQ(rec.Dator, "ok\xE4nd");
  // A name with a control character still makes a lock file.
  p_.user = "ny\trad";
  rec = NyLasning(p_);
  // The tab becomes '?', so the record still passes ArLasfil's control-character check.
  EXPECT_EQ(rec.Anvandare, "ny?rad");
  Lasning tillbaka;
  EXPECT_TRUE(ArLasfil(KodaLasning(rec), &tillbaka));
}

TEST_F(SkrivlasTest, AvslutadHallareFragasNejLamnarJaTarOver) {
  // A lock file written directly, with no running holder, is asked about once. No leaves it byte
  // for byte and the lock untaken; Yes overwrites it with this user's record and sets overtagen.
  const std::string bertil = KodaLasning(Post("bertil", "PC2", 37390.5));
  for (const bool svar : {false, true}) {
    Skriv(lasfil_, bertil);
    Skrivlas las;
    const LasBesked b = las.Ta(db_, NyLasning(p_), Svara(svar));
    EXPECT_EQ(fragor_, 1);
    fragor_ = 0;
    EXPECT_EQ(fragad_.Anvandare, "bertil");
    if (!svar) {
      EXPECT_EQ(b.lage, LasLage::kAnnanHar);
      EXPECT_FALSE(las.Haller());
      EXPECT_EQ(Las(lasfil_), bertil);
    } else {
      EXPECT_EQ(b.lage, LasLage::kTagen);
      EXPECT_TRUE(b.overtagen);
      EXPECT_EQ(Las(lasfil_), kExempel);
    }
  }
}

TEST_F(SkrivlasTest, LevandeHallareTrangsAldrigUndan) {
  ScriptedPlatform bertil;
  bertil.user = "bertil";
  Skrivlas hans;
  // The holder takes the lock with no question callback, since no question is needed on a free
  // path.
  ASSERT_EQ(hans.Ta(db_, NyLasning(bertil), nullptr).lage, LasLage::kTagen);
  const std::string hans_fil = Las(lasfil_);
  // Another object, in the same thread, answering yes: read-only, no
  // question, the holder named.
  Skrivlas min;
  const LasBesked b = min.Ta(db_, NyLasning(p_), Svara(true));
  EXPECT_EQ(b.lage, LasLage::kLevande);
  EXPECT_EQ(fragor_, 0);
  EXPECT_EQ(b.hallare.Anvandare, "bertil");
  // The recorded process is this test's own, since both objects live in one process.
  EXPECT_EQ(b.process, ::getpid());
  EXPECT_FALSE(min.Haller());
  EXPECT_EQ(Las(lasfil_), hans_fil);
  // Titta only inspects; the holder's own Kontrollera still reports kTagen.
  EXPECT_EQ(Skrivlas::Titta(db_).lage, LasLage::kLevande);
  EXPECT_EQ(hans.Kontrollera().lage, LasLage::kTagen);
  // A holder on this computer is named together with its process number.
  EXPECT_NE(LasMeddelande(p_, db_, b, false)
                .find("'bertil' på dator 'PC1' "
                      "(process " +
                      std::to_string(::getpid())),
            std::string::npos)
      << LasMeddelande(p_, db_, b, false);
  // Once he releases it, it is free to take without a question.
  hans.Slapp();
  // After Slapp the file is gone, which Titta reports as kRaderad, and taking it then needs no
  // question.
  EXPECT_EQ(Skrivlas::Titta(db_).lage, LasLage::kRaderad);
  EXPECT_EQ(min.Ta(db_, NyLasning(p_), Svara(true)).lage, LasLage::kTagen);
  EXPECT_EQ(fragor_, 0);
}

TEST_F(SkrivlasTest, KontrolleraEfterOvertagandeOchRadering) {
  Skrivlas las;
  ASSERT_EQ(las.Ta(db_, NyLasning(p_), nullptr).lage, LasLage::kTagen);
  EXPECT_EQ(las.Kontrollera().lage, LasLage::kTagen);
  // Another computer's program, whose kernel lock this one cannot see,
  // renames its own lock file in.
  Skriv(mapp_ + "/ny", KodaLasning(Post("bertil", "PC2", 1.0)));
  // rename replaces the lock file in one step, so the holder's next Kontrollera finds a record
  // that is not its own.
  fs::rename(mapp_ + "/ny", lasfil_);
  LasBesked b = las.Kontrollera();
  EXPECT_EQ(b.lage, LasLage::kForlorad);
  EXPECT_EQ(b.hallare.Anvandare, "bertil");
  EXPECT_FALSE(las.Haller());
  // Releasing leaves the new holder's file.
  las.Slapp();
  EXPECT_TRUE(FilFinns(lasfil_));

  // Second round: a lock file deleted behind the holder's back is reported as kRaderad.
  fs::remove(lasfil_);
  ASSERT_EQ(las.Ta(db_, NyLasning(p_), nullptr).lage, LasLage::kTagen);
  fs::remove(lasfil_);
  EXPECT_EQ(las.Kontrollera().lage, LasLage::kRaderad);
}

TEST_F(SkrivlasTest, AnnatPaLassokvagenRorsAldrig) {
  const std::string text = "Inköpslista: mjölk, smör, bröd\n";
  const std::string lang = kExempel + std::string(5000, 'x');
  // Plain text, a record followed by more than 4 KiB, and a truncated record are all not lock
  // files. No question is asked, the lock is not taken, and Slapp leaves the content byte for
  // byte.
  for (const std::string& innehall : {text, lang, kExempel.substr(0, 13)}) {
    Skriv(lasfil_, innehall);
    Skrivlas las;
    const LasBesked b = las.Ta(db_, NyLasning(p_), Svara(true));
    EXPECT_EQ(b.lage, LasLage::kEjLasfil);
    EXPECT_EQ(b.lasfil, lasfil_);
    EXPECT_EQ(fragor_, 0);
    EXPECT_EQ(Skrivlas::Titta(db_).lage, LasLage::kEjLasfil);
    las.Slapp();
    EXPECT_EQ(Las(lasfil_), innehall);
    const std::string medd = LasMeddelande(p_, db_, b, false);
    EXPECT_NE(medd.find("'" + lasfil_ + "'"), std::string::npos) << medd;
    EXPECT_NE(medd.find("ingen låsningsfil"), std::string::npos) << medd;
  }
}

TEST_F(SkrivlasTest, DatabasSomSlutarPaLFarEgenLasfil) {
  // The name ends in "l", so replacing its last character would give the database's own name; the
  // lock goes to register.xml.lock and the database stays intact.
  const std::string db = mapp_ + "/register.xml";
  Skriv(db, "databasen");
  Skrivlas las;
  ASSERT_EQ(las.Ta(db, NyLasning(p_), nullptr).lage, LasLage::kTagen);
  EXPECT_EQ(las.Lasfil(), db + ".lock");
  EXPECT_EQ(Las(db + ".lock"), kExempel);
  las.Slapp();
  EXPECT_EQ(Las(db), "databasen");
  EXPECT_FALSE(FilFinns(db + ".lock"));
}

TEST_F(SkrivlasTest, VarjeHinderHarSinEgenOrsak) {
  // For root, folder permissions do not stop writing, so the read-only folder case is skipped.
  const bool rot = ::geteuid() == 0;
  struct Fall {
    const char* namn;
    std::function<void()> gor;
    LasOrsak orsak;
    const char* text;  // in the message
  } fall[] = {
      {"mapp", [&] { fs::create_directory(lasfil_); }, LasOrsak::kMapp,
       "' är en mapp, inte en låsningsfil."},
      {"fifo", [&] { ::mkfifo(lasfil_.c_str(), 0600); }, LasOrsak::kInteVanlig,
       "' är ingen vanlig fil"},
      {"länk", [&] { fs::create_symlink(mapp_ + "/någon", lasfil_); },
       LasOrsak::kLank, "' är en symbolisk länk"},
      {"oskrivbar mapp", [&] { fs::permissions(mapp_, fs::perms(0500)); },
       LasOrsak::kMappLast, "du har inte rätt att skriva i mappen '"},
  };
  for (const Fall& f : fall) {
    if (rot && f.orsak == LasOrsak::kMappLast) continue;
    // Each case sets up one obstacle and tries to take the lock. The folder's permissions are
    // restored right after the attempt, before the checks, so cleanup and the next case can write
    // again.
    f.gor();
    Skrivlas las;
    const LasBesked b = las.Ta(db_, NyLasning(p_), Svara(true));
    fs::permissions(mapp_, fs::perms(0700));
    EXPECT_EQ(b.lage, LasLage::kEjSkrivbar) << f.namn;
    EXPECT_EQ(b.orsak, f.orsak) << f.namn;
    const std::string medd = LasMeddelande(p_, db_, b, false);
    EXPECT_NE(medd.find(f.text), std::string::npos) << medd;
    EXPECT_EQ(medd.find(" '."), std::string::npos) << medd;  // no stray space
    // The folder is named for kMappLast, the lock file otherwise.
    EXPECT_NE(medd.find(f.orsak == LasOrsak::kMappLast ? mapp_ : lasfil_),
              std::string::npos)
        << medd;
    EXPECT_EQ(fragor_, 0);
    std::error_code fel;
    // The error_code overload keeps cleanup from throwing when there is nothing to remove or the
    // removal fails.
    fs::remove(lasfil_, fel);
  }
}

// Another user in a shared folder: run as an unprivileged user (when the
// tests run as root), each obstacle gets its own cause.
TEST_F(SkrivlasTest, AnnanAnvandaresLasfilOchOskrivbarMapp) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
  constexpr uid_t kAnnan = 65534, kJag = 65533;
  struct Fall {
    const char* namn;
    fs::perms mapp;
    bool lasfil;  // a lock file of the other user lies there
    LasOrsak orsak;
  } fall[] = {
      {"delad mapp", fs::perms(0777), true, LasOrsak::kAnnanAgare},
      {"delad mapp med sticky-bit", fs::perms(01777), true,
       LasOrsak::kAnnanAgare},
      {"mapp utan skrivrätt", fs::perms(0755), false, LasOrsak::kMappLast},
  };
  for (const Fall& f : fall) {
    // Folders 0777 and 01777 are writable by all, so only the lock file's other owner blocks
    // replacement. With 0755, owned by root, the child cannot create a file there at all.
    fs::permissions(mapp_, f.mapp);
    if (f.lasfil) {
      Skriv(lasfil_, KodaLasning(Post("bertil", "PC2", 1.0)));
      ASSERT_EQ(::chown(lasfil_.c_str(), kAnnan, kAnnan), 0);
      fs::permissions(lasfil_, fs::perms(0644));
    }
    // The child sets its group before its user, since after setuid it could no longer change
    // group. It reports through its exit code: 0 right, 1 wrong outcome or text, 3 could not
    // switch. A gtest failure in the child would not reach the parent.
    const pid_t barn = ::fork();
    if (barn == 0) {
      if (::setgid(kJag) != 0 || ::setuid(kJag) != 0) ::_exit(3);
      Skrivlas las;
      const LasBesked b =
          las.Ta(db_, NyLasning(p_), [](const Lasning&, bool) { return true; });
      const std::string medd = LasMeddelande(p_, db_, b, false);
      const bool ratt = b.lage == LasLage::kEjSkrivbar && b.orsak == f.orsak &&
                        medd.find(" '.") == std::string::npos;
      ::_exit(ratt ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(barn, &status, 0), barn);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << f.namn << " " << status;
    if (f.lasfil) {
      // The other user's file must be left unchanged.
      EXPECT_EQ(Las(lasfil_), KodaLasning(Post("bertil", "PC2", 1.0)));
      fs::remove(lasfil_);
    }
    fs::permissions(mapp_, fs::perms(0700));
  }
}

TEST_F(SkrivlasTest, LankTillDatabasSomInteFinnsFarLasBredvidMalet) {
  fs::create_directory(mapp_ + "/lankar");
  const std::string lank = mapp_ + "/lankar/L.pyk";
  // The link points to a database that does not exist. The lock name is formed from the link
  // target's path text ("lankar/../X.pyl"), so the lock lies beside the target, not beside the
  // link.
  fs::create_symlink("../X.pyk", lank);
  EXPECT_EQ(LasfilFor(lank), mapp_ + "/lankar/../X.pyl");
  Skrivlas las;
  ASSERT_EQ(las.Ta(lank, NyLasning(p_), nullptr).lage, LasLage::kTagen);
  EXPECT_TRUE(FilFinns(lasfil_));
  EXPECT_FALSE(FilFinns(mapp_ + "/lankar/L.pyl"));
}

TEST_F(SkrivlasTest, OvertagandeFragansIkonOchStandardEfterAlder) {
  struct Fall {
    int tim, min;  // when the other user took the lock (now is 13:45)
    const char* ord;
    MessageIcon ikon;
    int standard;
  } fall[] = {{13, 45, " 0 timmar", MessageIcon::kCritical, 1},
              {12, 59, " 1 timme", MessageIcon::kCritical, 1},
              {5, 0, " 8 timmar", MessageIcon::kCritical, 1},
              {4, 59, " 9 timmar", MessageIcon::kQuestion, 0}};
  // The script answers No to each question. The text must match word for word, with "timme" only
  // for 1 hour and the icon and default switching between 8 and 9 hours.
  for (const Fall& f : fall) {
    const auto tid = LocalTime(2002, 5, 14, f.tim, f.min);
    ScriptedPlatform p;
    p.answers = {kAnswerNo};
    EXPECT_FALSE(FragaAnvandaren(p, db_, true)(
        Post("bertil", "PC2", OleDatum(tid)), false));
    ASSERT_EQ(p.messages.size(), 1u);
    const MessageRequest& m = p.messages[0];
    EXPECT_EQ(m.caption, "Pysslo Arkiv - Motor (DLL)");
    EXPECT_EQ(m.icon, f.ikon);
    EXPECT_EQ(m.buttons, MessageButtons::kYesNo);
    EXPECT_EQ(m.default_button, f.standard);
    EXPECT_EQ(m.detail, "");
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
  // Without messages: no question, the answer is No.
  ScriptedPlatform p;
  // Even with Yes scripted, VisaFelMsg false answers No and shows nothing.
  p.answers = {kAnswerYes};
  EXPECT_FALSE(FragaAnvandaren(p, db_, false)(Post("b", "PC2", 1.0), true));
  EXPECT_TRUE(p.messages.empty());
}

TEST_F(SkrivlasTest, ForloradRattNamnerDatabasenOchDenSomTogDen) {
  const auto tid = LocalTime(2002, 5, 14, 15, 0);
  // A hand-built outcome, as Kontrollera reports after another program took the lock.
  LasBesked b;
  b.lage = LasLage::kForlorad;
  b.lasfil = lasfil_;
  b.hallare = Post("bertil", "PC2", OleDatum(tid));
  b.last = true;
  // A database whose name does not end in "k" is named as it is.
  const std::string db = mapp_ + "/Kassa.dat";
  VisaForloradRatt(p_, db, b);
  // Second message: file deleted and no record read, so the placeholder holder at time 0 is named.
  b.lage = LasLage::kRaderad;
  b.last = false;
  VisaForloradRatt(p_, db, b);
  ASSERT_EQ(p_.messages.size(), 2u);
  EXPECT_EQ(p_.messages[0].text, "Kan inte spara databsen '" + db +
                                     "'.\n'bertil' på dator 'PC2' fråntog dig "
                                     "skrivrättigheterna vid tiden " +
                                     p_.FormatDateTime(tid) + ".");
  EXPECT_EQ(p_.messages[0].icon, MessageIcon::kCritical);
  // Time 0 is shown without a 1899 date.
  const std::string tid0 = DatumTidText(p_, 0);
  EXPECT_EQ(tid0.find("1899"), std::string::npos) << tid0;
  EXPECT_EQ(p_.messages[1].text,
            "Någon kan har raderat, låsningsfilen '" + lasfil_ +
                "'.\nProva med att öppna databasen på nytt.\r\nOm du vill "
                "vara på säkra sidan, kan du nu välja att spara ned databasen "
                "med ett annat namn. För att vara säker på att inte förlora "
                "den data du nu innehar.\r\n\r\nKan inte spara databsen '" +
                db +
                "'.\n'okänd' på dator 'okänd' fråntog dig "
                "skrivrättigheterna vid tiden " +
                tid0 + ".");
}

TEST_F(SkrivlasTest, SkrivskyddatFilsystemVidSkapandeSagsSomSadant) {
  // A hand-built read-only-file-system outcome: creating gets the "skapa" text without the
  // read-only note, and opening never mentions creating.
  LasBesked b;
  b.lage = LasLage::kEjSkrivbar;
  b.lasfil = lasfil_;
  b.orsak = LasOrsak::kSkrivskyddatFs;
  b.fel = EROFS;
  EXPECT_EQ(
      LasMeddelande(p_, db_, b, true),
      "Kan inte skapa databasen '" + db_ + "', filsystemet är skrivskyddat.");
  EXPECT_EQ(LasMeddelande(p_, db_, b, false).find("skapa"), std::string::npos);
}

}  // namespace
}  // namespace pyssloarkiv
