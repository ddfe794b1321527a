// Engine benchmark: a table of 1,000,000 records x 10 fields built through
// the public interface (in bulk, and again value by value), written, read
// back and searched, against SQLite doing the same work, in one run. Each
// figure is printed beside its goal, with "miss" where it misses. Reading is
// timed in a fresh process and again in memory just given back by a free;
// memory after loading is measured for these values and for files of fixed 6-
// and 12-byte values.
//
//   bench_motor [records]        (default 1000000)

#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "arkiv/motor.h"
#include "bench_mal.h"
#include "bench_verktyg.h"
#include "fil/databas_fil.h"
#include "fil/fil_io.h"
#include "pyssloarkiv/pyssloarkiv.h"
#include "pyssloarkiv_testing/scripted.h"

extern char** environ;

namespace pyssloarkiv {
namespace {

using bench::Kolla;
using bench::Sekunder;
using bench::SqliteInfoga;
using bench::SqliteLasAllt;

constexpr int kFalt = 10;
constexpr char kNal[] = "zfinnz";

// The benchmark's values; the last record's first field holds the needle.
class Varden {
 public:
  explicit Varden(int poster) : poster_(poster) {}
  std::string Nasta(int r, int f) {
    if (r == poster_ - 1 && f == 0) return std::string("ab") + kNal + "cd";
    return std::string(varden_.Nasta());
  }

 private:
  int poster_;
  bench::Varden varden_;
};

// A line of /proc/self/status in kB ("VmHWM:", "VmRSS:").
long StatusKb(const char* nyckel) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(nyckel);
  while (std::getline(status, line)) {
    if (line.rfind(nyckel, 0) == 0) return std::stol(line.substr(n));
  }
  return -1;
}

// What loading a file in a fresh process cost.
struct Laddning {
  long rss_fore_kb = -1;  // resident before the load
  long topp_kb = -1;      // peak resident after it
  double sekunder = 0;
};

// Loads `fil` in a fresh process.
Laddning LaddaIProcess(const std::string& fil) {
  int ror[2];
  if (pipe(ror) != 0) return Laddning();
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, ror[1], STDOUT_FILENO);
  std::string prog = "/proc/self/exe";
  char* argv[] = {prog.data(), const_cast<char*>("--ladda"),
                  const_cast<char*>(fil.c_str()), nullptr};
  pid_t pid;
  const int fel = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  close(ror[1]);
  if (fel != 0) {
    close(ror[0]);
    return Laddning();
  }
  char buf[128] = {};
  const ssize_t n = read(ror[0], buf, sizeof buf - 1);
  close(ror[0]);
  int status;
  waitpid(pid, &status, 0);
  Laddning l;
  if (n > 0)
    std::sscanf(buf, "%ld %ld %lf", &l.rss_fore_kb, &l.topp_kb, &l.sekunder);
  return l;
}

// Reads `fil` into `*db`; returns the seconds taken.
double LasFil(const std::string& fil, Databas* db) {
  const auto start = std::chrono::steady_clock::now();
  const int fd = open(fil.c_str(), O_RDONLY | O_CLOEXEC);
  FilKalla kalla(fd);
  if (LasDatabasPost(kalla, db) != LasUtfall::kOk) std::exit(1);
  close(fd);
  return Sekunder(start);
}

int Ladda(const char* fil) {
  const long fore = StatusKb("VmRSS:");
  Databas db;
  const double s = LasFil(fil, &db);
  std::printf("%ld %ld %.6f\n", fore, StatusKb("VmHWM:"), s);
  return 0;
}

