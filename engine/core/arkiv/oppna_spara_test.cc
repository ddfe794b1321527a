// Create, open and save, with one or two users. Each user is an engine
// object on a thread of its own, because the write lock is held per thread.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "arkiv/motor.h"
#include "fil/fil_io.h"
#include "fil/ole_datum.h"
#include "fil/skrivlas.h"
#include "pyssloarkiv_testing/scripted.h"
#include "testing/test_miljo.h"

namespace pyssloarkiv {
namespace {

namespace fs = std::filesystem;

const char kFelformat[] =
    "'.\nDatabasen har ett ogiltigt format eller är krypterad.";

std::string Las(const std::string& sokvag) {
  std::string s;
  EXPECT_EQ(LasHelaFilen(sokvag, &s), 0) << sokvag;
  return s;
}

void Skriv(const std::string& sokvag, const std::string& data) {
  std::ofstream(sokvag, std::ios::binary | std::ios::trunc) << data;
}

// Names of the entries of `mapp`, sorted.
std::vector<std::string> Namnen(const std::string& mapp) {
  std::vector<std::string> namn;
  for (const auto& e : fs::directory_iterator(mapp)) {
    namn.push_back(e.path().filename().string());
  }
  std::sort(namn.begin(), namn.end());
  return namn;
}

std::vector<std::string> Texter(const ScriptedPlatform& p) {
  std::vector<std::string> t;
  for (const auto& m : p.messages) t.push_back(m.text);
  return t;
}

// Fills `m` with a small table: Kunder(Namn, Ort) with three records.
void FyllKunder(PyssloArkiv& m) {
  ASSERT_TRUE(m.NyTabell("Kunder", true));
  ASSERT_TRUE(m.NyttFalt("Kunder", "Namn", true));
  ASSERT_TRUE(m.NyttFalt("Kunder", "Ort", true));
  for (const char* namn : {"Anna", "Örjan", "Åsa"}) {
    const std::int32_t i = m.NyPost("Kunder", "Namn", namn);
    ASSERT_TRUE(m.EditeraPost("Kunder", "Ort", i, "Göteborg", true));
  }
}

// A user: an engine object with its own platform on its own thread.
class Anvandare {
 public:
  explicit Anvandare(const std::string& namn) {
    p.user = namn;
    p.computer = "PC-" + namn;
    trad_ = std::thread([this] { Slinga(); });
    Kor([this] { motor = std::make_unique<ArkivMotor>(&p, Installningar()); });
  }
  ~Anvandare() {
    Kor([this] { motor.reset(); });
    Kor({});
    trad_.join();
  }

  // Runs `f` on the user's thread and waits for it; an empty `f` ends it.
  void Kor(std::function<void()> f) {
    std::unique_lock<std::mutex> las(mutex_);
    uppgift_ = std::move(f);
    har_uppgift_ = true;
    cv_.notify_all();
    cv_.wait(las, [this] { return !har_uppgift_; });
  }

  // Opens `fil` on the user's thread.
  bool Oppna(std::string fil, bool visa = true) {
    bool r = false;
    Kor([&] { r = motor->Oppna(fil, 0, "", pykFilInget, 1, visa); });
    return r;
  }
  bool Spara(bool visa = true) {
    bool r = false;
    Kor([&] { r = motor->Spara("", 0, pykFilInget, 1, visa); });
    return r;
  }
  // Replaces the engine object by a new one, releasing the old one's lock.
  void Ny() {
    Kor([this] {
      motor.reset();
      motor = std::make_unique<ArkivMotor>(&p, Installningar());
    });
  }

  ScriptedPlatform p;
  std::unique_ptr<ArkivMotor> motor;

 private:
  void Slinga() {
    for (;;) {
      std::unique_lock<std::mutex> las(mutex_);
      cv_.wait(las, [this] { return har_uppgift_; });
      if (!uppgift_) {
        har_uppgift_ = false;
        cv_.notify_all();
        return;
      }
      uppgift_();
      har_uppgift_ = false;
      cv_.notify_all();
    }
  }

