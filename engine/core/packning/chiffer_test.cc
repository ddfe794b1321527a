/*
 * Checks the cipher against Referens, a plain per-character version of its definition, and against
 * fixed expected bytes. The tests cover the fixed-point helpers, error codes, split calls,
 * multi-pass streams, the byte sink and the wide modulo-255 addition. Random cases draw passwords,
 * texts, piece sizes and pass counts from seeded generators, so every run repeats the same cases.
 * Tests that prepare a cipher pass kA as the master password, kB as the key, and kNyckel plus a
 * suffix as the password.
 */
#include "packning/chiffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "packning/chiffer_strom.h"
#include "packning/squeeze.h"

namespace pyssloarkiv {
namespace {

constexpr char kA[] = "Hq7%Lw3+";
constexpr char kB[] = "Hq7%Lw3+Tn#5";
// kNyckel is kB followed by kA. Tests append a suffix so that the password's last character, and
// with it the digits and g, vary.
const std::string kNyckel = std::string(kB) + kA;

std::string Bytes(const std::vector<int>& koder) {
  std::string s;
  for (int k : koder) s.push_back(static_cast<char>(k));
  return s;
}

// The cipher one character at a time, straight from its definition, with
// the state a whole number (the decimal comma) and 255 passing through:
// `data` enciphered (deciphered) `ggr` times. False when g is 0.
bool Referens(std::string_view master, std::string_view nyckel,
              std::string_view losen, bool kryptera, int ggr,
              std::string* data) {
  // These are the same 95 odd primes as the cipher's table, found by trial division over odd
  // divisors.
  std::vector<int> primtal;
  for (int n = 3; primtal.size() < 95; n += 2) {
    bool p = true;
    for (int d = 3; d * d <= n; d += 2) p = p && n % d != 0;
    if (p) primtal.push_back(n);
  }
  std::vector<int> d;
  std::int64_t s = 0;
  std::size_t n = 0;
  for (char c : losen) {
    const std::size_t i = kAlfabet.find(c);
    // n ends as the alphabet position of the password's last character, which sets where the
    // digits start.
    n = i == std::string_view::npos ? 0 : i + 1;
    d.push_back(static_cast<int>(n % 10));
    s += 48 + static_cast<int>(n % 10);
  }
  // s is the sum of the digit codes plus 254 for each character after the first. A one-character
  // password with digit 1 gives 49.
  s += 254 * static_cast<std::int64_t>(d.size() - 1);
  const std::int64_t r = RotFyraDecimaler(KodSumma(nyckel));
  const std::int64_t w0 = RotFyraDecimaler(static_cast<std::uint64_t>(s));
  const std::int64_t m = RotFyraDecimaler(KodSumma(master));
  const std::int64_t g = DelaJamnt(DelaJamnt(w0 * m, 10000) + r, 10000) % 93;
  if (g == 0) return false;
  const std::int64_t l = primtal[static_cast<std::size_t>(g - 1)];
  for (int varv = 0; varv < ggr; ++varv) {
    std::int64_t w = w0;
    // siffra is 1-based and is raised before use. The first character therefore takes digit n + 1,
    // or digit 1 when n + 1 exceeds the count.
    std::size_t siffra = n;
    for (char& tecken : *data) {
      // Each step rescales the whole-number state to ten-thousandths, so only the first step uses
      // the fraction of w0.
      const std::int64_t q = DelaJamnt(w * l + r, 10000) % 239;
      w = q * 10000;
      if (++siffra > d.size()) siffra = 1;
      const int k = static_cast<int>(q) + d[siffra - 1];
      int c = static_cast<unsigned char>(tecken);
      // The state and the digit have already moved on, so a 255 still takes its keystream step.
      if (c == 255) continue;
      // k is at most 238 + 9 = 247, so one correction by 255 keeps c within 0 to 254.
      c = kryptera ? (c - k < 0 ? c - k + 255 : c - k)
                   : (c + k >= 255 ? c + k - 255 : c + k);
      tecken = static_cast<char>(c);
    }
  }
  return true;
}

// n random bytes, every value from 0 to 255 among them.
std::string SlumpBytes(std::mt19937& slump, std::size_t n) {
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(slump() & 0xFF);
  return s;
}

TEST(Chiffer, AlfabetetHar93OlikaTecken) {
  ASSERT_EQ(kAlfabet.size(), 93u);
  for (std::size_t i = 0; i < kAlfabet.size(); ++i) {
    // Each character is found at its own index, which proves the 93 are distinct, so alphabet
    // positions are unique.
    EXPECT_EQ(kAlfabet.find(kAlfabet[i]), i) << kAlfabet[i];
  }
}

TEST(Chiffer, AvrundningTillJamnt) {
  struct Fall {
    std::int64_t a, b, svar;
  } fall[] = {{15, 10, 2},       {25, 10, 2},   {35, 10, 4},   {26, 10, 3},
              {24, 10, 2},       {-15, 10, -2}, {-25, 10, -2}, {-26, 10, -3},
              {50000, 10000, 5}, {0, 7, 0}};
  // Exact halves go to the even neighbour for both signs: 1.5 and 2.5 give 2, 3.5 gives 4, and
  // -2.5 gives -2.
  for (const Fall& f : fall) {
    EXPECT_EQ(DelaJamnt(f.a, f.b), f.svar) << f.a << "/" << f.b;
  }
}

TEST(Chiffer, KvadratrotMedFyraDecimaler) {
  struct Fall {
    std::uint64_t v;
    std::int64_t rot;
  } fall[] = {{0, 0},
              {1, 10000},
              {2, 14142},
              {3, 17321},
              {566, 237908},
              {848, 291204},
              {99980001, 99990000},
              {170000000000ull, 4123105626}};
  // sqrt(2) is 1.41421356, which gives 14142, and sqrt(3) is 1.7320508, rounded up to 17321.
  // 99980001 is 9999 squared and comes out exact. 170000000000 times 10^8 still fits in 64 bits.
  for (const Fall& f : fall) EXPECT_EQ(RotFyraDecimaler(f.v), f.rot) << f.v;
}

// Reference outputs computed independently, step by step from the
// definition, with the engine's default keys.
TEST(Chiffer, KandaUtdata) {
  struct Fall {
    std::string losen;  // appended to NyckelB + NyckelA
    std::string data;
    int g;
    std::vector<int> krypterad;
  } fall[] = {
      {"", "Hemligt", 88, {31, 232, 173, 227, 93, 155, 151}},
      {"",
       "Pysslo Arkiv",
       88,
       {39, 252, 179, 234, 96, 163, 67, 101, 165, 94, 239, 140}},
      // last character at position 1: the stream starts at digit 2
      {"a",
       "Pysslo Arkiv",
       41,
       {156, 30, 98, 138, 178, 132, 94, 253, 34, 194, 159, 46}},
      // last character at position 93, beyond the count: starts at digit 1
      {"}",
       "Pysslo Arkiv",
       42,
       {71, 86, 251, 54, 241, 54, 215, 109, 232, 164, 61, 248}},
      // a character outside the alphabet has digit 0 and position 0
      {"\xE9",
       "Pysslo Arkiv",
       41,
       {160, 220, 140, 34, 3, 224, 188, 184, 87, 97, 195, 237}},
      {"Kalle",
       "Pysslo Arkiv",
       32,
       {215, 70, 147, 207, 76, 64, 130, 189, 142, 52, 197, 133}},
  };
  cSQueZe sqz;
  for (const Fall& f : fall) {
    Chiffer c;
    // The same password goes to sqzEncrypt, so checking g here checks the preparation that the
    // known bytes depend on.
    ASSERT_EQ(Chiffer::Forbered(kA, kB, kNyckel + f.losen, &c), 0);
    EXPECT_EQ(c.MultiplikatorIndex(), f.g) << f.losen;
    std::string ut;
    ASSERT_EQ(sqz.sqzEncrypt(f.data, kA, kB, kNyckel + f.losen, &ut), 0);
    EXPECT_EQ(ut, Bytes(f.krypterad)) << f.losen;
    std::string tillbaka;
    ASSERT_EQ(sqz.sqzDecrypt(ut, kA, kB, kNyckel + f.losen, &tillbaka), 0);
    EXPECT_EQ(tillbaka, f.data);
  }
}

TEST(Chiffer, AllaKoderKommerTillbakaOch255GarIgenom) {
  std::string alla;
  // Every code appears once, so each of 0 to 254 must avoid 255 and 255 must stay itself.
  for (int i = 0; i < 256; ++i) alla.push_back(static_cast<char>(i));
  cSQueZe sqz;
  std::string krypterad, tillbaka;
  ASSERT_EQ(sqz.sqzEncrypt(alla, kA, kB, kNyckel, &krypterad), 0);
  ASSERT_EQ(krypterad.size(), alla.size());
  for (int i = 0; i < 255; ++i) {
    EXPECT_NE(static_cast<unsigned char>(krypterad[i]), 255) << i;
  }
  EXPECT_EQ(static_cast<unsigned char>(krypterad[255]), 255);
  // Reference output computed independently from the definition.
  EXPECT_EQ(
      krypterad,
      Bytes({214, 132, 66,  122, 247, 57,  41,  43,  59,  251, 144, 33,  235,
             230, 50,  132, 54,  208, 80,  74,  228, 254, 9,   223, 85,  64,
             43,  130, 135, 20,  96,  253, 201, 212, 238, 164, 109, 111, 177,
             219, 19,  71,  150, 131, 97,  220, 141, 3,   231, 198, 92,  203,
             216, 78,  247, 132, 41,  160, 182, 0,   6,   174, 193, 238, 56,
             33,  46,  33,  81,  240, 216, 128, 178, 128, 235, 218, 150, 134,
             12,  126, 185, 153, 193, 120, 32,  100, 17,  185, 25,  69,  104,
             241, 35,  2,   59,  191, 252, 194, 69,  234, 143, 16,  220, 5,
             179, 145, 90,  5,   66,  226, 218, 81,  230, 203, 158, 80,  60,
             200, 88,  16,  97,  185, 114, 238, 196, 216, 215, 201, 250, 104,
             229, 15,  23,  225, 128, 216, 53,  201, 208, 42,  15,  11,  53,
             201, 229, 254, 168, 165, 11,  208, 33,  89,  81,  61,  136, 201,
             206, 128, 87,  36,  254, 181, 201, 229, 97,  196, 64,  93,  128,
             252, 123, 114, 16,  92,  224, 38,  197, 163, 91,  89,  175, 162,
             118, 39,  69,  60,  74,  44,  126, 152, 254, 208, 6,   144, 162,
             240, 8,   118, 21,  221, 252, 218, 37,  103, 58,  129, 233, 124,
             82,  65,  165, 120, 156, 105, 245, 162, 243, 101, 192, 48,  158,
             231, 176, 12,  53,  96,  182, 123, 220, 246, 110, 220, 11,  62,
             125, 139, 22,  122, 195, 118, 45,  106, 238, 35,  22,  27,  42,
             234, 127, 20,  216, 212, 29,  116, 45,  255}));
  ASSERT_EQ(sqz.sqzDecrypt(krypterad, kA, kB, kNyckel, &tillbaka), 0);
  EXPECT_EQ(tillbaka, alla);
}

TEST(Chiffer, BitarGerSammaSomHelaTexten) {
  Chiffer c;
  ASSERT_EQ(Chiffer::Forbered(kA, kB, kNyckel + "x", &c), 0);
  std::string hel(1000, '\0'), delad;
  for (std::size_t i = 0; i < hel.size(); ++i) {
    hel[i] = static_cast<char>(i * 7);
  }
  delad = hel;
  // One position runs over the whole text and one over three pieces. The 1-byte first piece
  // crosses from the text's first character to the stored state.
  Chiffer::Lage l1 = c.Start(), l2 = c.Start();
  c.Tillampa(reinterpret_cast<unsigned char*>(hel.data()), hel.size(), true,
             &l1);
  auto* p = reinterpret_cast<unsigned char*>(delad.data());
  c.Tillampa(p, 1, true, &l2);
  c.Tillampa(p + 1, 400, true, &l2);
  c.Tillampa(p + 401, 599, true, &l2);
  EXPECT_EQ(hel, delad);
}

TEST(Chiffer, StromIBitarGerSammaSomFleraHelaVarv) {
  // A file enciphered three times while it streams by in pieces of any size
  // equals the whole text enciphered three times.
  Chiffer c;
  ASSERT_EQ(Chiffer::Forbered(kA, kB, kNyckel, &c), 0);
  std::string text;
  for (int i = 0; i < 5000; ++i) text.push_back(static_cast<char>(i * 7 + 3));
  std::string hel = text;
  cSQueZe sqz;
  // Three whole-text passes, each restarting the keystream, are compared with the sink's single
  // combined pass.
  for (int i = 0; i < 3; ++i) sqz.Krypt(c, true, &hel);
  std::string ut;
  StrangSanka strang(&ut);
  KrypteradSanka sanka(c, 3, strang, {});
  // Piece sizes follow n = n * 3 % 1013, giving 1, 3, 9, 27, 81, 243, 729, 161 and so on, cut
  // short at the text's end.
  for (std::size_t i = 0, n = 1; i < text.size(); i += n, n = n * 3 % 1013) {
    ASSERT_TRUE(sanka.Skriv(text.data() + i, std::min(n, text.size() - i)));
  }
  ASSERT_TRUE(sanka.Tom());
  EXPECT_EQ(ut, hel);
  // Deciphering ut in place in 700-byte pieces must give the original text back.
  ChifferStrom tillbaka(c, 3, false);
  for (std::size_t i = 0; i < ut.size(); i += 700) {
    tillbaka.Tillampa(ut.data() + i, std::min<std::size_t>(700, ut.size() - i));
  }
  EXPECT_EQ(ut, text);
}

TEST(Chiffer, TomDataOchUpprepning) {
  cSQueZe sqz;
  std::string ut = "kvar";
  // Empty input replaces the earlier contents of the output with an empty string.
  ASSERT_EQ(sqz.sqzEncrypt("", kA, kB, kNyckel, &ut), 0);
  EXPECT_EQ(ut, "");
  std::string a, b;
  ASSERT_EQ(sqz.sqzEncrypt("samma", kA, kB, kNyckel, &a), 0);
  ASSERT_EQ(sqz.sqzEncrypt("samma", kA, kB, kNyckel, &b), 0);
  EXPECT_EQ(a, b);
}

TEST(Chiffer, FelForeForstaTecknet) {
  cSQueZe sqz;
  std::string ut = "orord";
  // This caller password makes the multiplier index 0 with the default keys.
  EXPECT_EQ(sqz.sqzEncrypt("data", kA, kB, kNyckel + "iiiiiiiiiig", &ut),
            ERANGE);
  EXPECT_EQ(sqz.sqzDecrypt("data", kA, kB, kNyckel + "iiiiiiiiiig", &ut),
            ERANGE);
  EXPECT_EQ(sqz.sqzEncrypt("data", kA, kB, "", &ut), EINVAL);
  // None of the three failing calls changed the output string.
  EXPECT_EQ(ut, "orord");
}

// The wide arithmetic against the byte-at-a-time one, for every data code
// and every pair of keystream parts.
TEST(Chiffer, BredAdditionForAllaKoder) {
  // With AVX2, 65311 = 32 * 2040 + 31, which leaves the SSE2 routine one 16-byte step and then 15
  // single bytes.
  const std::size_t n = 256 * 255 + 31;  // a ragged end for the last bytes
  std::vector<std::uint8_t> a(n), b(n);
  std::string x(n, '\0'), ut(n, '\0');
  for (unsigned va = 0; va < 255; ++va) {
    for (std::size_t i = 0; i < n; ++i) {
      // x cycles through every code while b steps through 0 to 254 once per 256 bytes, so together
      // with va every triple of code and keystream parts occurs.
      x[i] = static_cast<char>(i % 256);
      a[i] = static_cast<std::uint8_t>(va);
      b[i] = static_cast<std::uint8_t>(i / 256 % 255);
    }
    LaggTillMod255(reinterpret_cast<const unsigned char*>(x.data()),
                   reinterpret_cast<unsigned char*>(ut.data()), a.data(),
                   b.data(), n);
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned kod = static_cast<unsigned char>(x[i]);
      // The routine's nested modulo equals a single modulo of the whole sum.
      const unsigned vantad = kod == 255 ? 255 : (kod + va + b[i]) % 255;
      ASSERT_EQ(static_cast<unsigned char>(ut[i]), vantad)
          << "x " << kod << " a " << va << " b " << unsigned{b[i]};
    }
  }
}

// Random passwords (some longer than a keystream block), data, pieces and
// pass counts give the bytes of the one-at-a-time definition.
TEST(Chiffer, SammaSomReferensenISlumpadeFall) {
  std::mt19937 slump(20261213);
  int provade = 0;
  // Runs until 60 cases with a valid g have passed. The cap of 1000 draws ends a run in which g is
  // 0 too often.
  for (int fall = 0; provade < 60; ++fall) {
    ASSERT_LT(fall, 1000);
    const std::size_t langd =
        slump() % 5 == 0 ? 9000 + slump() % 3000 : 1 + slump() % 40;
    const std::string losen = kNyckel + SlumpBytes(slump, langd);
    Chiffer c;
    const int fel = Chiffer::Forbered(kA, kB, losen, &c);
    std::string vantad = SlumpBytes(slump, slump() % 70000);
    const std::string text = vantad;
    const bool kryptera = slump() % 2 == 0;
    const int ggr = 1 + static_cast<int>(slump() % 4);
    // When the reference finds g to be 0, preparation must have failed with ERANGE, and the case
    // is skipped.
    if (!Referens(kA, kB, losen, kryptera, ggr, &vantad)) {
      EXPECT_EQ(fel, ERANGE);
      continue;
    }
    ASSERT_EQ(fel, 0);
    ++provade;
    // In pieces of random sizes, some of them empty.
    std::string ut = text;
    ChifferStrom strom(c, ggr, kryptera);
    for (std::size_t i = 0; i < ut.size();) {
      // A third of the pieces are 0 to 19 bytes, some of them empty. The others are up to 19999
      // bytes.
      const std::size_t m = std::min<std::size_t>(
          ut.size() - i, slump() % 3 == 0 ? slump() % 20 : slump() % 20000);
      strom.Tillampa(ut.data() + i, m);
      i += m;
    }
    ASSERT_EQ(ut, vantad) << "fall " << fall << " ggr " << ggr;
    // One pass at a time through the text's own calls.
    if (ggr == 1) {
      std::string en = text;
      Chiffer::Lage lage = c.Start();
      const std::size_t halv = en.size() / 3;
      auto* p = reinterpret_cast<unsigned char*>(en.data());
      c.Tillampa(p, halv, kryptera, &lage);
      c.Tillampa(p + halv, en.size() - halv, kryptera, &lage);
      EXPECT_EQ(en, vantad) << "fall " << fall;
    }
  }
}

// A multiplier index of 51 picks the prime 239, so that o modulo 239 no
// longer depends on the state: every state after the first is the same.
TEST(Chiffer, Primtalet239GerKonstantSteg) {
  const std::string losen = kNyckel + "jjjjj" + std::string(13, 'a');
  Chiffer c;
  ASSERT_EQ(Chiffer::Forbered(kA, kB, losen, &c), 0);
  ASSERT_EQ(c.MultiplikatorIndex(), 51);
  std::mt19937 slump(51);
  for (const bool kryptera : {true, false}) {
    // ggr 255 makes every keystream value 0, so the text comes back unchanged, and ggr 256 acts
    // like ggr 1.
    for (const int ggr : {1, 2, 255, 256}) {
      const std::string text = SlumpBytes(slump, 40000);
      std::string vantad = text, ut = text;
      ASSERT_TRUE(Referens(kA, kB, losen, kryptera, ggr, &vantad));
      ChifferStrom strom(c, ggr, kryptera);
      // The first 7-byte piece moves from the path's tail of at most one state into its one-state
      // cycle.
      strom.Tillampa(ut.data(), 7);
      strom.Tillampa(ut.data() + 7, ut.size() - 7);
      EXPECT_EQ(ut, vantad) << kryptera << " " << ggr;
    }
  }
}

// A file longer than several of the sink's blocks, written in pieces of
// any size, comes out as the definition has it.
TEST(Chiffer, KrypteradSankaOverFleraBlock) {
  std::mt19937 slump(4);
  const std::string text = SlumpBytes(slump, (5 << 20) + 12345);
  const std::string losen = kNyckel + "Ärlig";
  std::string vantad = text;
  ASSERT_TRUE(Referens(kA, kB, losen, true, 2, &vantad));
  Chiffer c;
  ASSERT_EQ(Chiffer::Forbered(kA, kB, losen, &c), 0);
  std::string ut;
  StrangSanka strang(&ut);
  int andningar = 0;
  KrypteradSanka sanka(c, 2, strang, [&andningar] { ++andningar; });
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t m =
        std::min<std::size_t>(text.size() - i, slump() % (3 << 20));
    ASSERT_TRUE(sanka.Skriv(text.data() + i, m));
    i += m;
  }
  ASSERT_TRUE(sanka.Tom());
  EXPECT_EQ(ut, vantad);
  // The callback runs after every block passed on, including the one in the final Tom.
  EXPECT_GE(andningar, 3);
}

TEST(Chiffer, KodernaUnder255BlirAldrig255) {
  std::string text;
  // The text holds only codes 0 to 254, so any 255 in the output would come from the cipher.
  for (int i = 0; i < 100000; ++i) text.push_back(static_cast<char>(i % 255));
  Chiffer c;
  ASSERT_EQ(Chiffer::Forbered(kA, kB, kNyckel + "Kalle", &c), 0);
  for (const bool kryptera : {true, false}) {
    // 254 passes equal one pass in the other direction, since 254 is -1 modulo 255.
    for (const int ggr : {1, 3, 254}) {
      std::string ut = text;
      // A temporary stream applies the whole text in one call, starting from the text's start.
      ChifferStrom(c, ggr, kryptera).Tillampa(ut.data(), ut.size());
      EXPECT_EQ(ut.find('\xFF'), std::string::npos) << kryptera << ggr;
      ChifferStrom(c, ggr, !kryptera).Tillampa(ut.data(), ut.size());
      EXPECT_EQ(ut, text);
    }
  }
}

}  // namespace
}  // namespace pyssloarkiv
