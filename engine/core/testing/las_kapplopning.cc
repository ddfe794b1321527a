// Lock race: two processes open the same database at the same moment, round
// after round; exactly one of them must get the right to write each time.
//
//   las_kapplopning [rounds]     (default 500)
//
// Prints the rounds, the rounds with two writers and with none, and exits
// with 0 only when every round had exactly one writer.

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "arkiv_motor.h"
#include "fil_io.h"
#include "pyssloarkiv/scripted.h"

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

}  // namespace

int main(int argc, char** argv) {
  const int varv = argc > 1 ? std::atoi(argv[1]) : 500;
  std::string mall = (fs::temp_directory_path() / "kapplopningXXXXXX").string();
  if (!mkdtemp(mall.data())) return 2;
  const std::string databas = mall + "/K.pyk";
  {
    ScriptedPlatform p;
    ArkivMotor m(&p, Installningar());
    std::string fil = databas;
    if (!m.Skapa(fil, 0, "", pykFilInget, 1, false)) return 2;
  }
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
  fs::remove_all(mall);
  std::printf(
      "lock race: %d rounds, %d with two writers, %d with none, %d "
      "failed opens\n",
      varv, dubbla, inga, fel);
  return dubbla == 0 && inga == 0 && fel == 0 ? 0 : 1;
}