  std::thread trad_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::function<void()> uppgift_;
  bool har_uppgift_ = false;
};

class ArkivFilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mapp_ = temp_.Sokvag();
    ASSERT_FALSE(mapp_.empty());
    x_ = mapp_ + "/X.pyk";
  }

  // Creates X.pyk with the Kunder table as user "anna" (released again).
  void SkapaX(const std::string& losen = "", pykFilAction action = pykFilInget,
              int ggr = 1) {
    Anvandare anna("anna");
    anna.Kor([&] {
      FyllKunder(*anna.motor);
      std::string fil = x_;
      ASSERT_TRUE(anna.motor->Skapa(fil, 0, losen, action, ggr, true))
          << testing::PrintToString(Texter(anna.p));
    });
  }

  TempMapp temp_;
  std::string mapp_, x_;
};

TEST_F(ArkivFilTest, SkapaSparaOchOppnaTillbaka) {
  Skriv(x_, "gammal fil som ersätts utan fråga");
  Anvandare anna("anna");
  anna.Kor([&] {
    ArkivMotor& m = *anna.motor;
    FyllKunder(m);
    m.Data().Reserv = "reserv";
    std::string fil = mapp_ + "/X";
    ASSERT_TRUE(m.Skapa(fil, 0, "", pykFilInget, 1, true));
    EXPECT_EQ(fil, x_);
    EXPECT_EQ(m.Filnamn(), x_);
    EXPECT_TRUE(m.Sparad());
    EXPECT_FALSE(m.Skrivskyddad());
    EXPECT_TRUE(anna.p.messages.empty());
    EXPECT_EQ(Namnen(mapp_), (std::vector<std::string>{"X.pyk", "X.pyl"}));

    ArkivMotor andra(&anna.p, Installningar());
    std::string namn = x_;
    // A second object is a second writer: it reads without the lock.
    ASSERT_TRUE(
        andra.OppnaSkrivskyddad(namn, "vad som helst", pykFilInget, 1, true));
    EXPECT_EQ(andra.Data().Tabeller, m.Data().Tabeller);
    EXPECT_EQ(andra.Data().Reserv, "reserv");
    EXPECT_EQ(andra.Filnamn(), x_);
    EXPECT_TRUE(andra.Sparad());
    EXPECT_TRUE(andra.Skrivskyddad());
    EXPECT_TRUE(anna.p.messages.empty());
  });
}

TEST_F(ArkivFilTest, SaknadFilOchAvbrutenDialogAndrarIngenting) {
  SkapaX();
  Anvandare anna("anna");
  ASSERT_TRUE(anna.Oppna(x_));
  anna.Kor([&] {
    ArkivMotor& m = *anna.motor;
    ASSERT_TRUE(m.NyTabell("Extra", true));
    const Databas fore = m.Data();

    std::string tom;
    EXPECT_FALSE(m.Oppna(tom, 7, "", pykFilInget, 1, true));
    EXPECT_EQ(tom, "");
    EXPECT_FALSE(m.Sparad());  // a cancelled dialog changes nothing

    std::string saknas = mapp_ + "/Saknas.pyk";
    EXPECT_FALSE(m.Oppna(saknas, 0, "", pykFilInget, 1, true));
    EXPECT_EQ(anna.p.LastText(), "Kan inte hitta databasen '" + saknas + "'.");
    EXPECT_EQ(anna.p.messages.back().icon, MessageIcon::kCritical);
    EXPECT_EQ(m.Data().Tabeller, fore.Tabeller);
    EXPECT_EQ(m.Filnamn(), x_);
    EXPECT_FALSE(m.Sparad());  // the unsaved table is still unsaved
  });
}