// Writes `fil`: one table of `poster` records x kFalt fields, every value
// `langd` letters. Returns the file's size.
double SkrivFastLangd(const std::string& fil, int poster, std::size_t langd) {
  Databas db;
  db.Signatur = kSignatur;
  db.Filnamn = fil;
  Tabell& t = db.Tabeller.emplace(1)[0];
  db.AntalTabeller = 1;
  t.Namn.push_back('T');  // = "T" draws a false -Wrestrict from GCC 12 -O3
  t.Falten.emplace(kFalt);
  t.AntalFalt = kFalt;
  t.Tom = poster == 0;
  bench::Varden varden;
  for (int f = 0; f < kFalt; ++f) {
    Falt& falt = (*t.Falten)[f];
    falt.Namn = std::string("Falt").append(std::to_string(f));
    falt.Varden.Reservera(poster, poster * langd);
    for (int r = 0; r < poster; ++r) {
      falt.Varden.LaggTill(varden.Nasta().substr(0, langd));
    }
  }
  const int fel = ErsattFilSakert(fil, [&db](ByteSanka& ut) {
    std::string text;
    return SkrivDatabas(db, ut, &text);
  });
  if (fel != 0) std::exit(1);
  struct stat st;
  stat(fil.c_str(), &st);
  return static_cast<double>(st.st_size);
}

// Prints the memory that the fresh process `l` held after loading a file of
// `storlek` bytes.
void RapporteraMinne(const char* vad, const Laddning& l, double storlek) {
  const double okning = (l.topp_kb - l.rss_fore_kb) * 1024.0;
  const double kvot = okning / storlek;
  std::printf(
      "memory after loading, %-14s %7.1f MB = %.3f x file (%.1f MB; process "
      "peak %.3f x)  goal <= %.2f  %s\n",
      vad, okning / 1e6, kvot, storlek / 1e6, l.topp_kb * 1024.0 / storlek,
      bench::kMinneMotFil.grans,
      bench::Utfall(kvot, bench::kMinneMotFil.grans));
}

void Rapport(const char* steg, double projekt, double sqlite,
             const bench::Mal& mal) {
  bench::Jamfor(steg, projekt, "SQLite", sqlite, mal);
}

