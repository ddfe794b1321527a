// Two writers racing for one database, round after round.
//
//   las_kapplopning lock   [rounds]                      (default 500)
//     Two processes open the database at the same moment; exactly one of
//     them must get the right to write each time.
//   las_kapplopning update [rounds] [megabytes] [ms] [writers] [flags]
//                                                   (500, 0, 500, 2, "")
//     Two (or three) processes each open the database, change a record of
//     their own and save, each starting 0 to `ms` milliseconds after the
//     one before. Every change whose save reported success must be in the
//     final file, and no two may hold the right to write at the same time.
//     Flags: "j" answers every question Yes, and every other round starts
//     with a lock left by a program that ended (so the writers race to take
//     it over); "k" keeps the database enciphered.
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
#include "fil/skrivlas.h"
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
                              int svar, bool ja, bool krypterad) {
  ScriptedPlatform p;
  p.user = namn;
  p.computer = namn;
  p.now = std::chrono::system_clock::now();
  p.answers.assign(8, ja ? kAnswerYes : kAnswerNo);
  char c = '0';
  {
    ArkivMotor m(&p, Installningar());
    std::string fil = databas;
    if (m.Oppna(fil, 0, "", krypterad ? pykFilDekryptera : pykFilInget, 1,
                true)) {
      const bool skriver = !m.Skrivskyddad();
      if (skriver && ++delat->skrivare > 1) ++delat->dubbla;
      if (m.EditeraPost("T", "F", post, varde, false) &&
          m.Spara("", 0, krypterad ? pykFilKryptera : pykFilInget, 1, true)) {
        c = '1';
      }
      if (skriver) --delat->skrivare;
    }
  }
  if (::write(svar, &c, 1) != 1) _exit(2);
  _exit(0);
}

int Uppdatera(int varv, const std::string& databas, double megabytes,
              int max_ms, int antal, const std::string& flaggor) {
  const bool ja = flaggor.find('j') != std::string::npos;
  const bool krypterad = flaggor.find('k') != std::string::npos;
  const std::string lasfil = LasfilNamn(databas);
  {
    ScriptedPlatform p;
    ArkivMotor m(&p, Installningar());
    m.Data().Tabeller = prov::Tabeller(megabytes);
    m.Data().AntalTabeller = 2;
    m.Data().Filnamn = databas;
    const auto fore = std::chrono::steady_clock::now();
    if (!m.Spara("", 0, krypterad ? pykFilKryptera : pykFilInget, 1, false)) {
      return 2;
    }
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
  int forlorade = 0, sparade = 0, alla = 0, fel = 0, overtagna = 0;
  for (int i = 0; i < varv; ++i) {
    std::string varde[3];
    for (int j = 0; j < antal; ++j) {
      varde[j] =
          std::string(1, static_cast<char>('a' + j)).append(std::to_string(i));
    }
    if (ja && i % 2 == 0) {
      // A lock left by a program of this computer that has ended: no
      // kernel lock on it, so the writers are asked and answer Yes.
      Lasning kvar;
      kvar.Anvandare = "cecilia";
      kvar.Dator = "cecilia";
      kvar.Tid = 37390.5;
      std::FILE* f = std::fopen(lasfil.c_str(), "wb");
      const std::string b = KodaLasning(kvar);
      if (f == nullptr || std::fwrite(b.data(), 1, b.size(), f) != b.size()) {
        return 2;
      }
      std::fclose(f);
      ++overtagna;
    }
    int svar[2];
    if (pipe(svar)) return 2;
    pid_t barn[3];
    const char* namn[3] = {"anna", "bertil", "cecilia"};
    for (int j = 0; j < antal; ++j) {
      if (j > 0) {
        std::this_thread::sleep_for(
            std::chrono::microseconds(forskjutning(slump)));
      }
      barn[j] = fork();
      if (barn[j] == 0) {
        ::close(svar[0]);
        Uppdaterare(databas, namn[j], j, varde[j], delat, svar[1], ja,
                    krypterad);
      }
    }
    ::close(svar[1]);
    for (int j = 0; j < antal; ++j) waitpid(barn[j], nullptr, 0);
    char c[3] = {'0', '0', '0'};
    if (::read(svar[0], c, antal) != antal) ++fel;
    ::close(svar[0]);
    // The replies come in any order; count them.
    int rapporterade = 0;
    for (int j = 0; j < antal; ++j) rapporterade += c[j] == '1';
    if (FilFinns(lasfil)) {
      // Every writer has ended: a lock left now was not released.
      if (!(ja && i % 2 == 0)) {
        std::printf("round %d: the lock file outlived its holders\n", i);
        ++fel;
      }
      ::unlink(lasfil.c_str());
    }
    ScriptedPlatform p;
    ArkivMotor m(&p, Installningar());
    if (!m.LasDatabas(databas, false, "", krypterad ? pykFilDekryptera : 0, 1,
                      true, false)) {
      std::printf("round %d: the file does not open\n", i);
      ++fel;
      continue;
    }
    // Each writer reporting success must have its value in the file.
    int i_filen = 0;
    for (int j = 0; j < antal; ++j) {
      i_filen += m.HamtaVarde("T", "F", j, false) == varde[j];
    }
    if (i_filen < rapporterade) {
      std::printf("round %d: %d saves reported, %d changes in the file\n", i,
                  rapporterade, i_filen);
      forlorade += rapporterade - i_filen;
    }
    sparade += rapporterade;
    alla += rapporterade == antal;
  }
  std::printf(
      "update race (%d writers%s%s): %d rounds at offsets 0 to %d ms, %d "
      "with a lock left to take over, %d saves reported (every writer in %d "
      "rounds), %d lost updates, %d times two writers, %d failures\n",
      antal, ja ? ", answering yes" : "", krypterad ? ", enciphered" : "", varv,
      max_ms, overtagna, sparade, alla, forlorade, delat->dubbla.load(), fel);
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
                         argc > 4 ? std::atoi(argv[4]) : 500,
                         argc > 5 && std::atoi(argv[5]) == 3 ? 3 : 2,
                         argc > 6 ? argv[6] : "");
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