TEST_F(ArkivFilTest, OppnaUtanNamnVisarOppnaDialogen) {
  SkapaX();
  Anvandare anna("anna");
  anna.p.file_answers.push_back({true, x_, 1});
  anna.Kor([&] {
    std::string fil;
    EXPECT_TRUE(anna.motor->Oppna(fil, 7, "", pykFilInget, 1, true));
    EXPECT_EQ(fil, x_);
  });
  ASSERT_EQ(anna.p.file_dialogs.size(), 1u);
  const FileDialogRequest& d = anna.p.file_dialogs[0];
  EXPECT_EQ(d.kind, FileDialogRequest::kOpen);
  EXPECT_EQ(d.title, "Öppna databas");
  EXPECT_EQ(d.owner, 7);
  ASSERT_EQ(d.filters.size(), 1u);
  EXPECT_EQ(d.filters[0].pattern, "*.pyk");
}

TEST_F(ArkivFilTest, Losenord) {
  SkapaX("Hemligt å");
  Anvandare anna("anna");
  anna.Kor([&] {
    ArkivMotor& m = *anna.motor;
    const std::string lagrat = m.Data().Losenord;
    std::string fil = x_;
    EXPECT_FALSE(m.Oppna(fil, 0, "hemligt å", pykFilInget, 1, true));
    EXPECT_EQ(Texter(anna.p),
              std::vector<std::string>{"Kan inte öppna databasen '" + x_ +
                                       "', ogiltigt lösenord."});
    EXPECT_EQ(m.AntalTabeller(), 0);  // the record in memory is unchanged
    EXPECT_FALSE(FilFinns(mapp_ + "/X.pyl"));

    ASSERT_TRUE(m.Oppna(fil, 0, "Hemligt å", pykFilInget, 1, true));
    EXPECT_EQ(m.AntalTabeller(), 1);
    EXPECT_NE(m.Data().Losenord, "");

    // A save without a password removes it.
    ASSERT_TRUE(m.Spara("", 0, pykFilInget, 1, true));
    ArkivMotor andra(&anna.p, Installningar());
    EXPECT_TRUE(
        andra.OppnaSkrivskyddad(fil, "vilket som helst", pykFilInget, 1, true));
    EXPECT_EQ(anna.p.messages.size(), 1u);
  });
}

TEST_F(ArkivFilTest, KrypteradTreGanger) {
  SkapaX();
  Anvandare anna("anna");
  anna.Kor([&] {
    ArkivMotor& m = *anna.motor;
    std::string fil = x_;
    ASSERT_TRUE(m.Oppna(fil, 0, "", pykFilInget, 1, true));
    const std::string klar = Las(x_);
    ASSERT_TRUE(m.Spara("", 0, pykFilKryptera, 3, true));
    const std::string krypterad = Las(x_);
    EXPECT_EQ(krypterad.size(), klar.size());
    EXPECT_NE(krypterad.substr(0, 14), klar.substr(0, 14));

    struct Fall {
      pykFilAction action;
      int ggr;
      bool ok;
    } fall[] = {{pykFilDekryptera, 3, true},
                {pykFilDekryptera, 1, false},
                {pykFilInget, 1, false}};
    for (const Fall& f : fall) {
      anna.p.messages.clear();
      ArkivMotor andra(&anna.p, Installningar());
      EXPECT_EQ(andra.OppnaSkrivskyddad(fil, "", f.action, f.ggr, true), f.ok);
      if (f.ok) {
        EXPECT_EQ(andra.Data().Tabeller, m.Data().Tabeller);
        EXPECT_TRUE(anna.p.messages.empty());
      } else {
        EXPECT_EQ(anna.p.LastText(),
                  "Kan inte öppna databasen '" + x_ + kFelformat);
      }
      for (const std::string& namn : Namnen(mapp_)) {
        EXPECT_TRUE(namn == "X.pyk" || namn == "X.pyl") << namn;
      }
      EXPECT_EQ(Las(x_), krypterad);
    }
  });
}

TEST_F(ArkivFilTest, SkapaKrypteradSkriverKrypteratOchLaserTillbaka) {
  for (const pykFilAction action : {pykFilKryptera, pykFilDekryptera}) {
    SkapaX("", action, 2);
    EXPECT_NE(Las(x_).substr(2, 12), "Pysslo Arkiv");
    {
      Anvandare anna("anna");
      anna.Kor([&] {
        std::string fil = x_;
        EXPECT_TRUE(anna.motor->Oppna(fil, 0, "", pykFilDekryptera, 2, true));
        EXPECT_EQ(anna.motor->AntalTabeller(), 1);
      });
    }
    EXPECT_EQ(Namnen(mapp_), std::vector<std::string>{"X.pyk"});
  }
}

