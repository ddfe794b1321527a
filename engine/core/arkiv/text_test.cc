/*
 * Checks the transform calls of the engine: Omvandla in text mode through Text(), FixaText on
 * UTF-8, FixaBytes on raw bytes, and Omvandla in file mode through FilOmvandling. The cases cover
 * which action values do anything, and that each forward action is undone by its reverse given the
 * same count and password. They also show that keys and password change the result, and that
 * failures clear the output and report through ScriptedPlatform, whose recorded messages
 * accumulate over a test. The file cases also check that a failure writes nothing and leaves no
 * file behind.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "arkiv/motor.h"
#include "fil/fil_io.h"
#include "packning/squeeze.h"
#include "pyssloarkiv_testing/scripted.h"
#include "testing/test_miljo.h"
#include "text/teckentabell.h"

namespace pyssloarkiv {
namespace {

namespace fs = std::filesystem;

// With the default keys this caller password selects no multiplier, so
// every cipher step with it fails before touching a character.
constexpr char kOgiltigtLosen[] = "iiiiiiiiiig";

// Every byte value after a short prefix, the whole taken twice so the input repeats: 540 bytes in
// all.
std::string AllaKoder() {
  std::string s = "Pysslo Arkiv, ";
  for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
  return s + s;
}

std::string Bytes(const std::vector<int>& koder) {
  std::string s;
  for (int k : koder) s.push_back(static_cast<char>(k));
  return s;
}

class Omvandling : public ::testing::Test {
 protected:
  // Text mode with messages on; `till` is only read and filled in file mode, so a fresh empty one
  // serves.
  std::string Text(const std::string& kalla, std::int32_t action,
                   std::int32_t ggr = 1, const std::string& losen = "") {
    std::string till;
    return motor_.Omvandla(kalla, action, ggr, till, true, losen, true);
  }

  ScriptedPlatform plattform_;
  // Default-constructed settings, so every result in these tests follows the default keys.
  ArkivMotor motor_{&plattform_, Installningar{}};
};

TEST_F(Omvandling, Atgardstabellen) {
  const std::string t = "abcabcabc";
  EXPECT_EQ(Text(t, 0), "");
  // None of these values is a single action or one of the two sums, so StegFor yields no steps and
  // the text comes back as it was, whatever the count and password.
  for (int action : {3, 6, 7, 9, 11, 12, -1, 16}) {
    EXPECT_EQ(Text(t, action, 3, "x"), t) << action;
  }
  // A count of 0 or below runs no cipher step and skips preparing the keys, so enciphering and
  // deciphering just copy the text.
  EXPECT_EQ(Text(t, 4, 0), t);
  EXPECT_EQ(Text(t, 8, -2), t);
  // Packing and unpacking happen once whatever the count.
  EXPECT_EQ(Text(t, 1, 0), Text(t, 1, 5));
  // Empty input returns at once, before any step.
  EXPECT_EQ(Text("", 1), "");
  EXPECT_EQ(Text("", 4), "");
  EXPECT_TRUE(plattform_.messages.empty());
}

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
        // Only runs that really encipher must change the text: the pairs other than pack and
        // unpack, with a count above 0.
        if (dit != 1 && ggr > 0) {
          EXPECT_NE(mellan, t);
        }
      }
    }
  }
  EXPECT_TRUE(plattform_.messages.empty());
}

TEST_F(Omvandling, FelAntalEllerLosenordGerAnnanText) {
  const std::string t = "Hemliga uppgifter om kunderna";
  const std::string krypterad = Text(t, 5, 3, "Kalle");
  // Deciphering runs its own count of steps with its own password; one step too few, or the
  // password in other case, leaves different bytes rather than an error.
  EXPECT_NE(Text(krypterad, 10, 2, "Kalle"), t);
  EXPECT_NE(Text(krypterad, 10, 3, "kalle"), t);
  EXPECT_NE(Text(Text(t, 4, 3, "Kalle"), 8, 3, "Olle"), t);
  EXPECT_TRUE(plattform_.messages.empty());
}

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
  // Other keys give other bytes for the same text, count and password, yet the engine that holds
  // them reverses its own output.
  EXPECT_NE(krypterad, Text("Pysslo Arkiv", 4, 2));
  EXPECT_EQ(annan.Omvandla(krypterad, 8, 2, till, true, "", true),
            "Pysslo Arkiv");
}

TEST_F(Omvandling, ChifferfelVisasBaraNarDetBeGs) {
  // The failed cipher step returns its error code; Omvandla shows it as OsFelText of that code,
  // critical, under the application's title.
  EXPECT_EQ(Text("data", 4, 1, kOgiltigtLosen), "");
  ASSERT_EQ(plattform_.messages.size(), 1u);
  EXPECT_EQ(plattform_.messages[0].text, OsFelText(ERANGE));
  EXPECT_EQ(plattform_.messages[0].icon, MessageIcon::kCritical);
  EXPECT_EQ(plattform_.messages[0].caption, kAppTitel);

  std::string till;
  // With messages off, the same failure in deciphering through Omvandla and in FixaText only
  // returns the empty text.
  EXPECT_EQ(motor_.Omvandla("data", 10, 1, till, true, kOgiltigtLosen, false),
            "");
  EXPECT_EQ(motor_.FixaText("data", pykTextKryptera, kOgiltigtLosen, 1, false),
            "");
  EXPECT_EQ(plattform_.messages.size(), 1u);
}

TEST_F(Omvandling, FixaTextTalarUtf8) {
  const std::string t = "Åsa räknar 3 € på måndag";
  for (auto [dit, tillbaka] : {std::pair{pykTextPacka, pykTextPackaUpp},
                               std::pair{pykTextKryptera, pykTextDekryptera},
                               std::pair{static_cast<pykTextAction>(5),
                                         static_cast<pykTextAction>(10)}}) {
    // FixaText codes the text to Windows-1252, transforms the bytes and decodes the result, so
    // even packed or enciphered output is UTF-8 that codes back, as the next line checks.
    const std::string mellan = motor_.FixaText(t, dit, "Lösen", 2, true);
    std::string cp;
    EXPECT_TRUE(TillCp1252(mellan, &cp));  // every byte has a character
    EXPECT_EQ(motor_.FixaText(mellan, tillbaka, "Lösen", 2, true), t);
  }
  EXPECT_EQ(motor_.FixaText(t, pykTextInget, "", 1, true), "");
  EXPECT_EQ(motor_.FixaText("", pykTextPacka, "", 1, true), "");
  EXPECT_TRUE(plattform_.messages.empty());

  // A text outside Windows-1252 fails before any step, and its informational message appears only
  // with messages on; an uncodable password fails the same way inside FixaBytes.
  EXPECT_EQ(motor_.FixaText("日本", pykTextPacka, "", 1, false), "");
  EXPECT_TRUE(plattform_.messages.empty());
  EXPECT_EQ(motor_.FixaText("日本", pykTextPacka, "", 1, true), "");
  EXPECT_EQ(motor_.FixaText("abc", pykTextKryptera, "日本", 1, true), "");
  ASSERT_EQ(plattform_.messages.size(), 2u);
  EXPECT_EQ(plattform_.messages[0].icon, MessageIcon::kInformation);
}

// FixaBytes of the Windows-1252 form of `t` as UTF-8; "fel" when it fails.
std::string BytesSomText(ArkivMotor& motor, const std::string& t,
                         pykTextAction action, const std::string& losen,
                         std::int32_t ggr) {
  // `ut` starts with old content so that a call leaving it untouched would show.
  std::string cp, ut = "gammalt";
  if (!TillCp1252(t, &cp)) return "ej Windows-1252";
  // The failure marker differs from FixaText's empty result, so a failure on one side only breaks
  // the comparison.
  if (!motor.FixaBytes(cp, action, &ut, losen, ggr, true)) return "fel";
  return FranCp1252(ut);
}

TEST_F(Omvandling, FixaBytesGerSammaSomFixaText) {
  std::string text = "Åsa räknar 3 € på måndag, ";
  // Six doublings give 64 copies of the phrase.
  for (int i = 0; i < 6; ++i) text += text;
  // Packed and enciphered texts as input too, so that unpacking and
  // deciphering get input of their own kind.
  const std::string texter[] = {
      text, motor_.FixaText(text, pykTextPacka, "", 1, true),
      motor_.FixaText(text, static_cast<pykTextAction>(5), "Lösen", 2, true),
      "x"};
  for (const std::string& t : texter) {
    ASSERT_FALSE(t.empty());
    // Includes 0 and 3, which do nothing, so that the byte and text calls must agree there too.
    for (int action : {0, 1, 2, 3, 4, 5, 8, 10}) {
      for (const std::string losen : {"", "Kalle", "Lösen", "€ 5"}) {
        for (std::int32_t ggr : {0, 1, 3}) {
          const auto a = static_cast<pykTextAction>(action);
          // FixaText hands its coded bytes to FixaBytes, so both sides must match exactly for
          // every action, password and count.
          EXPECT_EQ(BytesSomText(motor_, t, a, losen, ggr),
                    motor_.FixaText(t, a, losen, ggr, true))
              << t.size() << " " << action << " " << losen << " " << ggr;
        }
      }
    }
  }
  EXPECT_TRUE(plattform_.messages.empty());
}

TEST_F(Omvandling, FixaBytesBarAllaBytevarden) {
  // All 256 codes, and only the five that Windows-1252 leaves undefined.
  std::string odefinierade;
  // 200 bytes made of only those five codes.
  for (int i = 0; i < 40; ++i) odefinierade += "\x81\x8D\x8F\x90\x9D";
  const std::pair<int, int> par[] = {{1, 2}, {4, 8}, {5, 10}};
  for (const std::string& t : {AllaKoder(), odefinierade}) {
    for (auto [dit, tillbaka] : par) {
      for (std::int32_t ggr : {1, 3}) {
        SCOPED_TRACE(testing::Message()
                     << dit << " " << ggr << " " << t.size());
        std::string mellan, tillbakas;
        ASSERT_TRUE(motor_.FixaBytes(t, static_cast<pykTextAction>(dit),
                                     &mellan, "Kalle", ggr, true));
        // With a count of 1 or 3, each forward action changes the bytes.
        EXPECT_NE(mellan, t);
        ASSERT_TRUE(motor_.FixaBytes(mellan,
                                     static_cast<pykTextAction>(tillbaka),
                                     &tillbakas, "Kalle", ggr, true));
        EXPECT_EQ(tillbakas, t);
        // The result may replace the input it was made from.
        std::string pa_plats = t;
        // Here Indata views `pa_plats` itself. Lagg then copies nothing, and packing reads its
        // whole input before it writes, so the result must equal the one made into a separate
        // string.
        ASSERT_TRUE(motor_.FixaBytes(pa_plats, static_cast<pykTextAction>(dit),
                                     &pa_plats, "Kalle", ggr, true));
        EXPECT_EQ(pa_plats, mellan);
        ASSERT_TRUE(motor_.FixaBytes(pa_plats,
                                     static_cast<pykTextAction>(tillbaka),
                                     &pa_plats, "Kalle", ggr, true));
        EXPECT_EQ(pa_plats, t);
      }
    }
  }
  EXPECT_TRUE(plattform_.messages.empty());
}

TEST_F(Omvandling, FixaBytesUtanArbeteGerInget) {
  std::string ut = "gammalt";
  // pykTextInget clears the output even when input is present, and empty input does the same for
  // each action.
  EXPECT_TRUE(motor_.FixaBytes("abc", pykTextInget, &ut, "", 1, true));
  EXPECT_EQ(ut, "");
  for (int action : {1, 2, 4, 8}) {
    ut = "gammalt";
    EXPECT_TRUE(motor_.FixaBytes("", static_cast<pykTextAction>(action), &ut,
                                 "", 1, true));
    EXPECT_EQ(ut, "");
  }
  // A packed text of nothing but fill bits unpacks to nothing.
  ut = "gammalt";
  EXPECT_TRUE(motor_.FixaBytes(std::string(1, '\0'), pykTextPackaUpp, &ut, "",
                               1, true));
  EXPECT_EQ(ut, "");
  EXPECT_TRUE(plattform_.messages.empty());
}

TEST_F(Omvandling, FixaBytesVagrarMedTomtResultat) {
  struct Fall {
    std::string indata;
    int action;
    std::string losen;
    MessageIcon ikon;
  };
  // 1001 bytes packed under the default limit, so unpacking them goes past the 100-byte limit set
  // below.
  const std::string packad = Text(std::string(1000, 'a') + "b", 1);
  const Fall fall[] = {
      {"data", 4, kOgiltigtLosen, MessageIcon::kCritical},
      {"data", 10, kOgiltigtLosen, MessageIcon::kCritical},
      {"data", 5, "日本", MessageIcon::kInformation},
      // More than the unpacker may produce.
      {packad, 2, "", MessageIcon::kCritical},
  };
  motor_.Squeeze().SattMaxUppackad(100);
  for (const Fall& f : fall) {
    SCOPED_TRACE(f.action);
    // Each failing case runs with messages off, then on. The in-place call always has them off, so
    // only the first call of a pass can add a message.
    for (bool visa : {false, true}) {
      const std::size_t fore = plattform_.messages.size();
      std::string ut = "gammalt";
      EXPECT_FALSE(motor_.FixaBytes(f.indata,
                                    static_cast<pykTextAction>(f.action), &ut,
                                    f.losen, 1, visa));
      // Every failure clears the output rather than leaving the old content or a partial result.
      EXPECT_EQ(ut, "");
      // Also when the result was to replace the input.
      std::string pa_plats = f.indata;
      EXPECT_FALSE(motor_.FixaBytes(pa_plats,
                                    static_cast<pykTextAction>(f.action),
                                    &pa_plats, f.losen, 1, false));
      EXPECT_EQ(pa_plats, "");
      ASSERT_EQ(plattform_.messages.size(), fore + (visa ? 1 : 0));
      if (visa) {
        EXPECT_EQ(plattform_.messages.back().icon, f.ikon);
      }
    }
  }
  // Message 1 comes from deciphering with the bad password (the first case put its message at
  // index 0), so deciphering fails just as enciphering does; the last message comes from the
  // unpack limit.
  EXPECT_EQ(plattform_.messages[1].text, OsFelText(ERANGE));
  EXPECT_EQ(plattform_.messages.back().text, OsFelText(EFBIG));

  // A wrong password is no failure: the bytes differ, nobody can tell.
  motor_.Squeeze().SattMaxUppackad(cSQueZe::kMaxUppackad);
  std::string krypterad, ut;
  ASSERT_TRUE(motor_.FixaBytes("hemligt", static_cast<pykTextAction>(5),
                               &krypterad, "Kalle", 2, true));
  EXPECT_TRUE(motor_.FixaBytes(krypterad, static_cast<pykTextAction>(10), &ut,
                               "Olle", 2, true));
  // The reverse with another password succeeds and yields other bytes.
  EXPECT_NE(ut, "hemligt");
}

class FilOmvandling : public Omvandling {
 protected:
  void SetUp() override {
    // Each test gets its own temporary folder, so Filer() sees only the files that test made.
    mapp_ = temp_.Sokvag();
    ASSERT_FALSE(mapp_.empty());
  }

  std::string Sokvag(const std::string& namn) {
    return (mapp_ / namn).string();
  }
  void Skriv(const std::string& namn, const std::string& innehall) {
    ASSERT_EQ(ErsattFilSakert(Sokvag(namn),
                              [&](ByteSanka& s) { return s.Skriv(innehall); }),
              0);
  }
  std::string Las(const std::string& namn) {
    std::string s;
    EXPECT_EQ(LasHelaFilen(Sokvag(namn), &s), 0) << namn;
    return s;
  }
  std::vector<std::string> Filer() {
    std::vector<std::string> namn;
    for (const auto& f : fs::directory_iterator(mapp_)) {
      namn.push_back(f.path().filename().string());
    }
    // Sorted so the lists compare regardless of directory order.
    std::sort(namn.begin(), namn.end());
    return namn;
  }
  // `till` is a copy, so a destination that Omvandla fills in is lost; ErsatterKallanPaPlats calls
  // Omvandla directly to see it.
  std::string Fil(const std::string& kalla, std::int32_t action,
                  std::int32_t ggr, std::string till) {
    return motor_.Omvandla(Sokvag(kalla), action, ggr, till, false, "", true);
  }

  TempMapp temp_;
  fs::path mapp_;
};

TEST_F(FilOmvandling, ErsatterKallanPaPlats) {
  const std::string t = AllaKoder();
  Skriv("Kunder.pyk", t);
  std::string till;
  EXPECT_EQ(motor_.Omvandla(Sokvag("Kunder.pyk"), pykFilKryptera, 3, till,
                            false, "", true),
            "");
  // An empty destination becomes the source path, and the source is replaced by its own
  // transformed content.
  EXPECT_EQ(till, Sokvag("Kunder.pyk"));
  // The file action gives the same bytes as the text action of the same step, as the static_assert
  // beside Transformera ties their values.
  EXPECT_EQ(Las("Kunder.pyk"), Text(t, 4, 3));
  // Opening deciphers into a temporary copy beside the database.
  EXPECT_EQ(Fil("Kunder.pyk", pykFilDekryptera, 3, Sokvag("Kunder.tmp")), "");
  EXPECT_EQ(Las("Kunder.tmp"), t);
  EXPECT_EQ(Las("Kunder.pyk"), Text(t, 4, 3));
  // No temporary file from either replacement remains.
  EXPECT_EQ(Filer(), (std::vector<std::string>{"Kunder.pyk", "Kunder.tmp"}));
  EXPECT_TRUE(plattform_.messages.empty());
}

TEST_F(FilOmvandling, SkriverOverEnAnnanFil) {
  Skriv("a.pyk", "innehåll");
  Skriv("b.pyk", "gammalt");
  EXPECT_EQ(Fil("a.pyk", 7, 1, Sokvag("b.pyk")), "");  // copies unchanged
  EXPECT_EQ(Las("b.pyk"), "innehåll");
  EXPECT_EQ(Fil("a.pyk", 1, 1, Sokvag("b.pyk")), "");
  EXPECT_EQ(Las("b.pyk"), Text("innehåll", 1));
  // The source stays as it was; only the destination is replaced.
  EXPECT_EQ(Las("a.pyk"), "innehåll");
  EXPECT_TRUE(plattform_.messages.empty());
}

TEST_F(FilOmvandling, IngetSkrivsUtanAtgardEllerInnehall) {
  Skriv("tom.pyk", "");
  Skriv("a.pyk", "abc");
  // Empty content returns before anything is written. Action 0 returns before the source is even
  // read, so the missing file gives no message.
  EXPECT_EQ(Fil("tom.pyk", 4, 1, Sokvag("ny.pyk")), "");
  EXPECT_EQ(Fil("a.pyk", 0, 1, Sokvag("ny.pyk")), "");
  EXPECT_EQ(Fil("saknas.pyk", 0, 1, Sokvag("ny.pyk")), "");
  EXPECT_EQ(Filer(), (std::vector<std::string>{"a.pyk", "tom.pyk"}));
  EXPECT_TRUE(plattform_.messages.empty());
}

TEST_F(FilOmvandling, FelLamnarMaletOrort) {
  Skriv("a.pyk", "abc");
  Skriv("b.pyk", "gammalt");
  fs::create_directory(mapp_ / "mapp.pyk");

  EXPECT_EQ(Fil("saknas.pyk", 4, 1, Sokvag("b.pyk")), "");
  ASSERT_EQ(plattform_.messages.size(), 1u);
  // The unreadable source is reported with its error code, and nothing is written.
  EXPECT_EQ(plattform_.messages[0].text, OsFelText(ENOENT));
  EXPECT_EQ(plattform_.messages[0].icon, MessageIcon::kCritical);

  // The cipher fails before anything is written.
  std::string till = Sokvag("b.pyk");
  EXPECT_EQ(
      motor_.Omvandla(Sokvag("a.pyk"), 4, 1, till, false, kOgiltigtLosen, true),
      "");
  // The new content is complete but cannot take the destination's place.
  EXPECT_EQ(Fil("a.pyk", 4, 1, Sokvag("mapp.pyk")), "");
  // Three messages: missing source, cipher failure and failed replacement.
  EXPECT_EQ(plattform_.messages.size(), 3u);
  EXPECT_EQ(Las("b.pyk"), "gammalt");
  EXPECT_TRUE(fs::is_directory(mapp_ / "mapp.pyk"));
  // None of the failures touched the destination or left a temporary file behind.
  EXPECT_EQ(Filer(), (std::vector<std::string>{"a.pyk", "b.pyk", "mapp.pyk"}));

  // Without VisaFelMsg the failure is silent.
  std::string till2 = Sokvag("b.pyk");
  EXPECT_EQ(
      motor_.Omvandla(Sokvag("saknas.pyk"), 4, 1, till2, false, "", false), "");
  EXPECT_EQ(plattform_.messages.size(), 3u);
}

}  // namespace
}  // namespace pyssloarkiv
