// Import and export of a large CSV file with pyk against the sqlite3 shell
// doing the same (".import" in CSV mode, and a CSV query into a file), a
// CSV dump to standard output, and an SQL dump of the table ("pyk dump
// --format sql" against ".dump"), in one run: times and the peak memory
// (max RSS) of each process. "open only" is pyk counting the records: the
// memory of the loaded database, against which the peaks of the others are
// measured.
//
// Usage: bench_pyk [ROWS [PYK]]   (default 1000000 rows of 10 columns and
// the pyk built beside this program)

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_indata.h"
#include "bench_tid.h"

namespace {

constexpr int kColumns = 10;

using pyssloarkiv::bench::KorProcess;
using pyssloarkiv::bench::LasFil;
using pyssloarkiv::bench::SkrivFil;
using pyssloarkiv::bench::Tid;

// The better of two runs of `run` (the machine may be busy with others).
template <typename Run>
Tid Best(Run run) {
  const Tid a = run();
  const Tid b = run();
  if (a.vagg < 0 || b.vagg < 0) return Tid{};
  // Memory hardly varies between runs: the larger peak is kept.
  return Tid{std::min(a.vagg, b.vagg), std::min(a.cpu, b.cpu),
             std::max(a.mib, b.mib)};
}

void Report(const char* what, const Tid& pyk, const Tid& sqlite) {
  std::printf("%-10s %8.2f %8.2f %6.2f %8.2f %8.2f %6.2f %8.1f %8.1f\n", what,
              pyk.vagg, sqlite.vagg, pyk.vagg / sqlite.vagg, pyk.cpu,
              sqlite.cpu, pyk.cpu / sqlite.cpu, pyk.mib, sqlite.mib);
}

// A CSV file of `rows` records: a header row, CRLF line ends, quotes only
// where RFC 4180 needs them (as both tools write them).
std::string MakeCsv(int rows) {
  static const char* const kCities[] = {"Lund", "Malmö",    "Göteborg",
                                        "Umeå", "Västerås", "Örebro"};
  std::string csv;
  csv.reserve(static_cast<std::size_t>(rows) * 110);
  for (int c = 0; c < kColumns; ++c) {
    csv += (c ? ",c" : "c") + std::to_string(c);
  }
  csv += "\r\n";
  std::uint32_t seed = 12345;
  for (int r = 0; r < rows; ++r) {
    seed = seed * 1103515245u + 12345u;
    csv += std::to_string(r);
    csv += ",Namn " + std::to_string(seed % 100000);
    csv += ",";
    csv += kCities[seed % 6];
    csv += r % 100 == 0 ? ",\"Ek, \"\"Åsa\"\"\"" : ",Ek";
    for (int c = 4; c < kColumns; ++c) {
      csv += ',';
      csv += std::to_string((seed >> c) % 1000000);
    }
    csv += "\r\n";
  }
  return csv;
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
  char pattern[] = "/tmp/bench_pyk_XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string dir = pattern;
  {
    // Not kept: a forked child counts its parent's pages in its peak
    // memory until it runs the program.
    const std::string csv = MakeCsv(rows);
    SkrivFil(dir + "/data.csv", csv);
    std::printf("%d rows x %d columns, %.1f MB of CSV\n", rows, kColumns,
                csv.size() / 1e6);
  }

  const std::string pyk = argc > 2 ? argv[2] : PYK_BINARY;
  // Each import starts from an empty database, as sqlite3 starts from an
  // empty file.
  const Tid pyk_import = Best([&] {
    std::filesystem::remove(dir + "/bench.pyk");
    KorProcess({pyk, "create", "bench.pyk"}, dir);
    return KorProcess({pyk, "import", "bench.pyk", "T", "data.csv"}, dir);
  });
  const Tid pyk_export = Best([&] {
    return KorProcess({pyk, "export", "bench.pyk", "T", "pyk_out.csv"}, dir);
  });
  const Tid sqlite_import = Best([&] {
    std::filesystem::remove(dir + "/bench.db");
    return KorProcess({"sqlite3", "-csv", "bench.db", ".import data.csv T"},
                      dir);
  });
  const Tid sqlite_export = Best([&] {
    return KorProcess(
        {"sqlite3", "-csv", "-header", "bench.db", "SELECT * FROM T;"}, dir,
        dir + "/sqlite_out.csv");
  });
  const Tid pyk_dump = Best([&] {
    return KorProcess({pyk, "dump", "bench.pyk", "T"}, dir,
                      dir + "/pyk_dump.csv");
  });
  const Tid pyk_open = Best([&] {
    return KorProcess({pyk, "count", "bench.pyk", "T"}, dir);
  });
  const Tid pyk_sql = Best([&] {
    return KorProcess({pyk, "dump", "bench.pyk", "T", "--format", "sql"}, dir,
                      dir + "/pyk_out.sql");
  });
  const Tid sqlite_sql = Best([&] {
    return KorProcess({"sqlite3", "bench.db", ".dump"}, dir,
                      dir + "/sqlite_out.sql");
  });

  std::printf(
      "best of two runs (time: seconds; memory: peak MiB); ratio below 1: "
      "pyk is faster\n");
  std::printf("%-10s %8s %8s %6s %8s %8s %6s %8s %8s\n", "", "pyk wall",
              "sqlite3", "ratio", "pyk cpu", "sqlite3", "ratio", "pyk MiB",
              "sqlite3");
  Report("import", pyk_import, sqlite_import);
  Report("export", pyk_export, sqlite_export);
  // sqlite3 writes the same CSV to standard output as to a file.
  Report("csv dump", pyk_dump, sqlite_export);
  Report("sql dump", pyk_sql, sqlite_sql);
  std::printf(
      "pyk open only: %.2f s, %.1f MiB; over it: import %+.1f MiB, "
      "export %+.1f, csv dump %+.1f, sql dump %+.1f\n",
      pyk_open.vagg, pyk_open.mib, pyk_import.mib - pyk_open.mib,
      pyk_export.mib - pyk_open.mib, pyk_dump.mib - pyk_open.mib,
      pyk_sql.mib - pyk_open.mib);
  std::printf("file size: %.1f MB .pyk, %.1f MB sqlite\n",
              std::filesystem::file_size(dir + "/bench.pyk") / 1e6,
              std::filesystem::file_size(dir + "/bench.db") / 1e6);
  std::printf("sql dump size: %.1f MB pyk, %.1f MB sqlite3\n",
              std::filesystem::file_size(dir + "/pyk_out.sql") / 1e6,
              std::filesystem::file_size(dir + "/sqlite_out.sql") / 1e6);
  const std::string csv = LasFil(dir + "/data.csv");
  const bool same = LasFil(dir + "/pyk_out.csv") == csv &&
                    LasFil(dir + "/pyk_dump.csv") == csv;
  std::printf("pyk's exported and dumped CSV equal the input: %s\n",
              same ? "yes" : "NO");
  // The SQL dump loads into sqlite3 with every row.
  KorProcess({"sqlite3", "loaded.db", ".read pyk_out.sql"}, dir);
  KorProcess({"sqlite3", "loaded.db", "SELECT count(*) FROM T;"}, dir,
             dir + "/count.txt");
  const bool loaded = LasFil(dir + "/count.txt") == std::to_string(rows) + "\n";
  std::printf("pyk's SQL dump loads into sqlite3 with every row: %s\n",
              loaded ? "yes" : "NO");
  std::filesystem::remove_all(dir);
  return same && loaded ? 0 : 1;
}