// Deciphering happens in memory: a file or link under the name the copy
// once had ("X.tmp") is neither followed nor touched.
TEST_F(ArkivFilTest, DekrypteradKopiaFoljerIngenPlanteradLank) {
  SkapaX("", pykFilKryptera, 1);
  const std::string offer = mapp_ + "/offer";
  Skriv(offer, "orört");
  fs::create_symlink(offer, mapp_ + "/X.tmp");
  Anvandare anna("anna");
  anna.Kor([&] {
    std::string fil = x_;
    EXPECT_TRUE(anna.motor->Oppna(fil, 0, "", pykFilDekryptera, 1, true));
  });
  EXPECT_EQ(Las(offer), "orört");
  EXPECT_EQ(Namnen(mapp_),
            (std::vector<std::string>{"X.pyk", "X.pyl", "X.tmp", "offer"}));

  // A database whose name already ends in "tmp" is never its own copy.
  fs::rename(x_, mapp_ + "/Y.tmp");
  const std::string fore = Las(mapp_ + "/Y.tmp");
  anna.Kor([&] {
    std::string fil = mapp_ + "/Y.tmp";
    EXPECT_TRUE(anna.motor->Oppna(fil, 0, "", pykFilDekryptera, 1, true));
  });
  EXPECT_EQ(Las(mapp_ + "/Y.tmp"), fore);
}

// Makes `mapp` refuse new files, or returns false when this cannot be done.
bool Skrivskydda(const std::string& mapp, bool pa) {
  if (geteuid() != 0) return ::chmod(mapp.c_str(), pa ? 0555 : 0755) == 0;
  const int fd = ::open(mapp.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flaggor = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flaggor) == 0;
  flaggor = pa ? (flaggor | FS_IMMUTABLE_FL) : (flaggor & ~FS_IMMUTABLE_FL);
  ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flaggor) == 0;
  ::close(fd);
  return ok;
}

TEST_F(ArkivFilTest, MisslyckadSparningLamnarFilenOrord) {
  SkapaX();
  const std::string fore = Las(x_);
  Anvandare anna("anna");
  ASSERT_TRUE(anna.Oppna(x_));
  const std::vector<std::string> filer = Namnen(mapp_);

  // A table name the file format cannot hold.
  anna.Kor([&] {
    Tabell& t = (*anna.motor->Data().Tabeller)[0];
    const std::string namn = t.Namn;
    t.Namn = std::string(70000, 'T');
    EXPECT_FALSE(anna.motor->Spara("", 0, pykFilInget, 1, true));
    t.Namn = namn;
  });
  EXPECT_EQ(anna.p.LastText(),
            "Kan inte spara databasen '" + x_ + "', namnet på tabellen '" +
                std::string(100, 'T') + "' är längre än 65535 tecken.");

  // A write that fails half-way (as on a full disk).
  anna.Kor([&] {
    struct rlimit gammal, ny;
    getrlimit(RLIMIT_FSIZE, &gammal);
    ny = gammal;
    ny.rlim_cur = 10;
    auto signal_fore = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &ny);
    EXPECT_FALSE(anna.motor->Spara("", 0, pykFilInget, 1, true));
    EXPECT_FALSE(anna.motor->Spara("", 0, pykFilKryptera, 1, true));
    setrlimit(RLIMIT_FSIZE, &gammal);
    signal(SIGXFSZ, signal_fore);
  });
  EXPECT_EQ(anna.p.LastText(), OsFelText(EFBIG));
  EXPECT_EQ(Las(x_), fore);
  EXPECT_EQ(Namnen(mapp_), filer);

  // A folder that does not exist (a user holding no lock).
  Anvandare cecilia("cecilia");
  cecilia.Kor([&] {
    FyllKunder(*cecilia.motor);
    cecilia.motor->Data().Filnamn = mapp_ + "/saknas/Y.pyk";
    EXPECT_FALSE(cecilia.motor->Spara("", 0, pykFilInget, 1, true));
    EXPECT_EQ(cecilia.p.LastText(),
              "Ogiltig sökväg till filen '" + mapp_ + "/saknas/Y.pyk'.");
    EXPECT_FALSE(cecilia.motor->Sparad());
  });

  // A write-protected folder.
  if (!Skrivskydda(mapp_, true)) GTEST_SKIP() << "cannot protect a folder";
  anna.Kor(
      [&] { EXPECT_FALSE(anna.motor->Spara("", 0, pykFilInget, 1, true)); });
  Skrivskydda(mapp_, false);
  EXPECT_EQ(anna.p.LastText(),
            "Kan inte spara, databasen '" + x_ + " ' är skrivskyddad.");
  EXPECT_EQ(Las(x_), fore);
  EXPECT_EQ(Namnen(mapp_), filer);
}

