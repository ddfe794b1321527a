// Building benchmark: a table of 1,000,000 records x 10 fields built through
// the public interface in three ways (NyPost + EditeraPost per value,
// NyaPoster in batches, NyPostMedVarden per record), each against SQLite's
// prepared INSERTs in one transaction, in one run. No file is written by
// the engine; SQLite's time includes its COMMIT. Then a visit of every
// record with BesokPoster against SQLite's SELECT *. Each figure is printed
// beside its goal, with "miss" where it misses.
//
//   bench_bygg [records] [batch]     (defaults 1000000 and 1000)

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "arkiv/motor.h"
#include "bench_mal.h"
#include "bench_tid.h"
#include "bench_verktyg.h"
#include "pyssloarkiv/pyssloarkiv.h"
#include "pyssloarkiv_testing/scripted.h"

namespace pyssloarkiv {
namespace {

using bench::Kolla;
using bench::SqliteInfoga;
using bench::Tid;
using bench::Tidtag;

constexpr int kFalt = 10;

std::vector<std::string> Faltnamn() {
  std::vector<std::string> falt;
  for (int f = 0; f < kFalt; ++f) falt.push_back("Falt" + std::to_string(f));
  return falt;
}

// The value every way must have stored at the last record's last field.
std::string SistaVardet(int poster) {
  bench::Varden varden;
  std::string_view v;
  for (long i = 0; i < static_cast<long>(poster) * kFalt; ++i) {
    v = varden.Nasta();
  }
  return std::string(v);
}

// Builds the table in a fresh engine with `bygg(a, falt, varden)`; returns the
// time taken, or a negative clock time when the table came out wrong. With
// `besok`, also the time a BesokPoster over the whole table takes.
template <typename Bygg>
Tid Mat(int poster, const std::string& sista, Bygg bygg, Tid* besok = nullptr) {
  ScriptedPlatform plattform;
  ArkivMotor motor(&plattform, Installningar());
  PyssloArkiv& a = motor;
  const std::vector<std::string> falt = Faltnamn();
  bench::Varden varden;  // its pool is made before the clock starts
  Tid tid = Tidtag([&] { bygg(a, falt, varden); });
  if (a.AntalPoster("T") != poster ||
      a.HamtaVarde("T", falt.back(), poster - 1) != sista ||
      !plattform.messages.empty()) {
    tid.vagg = -1;
  }
  if (besok) {
    std::size_t bytes = 0;
    *besok = Tidtag([&] {
      a.BesokPoster("T", [&](std::int32_t, const auto& v) {
        for (std::string_view s : v) bytes += s.size() + (s.empty() ? 0 : s[0]);
        return true;
      });
    });
    if (bytes == 0) tid.vagg = -1;
  }
  return tid;
}

// The ratio judged is the wall-clock one; the processor ratio beside it is
// the steadier figure on a shared machine. `mal` null: no goal names it.
void Rapport(const char* satt, Tid projekt, Tid sqlite, const bench::Mal* mal) {
  const double kvot = projekt.vagg / sqlite.vagg;
  std::printf(
      "%-26s %7.3f s  SQLite %7.3f s  ratio %.2f  processor ratio %.2f  ", satt,
      projekt.vagg, sqlite.vagg, kvot, projekt.cpu / sqlite.cpu);
  if (mal) {
    std::printf("goal <= %.2f  %s\n", mal->grans,
                bench::Utfall(kvot, mal->grans));
  } else {
    std::printf("(no goal)\n");
  }
}

int Kor(int poster, int sats) {
  std::printf("%d records x %d fields, values of 5-20 letters\n", poster,
              kFalt);
  const std::string sista = SistaVardet(poster);

  // One whole record per call.
  const auto per_post = [poster](PyssloArkiv& a, const auto& falt,
                                 bench::Varden& varden) {
    std::vector<std::string_view> v(kFalt);
    for (int r = 0; r < poster; ++r) {
      for (int f = 0; f < kFalt; ++f) v[f] = varden.Nasta();
      a.NyPostMedVarden("T", falt, v);
    }
  };
  // The kernel is slower to hand out memory the first time after a pause
  // (it has to gather and clear large pages): one untimed build first, so
  // that the timed ways meet the same state.
  Mat(poster, sista, per_post);

  // Per value, as a caller without the bulk operations builds; fields made
  // first, texts passed from one reused buffer.
  const Tid enkel =
      Mat(poster, sista,
          [poster](PyssloArkiv& a, const auto& falt, bench::Varden& varden) {
            for (const auto& f : falt) a.NyttFalt("T", f);
            std::string text;
            for (int r = 0; r < poster; ++r) {
              text.assign(varden.Nasta());
              const int index = a.NyPost("T", falt[0], text);
              for (int f = 1; f < kFalt; ++f) {
                text.assign(varden.Nasta());
                a.EditeraPost("T", falt[f], index, text);
              }
            }
          });

  Tid besok;
  const Tid bulk = Mat(
      poster, sista,
      [poster, sats](PyssloArkiv& a, const auto& falt, bench::Varden& varden) {
        std::vector<std::string_view> v;
        v.reserve(static_cast<std::size_t>(sats) * kFalt);
        for (int r = 0; r < poster;) {
          v.clear();
          for (int i = 0; i < sats && r < poster; ++i, ++r) {
            for (int f = 0; f < kFalt; ++f) v.push_back(varden.Nasta());
          }
          a.NyaPoster("T", falt, v);
        }
      },
      &besok);

  const Tid post = Mat(poster, sista, per_post);
  if (enkel.vagg < 0 || bulk.vagg < 0 || post.vagg < 0) {
    std::fprintf(stderr, "a built table came out wrong\n");
    return 1;
  }

  const std::string sqlfil =
      "/tmp/bench_bygg." + std::to_string(getpid()) + ".sqlite";
  sqlite3* s;
  Kolla(sqlite3_open(sqlfil.c_str(), &s), s);
  // The values reach SQLite the way they reach the engine's per-value
  // calls: copied into one reused text first.
  bench::Varden varden;
  std::string text;
  const Tid sql = Tidtag([&] {
    SqliteInfoga(s, poster, kFalt,
                 [&varden, &text](int, int) -> const std::string& {
                   text.assign(varden.Nasta());
                   return text;
                 });
  });
  sqlite3_close(s);
  // Read back from a fresh connection, as a program opening the file would.
  Kolla(sqlite3_open(sqlfil.c_str(), &s), s);
  std::size_t rader;
  const Tid sql_las = Tidtag([&] { bench::SqliteLasAllt(s, kFalt, &rader); });
  sqlite3_close(s);
  unlink(sqlfil.c_str());

  Rapport("NyPost+EditeraPost", enkel, sql, &bench::kPerVardeMotInsert);
  Rapport(("NyaPoster, " + std::to_string(sats) + " per call").c_str(), bulk,
          sql, &bench::kBulkMotInsert);
  // A whole record a call is held to the bulk goal.
  Rapport("NyPostMedVarden", post, sql, &bench::kBulkMotInsert);
  Rapport("BesokPoster vs SELECT *", besok, sql_las, nullptr);
  return 0;
}

}  // namespace
}  // namespace pyssloarkiv

int main(int argc, char** argv) {
  const int poster = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const int sats = argc > 2 ? std::atoi(argv[2]) : 1000;
  if (poster < 1 || sats < 1) return 2;
  return pyssloarkiv::Kor(poster, sats);
}