int Kor(int poster) {
  const std::string mapp = "/tmp/bench_motor." + std::to_string(getpid());
  mkdir(mapp.c_str(), 0700);
  const std::string fil = mapp + "/bench.pyk";
  const std::string sqlfil = mapp + "/bench.sqlite";
  std::printf("%d records x %d fields, values of 5-20 letters\n", poster,
              kFalt);

  // --- This engine ---
  std::vector<std::string> falt;
  for (int f = 0; f < kFalt; ++f) falt.push_back("Falt" + std::to_string(f));
  // Per value, as a caller without the bulk call builds, in an engine of
  // its own.
  double per_varde;
  {
    ScriptedPlatform plattform;
    ArkivMotor motor(&plattform, Installningar());
    PyssloArkiv& a = motor;
    for (const std::string& f : falt) a.NyttFalt("T", f);
    Varden varden(poster);
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < poster; ++r) {
      const int index = a.NyPost("T", falt[0], varden.Nasta(r, 0));
      for (int f = 1; f < kFalt; ++f) {
        a.EditeraPost("T", falt[f], index, varden.Nasta(r, f));
      }
    }
    per_varde = Sekunder(start);
  }
  // In bulk, 1000 records a call; this table is written and searched.
  ScriptedPlatform plattform;
  ArkivMotor motor(&plattform, Installningar());
  PyssloArkiv& a = motor;
  Varden varden(poster);
  auto start = std::chrono::steady_clock::now();
  {
    constexpr int kSats = 1000;
    std::vector<std::string> texter;
    std::vector<std::string_view> v;
    texter.reserve(kSats * kFalt);
    for (int r = 0; r < poster;) {
      texter.clear();
      for (int i = 0; i < kSats && r < poster; ++i, ++r) {
        for (int f = 0; f < kFalt; ++f) texter.push_back(varden.Nasta(r, f));
      }
      v.assign(texter.begin(), texter.end());
      if (a.NyaPoster("T", falt, v) < 0) return 1;
    }
  }
  const double bygg = Sekunder(start);

  start = std::chrono::steady_clock::now();
  Databas& db = motor.Data();
  db.Signatur = kSignatur;
  db.Filnamn = fil;
  const int fel = ErsattFilSakert(fil, [&db](ByteSanka& ut) {
    std::string text;
    return SkrivDatabas(db, ut, &text);
  });
  const double skriv = Sekunder(start);
  if (fel != 0) {
    std::fprintf(stderr, "write failed: %s\n", OsFelText(fel).c_str());
    return 1;
  }
  struct stat st;
  stat(fil.c_str(), &st);

  Databas last;
  const double las = LasFil(fil, &last);
  // Again into memory that a free has just given back.
  last = Databas();
  const double las_igen = LasFil(fil, &last);
  motor.Data() = std::move(last);
  const Laddning ny_process = LaddaIProcess(fil);

  start = std::chrono::steady_clock::now();
  const int hittad = a.LetaPost("T", falt[0], kNal, pykFinnsMed);
  const double sok = Sekunder(start);
  if (hittad != poster - 1) {
    std::fprintf(stderr, "search found %d\n", hittad);
    return 1;
  }

  // --- SQLite ---
  sqlite3* s;
  Kolla(sqlite3_open(sqlfil.c_str(), &s), s);
  Varden varden2(poster);
  const double sql_infoga =
      SqliteInfoga(s, poster, kFalt,
                   [&varden2](int r, int f) { return varden2.Nasta(r, f); });
  // Read back from a fresh connection, as a program opening the file would.
  sqlite3_close(s);
  Kolla(sqlite3_open(sqlfil.c_str(), &s), s);
  std::size_t rader;
  const double sql_las = SqliteLasAllt(s, kFalt, &rader);

  start = std::chrono::steady_clock::now();
  sqlite3_stmt* like;
  const std::string fraga =
      "SELECT rowid FROM T WHERE " + falt[0] + " LIKE '%" + kNal + "%' LIMIT 1";
  Kolla(sqlite3_prepare_v2(s, fraga.c_str(), -1, &like, nullptr), s);
  Kolla(sqlite3_step(like), s);
  sqlite3_finalize(like);
  const double sql_sok = Sekunder(start);
  sqlite3_close(s);

  struct stat q;
  stat(sqlfil.c_str(), &q);
  std::printf("file %.1f MB (SQLite %.1f MB, %zu rows)\n", st.st_size / 1e6,
              q.st_size / 1e6, rader);
  std::printf("build (NyaPoster, 1000 a call) %7.3f s\n", bygg);
  std::printf("write (temp+fsync+rename)    %9.3f s\n", skriv);
  Rapport("build + write vs INSERT", bygg + skriv, sql_infoga,
          bench::kBulkMotInsert);
  Rapport("NyPost+EditeraPost vs INSERT", per_varde, sql_infoga,
          bench::kPerVardeMotInsert);
  Rapport("read file vs SELECT *", las, sql_las, bench::kOppnaMotSelect);
  Rapport("read, fresh process", ny_process.sekunder, sql_las,
          bench::kOppnaMotSelect);
  Rapport("read, memory used before", las_igen, sql_las,
          bench::kOppnaMotSelect);
  Rapport("LetaPost kind 1 vs LIKE", sok, sql_sok, bench::kSokMotLike);
  RapporteraMinne("5-20 letters", ny_process, static_cast<double>(st.st_size));
  for (const std::size_t langd : {6, 12}) {
    const double storlek = SkrivFastLangd(fil, poster, langd);
    const std::string vad = std::to_string(langd) + "-byte values";
    RapporteraMinne(vad.c_str(), LaddaIProcess(fil), storlek);
  }

  unlink(fil.c_str());
  unlink(sqlfil.c_str());
  rmdir(mapp.c_str());
  return 0;
}

}  // namespace
}  // namespace pyssloarkiv

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--ladda") == 0) {
    return pyssloarkiv::Ladda(argv[2]);
  }
  return pyssloarkiv::Kor(argc > 1 ? std::atoi(argv[1]) : 1000000);
}