TEST_F(ArkivFilTest, LasfilSomInteFarSkrivasGerSkrivskydd) {
  SkapaX();
  if (!Skrivskydda(mapp_, true)) GTEST_SKIP() << "cannot protect a folder";
  Anvandare anna("anna");
  const bool oppnad = anna.Oppna(x_);
  Skrivskydda(mapp_, false);
  EXPECT_TRUE(oppnad);
  anna.Kor([&] { EXPECT_TRUE(anna.motor->Skrivskyddad()); });
  EXPECT_EQ(Texter(anna.p),
            std::vector<std::string>{
                "Kan inte ta skrivrättigheterna till databasen '" + x_ +
                "', du har inte rätt att skriva i mappen '" + mapp_ +
                "'. Databasen öppnas skrivskyddad."});
  EXPECT_EQ(Namnen(mapp_), std::vector<std::string>{"X.pyk"});
}

TEST_F(ArkivFilTest, AnnanAnvandareNejUtanMeddelandenOchSlapp) {
  SkapaX();
  Anvandare anna("anna"), bertil("bertil");
  ASSERT_TRUE(anna.Oppna(x_));
  const std::string annas_las = Las(mapp_ + "/X.pyl");

  // Anna's program runs: no question, whatever the answer would be.
  bertil.p.answers = {kAnswerYes};
  ASSERT_TRUE(bertil.Oppna(x_));
  ASSERT_EQ(bertil.p.messages.size(), 1u);
  EXPECT_EQ(bertil.p.messages[0].buttons, MessageButtons::kOk);
  EXPECT_EQ(bertil.p.messages[0].text.rfind(
                "Databasen '" + x_ +
                    "' används nu av 'anna' på dator 'PC-anna' (process " +
                    std::to_string(::getpid()),
                0),
            0u)
      << bertil.p.messages[0].text;
  bertil.Kor([&] { EXPECT_TRUE(bertil.motor->Skrivskyddad()); });
  EXPECT_FALSE(bertil.Spara(false));
  bertil.p.messages.clear();
  ASSERT_TRUE(bertil.Oppna(x_, false));  // no question, read-only
  EXPECT_TRUE(bertil.p.messages.empty());
  bertil.Kor([&] { EXPECT_TRUE(bertil.motor->Skrivskyddad()); });
  bertil.Ny();  // a read-only holder's release leaves the lock alone
  EXPECT_EQ(Las(mapp_ + "/X.pyl"), annas_las);

  // Another object of anna's thread that holds nothing releases nothing.
  anna.Kor([&] { ArkivMotor tillfallig(&anna.p, Installningar()); });
  EXPECT_TRUE(FilFinns(mapp_ + "/X.pyl"));
  // Re-opening her own database takes the lock again without a question.
  ASSERT_TRUE(anna.Oppna(x_));
  EXPECT_TRUE(anna.p.messages.empty());
  anna.Ny();
  EXPECT_FALSE(FilFinns(mapp_ + "/X.pyl"));
}

