#include "packning/chiffer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "packning/chiffer_strom.h"
#include "packning/squeeze.h"

namespace pyssloarkiv {
namespace {

constexpr char kA[] = "Hq7%Lw3+";
constexpr char kB[] = "Hq7%Lw3+Tn#5";
const std::string kNyckel = std::string(kB) + kA;

std::string Bytes(const std::vector<int>& koder) {
  std::string s;
  for (int k : koder) s.push_back(static_cast<char>(k));
  return s;
}

TEST(Chiffer, AlfabetetHar93OlikaTecken) {
  ASSERT_EQ(kAlfabet.size(), 93u);
  for (std::size_t i = 0; i < kAlfabet.size(); ++i) {
    EXPECT_EQ(kAlfabet.find(kAlfabet[i]), i) << kAlfabet[i];
  }
}

TEST(Chiffer, AvrundningTillJamnt) {
  struct Fall {
    std::int64_t a, b, svar;
  } fall[] = {{15, 10, 2},       {25, 10, 2},   {35, 10, 4},   {26, 10, 3},
              {24, 10, 2},       {-15, 10, -2}, {-25, 10, -2}, {-26, 10, -3},
              {50000, 10000, 5}, {0, 7, 0}};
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
  for (int i = 0; i < 3; ++i) sqz.Krypt(c, true, &hel);
  std::string ut;
  StrangSanka strang(&ut);
  KrypteradSanka sanka(c, 3, strang, {});
  for (std::size_t i = 0, n = 1; i < text.size(); i += n, n = n * 3 % 1013) {
    ASSERT_TRUE(sanka.Skriv(text.data() + i, std::min(n, text.size() - i)));
  }
  ASSERT_TRUE(sanka.Tom());
  EXPECT_EQ(ut, hel);
  ChifferStrom tillbaka(c, 3, false);
  for (std::size_t i = 0; i < ut.size(); i += 700) {
    tillbaka.Tillampa(ut.data() + i, std::min<std::size_t>(700, ut.size() - i));
  }
  EXPECT_EQ(ut, text);
}

TEST(Chiffer, TomDataOchUpprepning) {
  cSQueZe sqz;
  std::string ut = "kvar";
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
  EXPECT_EQ(ut, "orord");
}

}  // namespace
}  // namespace pyssloarkiv
