#include "packning/squeeze.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "packning/korta.h"
#include "testing/squeeze_orakel.h"

namespace pyssloarkiv {
namespace {

std::vector<int> Koder(const std::string& s) {
  std::vector<int> k;
  for (unsigned char c : s) k.push_back(c);
  return k;
}

// Bytes from a text of "0" and "1", filled with 0 bits on the right.
std::string FranBitar(std::string bitar) {
  bitar.append((8 - bitar.size() % 8) % 8, '0');
  std::string ut;
  for (std::size_t i = 0; i < bitar.size(); i += 8) {
    ut.push_back(static_cast<char>(std::stoi(bitar.substr(i, 8), nullptr, 2)));
  }
  return ut;
}

std::string Packa(const std::string& text) {
  cSQueZe sqz;
  std::int32_t summa = 0;
  std::string ut;
  EXPECT_EQ(sqz.SQueZe(text, &summa, &ut), 0);
  return ut;
}

std::string Uppacka(const std::string& packad) {
  cSQueZe sqz;
  std::int32_t summa = 0;
  std::string ut;
  EXPECT_EQ(sqz.UNSQueZe(packad, &summa, &ut), 0);
  return ut;
}

// Packs with the fast packer and the plain one, compares, and unpacks.
void KontrolleraMotOrakel(const std::string& text, const std::string& namn) {
  cSQueZe sqz;
  std::int32_t in_summa = 7, ut_summa = 7;
  std::string packad, uppackad;
  ASSERT_EQ(sqz.SQueZe(text, &in_summa, &packad), 0) << namn;
  ASSERT_EQ(packad, orakel::Packa(text)) << namn;
  ASSERT_EQ(sqz.UNSQueZe(packad, &ut_summa, &uppackad), 0) << namn;
  ASSERT_EQ(uppackad, text) << namn;
  ASSERT_EQ(in_summa, ut_summa) << namn;
}

TEST(Packning, RaknadeExempel) {
  struct Fall {
    std::string text;
    std::vector<int> koder;
  } fall[] = {
      {"a", {48, 128}},
      {"x", {60, 0}},
      {"abcabc", {48, 152, 140, 114, 192}},
      {std::string(23, 'a'), {48, 152, 106, 146, 68, 68, 39}},
  };
  for (const Fall& f : fall) {
    EXPECT_EQ(Koder(Packa(f.text)), f.koder) << f.text;
    EXPECT_EQ(Uppacka(Packa(f.text)), f.text);
  }
}

TEST(Packning, SexGangerAb) {
  // literal a, literal b, then copies of 2, 4 and 4 from position 1, while
  // the position width grows 2, 2, 2, 3, 4.
  const std::string bitar =
      orakel::fMakeCode("a", 2, 0) + orakel::fMakeCode("b", 2, 0) +
      orakel::fMakeCode("ab", 2, 1) + orakel::fMakeCode("abab", 3, 1) +
      orakel::fMakeCode("abab", 4, 1);
  EXPECT_EQ(Packa("abababababab"), FranBitar(bitar));
}

TEST(Packning, KontrollsummanVaxerOchSlarRunt) {
  cSQueZe sqz;
  std::int32_t summa = 10;
  std::string ut;
  ASSERT_EQ(sqz.SQueZe("ab", &summa, &ut), 0);
  EXPECT_EQ(summa, 10 + 97 + 98);
  summa = 0x7FFFFFFF;
  ASSERT_EQ(sqz.SQueZe("\x02", &summa, &ut), 0);
  EXPECT_EQ(summa, std::int32_t{-0x7FFFFFFF});
}

TEST(Packning, KodsummanLikaMedTeckenForTecken) {
  // Lengths around the eight-code words and the 1024-code groups; all 255
  // fills the partial sums as far as they go.
  std::mt19937 slump(3);
  for (std::size_t n : {0, 1, 7, 8, 9, 1023, 1024, 1025, 3000, 70001}) {
    std::string slumpat(n, '\0');
    for (char& c : slumpat) c = static_cast<char>(slump() & 0xFF);
    for (const std::string& text : {std::string(n, '\xFF'), slumpat}) {
      std::uint32_t vantad = 0;
      for (unsigned char c : text) vantad += c;
      EXPECT_EQ(cSQueZe::fAscSum(text), vantad) << n;
    }
  }
}

TEST(Packning, ForLiteMinneGerFelIStalletForKrasch) {
  // Tables that would not fit in the memory left are refused up front: the
  // quick finder of 20000 characters writes about 0.5 MB, the automaton
  // about 1 MB, and only texts with runs over 8 characters need it.
  std::mt19937 slump(5);
  std::string slumpbytes(20000, '\0');
  for (char& c : slumpbytes) c = static_cast<char>(slump());
  std::string upprepad;
  while (upprepad.size() < 20000) upprepad += "abcdefghijk";
  struct Fall {
    const std::string* text;
    std::size_t minne;
    int fel;
  } fall[] = {
      {&slumpbytes, 600 << 10, 0},
      {&upprepad, 600 << 10, ENOMEM},
      {&slumpbytes, 100 << 10, ENOMEM},
      {&upprepad, 2 << 20, 0},
  };
  for (const Fall& f : fall) {
    cSQueZe sqz;
    sqz.SattTillgangligtMinne(f.minne);
    std::int32_t summa = 3;
    std::string ut = "orord";
    ASSERT_EQ(sqz.SQueZe(*f.text, &summa, &ut), f.fel) << f.minne;
    if (f.fel != 0) {
      EXPECT_EQ(ut, "orord");
      EXPECT_EQ(summa, 3);
    } else {
      EXPECT_EQ(Uppacka(ut), *f.text);
    }
  }
}

TEST(Packning, TomTextVagras) {
  cSQueZe sqz;
  std::int32_t summa = 0;
  std::string ut = "orord";
  EXPECT_EQ(sqz.SQueZe("", &summa, &ut), EINVAL);
  EXPECT_EQ(ut, "orord");
  EXPECT_EQ(summa, 0);
}

TEST(Packning, SlumptexterLikaMedOrakel) {
  std::mt19937 slump(20020514);
  const int alfabet[] = {1, 2, 3, 4, 26, 256};
  const std::size_t langder[] = {1,  2,  3,  4,  5,  7,   8,   9,    15,
                                 16, 17, 31, 33, 64, 100, 255, 1000, 4000};
  for (int a : alfabet) {
    for (std::size_t n : langder) {
      for (int varv = 0; varv < 3; ++varv) {
        std::string text(n, '\0');
        const int bas = static_cast<int>(slump() % 256);
        for (char& c : text) {
          c = static_cast<char>((bas + static_cast<int>(slump() % a)) % 256);
        }
        KontrolleraMotOrakel(text, "alfabet " + std::to_string(a) + ", längd " +
                                       std::to_string(n));
      }
    }
  }
}

TEST(Packning, UpprepningarLikaMedOrakel) {
  // Runs of repeated blocks stress the leftmost-occurrence rule.
  std::mt19937 slump(7);
  for (int varv = 0; varv < 40; ++varv) {
    std::string block(1 + slump() % 12, '\0');
    for (char& c : block) c = static_cast<char>('a' + slump() % 3);
    std::string text;
    while (text.size() < 3000) {
      text += block.substr(0, 1 + slump() % block.size());
      if (slump() % 4 == 0) text.push_back(static_cast<char>(slump() % 256));
    }
    KontrolleraMotOrakel(text, "upprepning " + std::to_string(varv));
  }
}

TEST(Packning, LangaEnsfargadeLoparLikaMedOrakel) {
  // A run of one character whose prefixes, one by one, are later followed
  // by other characters: thousands of early states get a second transition
  // and then more, so their blocks outgrow the first table that finds them.
  for (std::size_t lopare : {700, 2500}) {
    std::string text(lopare, 'a');
    for (const char* slut : {"b", "\xE5", "c", "\xF6\xE4"}) {
      text += slut;
      text += std::string(lopare / 2, 'a');
    }
    text += std::string(lopare, 'a') + "b";
    KontrolleraMotOrakel(text, "lopare " + std::to_string(lopare));
  }
}

TEST(Packning, KopiorMedAndringarLikaMedOrakel) {
  // Long copies of earlier text, now and then changed in one character:
  // the packer follows the leftmost occurrence through the text itself and
  // then goes back to the automaton, whose states here get many
  // transitions (blocks and tables, and copies of them).
  std::mt19937 slump(31);
  const int alfabet[] = {2, 4, 26, 64, 256};
  for (int a : alfabet) {
    for (int varv = 0; varv < 2; ++varv) {
      std::string text;
      auto slumptecken = [&] {
        return static_cast<char>('0' + static_cast<int>(slump() % a));
      };
      for (int i = 0; i < 100; ++i) text.push_back(slumptecken());
      while (text.size() < 20000) {
        if (slump() % 3 == 0) {
          for (int i = static_cast<int>(slump() % 20); i >= 0; --i) {
            text.push_back(slumptecken());
          }
          continue;
        }
        const std::size_t langd = 1 + slump() % 400;
        const std::size_t fran = slump() % text.size();
        std::string kopia = text.substr(fran, langd);
        if (slump() % 2 == 0) kopia[slump() % kopia.size()] = slumptecken();
        text += kopia;
      }
      KontrolleraMotOrakel(text, "kopior, alfabet " + std::to_string(a) +
                                     ", varv " + std::to_string(varv));
    }
  }
}

TEST(Packning, SlumpbytesMedKortaUpprepningarLikaMedOrakel) {
  // Random bytes, where runs stay short, with a few repeats planted of
  // lengths around the longest run the quick finder knows (8): a run of 9
  // or more hands the rest of the text to the automaton, wherever it
  // starts. "Intill" repeats the block right after itself, so the earlier
  // occurrence ends exactly where the run starts; "slut" puts a repeat at
  // the very end of the text.
  struct Fall {
    std::size_t langd;
    std::size_t var;  // where the repeat goes, in per mille of the text
    bool intill;
  } fall[] = {
      {6, 500, false},  {7, 900, false},   {8, 300, false}, {8, 990, true},
      {9, 100, false},  {9, 999, false},   {9, 700, true},  {10, 10, true},
      {16, 600, false}, {40, 1000, false},
  };
  std::mt19937 slump(97);
  for (const Fall& f : fall) {
    std::string text(20000, '\0');
    for (char& c : text) c = static_cast<char>(slump() & 0xFF);
    const std::size_t till =
        std::min(text.size() - f.langd, text.size() * f.var / 1000);
    const std::size_t fran = f.intill ? till - f.langd : slump() % till / 2;
    text.replace(till, f.langd, text.substr(fran, f.langd));
    KontrolleraMotOrakel(text, "längd " + std::to_string(f.langd) + " vid " +
                                   std::to_string(till));
  }
}

TEST(Packning, KortaSokarensTabellerGerSammaSvar) {
  // Long texts keep three-character keys in a direct table, short ones in
  // the hash table; every answer must be the same. Alphabets of 3, 16 and
  // 256 codes give keys of every length up to the longest and beyond.
  std::mt19937 slump(41);
  for (unsigned alfabet : {3u, 16u, 256u}) {
    std::string text(60000, '\0');
    for (char& c : text) c = static_cast<char>(slump() % alfabet);
    text.replace(50000, 12, text.substr(1000, 12));
    KortSokare hash(text, false);
    KortSokare direkt(text, true);
    for (std::size_t i = 0; i < text.size(); ++i) {
      const KortSokare::Svar a = hash.Steg(i);
      const KortSokare::Svar b = direkt.Steg(i);
      ASSERT_EQ(a.langd, b.langd) << alfabet << " " << i;
      ASSERT_EQ(a.osaker, b.osaker) << alfabet << " " << i;
      if (a.langd > 0) {
        ASSERT_EQ(a.start, b.start) << alfabet << " " << i;
      }
    }
  }
}

TEST(Packning, AllaKoderLikaMedOrakel) {
  std::string alla;
  for (int i = 0; i < 256; ++i) alla.push_back(static_cast<char>(i));
  std::string baklanges(alla.rbegin(), alla.rend());
  KontrolleraMotOrakel(alla, "0..255");
  KontrolleraMotOrakel(alla + alla + baklanges + alla, "0..255 flera");
  KontrolleraMotOrakel(std::string(300, '\xFF'), "bara 255");
  KontrolleraMotOrakel(std::string(300, '\0'), "bara 0");
}

TEST(Packning, RiktigaTexterLikaMedOrakel) {
  // The engine's own sources serve as real text.
  const std::filesystem::path mapp =
      std::filesystem::path(PYSSLO_TEST_DATA).parent_path();
  std::vector<std::filesystem::path> filer;
  for (const auto& f : std::filesystem::recursive_directory_iterator(mapp)) {
    const auto ext = f.path().extension();
    if (ext == ".cc" || ext == ".h") filer.push_back(f.path());
  }
  std::sort(filer.begin(), filer.end());
  ASSERT_GE(filer.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    std::ifstream in(filer[i], std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    KontrolleraMotOrakel(ss.str().substr(0, 12000), filer[i].string());
  }
}

TEST(Uppackning, StromUtanFyllnad) {
  // Eight literals are 72 bits: nine whole bytes, no fill bits.
  const std::string packad = Packa("abcdefgh");
  ASSERT_EQ(packad.size(), 9u);
  EXPECT_EQ(Uppacka(packad), "abcdefgh");
}

TEST(Uppackning, SkadadIndata) {
  const std::string a = "001100001";  // literal a
  const std::string b = "001100010";  // literal b
  struct Fall {
    std::string namn, bitar, text;
  } fall[] = {
      {"tom", "", ""},
      {"bara fyllnad", "00000000", ""},
      // A literal whose last bit is missing reads the 7 bits that remain.
      {"kort literal", "00000001", "\x01"},
      // Copies of length 1 from an empty history yield nothing.
      {"ettor", "11111111", ""},
      // A copy reaching past the end of the history yields what exists.
      {"kopia bortom historien", a + b + "1" + "10" + "011", "abb"},
      // A copy from position 0 yields the positions 1 to L - 1 that exist.
      {"position 0", a + b + "1" + "00" + "011", "abab"},
      {"position bortom historien", a + b + "1" + "11" + "010", "ab"},
      // A copy that damaged input cuts short still counts its whole length
      // L towards the position width: after "ab" + copy(1, 7) + "c" the
      // width is 4 bits, not 3.
      {"A växer med L",
       a + b + "1" + "01" + "00111" + "001100011" + "1" + "0001" + "010",
       "ababcab"},
      // A gamma code without its 1 bit ends the text.
      {"gamma utan etta", a + "1" + "01" + std::string(40, '0'), "a"},
  };
  for (const Fall& f : fall) {
    EXPECT_EQ(Uppacka(FranBitar(f.bitar)), f.text) << f.namn;
  }
}

TEST(Uppackning, SlumpdataTarSlut) {
  std::mt19937 slump(99);
  cSQueZe sqz;
  sqz.SattMaxUppackad(1 << 20);
  for (int varv = 0; varv < 300; ++varv) {
    std::string data(slump() % 200, '\0');
    for (char& c : data) c = static_cast<char>(slump());
    std::int32_t summa = 0;
    std::string ut;
    const int fel = sqz.UNSQueZe(data, &summa, &ut);
    EXPECT_TRUE(fel == 0 || fel == EFBIG);
  }
}

TEST(Uppackning, SkadadeStrommarLikaMedOrakel) {
  // Packed texts with bits flipped, cut short or extended with random
  // bytes, and plain random bytes, against the plain unpacker: the fast
  // reading of whole tokens and the bit-by-bit reading near the end must
  // agree on every input.
  std::mt19937 slump(123);
  std::string kalla;
  for (int i = 0; i < 3000; ++i) {
    kalla.push_back(static_cast<char>('a' + slump() % (i < 1500 ? 4 : 26)));
  }
  const std::string packad = Packa(kalla);
  for (int varv = 0; varv < 200; ++varv) {
    std::string data;
    switch (varv % 4) {
      case 0:
        data = packad;
        for (int k = 0; k < 3; ++k)
          data[slump() % data.size()] ^= 1 << (slump() % 8);
        break;
      case 1:
        data = packad.substr(0, slump() % packad.size());
        break;
      case 2:
        data = packad.substr(0, slump() % packad.size());
        for (int k = slump() % 40; k > 0; --k)
          data.push_back(static_cast<char>(slump()));
        break;
      default:
        data.resize(slump() % 300);
        for (char& c : data) c = static_cast<char>(slump());
    }
    cSQueZe sqz;
    sqz.SattMaxUppackad(std::size_t{1} << 24);
    std::int32_t summa = 0;
    std::string ut;
    if (sqz.UNSQueZe(data, &summa, &ut) == EFBIG) continue;
    ASSERT_EQ(ut, orakel::Uppacka(data, std::size_t{1} << 24))
        << "varv " << varv;
  }
}

TEST(Uppackning, GransForUtdata) {
  // Each copy doubles the history: a short input describes a huge text.
  std::string bitar = "001100001001100001";  // literals a, a
  int p = 2;
  std::uint64_t h = 2, c = 4;
  for (int i = 0; i < 30; ++i) {
    bitar += orakel::KopieKod(p, 1, h);
    h *= 2;
    if (h + 1 >= c) {
      ++p;
      c *= 2;
    }
  }
  cSQueZe sqz;
  sqz.SattMaxUppackad(4096);
  std::int32_t summa = 5;
  std::string ut = "orord";
  EXPECT_EQ(sqz.UNSQueZe(FranBitar(bitar), &summa, &ut), EFBIG);
  EXPECT_EQ(ut, "orord");
  EXPECT_EQ(summa, 5);
}

TEST(Uppackning, GransenGallerExakt) {
  // A text of exactly the limit unpacks; one character more is refused.
  const std::string text = "abcabcabcabcxyz" + std::string(100, 'q');
  for (std::size_t max : {text.size(), text.size() - 1}) {
    cSQueZe sqz;
    sqz.SattMaxUppackad(max);
    std::int32_t summa = 0;
    std::string ut;
    EXPECT_EQ(sqz.UNSQueZe(Packa(text), &summa, &ut),
              max == text.size() ? 0 : EFBIG);
  }
}

TEST(Andning, LangtArbeteLaterFonstretAndas) {
  cSQueZe sqz;
  int anrop = 0;
  sqz.SattAndning([&anrop] { ++anrop; }, std::chrono::nanoseconds(0));
  std::string text(300 * 1024, '\0');
  std::mt19937 slump(3);
  for (char& c : text) c = static_cast<char>('a' + slump() % 4);
  std::int32_t summa = 0;
  std::string packad, uppackad, krypterad;
  ASSERT_EQ(sqz.SQueZe(text, &summa, &packad), 0);
  const int efter_packning = anrop;
  EXPECT_GE(efter_packning, 4);
  ASSERT_EQ(sqz.UNSQueZe(packad, &summa, &uppackad), 0);
  const int efter_uppackning = anrop;
  EXPECT_GE(efter_uppackning - efter_packning, 4);
  ASSERT_EQ(sqz.sqzEncrypt(text, "a", "b", "c", &krypterad), 0);
  EXPECT_GE(anrop - efter_uppackning, 4);
  EXPECT_EQ(uppackad, text);
}

}  // namespace
}  // namespace pyssloarkiv
