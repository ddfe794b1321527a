// Crash test: a process saves a database over and over while this program
// kills it with SIGKILL at a random moment; after each kill the file must
// open and hold exactly the last content saved or the one being saved.
//
//   krasch_prov [megabytes] [kills]     (default 20 and 200)
//
// Prints the figures and exits with 0 only when every kill left a file that
// opened with the old or the new content.

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "arkiv_motor.h"
#include "pyssloarkiv/scripted.h"

namespace {

namespace fs = std::filesystem;
using namespace pyssloarkiv;

// A table of ten fields with about `megabytes` of values.
std::vector<Tabell> Tabeller(int megabytes) {
  Tabell t;
  t.Namn = "Matningar";
  t.Falten.emplace();
  const std::size_t poster =
      static_cast<std::size_t>(megabytes) * 1000000 / (10 * 11);
  for (int f = 0; f < 10; ++f) {
    Falt falt;
    falt.Namn = std::string(1, 'F').append(std::to_string(f));
    falt.Varden.Reservera(poster, poster * 12);
    char varde[32];
    for (std::size_t i = 0; i < poster; ++i) {
      std::snprintf(varde, sizeof varde, "v%08zu", i * 10 + f);
      falt.Varden.LaggTill(varde);  // 9 characters, 11 bytes in the file
    }
    t.Falten->push_back(std::move(falt));
  }
  t.AntalFalt = 10;
  t.Tom = false;
  return {t};
}

std::string Generation(int g) { return "generation " + std::to_string(g); }

// Loads the database and saves it again and again with the next generation
// number, writing each number to `ut` once its save has returned.
[[noreturn]] void Sparare(const std::string& databas, int ut) {
  ScriptedPlatform p;
  ArkivMotor m(&p, Installningar());
  if (!m.LasDatabas(databas, false, "", 0, 1, true, false)) _exit(3);
  int g = std::atoi(m.Data().Reserv.c_str() + 11);
  if (::write(ut, &g, sizeof g) != sizeof g) _exit(3);
  for (;;) {
    m.Data().Reserv = Generation(++g);
    if (!m.Spara("", 0, pykFilInget, 1, false)) _exit(4);
    if (::write(ut, &g, sizeof g) != sizeof g) _exit(3);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int megabytes = argc > 1 ? std::atoi(argv[1]) : 20;
  const int dodningar = argc > 2 ? std::atoi(argv[2]) : 200;
  std::string mall = (fs::temp_directory_path() / "kraschXXXXXX").string();
  if (!mkdtemp(mall.data())) return 2;
  const std::string databas = mall + "/K.pyk";

  const std::vector<Tabell> tabeller = Tabeller(megabytes);
  ScriptedPlatform p;
  ArkivMotor m(&p, Installningar());
  m.Data().Tabeller = tabeller;
  m.Data().AntalTabeller = 1;
  m.Data().Filnamn = databas;
  m.Data().Reserv = Generation(0);
  const auto fore = std::chrono::steady_clock::now();
  if (!m.Spara("", 0, pykFilInget, 1, false)) return 2;
  const auto sparning = std::chrono::steady_clock::now() - fore;
  std::printf(
      "database of %ju bytes, one save takes %lld ms\n",
      static_cast<std::uintmax_t>(fs::file_size(databas)),
      static_cast<long long>(
          std::chrono::duration_cast<std::chrono::milliseconds>(sparning)
              .count()));

  std::mt19937 slump(4711);
  int fel = 0, gamla = 0, nya = 0, kvarlamnade = 0;
  for (int i = 0; i < dodningar; ++i) {
    int ror[2];
    if (pipe(ror)) return 2;
    const pid_t barn = fork();
    if (barn == 0) {
      ::close(ror[0]);
      Sparare(databas, ror[1]);
    }
    ::close(ror[1]);
    int senast = -1, g;
    if (::read(ror[0], &senast, sizeof senast) != sizeof senast) {
      std::printf("kill %d: the saver could not open the file\n", i);
      ++fel;
      break;
    }
    // Anywhere within the next two saves.
    std::uniform_int_distribution<long long> vanta(
        0, 2 * std::chrono::duration_cast<std::chrono::microseconds>(sparning)
                   .count());
    std::this_thread::sleep_for(std::chrono::microseconds(vanta(slump)));
    kill(barn, SIGKILL);
    waitpid(barn, nullptr, 0);
    while (::read(ror[0], &g, sizeof g) == sizeof g) senast = g;
    ::close(ror[0]);

    m.Data() = Databas();
    if (!m.LasDatabas(databas, false, "", 0, 1, true, false)) {
      std::printf("kill %d: the file does not open\n", i);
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
    // A killed save leaves its unfinished temporary file behind.
    for (const auto& e : fs::directory_iterator(mall)) {
      if (e.path().filename() != "K.pyk") {
        ++kvarlamnade;
        fs::remove(e.path());
      }
    }
  }
  fs::remove_all(mall);
  std::printf(
      "crash test: %d kills, %d failures; the file held the last saved "
      "content %d times and the one being saved %d times; %d unfinished "
      "temporary files were left by killed saves\n",
      dodningar, fel, gamla, nya, kvarlamnade);
  return fel == 0 ? 0 : 1;
}