TEST_F(ArkivFilTest, OvertagenLasVidSparningOchSparaSom) {
  SkapaX();
  Anvandare anna("anna");
  ASSERT_TRUE(anna.Oppna(x_));
  // Bertil, on a computer whose kernel locks this one cannot see, takes
  // the lock over.
  Lasning bertil;
  bertil.Anvandare = "bertil";
  bertil.Dator = "PC-bertil";
  bertil.Tid = OleDatum(anna.p.now);
  Skriv(mapp_ + "/ny", KodaLasning(bertil));
  fs::rename(mapp_ + "/ny", mapp_ + "/X.pyl");
  const std::string fore = Las(x_);

  anna.p.answers = {kAnswerOk, kAnswerNo};
  EXPECT_FALSE(anna.Spara());
  ASSERT_EQ(anna.p.messages.size(), 2u);
  EXPECT_EQ(anna.p.messages[0].text,
            "Kan inte spara databsen '" + x_ +
                "'.\n'bertil' på dator 'PC-bertil' fråntog dig "
                "skrivrättigheterna vid tiden " +
                anna.p.FormatDateTime(anna.p.now) + ".");
  const MessageRequest& fraga = anna.p.messages[1];
  EXPECT_EQ(fraga.text, "Kan inte spara databasen '" + x_ +
                            "', den är skrivskyddad.\n\nVill du spara ner den "
                            "med ett annat namn?");
  EXPECT_EQ(fraga.icon, MessageIcon::kQuestion);
  EXPECT_EQ(fraga.buttons, MessageButtons::kYesNo);

  // Save-as: the open file itself, then one somebody holds, then a new one.
  const std::string y = mapp_ + "/Y", z = mapp_ + "/Z.pyk";
  Skriv(mapp_ + "/Z.pyl", "held");
  anna.p.messages.clear();
  anna.p.answers = {kAnswerYes, kAnswerOk, kAnswerYes, kAnswerOk, kAnswerYes};
  anna.p.file_answers = {{true, x_, 1}, {true, z, 1}, {true, y, 1}};
  EXPECT_TRUE(anna.Spara());
  EXPECT_EQ(Texter(anna.p)[1],
            "Det är ju den databas du nu har öppnad med skrivskydd, då gör vi "
            "ett nytt försök...");
  EXPECT_EQ(Texter(anna.p)[3],
            "Kan inte ersätta databasen '" + z + "', den är skrivskyddad.");
  EXPECT_EQ(anna.p.messages.size(), 5u);
  EXPECT_EQ(anna.p.file_dialogs[0].title, "Spara som");
  EXPECT_EQ(anna.p.file_dialogs[0].file_name, x_);
  anna.Kor([&] {
    EXPECT_EQ(anna.motor->Filnamn(), y + ".pyk");
    EXPECT_FALSE(anna.motor->Skrivskyddad());
  });
  EXPECT_TRUE(FilFinns(mapp_ + "/Y.pyl"));
  EXPECT_EQ(Las(x_), fore);  // the other user's database is untouched
}

TEST_F(ArkivFilTest, RaderadLasfilVidSparning) {
  SkapaX();
  Anvandare anna("anna");
  ASSERT_TRUE(anna.Oppna(x_));
  fs::remove(mapp_ + "/X.pyl");
  anna.p.answers = {kAnswerOk, kAnswerNo};
  EXPECT_FALSE(anna.Spara());
  ASSERT_EQ(anna.p.messages.size(), 2u);
  const std::string& text = anna.p.messages[0].text;
  EXPECT_EQ(
      text.rfind(
          "Någon kan har raderat, låsningsfilen '" + mapp_ + "/X.pyl'.\n", 0),
      0u)
      << text;
  EXPECT_NE(text.find("'okänd' på dator 'okänd' fråntog dig"),
            std::string::npos);
}

TEST_F(ArkivFilTest, NyttObjektUtanFilVisarSparadialogen) {
  Anvandare anna("anna");
  anna.Kor([&] {
    FyllKunder(*anna.motor);
    EXPECT_FALSE(anna.motor->Spara("", 3, pykFilInget, 1, true));
    EXPECT_FALSE(anna.motor->Sparad());
  });
  ASSERT_EQ(anna.p.file_dialogs.size(), 1u);
  EXPECT_EQ(anna.p.file_dialogs[0].kind, FileDialogRequest::kSave);
  EXPECT_EQ(anna.p.file_dialogs[0].title, "Spara som");
  EXPECT_EQ(anna.p.file_dialogs[0].file_name, "Ny PyssloArkiv.pyk");
  EXPECT_TRUE(Namnen(mapp_).empty());
}

