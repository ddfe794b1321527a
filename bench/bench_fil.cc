// Save and open benchmark: Spara and Oppna of a table of 1,000,000 records x
// 10 fields, plain and enciphered once, against SQLite writing and reading
// the same table; the safe save (temporary file, fsync, rename) against a
// plain unsynced write of the same bytes; and the enciphered save and open
// against their parts (encipher + plain save, decipher + plain open).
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
#include "bench_verktyg.h"
#include "fil/databas_fil.h"
#include "fil/fil_io.h"
#include "pyssloarkiv_testing/scripted.h"

namespace pyssloarkiv {
namespace {

using bench::Kolla;
using bench::Sekunder;
using bench::SqliteInfoga;
using bench::SqliteLasAllt;
using bench::Varden;

constexpr int kFalt = 10;

void Rad(const char* steg, double projekt, const char* mot, double annan) {
  std::printf("%-34s %8.3f s   %-22s %8.3f s   ratio %.2f\n", steg, projekt,
              mot, annan, projekt / annan);
}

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
  double spara = 1e9, osynkad = 1e9;
  for (int i = 0; i < 3; ++i) {
    start = std::chrono::steady_clock::now();
    if (!motor->Spara("", 0, pykFilInget, 1, true)) return 1;
    spara = std::min(spara, Sekunder(start));
    osynkad =
        std::min(osynkad, OsynkadSkrivning(motor->Data(), mapp + "/rak.pyk"));
    ::unlink((mapp + "/rak.pyk").c_str());
  }
  struct stat st;
  ::stat(fil.c_str(), &st);

  // Enciphered save and open against their parts: the encipherment (or
  // decipherment) of the same bytes in memory plus the plain safe save (or
  // plain open). The best of three of each.
  double spara_krypt = 1e9, kryptera = 1e9;
  for (int i = 0; i < 3; ++i) {
    std::string bytes, fel;
    StrangSanka sanka(&bytes);
    if (!SkrivDatabas(motor->Data(), sanka, &fel)) return 1;
    start = std::chrono::steady_clock::now();
    if (motor->Omforma(pykFilKryptera, 1, "", &bytes) != 0) return 1;
    kryptera = std::min(kryptera, Sekunder(start));
    bytes = std::string();
    start = std::chrono::steady_clock::now();
    if (!motor->Spara("", 0, pykFilKryptera, 1, true)) return 1;
    spara_krypt = std::min(spara_krypt, Sekunder(start));
  }
  motor.reset();  // releases the lock

  double oppna_krypt = 1e9, dekryptera = 1e9;
  for (int i = 0; i < 3; ++i) {
    motor = std::make_unique<ArkivMotor>(&plattform, Installningar());
    std::string bytes;
    if (LasHelaFilen(fil, &bytes) != 0) return 1;
    start = std::chrono::steady_clock::now();
    if (motor->Omforma(pykFilDekryptera, 1, "", &bytes) != 0) return 1;
    dekryptera = std::min(dekryptera, Sekunder(start));
    bytes = std::string();
    start = std::chrono::steady_clock::now();
    if (!motor->Oppna(namn, 0, "", pykFilDekryptera, 1, true)) return 1;
    oppna_krypt = std::min(oppna_krypt, Sekunder(start));
  }
  if (!motor->Spara("", 0, pykFilInget, 1, true)) return 1;
  motor.reset();

  double oppna = 1e9;
  for (int i = 0; i < 3; ++i) {
    motor = std::make_unique<ArkivMotor>(&plattform, Installningar());
    start = std::chrono::steady_clock::now();
    if (!motor->Oppna(namn, 0, "", pykFilInget, 1, true)) return 1;
    oppna = std::min(oppna, Sekunder(start));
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

  std::printf("file %.1f MB\n", st.st_size / 1e6);
  std::printf("%-34s %8.3f s\n", "Skapa (first save, read back)", skapa);
  Rad("Spara (temp+fsync+rename)", spara, "unsynced plain write", osynkad);
  Rad("Spara", spara, "SQLite INSERT+COMMIT", sql_skriv);
  Rad("Spara pykFilKryptera x1", spara_krypt, "SQLite INSERT+COMMIT",
      sql_skriv);
  Rad("Oppna", oppna, "SQLite SELECT *", sql_las);
  Rad("Oppna pykFilDekryptera x1", oppna_krypt, "SQLite SELECT *", sql_las);
  // Targets: each ratio at most 1.2.
  Rad("Spara pykFilKryptera x1", spara_krypt, "encipher + Spara",
      kryptera + spara);
  Rad("Oppna pykFilDekryptera x1", oppna_krypt, "decipher + Oppna",
      dekryptera + oppna);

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
