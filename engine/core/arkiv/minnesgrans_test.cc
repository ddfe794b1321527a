// Memory limits (as `ulimit -v` sets them): an operation that runs out of
// memory says so and fails, it never aborts and never changes the file.
// Each case runs in a forked child whose address space is limited.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "arkiv/motor.h"
#include "pyssloarkiv_testing/scripted.h"
#include "testing/prov_databas.h"
#include "testing/test_miljo.h"
#include "text/motor_meddelande.h"

namespace pyssloarkiv {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanerare = true;  // their shadow memory needs the space
#else
constexpr bool kSanerare = false;
#endif

// The address space this process has mapped, in bytes.
double Mappat() {
  unsigned long sidor = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%lu", &sidor) != 1) sidor = 0;
    std::fclose(f);
  }
  return static_cast<double>(sidor) * static_cast<double>(::getpagesize());
}

struct Barnet {
  int status = -1;    // the child's exit status; -1 when killed
  long hogst_kb = 0;  // its largest resident size
};

// Takes all the memory this process may still get, in blocks small enough
// to come from the free room of the heap as well (room that earlier tests
// left there and that a limit on the address space does not count), then
// gives `kvar` bytes of it back.
void LamnaBara(std::size_t kvar) {
  constexpr std::size_t kBlock = 64 << 10;
  static std::vector<void*> block;
  block.reserve(1 << 18);
  while (block.size() < block.capacity()) {
    void* p = std::malloc(kBlock);
    if (p == nullptr) break;
    block.push_back(p);
  }
  for (std::size_t i = 0; i < kvar / kBlock && !block.empty(); ++i) {
    std::free(block.back());
    block.pop_back();
  }
}

// Limits this process's address space so that only `kvar` more bytes can
// be taken. False when the limit cannot be set.
bool Begransa(std::size_t kvar) {
  rlimit r;
  r.rlim_cur = r.rlim_max = static_cast<rlim_t>(Mappat() + 64e6);
  if (::setrlimit(RLIMIT_AS, &r) != 0) return false;
  LamnaBara(kvar);
  return true;
}

// Runs `prov` in a child whose address space is limited to `grans` bytes
// (`grans` < 0: the child keeps only -grans bytes free to take; 0: no
// limit). The child exits with what `prov` returns.
Barnet UnderGrans(double grans, const std::function<int()>& prov) {
  std::fflush(nullptr);
  const pid_t barn = ::fork();
  if (barn == 0) {
    if (grans < 0 && !Begransa(static_cast<std::size_t>(-grans))) {
      ::_exit(90);
    }
    rlimit r;
    r.rlim_cur = r.rlim_max = static_cast<rlim_t>(grans);
    if (grans > 0 && ::setrlimit(RLIMIT_AS, &r) != 0) ::_exit(90);
    ::_exit(prov());
  }
  Barnet b;
  int status = 0;
  rusage anvant{};
  if (::wait4(barn, &status, 0, &anvant) != barn) return b;
  b.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  b.hogst_kb = anvant.ru_maxrss;
  return b;
}

class MinnesgransTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kSanerare) GTEST_SKIP() << "address-space limits and sanitizers";
  }
  // The last message the child was shown ("" for none).
  static int Svar(const ScriptedPlatform& p, const std::string& vantat) {
    const std::string text = p.messages.empty() ? "" : p.messages.back().text;
    if (text == vantat) return 0;
    std::fprintf(stderr, "message: '%s'\n", text.c_str());
    return 3;
  }
  TempMapp m_;
};

TEST_F(MinnesgransTest, EditeraPostLangtFramVagrasGenast) {
  // A record index near the largest would take some 4.8 GB of empty
  // values: under a 1.5 GB limit it is refused before anything is taken.
  const Barnet b = UnderGrans(1.5e9, [] {
    ScriptedPlatform p;
    ArkivMotor a(&p, Installningar());
    if (!a.NyTabell("T", true) || !a.NyttFalt("T", "F", true)) return 2;
    if (a.EditeraPost("T", "F", 2147483646, "x", true)) return 1;
    return p.messages.size() == 1 ? 0 : 3;
  });
  EXPECT_EQ(b.status, 0);
  EXPECT_LT(b.hogst_kb, 200 * 1024);
}

TEST_F(MinnesgransTest, OppnaSagerAttMinnetTarSlut) {
  const std::string fil = m_ / "stor.pyk";
  // Made in a child of its own, so that the memory it took is not left free
  // in this process's heap for the limited child to use.
  ASSERT_EQ(UnderGrans(0,
                       [&fil] {
                         ScriptedPlatform p;
                         ArkivMotor a(&p, Installningar());
                         a.Data().Tabeller = prov::Tabeller(40);
                         a.Data().AntalTabeller = 2;
                         a.Data().Filnamn = fil;
                         return a.Spara("", 0, pykFilInget, 1, false) ? 0 : 1;
                       })
                .status,
            0);
  const std::string fore = Innehall(fil);
  const Barnet b = UnderGrans(-16e6, [&fil] {
    ScriptedPlatform p;
    ArkivMotor a(&p, Installningar());
    std::string namn = fil;
    if (a.Oppna(namn, 0, "", pykFilInget, 1, true)) return 1;
    return Svar(p, SlutPaMinneMeddelande(fil));
  });
  EXPECT_EQ(b.status, 0);
  EXPECT_EQ(Innehall(fil), fore);
  EXPECT_EQ(prov::Ovriga(m_.Sokvag(), "stor.pyk"), std::vector<std::string>{});
}

TEST_F(MinnesgransTest, SparaSagerAttMinnetTarSlutOchLamnarFilen) {
  const std::string fil = m_ / "stor.pyk";
  ScriptedPlatform p;
  ArkivMotor a(&p, Installningar());
  a.Data().Tabeller = prov::Tabeller(40);
  a.Data().AntalTabeller = 2;
  a.Data().Filnamn = fil;
  ASSERT_TRUE(a.Spara("", 0, pykFilInget, 1, false));
  const std::string fore = Innehall(fil);
  // A packing save makes the whole file in memory first.
  const Barnet b = UnderGrans(-16e6, [&] {
    p.messages.clear();
    if (a.Spara("", 0, static_cast<pykFilAction>(5), 1, true)) return 1;
    return Svar(p, SlutPaMinneMeddelande(fil));
  });
  EXPECT_EQ(b.status, 0);
  EXPECT_EQ(Innehall(fil), fore);
  EXPECT_EQ(prov::Ovriga(m_.Sokvag(), "stor.pyk"), std::vector<std::string>{});
}

TEST_F(MinnesgransTest, HamtaTabellSagerAttMinnetTarSlut) {
  const std::string fil = m_ / "stor.pyk";
  const Barnet b = UnderGrans(0, [&fil] {
    ScriptedPlatform p;
    ArkivMotor a(&p, Installningar());
    a.Data().Tabeller = prov::Tabeller(20);
    a.Data().AntalTabeller = 2;
    a.Data().Filnamn = fil;
    // Each value becomes a text of its own: far more than 16 MB.
    if (!Begransa(16 << 20)) return 90;
    if (a.HamtaTabell("Matningar", true)) return 1;
    return Svar(p, SlutPaMinneMeddelande(fil));
  });
  EXPECT_EQ(b.status, 0);
}

}  // namespace
}  // namespace pyssloarkiv