// Every truncation and every single-byte change of a small database either
// opens or is refused with the invalid-format message.
TEST_F(ArkivFilTest, TrasigaFilerOppnasEllerAvvisas) {
  SkapaX();
  const std::string hel = Las(x_);
  ASSERT_LT(hel.size(), 400u);
  const std::string t = mapp_ + "/T.pyk";
  const std::string felformat = "Kan inte öppna databasen '" + t + kFelformat;
  ScriptedPlatform p;
  int oppnade = 0, avvisade = 0;
  auto prova = [&] {
    p.messages.clear();
    ArkivMotor m(&p, Installningar());
    if (m.LasDatabas(t, false, "", 0, 1, true, true)) {
      ++oppnade;
      EXPECT_TRUE(p.messages.empty());
    } else {
      ++avvisade;
      ASSERT_EQ(p.messages.size(), 1u);
      // A change may also make the file claim a password.
      if (p.LastText() != felformat) {
        EXPECT_EQ(p.LastText(),
                  "Kan inte öppna databasen '" + t + "', ogiltigt lösenord.");
      }
    }
  };
  for (std::size_t n = 0; n < hel.size(); ++n) {
    fs::remove(t);
    Skriv(t, hel.substr(0, n));
    prova();
  }
  EXPECT_EQ(oppnade, 0);
  // The bytes are changed in place: rewriting the file would cost a flush
  // to disk each time.
  Skriv(t, hel);
  const int fd = ::open(t.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  for (std::size_t i = 0; i < hel.size(); ++i) {
    for (int b = 1; b < 256; ++b) {
      const char c = static_cast<char>(hel[i] ^ b);
      ASSERT_EQ(::pwrite(fd, &c, 1, static_cast<off_t>(i)), 1);
      prova();
    }
    ASSERT_EQ(::pwrite(fd, &hel[i], 1, static_cast<off_t>(i)), 1);
  }
  ::close(fd);
  EXPECT_GT(oppnade, 0);
  EXPECT_GT(avvisade, 0);
}

}  // namespace
}  // namespace pyssloarkiv

