// Pieces shared by the engine benchmarks: a clock, reproducible values, and
// SQLite writing and reading the same table as the peer a user would pick.

#ifndef PYSSLOARKIV_BENCH_BENCH_VERKTYG_H_
#define PYSSLOARKIV_BENCH_BENCH_VERKTYG_H_

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "bench_tid.h"

namespace pyssloarkiv::bench {

// Values of 5 to 20 letters a-y, the same sequence on every run, cut from a
// pool of random letters so that making them costs next to nothing.
class Varden {
 public:
  Varden() {
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> bokstav('a', 'y');
    pool_.resize(1 << 22);
    for (char& c : pool_) c = static_cast<char>(bokstav(rng));
  }
  std::string_view Nasta() {
    tal_ ^= tal_ << 13;
    tal_ ^= tal_ >> 7;
    tal_ ^= tal_ << 17;
    const std::size_t langd = 5 + tal_ % 16;
    return std::string_view(pool_).substr((tal_ >> 8) % (pool_.size() - 20),
                                          langd);
  }

 private:
  std::string pool_;
  std::uint64_t tal_ = 88172645463325252ull;
};

inline void Kolla(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
}

// Creates table T with fields Falt0.. in `s` and fills it with prepared
// INSERTs in one transaction; `varde(r, f)` gives the value of field f of
// record r. Returns the seconds taken, COMMIT included.
template <typename VardeFn>
double SqliteInfoga(sqlite3* s, int poster, int falt, VardeFn varde) {
  std::string skapa = "CREATE TABLE T (";
  std::string infoga = "INSERT INTO T VALUES (";
  for (int f = 0; f < falt; ++f) {
    skapa += (f ? ", Falt" : "Falt") + std::to_string(f) + " TEXT";
    infoga += f ? ", ?" : "?";
  }
  Kolla(sqlite3_exec(s, (skapa + ")").c_str(), nullptr, nullptr, nullptr), s);
  const auto start = std::chrono::steady_clock::now();
  Kolla(sqlite3_exec(s, "BEGIN", nullptr, nullptr, nullptr), s);
  sqlite3_stmt* ins;
  Kolla(sqlite3_prepare_v2(s, (infoga + ")").c_str(), -1, &ins, nullptr), s);
  for (int r = 0; r < poster; ++r) {
    for (int f = 0; f < falt; ++f) {
      // A value returned by value lives as long as this reference.
      const auto& v = varde(r, f);
      sqlite3_bind_text(ins, f + 1, v.data(), static_cast<int>(v.size()),
                        SQLITE_TRANSIENT);
    }
    Kolla(sqlite3_step(ins), s);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  Kolla(sqlite3_exec(s, "COMMIT", nullptr, nullptr, nullptr), s);
  return Sekunder(start);
}

// Reads every value of table T with SELECT *; returns the seconds taken and
// the number of rows in `*rader`.
inline double SqliteLasAllt(sqlite3* s, int falt, std::size_t* rader) {
  const auto start = std::chrono::steady_clock::now();
  sqlite3_stmt* sel;
  Kolla(sqlite3_prepare_v2(s, "SELECT * FROM T", -1, &sel, nullptr), s);
  *rader = 0;
  while (sqlite3_step(sel) == SQLITE_ROW) {
    for (int f = 0; f < falt; ++f) {
      if (!sqlite3_column_text(sel, f)) std::exit(1);
    }
    ++*rader;
  }
  sqlite3_finalize(sel);
  return Sekunder(start);
}

}  // namespace pyssloarkiv::bench

#endif  // PYSSLOARKIV_BENCH_BENCH_VERKTYG_H_
