// Crash test: a process saves (or opens) a database over and over while
// this program kills it with SIGKILL at a random moment. After each kill the
// next writer takes the lock the killed one left (recognising that its
// holder is gone) and the file must open with exactly the last content
// saved or the one being saved; no temporary file may be left once that
// writer holds the lock; and, for an enciphered database, no file in the
// folder may hold deciphered bytes at any moment (a watcher thread reads
// the folder all the while).
//
//   krasch_prov [megabytes] [kills] [spara|krypterad|oppna]
//     (default 20, 200, spara)
//   spara:     plain saves
//   krypterad: saves enciphered once
//   oppna:     opens of a database enciphered once
//
// Prints the figures and exits with 0 only when nothing failed.

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "arkiv/motor.h"
#include "fil/skrivlas.h"
#include "prov_databas.h"
#include "pyssloarkiv_testing/scripted.h"

namespace {

namespace fs = std::filesystem;
using namespace pyssloarkiv;

std::string Generation(int g) { return "generation " + std::to_string(g); }

enum class Satt { kSpara, kKrypterad, kOppna };

pykFilAction LasAction(Satt s) {
  return s == Satt::kSpara ? pykFilInget : pykFilDekryptera;
}
pykFilAction SparAction(Satt s) {
  return s == Satt::kSpara ? pykFilInget : pykFilKryptera;
}

// Opens the database with its lock, then saves it again and again with the
// next generation number (or opens it again and again), writing each number
// to `ut` once its save (open) has returned.
[[noreturn]] void Skrivare(const std::string& databas, Satt satt, int ut) {
  ScriptedPlatform p;
  ArkivMotor m(&p, Installningar());
  std::string fil = databas;
  if (!m.Oppna(fil, 0, "", LasAction(satt), 1, false) || m.Skrivskyddad()) {
    _exit(3);
  }
  int g = std::atoi(m.Data().Reserv.c_str() + 11);
  if (::write(ut, &g, sizeof g) != sizeof g) _exit(3);
  for (int varv = 1;; ++varv) {
    if (satt == Satt::kOppna) {
      if (!m.Oppna(fil, 0, "", LasAction(satt), 1, false)) _exit(4);
    } else {
      m.Data().Reserv = Generation(++g);
      if (!m.Spara("", 0, SparAction(satt), 1, false)) _exit(4);
    }
    if (::write(ut, &g, sizeof g) != sizeof g) _exit(3);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 20;
  const int dodningar = argc > 2 ? std::atoi(argv[2]) : 200;
  const std::string satt_namn = argc > 3 ? argv[3] : "spara";
  const Satt satt = satt_namn == "krypterad" ? Satt::kKrypterad
                    : satt_namn == "oppna"   ? Satt::kOppna
                                             : Satt::kSpara;
  std::string mall = (fs::temp_directory_path() / "kraschXXXXXX").string();
  if (!mkdtemp(mall.data())) return 2;
  const std::string databas = mall + "/K.pyk";

  const std::vector<Tabell> tabeller = prov::Tabeller(megabytes);
  auto matt = std::chrono::steady_clock::duration::zero();
  {
    ScriptedPlatform p;
    ArkivMotor m(&p, Installningar());
    m.Data().Tabeller = tabeller;
    m.Data().AntalTabeller = static_cast<std::int32_t>(tabeller.size());
    m.Data().Filnamn = databas;
    m.Data().Reserv = Generation(0);
    auto fore = std::chrono::steady_clock::now();
    if (!m.Spara("", 0, SparAction(satt), 1, false)) return 2;
    matt = std::chrono::steady_clock::now() - fore;
    if (satt == Satt::kOppna) {
      fore = std::chrono::steady_clock::now();
      if (!m.LasDatabas(databas, false, "", LasAction(satt), 1, true, false)) {
        return 2;
      }
      matt = std::chrono::steady_clock::now() - fore;
    }
  }
  const long long mikros =
      std::chrono::duration_cast<std::chrono::microseconds>(matt).count();
  std::printf("%s: database of %ju bytes, one %s takes %lld ms\n",
              satt_namn.c_str(),
              static_cast<std::uintmax_t>(fs::file_size(databas)),
              satt == Satt::kOppna ? "open" : "save", mikros / 1000);

  // Watches the folder for deciphered bytes while the writers run.
  std::atomic<bool> vakta{satt != Satt::kSpara};
  std::atomic<int> klartext{0}, blickar{0};
  std::thread vakt([&] {
    while (vakta) {
      klartext += prov::KlartextIMappen(mall);
      ++blickar;
    }
  });

  std::mt19937 slump(4711);
  int fel = 0, gamla = 0, nya = 0, kvarlamnade = 0, las_kvar = 0, las_kand = 0,
      fore_lasning = 0;
  for (int i = 0; i < dodningar; ++i) {
    int ror[2];
    if (pipe(ror)) return 2;
    const pid_t barn = fork();
    if (barn == 0) {
      ::close(ror[0]);
      Skrivare(databas, satt, ror[1]);
    }
    ::close(ror[1]);
    int senast = -1, g;
    if (::read(ror[0], &senast, sizeof senast) != sizeof senast) {
      std::printf("kill %d: the writer could not open the file\n", i);
      ++fel;
      break;
    }
    // Anywhere within the next two saves (opens).
    std::uniform_int_distribution<long long> vanta(0, 2 * mikros);
    std::this_thread::sleep_for(std::chrono::microseconds(vanta(slump)));
    kill(barn, SIGKILL);
    waitpid(barn, nullptr, 0);
    while (::read(ror[0], &g, sizeof g) == sizeof g) senast = g;
    ::close(ror[0]);

    // The next writer: told whether the lock's holder is gone, it takes
    // the lock over, which clears what the killed writer left.
    fore_lasning += static_cast<int>(prov::Ovriga(mall, "K.pyk").size());
    ScriptedPlatform p;
    p.answers.assign(2, kAnswerYes);
    const bool kvar = fs::exists(mall + "/K.pyl");
    las_kvar += kvar;
    las_kand += kvar && Skrivlas::HallarenBorta(p, databas);
    ArkivMotor m(&p, Installningar());
    std::string fil = databas;
    if (!m.Oppna(fil, 0, "", LasAction(satt), 1, true) || m.Skrivskyddad()) {
      std::printf("kill %d: the file does not open for writing (%s)\n", i,
                  p.LastText().c_str());
      ++fel;
      continue;
    }
    const std::string& reserv = m.Data().Reserv;
    const bool lika = m.Data().Tabeller == tabeller;
    if (lika && reserv == Generation(senast)) {
      ++gamla;
    } else if (lika && reserv == Generation(senast + 1)) {
      ++nya;
    } else {
      std::printf("kill %d: content is neither generation %d nor %d (%s)\n", i,
                  senast, senast + 1, reserv.c_str());
      ++fel;
    }
    for (const std::string& namn : prov::Ovriga(mall, "K.pyk")) {
      std::printf("kill %d: left behind: %s\n", i, namn.c_str());
      ++kvarlamnade;
      fs::remove(mall + "/" + namn);
    }
  }
  vakta = false;
  vakt.join();
  fs::remove_all(mall);
  std::printf(
      "crash test (%s): %d kills, %d failures; the file held the last saved "
      "content %d times and the one being saved %d times; killed writers "
      "left %d temporary files, %d of them were left once the next writer "
      "held the lock; %d locks left by "
      "killed writers, %d of them recognised as held by a program that no "
      "longer runs; %d looks at the folder found deciphered bytes %d times\n",
      satt_namn.c_str(), dodningar, fel, gamla, nya, fore_lasning, kvarlamnade,
      las_kvar, las_kand, blickar.load(), klartext.load());
  return fel == 0 && kvarlamnade == 0 && klartext == 0 && las_kand == las_kvar
             ? 0
             : 1;
}