namespace pyssloarkiv {
namespace {

// Databases whose names end in "l", plain and enciphered: the lock goes
// beside them under another name, and a change keeps every record.
TEST_F(ArkivFilTest, NamnSomSlutarPaLBehallerDatabasen) {
  struct Fall {
    const char* namn;
    pykFilAction action;
  } fall[] = {{"register.xml", pykFilInget},
              {"hemlig.sql", pykFilKryptera},
              {"journal", pykFilInget},
              {"Kö med åäö.PYL", pykFilKryptera}};
  for (const Fall& f : fall) {
    const std::string db = mapp_ + "/" + f.namn;
    const pykFilAction las =
        f.action == pykFilInget ? pykFilInget : pykFilDekryptera;
    {
      Anvandare anna("anna");
      anna.Kor([&] {
        ArkivMotor& m = *anna.motor;
        FyllKunder(m);
        m.Data().Filnamn = db;
        ASSERT_TRUE(m.Spara("", 0, f.action, 1, true));
        std::string fil = db;
        // A read, then a change.
        ASSERT_TRUE(m.Oppna(fil, 0, "", las, 1, true)) << anna.p.LastText();
        EXPECT_FALSE(m.Skrivskyddad());
        EXPECT_TRUE(FilFinns(db + ".lock")) << f.namn;
        EXPECT_GE(m.NyPost("Kunder", "Namn", "Ny"), 0);
        ASSERT_TRUE(m.Spara("", 0, f.action, 1, true)) << anna.p.LastText();
      });
    }
    EXPECT_FALSE(FilFinns(db + ".lock")) << f.namn;
    ScriptedPlatform p;
    ArkivMotor m(&p, Installningar());
    ASSERT_TRUE(m.LasDatabas(db, false, "", las, 1, true, false)) << f.namn;
    EXPECT_EQ(m.AntalPoster("Kunder", false), 4) << f.namn;
  }
}

// A user's own file at the lock path is never changed: the open (and a
// create) is refused, naming it.
TEST_F(ArkivFilTest, AnvandarensFilPaLassokvagenOverleverLasOchSkrivning) {
  SkapaX();
  const std::string kassa = mapp_ + "/X.pyl";
  const std::string innehall = "Kassabok 2026\nJan: 1200 kr\n";
  Skriv(kassa, innehall);
  Anvandare anna("anna");
  EXPECT_FALSE(anna.Oppna(x_));
  EXPECT_EQ(anna.p.LastText(),
            "Kan inte öppna databasen '" + x_ + "': filen '" + kassa +
                "' ligger där databasens låsningsfil ska ligga, men är ingen "
                "låsningsfil. Den lämnas orörd; flytta den eller byt namn på "
                "den.");
  anna.Kor([&] {
    // A read-only open touches no lock at all.
    EXPECT_TRUE(anna.motor->OppnaSkrivskyddad(x_, "", pykFilInget, 1, true));
    EXPECT_TRUE(anna.motor->Skrivskyddad());
    EXPECT_EQ(anna.motor->AntalPoster("Kunder", false), 3);
    std::string fil = x_;
    EXPECT_FALSE(anna.motor->Skapa(fil, 0, "", pykFilInget, 1, true));
  });
  anna.Ny();
  EXPECT_EQ(Las(kassa), innehall);
  EXPECT_TRUE(FilFinns(x_));
}

// Creating through a link whose target does not exist yet creates the
// target, with the lock beside it.
TEST_F(ArkivFilTest, SkapaGenomLankTillMalSomInteFinns) {
  fs::create_directory(mapp_ + "/lankar");
  const std::string lank = mapp_ + "/lankar/L.pyk";
  fs::create_symlink("../X.pyk", lank);
  Anvandare anna("anna");
  anna.Kor([&] {
    FyllKunder(*anna.motor);
    std::string fil = lank;
    ASSERT_TRUE(anna.motor->Skapa(fil, 0, "", pykFilInget, 1, true))
        << anna.p.LastText();
    EXPECT_FALSE(anna.motor->Skrivskyddad());
  });
  EXPECT_TRUE(fs::is_symlink(lank));
  EXPECT_TRUE(fs::is_regular_file(x_));
  EXPECT_TRUE(FilFinns(mapp_ + "/X.pyl"));
  EXPECT_FALSE(FilFinns(mapp_ + "/lankar/L.pyl"));
  anna.Ny();
  EXPECT_FALSE(FilFinns(mapp_ + "/X.pyl"));
}

// Two engine objects of one thread are two writers: the second gets the
// database read-only, and the first one's save goes through.
TEST_F(ArkivFilTest, TvaObjektITradenArTvaSkrivare) {
  SkapaX();
  Anvandare anna("anna");
  anna.Kor([&] {
    ArkivMotor forsta(&anna.p, Installningar()),
        andra(&anna.p, Installningar());
    std::string fil = x_;
    ASSERT_TRUE(forsta.Oppna(fil, 0, "", pykFilInget, 1, true));
    anna.p.answers = {kAnswerYes};
    ASSERT_TRUE(andra.Oppna(fil, 0, "", pykFilInget, 1, true));
    EXPECT_FALSE(forsta.Skrivskyddad());
    EXPECT_TRUE(andra.Skrivskyddad());
    EXPECT_GE(forsta.NyPost("Kunder", "Namn", "Ny"), 0);
    EXPECT_TRUE(forsta.Spara("", 0, pykFilInget, 1, true));
    EXPECT_FALSE(andra.Spara("", 0, pykFilInget, 1, false));
  });
  EXPECT_FALSE(FilFinns(mapp_ + "/X.pyl"));
}

}  // namespace
}  // namespace pyssloarkiv
