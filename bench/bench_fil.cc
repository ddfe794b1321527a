// Save and open benchmark: Spara and Oppna of a table of 1,000,000 records x
// 10 fields, plain and enciphered once, against SQLite writing and reading
// the same table; the safe save (temporary file, fsync, rename) against a
// plain unsynced write of the same bytes; the enciphered save and open
// against the plain ones; and the cipher's speed in memory. Each figure is
// printed beside its goal, with "miss" where it misses.
//
//   bench_fil [records]        (default 1000000)

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "arkiv/motor.h"
#include "bench_mal.h"
#include "bench_tid.h"
#include "bench_verktyg.h"
#include "fil/databas_fil.h"
#include "fil/fil_io.h"
#include "pyssloarkiv_testing/scripted.h"

namespace pyssloarkiv {
namespace {

using bench::JamforUtanMal;
using bench::Kolla;
using bench::Sekunder;
using bench::SqliteInfoga;
using bench::SqliteLasAllt;
using bench::Varden;

constexpr int kFalt = 10;

// The best of several runs of a piece of work: wall-clock and processor
// seconds, each the least seen.
struct Bast {
  double vagg = 1e9;
  double cpu = 1e9;
  // Runs `arbete` (returning false when it failed); returns its result.
  template <typename F>
  bool Mat(F&& arbete) {
    bool ok = false;
    const bench::Tid t = bench::Tidtag([&] { ok = arbete(); });
    vagg = std::min(vagg, t.vagg);
    cpu = std::min(cpu, t.cpu);
    return ok;
  }
};

// Writes the record of `db` to the new file `fil` without syncing it.
double OsynkadSkrivning(const Databas& db, const std::string& fil) {
  const auto start = std::chrono::steady_clock::now();
  const int fd = ::open(fil.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  std::string fel;
  FilSanka sanka(fd);
  if (fd < 0 || !SkrivDatabas(db, sanka, &fel) || !sanka.Tom()) std::exit(1);
  ::close(fd);
  return Sekunder(start);
}

int Kor(int poster) {
  const std::string mapp = "/tmp/bench_fil." + std::to_string(getpid());
  ::mkdir(mapp.c_str(), 0700);
  const std::string fil = mapp + "/bench.pyk";
  const std::string sqlfil = mapp + "/bench.sqlite";
  std::printf("%d records x %d fields, values of 5-20 letters\n", poster,
              kFalt);

  ScriptedPlatform plattform;
  auto motor = std::make_unique<ArkivMotor>(&plattform, Installningar());
  {
    Tabell t;
    t.Namn = "T";
    t.Falten.emplace(kFalt);
    for (int f = 0; f < kFalt; ++f) {
      (*t.Falten)[f].Namn = "Falt" + std::to_string(f);
      (*t.Falten)[f].Varden.Reservera(poster, poster * 13);
    }
    Varden varden;
    for (int r = 0; r < poster; ++r) {
      for (Falt& f : *t.Falten) f.Varden.LaggTill(varden.Nasta());
    }
    t.AntalFalt = kFalt;
    t.Tom = poster == 0;
    motor->Data().Tabeller.emplace(1, std::move(t));
    motor->Data().AntalTabeller = 1;
  }

  // Spara and Oppna, plain and enciphered once.
  std::string namn = fil;
  auto start = std::chrono::steady_clock::now();
  if (!motor->Skapa(namn, 0, "", pykFilInget, 1, true)) return 1;
  const double skapa = Sekunder(start);
  // The best of three, alternating, for the safe save against the plain
  // write of the same bytes: both are at the mercy of the page cache.
  Bast spara;
  double osynkad = 1e9;
  for (int i = 0; i < 3; ++i) {
    if (!spara.Mat([&] { return motor->Spara("", 0, pykFilInget, 1, true); }))
      return 1;
    osynkad =
        std::min(osynkad, OsynkadSkrivning(motor->Data(), mapp + "/rak.pyk"));
    ::unlink((mapp + "/rak.pyk").c_str());
  }
  struct stat st;
  ::stat(fil.c_str(), &st);

  // Enciphered save and open, and the encipherment (decipherment) of the
  // same bytes in memory. The best of three of each.
  Bast spara_krypt, kryptera;
  for (int i = 0; i < 3; ++i) {
    std::string bytes, fel;
    StrangSanka sanka(&bytes);
    if (!SkrivDatabas(motor->Data(), sanka, &fel)) return 1;
    if (!kryptera.Mat(
            [&] { return motor->Omforma(pykFilKryptera, 1, "", &bytes) == 0; }))
      return 1;
    bytes = std::string();
    if (!spara_krypt.Mat(
            [&] { return motor->Spara("", 0, pykFilKryptera, 1, true); }))
      return 1;
  }
  motor.reset();  // releases the lock

  Bast oppna_krypt, dekryptera;
  for (int i = 0; i < 3; ++i) {
    motor = std::make_unique<ArkivMotor>(&plattform, Installningar());
    std::string bytes;
    if (LasHelaFilen(fil, &bytes) != 0) return 1;
    if (!dekryptera.Mat([&] {
          return motor->Omforma(pykFilDekryptera, 1, "", &bytes) == 0;
        }))
      return 1;
    bytes = std::string();
    if (!oppna_krypt.Mat([&] {
          return motor->Oppna(namn, 0, "", pykFilDekryptera, 1, true);
        }))
      return 1;
  }
  if (!motor->Spara("", 0, pykFilInget, 1, true)) return 1;
  motor.reset();

  Bast oppna;
  for (int i = 0; i < 3; ++i) {
    motor = std::make_unique<ArkivMotor>(&plattform, Installningar());
    if (!oppna.Mat(
            [&] { return motor->Oppna(namn, 0, "", pykFilInget, 1, true); }))
      return 1;
    if (motor->AntalPoster("T", true) != poster) return 1;
  }
  motor.reset();

  // SQLite writing and reading the same table.
  sqlite3* s;
  Kolla(sqlite3_open(sqlfil.c_str(), &s), s);
  Varden varden;
  const double sql_skriv = SqliteInfoga(
      s, poster, kFalt, [&varden](int, int) { return varden.Nasta(); });
  sqlite3_close(s);
  Kolla(sqlite3_open(sqlfil.c_str(), &s), s);
  std::size_t rader;
  const double sql_las = SqliteLasAllt(s, kFalt, &rader);
  sqlite3_close(s);
  if (rader != static_cast<std::size_t>(poster)) return 1;

  const double mb = static_cast<double>(st.st_size) / 1e6;
  std::printf("file %.1f MB\n", mb);
  std::printf("%-30s %8.3f s\n", "Skapa (first save, read back)", skapa);
  JamforUtanMal("Spara (temp+fsync+rename)", spara.vagg, "unsynced plain write",
                osynkad);
  JamforUtanMal("Spara", spara.vagg, "SQLite INSERT+COMMIT", sql_skriv);
  // Wall-clock ratios are judged; the processor ones are the steadier
  // figures on a shared machine.
  bench::Jamfor("Spara pykFilKryptera x1", spara_krypt.vagg, "Spara",
                spara.vagg, bench::kKrypteradSparaMotSpara);
  bench::Jamfor("  processor time", spara_krypt.cpu, "Spara", spara.cpu,
                bench::kKrypteradSparaMotSpara);
  bench::Jamfor("Oppna", oppna.vagg, "SQLite SELECT *", sql_las,
                bench::kOppnaMotSelect);
  bench::Jamfor("Oppna pykFilDekryptera x1", oppna_krypt.vagg, "Oppna",
                oppna.vagg, bench::kDekrypteradOppnaMotOppna);
  bench::Jamfor("  processor time", oppna_krypt.cpu, "Oppna", oppna.cpu,
                bench::kDekrypteradOppnaMotOppna);
  JamforUtanMal("Oppna pykFilDekryptera x1", oppna_krypt.vagg,
                "SQLite SELECT *", sql_las);
  // The cipher's speed in processor time: the wall clock of a shared
  // machine counts the other programs' turns too.
  bench::Fart("encipher in memory", mb / kryptera.cpu, bench::kChifferFart);
  bench::Fart("decipher in memory", mb / dekryptera.cpu, bench::kChifferFart);

  ::unlink(fil.c_str());
  ::unlink(sqlfil.c_str());
  ::rmdir(mapp.c_str());
  return 0;
}

}  // namespace
}  // namespace pyssloarkiv

int main(int argc, char** argv) {
  return pyssloarkiv::Kor(argc > 1 ? std::atoi(argv[1]) : 1000000);
}
