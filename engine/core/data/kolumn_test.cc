#include "data/kolumn.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "data/databas.h"
#include "fil/databas_fil.h"
#include "fil/fil_io.h"

namespace pyssloarkiv {
namespace {

using Modell = std::vector<std::string>;

// Values of 14 bytes take 16 in a chunk, so that 2048 of them fill one:
// records 2047/2048 and 4095/4096 lie on chunk edges.
constexpr std::size_t kKant = 2048;

std::string Varde(std::size_t i, std::size_t langd = 14) {
  std::string v = std::to_string(i) + ":";
  while (v.size() < langd) v += static_cast<char>('a' + (i + v.size()) % 26);
  v.resize(langd);
  return v;
}

void Fyll(std::size_t n, Kolumn* k, Modell* m) {
  for (std::size_t i = 0; i < n; ++i) {
    k->LaggTill(Varde(i));
    m->push_back(Varde(i));
  }
}

// Compares every value, read at random and in order, with the model.
void ForvantaLika(const Kolumn& k, const Modell& m) {
  ASSERT_TRUE(k.Allokerad());
  ASSERT_EQ(k.Antal(), m.size());
  for (std::size_t i = m.size(); i-- > 0;) {
    ASSERT_EQ(k.Hamta(i), m[i]) << "record " << i << " read backwards";
  }
  for (std::size_t i = 0; i < m.size(); ++i) {
    ASSERT_EQ(k.Hamta(i), m[i]) << "record " << i << " read in order";
  }
  std::size_t nasta = 0;
  k.Besok(0, m.size(), [&](std::size_t i, std::string_view v) {
    ASSERT_EQ(i, nasta++);
    ASSERT_EQ(v, m[i]) << "record " << i << " visited";
  });
  EXPECT_EQ(nasta, m.size());
}

struct Andring {
  const char* namn;
  std::size_t post;  // record changed (from the end when negative below)
  bool fran_slutet;
  int langd;  // new length; -1 removes the record
};

class KantTest : public ::testing::TestWithParam<Andring> {};

TEST_P(KantTest, AndringVidBitkantMotsvararModellen) {
  const Andring a = GetParam();
  Kolumn k;
  Modell m;
  Fyll(3 * kKant + 5, &k, &m);
  const std::size_t post = a.fran_slutet ? m.size() - 1 - a.post : a.post;
  if (a.langd < 0) {
    k.TaBort(post);
    m.erase(m.begin() + static_cast<std::ptrdiff_t>(post));
  } else {
    const std::string v(static_cast<std::size_t>(a.langd), 'x');
    k.Satt(post, v);
    m[post] = v;
  }
  ForvantaLika(k, m);
  // The neighbours still change correctly afterwards.
  for (const std::size_t i : {post > 0 ? post - 1 : 0, post}) {
    if (i >= m.size()) continue;
    k.Satt(i, "efter");
    m[i] = "efter";
  }
  k.LaggTill("sist");
  m.push_back("sist");
  ForvantaLika(k, m);
}

INSTANTIATE_TEST_SUITE_P(
    Kanter, KantTest,
    ::testing::Values(
        Andring{"ForstaLangre", 0, false, 40},
        Andring{"ForstaKortare", 0, false, 3},
        Andring{"ForstaTom", 0, false, 0}, Andring{"ForstaBort", 0, false, -1},
        Andring{"SistaIBitLangre", kKant - 1, false, 40},
        Andring{"SistaIBitTom", kKant - 1, false, 0},
        Andring{"SistaIBitBort", kKant - 1, false, -1},
        Andring{"ForstaIBitLangre", kKant, false, 40},
        Andring{"ForstaIBitKortare", kKant, false, 1},
        Andring{"ForstaIBitBort", kKant, false, -1},
        Andring{"IndexstegBort", kKant + 16, false, -1},
        Andring{"MittIBitMaximal", kKant + kKant / 2, false, 65535},
        Andring{"SistaIBitMaximal", 2 * kKant - 1, false, 65535},
        Andring{"SistaLangre", 0, true, 40},
        Andring{"SistaMaximal", 0, true, 65535},
        Andring{"SistaTom", 0, true, 0}, Andring{"SistaBort", 0, true, -1}),
    [](const auto& info) { return std::string(info.param.namn); });

TEST(KolumnTest, SlumpadeAndringarMotsvararModellen) {
  std::mt19937 slump(20261213);
  auto tal = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(slump);
  };
  auto nytt = [&] {
    // Mostly short values, now and then one that fills much of a chunk.
    const std::size_t langd = tal(50) == 0 ? tal(65536) : tal(40);
    std::string v(langd, static_cast<char>('a' + tal(26)));
    if (langd > 0) v[0] = static_cast<char>('A' + tal(26));
    return v;
  };
  Kolumn k;
  Modell m;
  // A second Kolumn read in turn with the first, as a record's fields are.
  Kolumn kopia;
  std::size_t senast = 0;
  for (int steg = 0; steg < 20000; ++steg) {
    const std::size_t val = tal(100);
    if (val < 35 || m.empty()) {
      const std::string v = nytt();
      k.LaggTill(v);
      m.push_back(v);
    } else if (val < 70) {
      // Half the time the element read last, as an edit after a look does.
      const std::size_t i =
          val % 2 && senast < m.size() ? senast : tal(m.size());
      const std::string v = nytt();
      k.Satt(i, v);
      m[i] = v;
    } else if (val < 75) {
      // A value of the Kolumn itself, stored again in it.
      const std::size_t fran = tal(m.size());
      if (val % 2) {
        const std::size_t i = tal(m.size());
        k.Satt(i, k.Hamta(fran));
        m[i] = std::string(m[fran]);
      } else {
        k.LaggTill(k.Hamta(fran));
        m.push_back(std::string(m[fran]));
      }
    } else if (val < 95) {
      const std::size_t i = tal(m.size());
      k.TaBort(i);
      m.erase(m.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (val < 98) {
      const std::size_t n = tal(m.size() + 3000);
      if (tal(2) == 0) k.Reservera(n, n * 10);
      k.AndraStorlek(n);
      m.resize(n);
    } else {
      kopia = k;
    }
    if (!m.empty()) {
      const std::size_t i = tal(m.size());
      senast = i;
      ASSERT_EQ(k.Hamta(i), m[i]) << "step " << steg;
      if (i + 1 < m.size()) {
        ASSERT_EQ(k.Hamta(i + 1), m[i + 1]);
      }
      if (i < kopia.Antal()) (void)kopia.Hamta(i);
    }
  }
  ForvantaLika(k, m);
  Kolumn flyttad = std::move(k);
  ForvantaLika(flyttad, m);
  EXPECT_FALSE(k.Allokerad());  // NOLINT: moved-from is left unallocated
  EXPECT_EQ(k.Antal(), 0u);
}

TEST(KolumnTest, AndraStorlekOverBitkanter) {
  struct Fall {
    std::size_t ny;
  };
  for (const Fall f : {Fall{kKant - 1}, Fall{kKant}, Fall{kKant + 1}, Fall{0},
                       Fall{5000}, Fall{3 * kKant + 100}}) {
    Kolumn k;
    Modell m;
    Fyll(2 * kKant + 7, &k, &m);
    k.AndraStorlek(f.ny);
    m.resize(f.ny);
    ForvantaLika(k, m);
    k.AndraStorlek(f.ny + kKant + 3);
    m.resize(f.ny + kKant + 3);
    k.Satt(f.ny, "ny");
    m[f.ny] = "ny";
    ForvantaLika(k, m);
  }
}

TEST(KolumnTest, BesokGerIntervalletIOrdning) {
  Kolumn k;
  Modell m;
  Fyll(2 * kKant + 50, &k, &m);
  struct Fall {
    std::size_t fran, till, forvantat;
  };
  const std::size_t n = m.size();
  for (const Fall f :
       {Fall{0, n, n}, Fall{5, 5, 0}, Fall{9, 4, 0}, Fall{n - 1, n, 1},
        Fall{kKant - 3, kKant + 3, 6},
        Fall{kKant + 17, n + 100, n - kKant - 17}, Fall{n, n + 5, 0}}) {
    std::vector<std::size_t> sedda;
    k.Besok(f.fran, f.till, [&](std::size_t i, std::string_view v) {
      EXPECT_EQ(v, m[i]);
      sedda.push_back(i);
    });
    ASSERT_EQ(sedda.size(), f.forvantat) << f.fran << ".." << f.till;
    for (std::size_t j = 0; j < sedda.size(); ++j) {
      EXPECT_EQ(sedda[j], f.fran + j);
    }
  }
}

TEST(KolumnTest, OallokeradSkiljerSigFranTom) {
  Kolumn oallokerad, tom, en;
  tom.AndraStorlek(0);
  en.AndraStorlek(1);
  EXPECT_FALSE(oallokerad.Allokerad());
  EXPECT_TRUE(tom.Allokerad());
  EXPECT_EQ(tom.Antal(), 0u);
  EXPECT_FALSE(oallokerad == tom);
  EXPECT_FALSE(tom == en);
  EXPECT_EQ(en.Hamta(0), "");
  en.TaBort(0);
  EXPECT_TRUE(en == tom);
  en.Avallokera();
  EXPECT_TRUE(en == oallokerad);
}

TEST(KolumnTest, PostForPostSomNyPostGorTarLiteMinne) {
  // Room first, then the record: as adding a record to a table does.
  Kolumn k;
  Modell m;
  for (std::size_t n = 1; n <= 3; ++n) {
    k.Reservera(n, 0);
    k.AndraStorlek(n);
    k.Satt(n - 1, Varde(n));
    m.push_back(Varde(n));
  }
  ForvantaLika(k, m);
  EXPECT_LT(k.MinnesAnvandning(), 1024u);
  for (std::size_t n = 4; n <= 3 * kKant; ++n) {
    k.Reservera(n, 0);
    k.AndraStorlek(n);
    k.Satt(n - 1, Varde(n));
    m.push_back(Varde(n));
  }
  ForvantaLika(k, m);
  EXPECT_LT(k.MinnesAnvandning(), 3 * kKant * 16 * 2);
}

// The bytes in use of each chunk of a Kolumn, read through BesokFilbytes.
std::vector<std::size_t> Bitstorlekar(const Kolumn& k) {
  std::vector<std::size_t> ut;
  k.BesokFilbytes([&](std::string_view b) {
    ut.push_back(b.size());
    return true;
  });
  return ut;
}

TEST(KolumnTest, AppendIRumGerSammaBitarSomDenAllmannaVagen) {
  // Value by value as NyPost builds: in place where there is room, else the
  // general way. Lengths vary from 0 to past what a chunk's tail holds, so
  // chunks close both by their count of values and by their size.
  for (const std::size_t storst : {20u, 300u, 5000u}) {
    SCOPED_TRACE(storst);
    Kolumn snabb, allman;
    Modell m;
    std::mt19937 slump(7);
    std::size_t i_rum = 0;
    for (std::size_t n = 0; n < 3 * kKant; ++n) {
      const std::string v = Varde(n, slump() % (storst + 1));
      if (snabb.RumFor(v.size())) {
        snabb.LaggTillIRum(v);
        ++i_rum;
      } else {
        snabb.Reservera(n + 1, 0);
        snabb.AndraStorlek(n + 1);
        snabb.Satt(n, v);
      }
      allman.Reservera(n + 1, 0);
      allman.AndraStorlek(n + 1);
      allman.Satt(n, v);
      m.push_back(v);
      // The value just appended is the one read next.
      ASSERT_EQ(snabb.Hamta(n), v);
    }
    EXPECT_GT(i_rum, 0u);
    ForvantaLika(snabb, m);
    EXPECT_EQ(snabb, allman);
    EXPECT_EQ(Bitstorlekar(snabb), Bitstorlekar(allman));
  }
}

TEST(KolumnTest, SattSistaVardetIBitenSomAndraVarden) {
  // The last value of a chunk is written in place when it fits; a value
  // that outgrows the room, or one taken from the Kolumn itself, goes the
  // general way. Each must read back as the model says.
  Kolumn k;
  Modell m;
  Fyll(kKant + 5, &k, &m);
  const std::size_t sista_i_forsta = kKant - 1;
  for (const std::size_t i : {sista_i_forsta, k.Antal() - 1}) {
    for (const std::size_t langd : {0u, 3u, 14u, 200u, 1u, 40000u, 9u}) {
      SCOPED_TRACE(testing::Message() << i << " " << langd);
      k.Hamta(i);  // the cursor on i: Satt takes no search
      k.Satt(i, Varde(i, langd));
      m[i] = Varde(i, langd);
      ForvantaLika(k, m);
    }
    // A value of this Kolumn itself, read just before.
    const std::string_view egen = k.Hamta(3);
    k.Hamta(i);
    k.Satt(i, egen);
    m[i] = m[3];
    ForvantaLika(k, m);
  }
}

TEST(KolumnTest, KortaVardenFarBitarEfterSinStorlek) {
  // A field added to a large table, or grown by an edit far past its end,
  // holds many empty values: chunks closed by their count of values must
  // not each keep a whole chunk's room.
  constexpr std::size_t kAntal = 200000;
  Kolumn k;
  k.AndraStorlek(kAntal);
  EXPECT_EQ(k.Antal(), kAntal);
  EXPECT_LT(k.MinnesAnvandning(), 4 * kAntal);
}

TEST(KolumnTest, FilbytesISmaBitarGerSammaVarden) {
  Kolumn k;
  Modell m;
  for (std::size_t i = 0; i < 3 * kKant; ++i) {
    m.push_back(Varde(i, i % 97 == 0 ? 3000 : i % 20));
    k.LaggTill(m.back());
  }
  std::string bytes;
  k.BesokFilbytes([&](std::string_view b) {
    bytes.append(b);
    return true;
  });
  std::mt19937 slump(7);
  Kolumn las;
  std::size_t pos = 0, kvar = m.size();
  while (kvar > 0) {
    const std::size_t bit =
        std::uniform_int_distribution<std::size_t>(1, 40000)(slump);
    std::size_t antal;
    const std::size_t tog = las.LaggTillFilbytes(
        std::string_view(bytes).substr(pos, bit), kvar, &antal);
    if (tog == 0) {
      ASSERT_LT(bit, 2 + 3000u);  // only a slice inside one value
      continue;
    }
    pos += tog;
    kvar -= antal;
  }
  EXPECT_EQ(pos, bytes.size());
  ForvantaLika(las, m);
  EXPECT_TRUE(las == k);
  std::size_t antal;
  EXPECT_EQ(Kolumn().LaggTillFilbytes(std::string_view("\x05\x00"
                                                       "abc",
                                                       5),
                                      1, &antal),
            0u);  // the data ends inside a value
}

// The bytes of a column in the file's layout, with the chunks' sizes.
std::string Filbytes(const Kolumn& k, std::vector<std::size_t>* bitar) {
  std::string bytes;
  k.BesokFilbytes([&](std::string_view b) {
    bytes.append(b);
    if (bitar) bitar->push_back(b.size());
    return true;
  });
  return bytes;
}

// Loads `bytes` into `*k` in slices of random sizes up to `storst`, as a
// reader's window gives them; returns the bytes taken.
std::size_t LaddaISkivor(std::string_view bytes, std::size_t antal,
                         std::size_t storst, Kolumn::Kopierare* kopierare,
                         Kolumn* k) {
  std::mt19937 slump(static_cast<unsigned>(storst));
  std::size_t pos = 0;
  while (antal > 0) {
    const std::size_t skiva =
        std::uniform_int_distribution<std::size_t>(1, storst)(slump);
    std::size_t n;
    const std::size_t tog =
        k->LaggTillFilbytes(bytes.substr(pos, skiva), antal, &n, kopierare);
    if (tog == 0 && pos + skiva >= bytes.size()) break;  // the data ends
    pos += tog;
    antal -= n;
  }
  return pos;
}

// Threads of this process.
std::size_t Tradar() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& t :
       std::filesystem::directory_iterator("/proc/self/task")) {
    ++n;
  }
  return n;
}

TEST(KolumnTest, KopierareStartarTradenForstNarDenFarArbete) {
  const std::size_t fore = Tradar();
  const auto kopierare = Kolumn::Kopierare::OmTvaKarnor();
  if (!kopierare) GTEST_SKIP() << "one processor";
  EXPECT_EQ(Tradar(), fore);
  Kolumn k;
  std::size_t antal;
  EXPECT_EQ(k.LaggTillFilbytes(std::string_view("\x02\0ab", 4), 1, &antal,
                               kopierare.get()),
            4u);
  EXPECT_EQ(Tradar(), fore + 1);
  EXPECT_EQ(k.Hamta(0), "ab");
}

TEST(KolumnTest, IngenKopierareNarProcessenHarEnProcessor) {
  cpu_set_t alla, en;
  ASSERT_EQ(sched_getaffinity(0, sizeof alla, &alla), 0);
  if (CPU_COUNT(&alla) < 2) GTEST_SKIP() << "one processor";
  CPU_ZERO(&en);
  for (int c = 0; c < CPU_SETSIZE; ++c) {
    if (CPU_ISSET(c, &alla)) {
      CPU_SET(c, &en);
      break;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof en, &en), 0);
  const bool ingen = Kolumn::Kopierare::OmTvaKarnor() == nullptr;
  ASSERT_EQ(sched_setaffinity(0, sizeof alla, &alla), 0);
  EXPECT_TRUE(ingen);
  EXPECT_NE(Kolumn::Kopierare::OmTvaKarnor(), nullptr);
}

TEST(KolumnTest, KopierareGerSammaBitarSomEnTrad) {
  const auto kopierare = Kolumn::Kopierare::OmTvaKarnor();
  if (!kopierare) GTEST_SKIP() << "one core";
  // Columns of many chunks: values of odd lengths, empty ones, single
  // values larger than a chunk, and runs of short ones.
  std::mt19937 slump(11);
  for (int kolumn = 0; kolumn < 4; ++kolumn) {
    Kolumn k;
    Modell m;
    for (std::size_t i = 0; i < 60000; ++i) {
      const std::size_t r = slump() % 1000;
      const std::size_t langd = r == 0        ? 40000 + slump() % 25536
                                : r < 30      ? 0
                                : kolumn == 1 ? 1
                                              : slump() % 97;
      m.push_back(Varde(i, langd));
      k.LaggTill(m.back());
    }
    const std::string bytes = Filbytes(k, nullptr);
    // In a reader's window, or all at once (more copies than the
    // Kopierare holds at a time).
    const std::size_t storst = kolumn % 2 ? 1 << 20 : bytes.size();
    Kolumn en, tva;
    const std::size_t antal = m.size() - kolumn;  // stops inside the data
    ASSERT_EQ(LaddaISkivor(bytes, antal, storst, nullptr, &en),
              LaddaISkivor(bytes, antal, storst, kopierare.get(), &tva));
    m.resize(antal);
    ForvantaLika(tva, m);
    EXPECT_TRUE(tva == en);
    std::vector<std::size_t> bitar_en, bitar_tva;
    EXPECT_EQ(Filbytes(en, &bitar_en), Filbytes(tva, &bitar_tva));
    EXPECT_EQ(bitar_tva, bitar_en);
    EXPECT_GT(bitar_tva.size(), 100u);
    EXPECT_EQ(tva.MinnesAnvandning(), en.MinnesAnvandning());
    // The data ending inside a value: what came before is kept alike.
    Kolumn kort_en, kort_tva;
    const std::string_view kort =
        std::string_view(bytes).substr(0, bytes.size() - 1);
    EXPECT_EQ(
        LaddaISkivor(kort, m.size() + 1, storst, nullptr, &kort_en),
        LaddaISkivor(kort, m.size() + 1, storst, kopierare.get(), &kort_tva));
    EXPECT_TRUE(kort_tva == kort_en);
  }
}

// A database of more than 3 MB (more than the reader takes at once, and
// loaded on two cores): three fields of 60,000 values of odd lengths, with
// one edited, and a fourth, allocated, with none.
Databas StorDatabas() {
  Databas db;
  db.Signatur = kSignatur;
  Tabell& t = db.Tabeller.emplace(1)[0];
  db.AntalTabeller = 1;
  t.Namn = "T";
  t.Falten.emplace(4);
  t.AntalFalt = 4;
  t.Tom = false;
  std::mt19937 slump(3);
  for (std::size_t f = 0; f < 3; ++f) {
    Kolumn& k = (*t.Falten)[f].Varden;
    for (std::size_t i = 0; i < 60000; ++i) {
      k.LaggTill(Varde(i, slump() % (f == 2 ? 200 : 12)));
    }
    k.Satt(100, std::string(65535, 'z'));
    k.TaBort(7);
  }
  (*t.Falten)[3].Varden.AndraStorlek(0);
  return db;
}

TEST(KolumnTest, SparaOchLasaGerSammaBytes) {
  const Databas db = StorDatabas();
  std::string bytes, fel;
  StrangSanka sanka(&bytes);
  ASSERT_TRUE(SkrivDatabas(db, sanka, &fel));
  ASSERT_GT(bytes.size(), 3u << 20);  // more than the reader takes at once

  // Read from a file, in the reader's slices.
  char namn[] = "/tmp/kolumn_test.XXXXXX";
  const int fd = mkstemp(namn);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()),
            static_cast<ssize_t>(bytes.size()));
  lseek(fd, 0, SEEK_SET);
  Databas last;
  FilKalla kalla(fd);
  EXPECT_EQ(LasDatabasPost(kalla, &last), LasUtfall::kOk);
  close(fd);
  unlink(namn);
  EXPECT_TRUE(last == db);
  std::string igen;
  StrangSanka sanka2(&igen);
  ASSERT_TRUE(SkrivDatabas(last, sanka2, &fel));
  EXPECT_TRUE(igen == bytes);
  EXPECT_FALSE((*last.Tabeller)[0].Falten->at(3).Varden.Antal());
  EXPECT_TRUE((*last.Tabeller)[0].Falten->at(3).Varden.Allokerad());

  // Memory holds about the file's bytes.
  std::size_t minne = 0;
  for (const Falt& f : *(*last.Tabeller)[0].Falten) {
    minne += f.Varden.MinnesAnvandning();
  }
  EXPECT_LT(minne, bytes.size() + bytes.size() / 10);
}

TEST(KolumnTest, StorDatabasAvkortadAvvisas) {
  std::string hel, fel;
  StrangSanka sanka(&hel);
  ASSERT_TRUE(SkrivDatabas(StorDatabas(), sanka, &fel));
  // Cut in the last flag, in the first names, and at random places (most
  // inside values).
  std::mt19937 slump(9);
  std::vector<std::size_t> langder = {hel.size() - 1, hel.size() - 2, 100};
  for (int i = 0; i < 12; ++i) langder.push_back(slump() % hel.size());
  for (const std::size_t n : langder) {
    const std::string del = hel.substr(0, n);
    Databas las;
    MinnesKalla kalla(del);
    EXPECT_EQ(LasDatabasPost(kalla, &las), LasUtfall::kOgiltigt) << n;
  }
}

}  // namespace
}  // namespace pyssloarkiv
