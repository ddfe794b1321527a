// Two writers racing for one database, round after round.
//
//   las_kapplopning lock   [rounds]                      (default 500)
//     Two processes open the database at the same moment; exactly one of
//     them must get the right to write each time.
//   las_kapplopning update [rounds] [megabytes] [ms]     (500, 0, 500)
//     Two processes each open the database, change a record of their own
//     and save, the second starting 0 to `ms` milliseconds after the first
//     (a take-over question is answered No). Every change whose save
//     reported success must be in the final file, and the two must never
//     hold the right to write at the same time.
//
// Prints the figures and exits with 0 only when nothing failed.

#include <stdlib.h>
#include <sys/mman.h>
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
#include "fil/fil_io.h"
#include "prov_databas.h"
#include "pyssloarkiv_testing/scripted.h"

namespace {

namespace fs = std::filesystem;
using namespace pyssloarkiv;

// One user: waits for the start signal, opens the database, reports 'W'
// (may write), 'R' (read-only) or 'F' (failed), waits for the end signal and
// releases the lock.
[[noreturn]] void Anvandare(const std::string& databas, const char* namn,
                            int start, int svar, int slut) {
  ScriptedPlatform p;
  p.user = namn;
  p.now = std::chrono::system_clock::now();
  char c;
  {
    ArkivMotor m(&p, Installningar());
    if (::read(start, &c, 1) != 0) _exit(2);  // the end of the pipe is the go
    std::string fil = databas;
    const bool oppnad = m.Oppna(fil, 0, "", pykFilInget, 1, false);
    c = !oppnad ? 'F' : (m.Skrivskyddad() ? 'R' : 'W');
    if (::write(svar, &c, 1) != 1) _exit(2);
    if (::read(slut, &c, 1) != 0) _exit(2);
  }
  _exit(0);
}

int Las(int varv, const std::string& databas, const std::string& mall) {
  int dubbla = 0, inga = 0, fel = 0;
  for (int i = 0; i < varv; ++i) {
    int start[2], svar[2], slut[2];
    if (pipe(start) || pipe(svar) || pipe(slut)) return 2;
    pid_t barn[2];
    const char* namn[2] = {"anna", "bertil"};
    for (int j = 0; j < 2; ++j) {
      barn[j] = fork();
      if (barn[j] == 0) {
        ::close(start[1]);
        ::close(svar[0]);
        ::close(slut[1]);
        Anvandare(databas, namn[j], start[0], svar[1], slut[0]);
      }
    }
    ::close(start[0]);
    ::close(svar[1]);
    ::close(slut[0]);
    ::close(start[1]);  // both users start now
    int skrivare = 0;
    for (int j = 0; j < 2; ++j) {
      char c = 'F';
      if (::read(svar[0], &c, 1) != 1 || c == 'F') ++fel;
      skrivare += c == 'W';
    }
    ::close(slut[1]);  // both release and end
    for (int j = 0; j < 2; ++j) waitpid(barn[j], nullptr, 0);
    ::close(svar[0]);
    dubbla += skrivare > 1;
    inga += skrivare == 0;
    if (FilFinns(mall + "/K.pyl")) {
      std::printf("round %d: the lock file outlived its holder\n", i);
      ++fel;
      fs::remove(mall + "/K.pyl");
    }
  }
  std::printf(
      "lock race: %d rounds, %d with two writers, %d with none, %d "
      "failed opens\n",
      varv, dubbla, inga, fel);
  return dubbla == 0 && inga == 0 && fel == 0 ? 0 : 1;
}

// Shared by the writers of a round.
struct Delat {
  std::atomic<int> skrivare;  // processes holding the right now
  std::atomic<int> dubbla;    // times a second one got it meanwhile
};

// One writer of the update race: opens, sets record `post` of T.F to
// `varde`, saves, and reports '1' when the save reported success.
[[noreturn]] void Uppdaterare(const std::string& databas, const char* namn,
                              int post, const std::string& varde, Delat* delat,
                              int svar) {
  ScriptedPlatform p;
  p.user = namn;
  p.computer = namn;
  p.now = std::chrono::system_clock::now();
  p.answers.assign(8, kAnswerNo);
  char c = '0';
  {
    ArkivMotor m(&p, Installningar());
    std::string fil = databas;
    if (m.Oppna(fil, 0, "", pykFilInget, 1, true)) {
      const bool skriver = !m.Skrivskyddad();
      if (skriver && ++delat->skrivare > 1) ++delat->dubbla;
      if (m.EditeraPost("T", "F", post, varde, false) &&
          m.Spara("", 0, pykFilInget, 1, true)) {
        c = '1';
      }
      if (skriver) --delat->skrivare;
    }
  }
  if (::write(svar, &c, 1) != 1) _exit(2);
  _exit(0);
}

int Uppdatera(int varv, const std::string& databas, double megabytes,
              int max_ms) {
  {
    ScriptedPlatform p;
    ArkivMotor m(&p, Installningar());
    m.Data().Tabeller = prov::Tabeller(megabytes);
    m.Data().AntalTabeller = 2;
    m.Data().Filnamn = databas;
    const auto fore = std::chrono::steady_clock::now();
    if (!m.Spara("", 0, pykFilInget, 1, false)) return 2;
    std::printf("database of %ju bytes, one save takes %lld ms\n",
                static_cast<std::uintmax_t>(fs::file_size(databas)),
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - fore)
                        .count()));
  }
  auto* delat =
      static_cast<Delat*>(mmap(nullptr, sizeof(Delat), PROT_READ | PROT_WRITE,
                               MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  if (delat == MAP_FAILED) return 2;
  new (delat) Delat{};
  std::mt19937 slump(1234);
  std::uniform_int_distribution<int> forskjutning(0, max_ms * 1000);
  int forlorade = 0, sparade = 0, bada = 0, fel = 0;
  for (int i = 0; i < varv; ++i) {
    const std::string varde[2] = {
        std::string(1, 'a').append(std::to_string(i)),
        std::string(1, 'b').append(std::to_string(i))};
    int svar[2];
    if (pipe(svar)) return 2;
    pid_t barn[2];
    const char* namn[2] = {"anna", "bertil"};
    for (int j = 0; j < 2; ++j) {
      if (j == 1) {
        std::this_thread::sleep_for(
            std::chrono::microseconds(forskjutning(slump)));
      }
      barn[j] = fork();
      if (barn[j] == 0) {
        ::close(svar[0]);
        Uppdaterare(databas, namn[j], j, varde[j], delat, svar[1]);
      }
    }
    ::close(svar[1]);
    bool ok[2] = {false, false};
    for (int j = 0; j < 2; ++j) waitpid(barn[j], nullptr, 0);
    char c[2] = {'0', '0'};
    if (::read(svar[0], c, 2) != 2) ++fel;
    ::close(svar[0]);
    // The replies come in either order; count them.
    const int antal = (c[0] == '1') + (c[1] == '1');
    ScriptedPlatform p;
    ArkivMotor m(&p, Installningar());
    if (!m.LasDatabas(databas, false, "", 0, 1, true, false)) {
      std::printf("round %d: the file does not open\n", i);
      ++fel;
      continue;
    }
    for (int j = 0; j < 2; ++j)
      ok[j] = m.HamtaVarde("T", "F", j, false) == varde[j];
    // Each writer reporting success must have its value in the file.
    const int i_filen = ok[0] + ok[1];
    if (i_filen < antal) {
      std::printf("round %d: %d saves reported, %d changes in the file\n", i,
                  antal, i_filen);
      forlorade += antal - i_filen;
    }
    sparade += antal;
    bada += antal == 2;
  }
  std::printf(
      "update race: %d rounds at offsets 0 to %d ms, %d saves reported "
      "(both writers in %d rounds), %d lost updates, %d times two writers, "
      "%d failures\n",
      varv, max_ms, sparade, bada, forlorade, delat->dubbla.load(), fel);
  return forlorade == 0 && delat->dubbla == 0 && fel == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string satt = argc > 1 ? argv[1] : "lock";
  const int varv = argc > 2 ? std::atoi(argv[2]) : 500;
  std::string mall = (fs::temp_directory_path() / "kapplopningXXXXXX").string();
  if (!mkdtemp(mall.data())) return 2;
  const std::string databas = mall + "/K.pyk";
  int resultat = 2;
  if (satt == "update") {
    resultat = Uppdatera(varv, databas, argc > 3 ? std::atof(argv[3]) : 0,
                         argc > 4 ? std::atoi(argv[4]) : 500);
  } else {
    bool skapad = false;
    {
      // Created and released before the users start.
      ScriptedPlatform p;
      ArkivMotor m(&p, Installningar());
      std::string fil = databas;
      skapad = m.Skapa(fil, 0, "", pykFilInget, 1, false);
    }
    if (skapad) resultat = Las(varv, databas, mall);
  }
  fs::remove_all(mall);
  return resultat;
}
