/*
 * Tests Omvandla and FixaText against a ScriptedPlatform that records each message the engine
 * shows. The Omvandling fixture runs conversions on text. FilOmvandling runs them on files in a
 * fresh temporary directory, made per test in SetUp and removed in TearDown. Round-trip tests
 * expect each forward action to be undone by its partner action with the same count and password.
 * Other tests expect a wrong count, password or key to give different output. Failures are
 * expected to add a message only when the last argument is true.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "arkiv_motor.h"
#include "fil_io.h"
#include "pyssloarkiv/scripted.h"
#include "teckentabell.h"

namespace pyssloarkiv {
namespace {

namespace fs = std::filesystem;

// With the default keys this caller password selects no multiplier, so
// every cipher step with it fails before touching a character.
constexpr char kOgiltigtLosen[] = "iiiiiiiiiig";

// Gives the prefix followed by every byte value from 0 to 255, all of it twice, so round trips
// cover NUL and high bytes: (14 + 256) * 2 = 540 bytes.
std::string AllaKoder() {
  std::string s = "Pysslo Arkiv, ";
  for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
  return s + s;
}

// Each int keeps its low eight bits as a char, so 215 stays byte 0xD7 even where char is signed.
std::string Bytes(const std::vector<int>& koder) {
  std::string s;
  for (int k : koder) s.push_back(static_cast<char>(k));
  return s;
}

class Omvandling : public ::testing::Test {
 protected:
  // The fifth argument true selects text mode and the last one turns messages on; `till` is a
  // throwaway out-parameter, and the count defaults to 1 with an empty password.
  std::string Text(const std::string& kalla, std::int32_t action,
                   std::int32_t ggr = 1, const std::string& losen = "") {
    std::string till;
    return motor_.Omvandla(kalla, action, ggr, till, true, losen, true);
  }

  ScriptedPlatform plattform_;
  // Members initialize in declaration order, so plattform_ exists before motor_ takes its address.
  ArkivMotor motor_{&plattform_, Installningar{}};
};

// Action 0 is expected to give an empty string, the listed actions (including -1 and 16) to return
// the input unchanged even with a count and password, and actions 4 and 8 to do so with a count of
// 0 or below.
TEST_F(Omvandling, Atgardstabellen) {
  const std::string t = "abcabcabc";
  EXPECT_EQ(Text(t, 0), "");
  for (int action : {3, 6, 7, 9, 11, 12, -1, 16}) {
    EXPECT_EQ(Text(t, action, 3, "x"), t) << action;
  }
  EXPECT_EQ(Text(t, 4, 0), t);
  EXPECT_EQ(Text(t, 8, -2), t);
  // Packing and unpacking happen once whatever the count.
  EXPECT_EQ(Text(t, 1, 0), Text(t, 1, 5));
  EXPECT_EQ(Text("", 1), "");
  EXPECT_EQ(Text("", 4), "");
  EXPECT_TRUE(plattform_.messages.empty());
}

// For each pair, the second action must restore all 540 bytes for counts 0, 1 and 3 and for three
// passwords, one holding a high byte; only actions 4 and 5 with a positive count must also change
// the text on the way.
TEST_F(Omvandling, ParenGarTillbaka) {
  const std::string t = AllaKoder();
  const std::pair<int, int> par[] = {{1, 2}, {4, 8}, {5, 10}};
  for (auto [dit, tillbaka] : par) {
    for (int ggr : {0, 1, 3}) {
      for (std::string losen : {"", "Kalle", "\xE9t"}) {
        const std::string mellan = Text(t, dit, ggr, losen);
        ASSERT_FALSE(mellan.empty());
        EXPECT_EQ(Text(mellan, tillbaka, ggr, losen), t)
            << dit << " " << ggr << " " << losen;
        if (dit != 1 && ggr > 0) {
          EXPECT_NE(mellan, t);
        }
      }
    }
  }
  EXPECT_TRUE(plattform_.messages.empty());
}

// Decrypting with count 2 instead of 3, or with a password differing only in case, must not
// restore the text; neither may a different password for actions 4 and 8.
TEST_F(Omvandling, FelAntalEllerLosenordGerAnnanText) {
  const std::string t = "Hemliga uppgifter om kunderna";
  const std::string krypterad = Text(t, 5, 3, "Kalle");
  EXPECT_NE(Text(krypterad, 10, 2, "Kalle"), t);
  EXPECT_NE(Text(krypterad, 10, 3, "kalle"), t);
  EXPECT_NE(Text(Text(t, 4, 3, "Kalle"), 8, 3, "Olle"), t);
  EXPECT_TRUE(plattform_.messages.empty());
}

// An engine built with other NyckelA and NyckelB must encipher differently from the default one,
// yet still restore the text with its own keys and an empty password.
TEST_F(Omvandling, NycklarnaArInstallningar) {
  // The cipher's password is NyckelB, NyckelA and the caller's password.
  EXPECT_EQ(Text("Pysslo Arkiv", 4, 1, "Kalle"),
            Bytes({215, 70, 147, 207, 76, 64, 130, 189, 142, 52, 197, 133}));
  Installningar andra;
  andra.NyckelA = "Abc12345";
  andra.NyckelB = "Abc12345Xyz!";
  ArkivMotor annan(&plattform_, andra);
  std::string till;
  const std::string krypterad =
      annan.Omvandla("Pysslo Arkiv", 4, 2, till, true, "", true);
  EXPECT_NE(krypterad, Text("Pysslo Arkiv", 4, 2));
  EXPECT_EQ(annan.Omvandla(krypterad, 8, 2, till, true, "", true),
            "Pysslo Arkiv");
}

// The first call must add exactly one critical message carrying the ERANGE text and kAppTitel as
// caption; the two calls with the last argument false must leave the count at 1.
TEST_F(Omvandling, ChifferfelVisasBaraNarDetBeGs) {
  EXPECT_EQ(Text("data", 4, 1, kOgiltigtLosen), "");
  ASSERT_EQ(plattform_.messages.size(), 1u);
  EXPECT_EQ(plattform_.messages[0].text, OsFelText(ERANGE));
  EXPECT_EQ(plattform_.messages[0].icon, MessageIcon::kCritical);
  EXPECT_EQ(plattform_.messages[0].caption, kAppTitel);

  std::string till;
  EXPECT_EQ(motor_.Omvandla("data", 10, 1, till, true, kOgiltigtLosen, false),
            "");
  EXPECT_EQ(motor_.FixaText("data", pykTextKryptera, kOgiltigtLosen, 1, false),
            "");
  EXPECT_EQ(plattform_.messages.size(), 1u);
}

// For each pair the intermediate must convert to Windows-1252 without loss and the partner action
// must restore the UTF-8 text; characters outside that code page, in text or password, give an
// empty string.
TEST_F(Omvandling, FixaTextTalarUtf8) {
  const std::string t = "Åsa räknar 3 € på måndag";
  for (auto [dit, tillbaka] : {std::pair{pykTextPacka, pykTextPackaUpp},
                               std::pair{pykTextKryptera, pykTextDekryptera},
                               std::pair{static_cast<pykTextAction>(5),
                                         static_cast<pykTextAction>(10)}}) {
    const std::string mellan = motor_.FixaText(t, dit, "Lösen", 2, true);
    std::string cp;
    EXPECT_TRUE(TillCp1252(mellan, &cp));  // every byte has a character
    EXPECT_EQ(motor_.FixaText(mellan, tillbaka, "Lösen", 2, true), t);
  }
  EXPECT_EQ(motor_.FixaText(t, pykTextInget, "", 1, true), "");
  EXPECT_EQ(motor_.FixaText("", pykTextPacka, "", 1, true), "");
  EXPECT_TRUE(plattform_.messages.empty());

  EXPECT_EQ(motor_.FixaText("日本", pykTextPacka, "", 1, false), "");
  EXPECT_TRUE(plattform_.messages.empty());
  EXPECT_EQ(motor_.FixaText("日本", pykTextPacka, "", 1, true), "");
  EXPECT_EQ(motor_.FixaText("abc", pykTextKryptera, "日本", 1, true), "");
  // Only the two calls with messages on may add one, and the first must be informational.
  ASSERT_EQ(plattform_.messages.size(), 2u);
  EXPECT_EQ(plattform_.messages[0].icon, MessageIcon::kInformation);
}

class FilOmvandling : public Omvandling {
 protected:
  // mkdtemp rewrites the trailing XXXXXX inside mall's own buffer, so afterwards mall names the
  // created directory; a null return ends the test here.
  void SetUp() override {
    std::string mall = (fs::temp_directory_path() / "omvandlaXXXXXX").string();
    ASSERT_NE(::mkdtemp(mall.data()), nullptr);
    mapp_ = mall;
  }
  void TearDown() override { fs::remove_all(mapp_); }

  std::string Sokvag(const std::string& namn) {
    return (mapp_ / namn).string();
  }
  // ErsattFilSakert must return 0, and the lambda writes the whole content through the sink.
  void Skriv(const std::string& namn, const std::string& innehall) {
    ASSERT_EQ(ErsattFilSakert(Sokvag(namn),
                              [&](ByteSink& s) { return s.Skriv(innehall); }),
              0);
  }
  std::string Las(const std::string& namn) {
    std::string s;
    EXPECT_EQ(LasHelaFilen(Sokvag(namn), &s), 0) << namn;
    return s;
  }
  // directory_iterator gives no fixed order, so the names are sorted to compare with sorted
  // vectors.
  std::vector<std::string> Filer() {
    std::vector<std::string> namn;
    for (const auto& f : fs::directory_iterator(mapp_)) {
      namn.push_back(f.path().filename().string());
    }
    std::sort(namn.begin(), namn.end());
    return namn;
  }
  // File mode (fifth argument false) with messages on; `till` is taken by value, so whatever
  // Omvandla writes back stays local.
  std::string Fil(const std::string& kalla, std::int32_t action,
                  std::int32_t ggr, std::string till) {
    return motor_.Omvandla(Sokvag(kalla), action, ggr, till, false, "", true);
  }

  fs::path mapp_;
};

// With `till` empty, the source is expected to be rewritten in place, `till` set to its path, and
// the bytes to match text mode with action 4 and count 3.
TEST_F(FilOmvandling, ErsatterKallanPaPlats) {
  const std::string t = AllaKoder();
  Skriv("Kunder.pyk", t);
  std::string till;
  EXPECT_EQ(motor_.Omvandla(Sokvag("Kunder.pyk"), pykFilKryptera, 3, till,
                            false, "", true),
            "");
  EXPECT_EQ(till, Sokvag("Kunder.pyk"));
  EXPECT_EQ(Las("Kunder.pyk"), Text(t, 4, 3));
  // Opening deciphers into a temporary copy beside the database.
  EXPECT_EQ(Fil("Kunder.pyk", pykFilDekryptera, 3, Sokvag("Kunder.tmp")), "");
  EXPECT_EQ(Las("Kunder.tmp"), t);
  EXPECT_EQ(Las("Kunder.pyk"), Text(t, 4, 3));
  EXPECT_EQ(Filer(), (std::vector<std::string>{"Kunder.pyk", "Kunder.tmp"}));
  EXPECT_TRUE(plattform_.messages.empty());
}

// Action 7 must copy the source over the existing destination unchanged, and action 1 must write
// packed content there, leaving the source untouched both times.
TEST_F(FilOmvandling, SkriverOverEnAnnanFil) {
  Skriv("a.pyk", "innehåll");
  Skriv("b.pyk", "gammalt");
  EXPECT_EQ(Fil("a.pyk", 7, 1, Sokvag("b.pyk")), "");  // copies unchanged
  EXPECT_EQ(Las("b.pyk"), "innehåll");
  EXPECT_EQ(Fil("a.pyk", 1, 1, Sokvag("b.pyk")), "");
  EXPECT_EQ(Las("b.pyk"), Text("innehåll", 1));
  EXPECT_EQ(Las("a.pyk"), "innehåll");
  EXPECT_TRUE(plattform_.messages.empty());
}

// An empty source, action 0 and a missing source with action 0 must each create no file and show
// no message.
TEST_F(FilOmvandling, IngetSkrivsUtanAtgardEllerInnehall) {
  Skriv("tom.pyk", "");
  Skriv("a.pyk", "abc");
  EXPECT_EQ(Fil("tom.pyk", 4, 1, Sokvag("ny.pyk")), "");
  EXPECT_EQ(Fil("a.pyk", 0, 1, Sokvag("ny.pyk")), "");
  EXPECT_EQ(Fil("saknas.pyk", 0, 1, Sokvag("ny.pyk")), "");
  EXPECT_EQ(Filer(), (std::vector<std::string>{"a.pyk", "tom.pyk"}));
  EXPECT_TRUE(plattform_.messages.empty());
}

// A missing source (ENOENT), a cipher failure and a directory as destination each add one message,
// so the count reaches 3. b.pyk must keep its old bytes, and no temporary file may remain.
TEST_F(FilOmvandling, FelLamnarMaletOrort) {
  Skriv("a.pyk", "abc");
  Skriv("b.pyk", "gammalt");
  fs::create_directory(mapp_ / "mapp.pyk");

  EXPECT_EQ(Fil("saknas.pyk", 4, 1, Sokvag("b.pyk")), "");
  ASSERT_EQ(plattform_.messages.size(), 1u);
  EXPECT_EQ(plattform_.messages[0].text, OsFelText(ENOENT));
  EXPECT_EQ(plattform_.messages[0].icon, MessageIcon::kCritical);

  // The cipher fails before anything is written.
  std::string till = Sokvag("b.pyk");
  EXPECT_EQ(
      motor_.Omvandla(Sokvag("a.pyk"), 4, 1, till, false, kOgiltigtLosen, true),
      "");
  // The new content is complete but cannot take the destination's place.
  EXPECT_EQ(Fil("a.pyk", 4, 1, Sokvag("mapp.pyk")), "");
  EXPECT_EQ(plattform_.messages.size(), 3u);
  EXPECT_EQ(Las("b.pyk"), "gammalt");
  EXPECT_TRUE(fs::is_directory(mapp_ / "mapp.pyk"));
  EXPECT_EQ(Filer(), (std::vector<std::string>{"a.pyk", "b.pyk", "mapp.pyk"}));

  // Without VisaFelMsg the failure is silent.
  std::string till2 = Sokvag("b.pyk");
  EXPECT_EQ(
      motor_.Omvandla(Sokvag("saknas.pyk"), 4, 1, till2, false, "", false), "");
  EXPECT_EQ(plattform_.messages.size(), 3u);
}

}  // namespace
}  // namespace pyssloarkiv
