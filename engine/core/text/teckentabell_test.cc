#include "text/teckentabell.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <wchar.h>
#include <wctype.h>

namespace pyssloarkiv {
namespace {

TEST(Teckentabell, AllaByteKoderOverleverEnRundaGenomUtf8) {
  std::string alla;
  for (int c = 0; c < 256; ++c) alla.push_back(static_cast<char>(c));
  std::string tillbaka;
  ASSERT_TRUE(TillCp1252(FranCp1252(alla), &tillbaka));
  EXPECT_EQ(tillbaka, alla);
}

TEST(Teckentabell, ArAsciiSerVarjeHogByte) {
  // Short texts are checked in overlapping words: a byte of 0x80 or more
  // must count wherever it stands, at every length around the word sizes.
  for (std::size_t langd = 0; langd <= 40; ++langd) {
    const std::string ascii(langd, 'a');
    EXPECT_TRUE(ArAscii(ascii)) << langd;
    std::string_view vy;
    std::string buf;
    ASSERT_TRUE(KodaVy(ascii, &buf, &vy));
    EXPECT_EQ(vy.data(), ascii.data());  // no copy
    for (std::size_t i = 0; i < langd; ++i) {
      for (const char hog : {'\x80', '\xE5', '\xFF'}) {
        std::string s = ascii;
        s[i] = hog;
        EXPECT_FALSE(ArAscii(s)) << langd << " " << i;
      }
    }
  }
  // The bytes after a view's end are not part of it.
  const std::string med_hog = "abcdefghij\xE5";
  EXPECT_TRUE(ArAscii(std::string_view(med_hog).substr(0, 10)));
  EXPECT_TRUE(ArAscii(std::string_view(med_hog).substr(1, 3)));
  std::string_view vy;
  std::string buf;
  ASSERT_TRUE(KodaVy("gr\xC3\xA5", &buf, &vy));
  EXPECT_EQ(vy, "gr\xE5");
}

TEST(Teckentabell, Kanda) {
  struct Fall {
    const char* utf8;
    const char* cp1252;
  } fall[] = {
      {"åäöÅÄÖ", "\xE5\xE4\xF6\xC5\xC4\xD6"},
      {"€ŠŸ", "\x80\x8A\x9F"},
      {"\xC2\x81", "\x81"},  // U+0081 stands for the undefined code 0x81
      {"", ""},
  };
  for (const Fall& f : fall) {
    std::string ut;
    ASSERT_TRUE(TillCp1252(f.utf8, &ut)) << f.utf8;
    EXPECT_EQ(ut, f.cp1252);
    EXPECT_EQ(FranCp1252(f.cp1252), f.utf8);
  }
}

TEST(Teckentabell, AvvisarDetSomInteKanLagras) {
  const char* fall[] = {
      "日本",              // outside Windows-1252
      "\xC2\x80",          // U+0080: 0x80 is the euro sign
      "\xF0\x9F\x98\x80",  // emoji
      "\xC3",              // cut sequence
      "\xC0\xA0",          // overlong
      "\xFF",              // not UTF-8
  };
  for (const char* f : fall) {
    std::string ut;
    EXPECT_FALSE(TillCp1252(f, &ut)) << f;
  }
}

TEST(Teckentabell, UngefarGerFrageteckenForDetSomInteKanKodas) {
  struct Fall {
    const char* utf8;
    const char* cp1252;
  } fall[] = {
      {"Åsa €", "\xC5sa \x80"},       // codes as TillCp1252 does
      {"日本 på", "?? p\xE5"},        // outside Windows-1252
      {"\xF0\x9F\x98\x80!", "?!"},    // four bytes, one character
      {"a\xC3", "a?"},                // cut sequence
      {"\xC3x", "?x"},                // lead byte without continuation
      {"\xC0\xA0y", "?y"},            // overlong
      {"\xFF\xFEz", "?z"},            // not UTF-8 at all: one run
      {"\x80\x80\x80-", "?-"},        // continuation bytes, no lead byte
      {"\xC3\xA9\x80\xE9", "\xE9?"},  // é, a stray byte, a cut lead
      {"y\x80\x81z", "y?z"},          // stray bytes after ASCII
      {"\xC3\xA5\x80\xC3\xA5", "\xE5?\xE5"},  // stray byte between letters
      {"\xFF\xC3\xA5", "?\xE5"},              // a run ends at a valid character
      {"\xED\xA0\x80!", "?!"},                // a surrogate is no UTF-8
      {"\x80\xE6\x97\xA5\x80", "???"},        // run, a character outside, run
      {"", ""},
  };
  for (const Fall& f : fall) {
    EXPECT_EQ(TillCp1252Ungefar(f.utf8), f.cp1252) << f.utf8;
  }
}

TEST(Teckentabell, SistaTeckenBytsUtMedUtf8) {
  EXPECT_EQ(ErsattSistaTecken("/a/Kunder.pyk", 3, "tmp"), "/a/Kunder.tmp");
  EXPECT_EQ(ErsattSistaTecken("/a/Kunder.åäö", 3, "tmp"), "/a/Kunder.tmp");
  EXPECT_EQ(ErsattSistaTecken("ab", 3, "tmp"), "tmp");
}

TEST(Teckentabell, GemenerFoljerUnicode) {
  locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) GTEST_SKIP() << "no C.UTF-8 locale";
  const locale_t tidigare = uselocale(loc);
  for (int c = 1; c < 256; ++c) {
    const std::string tecken = FranCp1252(std::string(1, static_cast<char>(c)));
    wchar_t wc;
    mbstate_t st{};
    ASSERT_GT(mbrtowc(&wc, tecken.data(), tecken.size(), &st), 0u);
    std::string gemen;
    ASSERT_TRUE(TillCp1252(
        FranCp1252(TillGemener(std::string(1, static_cast<char>(c)))), &gemen));
    const std::string forvantad = FranCp1252(gemen);
    char buf[8];
    mbstate_t st2{};
    const std::size_t n = wcrtomb(buf, towlower(wc), &st2);
    EXPECT_EQ(std::string(buf, n), forvantad) << c;
  }
  uselocale(tidigare);
  freelocale(loc);
}

TEST(Teckentabell, JamforelserUtanSkiftlage) {
  EXPECT_TRUE(LikaGemener("\xC5sa", "\xE5SA"));  // Åsa / åSA
  EXPECT_FALSE(LikaGemener("abc", "abcd"));
  EXPECT_TRUE(FinnsMedGemener("HANNA", "ann"));
  EXPECT_TRUE(FinnsMedGemener("x", ""));
  EXPECT_FALSE(FinnsMedGemener("", ""));
  EXPECT_FALSE(FinnsMedGemener("an", "ann"));
  EXPECT_EQ(TillGemener("\xC9MILE"), "\xE9mile");
}

}  // namespace
}  // namespace pyssloarkiv
