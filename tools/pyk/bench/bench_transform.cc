// `pyk transform` as a whole process against gzip on the same bytes:
// unpacking 10 MB of real text against `gzip -d`, and packing 10 MB of
// random bytes against `gzip -6` (and, for the record, packing the text and
// unpacking the packed random bytes). Each pair runs three times, the two
// commands in turn, both writing to a file through standard output; it
// prints the seconds of each command (wall clock, and the child's processor
// time) and the ratio pyk / gzip of each pair, as min-max.
//
// The text is the plain-text files under /usr/share/common-licenses and
// /usr/share/doc, concatenated in name order (as bench_squeeze takes it).
//
// Usage: bench_transform [megabytes [pyk binary]]   (default 10, the pyk
// built next to it)

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_indata.h"
#include "bench_tid.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 3;

using pyssloarkiv::bench::KorProcess;
using pyssloarkiv::bench::LasFil;
using pyssloarkiv::bench::SkrivFil;
using pyssloarkiv::bench::Tid;

struct Span {
  double min = 1e300;
  double max = -1e300;
  void Add(double v) {
    min = std::min(min, v);
    max = std::max(max, v);
  }
};

// Runs `pyk` and `gzip` in turn kRuns times and prints both and the ratios.
// `expected`, when not empty, is what pyk must write. False when a run
// failed or pyk wrote something else.
bool Pair(const char* title, const std::vector<std::string>& pyk,
          const std::vector<std::string>& gzip, const fs::path& folder,
          const std::string& expected) {
  Span pyk_wall, pyk_cpu, gzip_wall, gzip_cpu, ratio_wall, ratio_cpu;
  const std::string pyk_out = folder / "pyk.out";
  const std::string gzip_out = folder / "gzip.out";
  for (int run = 0; run < kRuns; ++run) {
    const Tid a = KorProcess(pyk, "", pyk_out);
    const Tid b = KorProcess(gzip, "", gzip_out);
    if (a.vagg < 0 || b.vagg < 0) return false;
    if (!expected.empty() && LasFil(pyk_out) != expected) {
      std::fprintf(stderr, "%s: pyk wrote other bytes\n", title);
      return false;
    }
    pyk_wall.Add(a.vagg);
    pyk_cpu.Add(a.cpu);
    gzip_wall.Add(b.vagg);
    gzip_cpu.Add(b.cpu);
    ratio_wall.Add(a.vagg / b.vagg);
    ratio_cpu.Add(b.cpu > 0 ? a.cpu / b.cpu : 0);
  }
  std::printf(
      "%-26s pyk %.3f-%.3f s (cpu %.3f-%.3f)  gzip %.3f-%.3f s (cpu "
      "%.3f-%.3f)  pyk/gzip wall %.2f-%.2f cpu %.2f-%.2f\n",
      title, pyk_wall.min, pyk_wall.max, pyk_cpu.min, pyk_cpu.max,
      gzip_wall.min, gzip_wall.max, gzip_cpu.min, gzip_cpu.max, ratio_wall.min,
      ratio_wall.max, ratio_cpu.min, ratio_cpu.max);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t megabytes =
      argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10;
  const std::string pyk = argc > 2 ? argv[2] : PYK_BINARY;
  char pattern[] = "/tmp/bench_transform-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path folder = pattern;
  const std::size_t size = megabytes * 1000 * 1000;
  const std::string text = pyssloarkiv::bench::RiktigText(size);
  const std::string random = pyssloarkiv::bench::Slumpbytes(size);
  const std::string text_path = folder / "text.txt";
  const std::string random_path = folder / "random.bin";
  SkrivFil(text_path, text);
  SkrivFil(random_path, random);

  // The packed forms both sides unpack.
  const std::string text_pyk = folder / "text.pyz";
  const std::string text_gz = folder / "text.gz";
  const std::string random_pyk = folder / "random.pyz";
  const std::string random_gz = folder / "random.gz";
  bool ok =
      KorProcess({pyk, "transform", "--action", "1", text_path}, "", text_pyk)
              .vagg >= 0 &&
      KorProcess({"gzip", "-6", "-c", text_path}, "", text_gz).vagg >= 0 &&
      KorProcess({pyk, "transform", "--action", "1", random_path}, "",
                 random_pyk)
              .vagg >= 0 &&
      KorProcess({"gzip", "-6", "-c", random_path}, "", random_gz).vagg >= 0;
  if (ok) {
    std::printf("%zu MB; text packs to %.1f%% (gzip -6 %.1f%%)\n", megabytes,
                100.0 * static_cast<double>(fs::file_size(text_pyk)) /
                    static_cast<double>(size),
                100.0 * static_cast<double>(fs::file_size(text_gz)) /
                    static_cast<double>(size));
    ok = Pair("unpack text (-d)", {pyk, "transform", "--action", "2", text_pyk},
              {"gzip", "-d", "-c", text_gz}, folder, text) &&
         Pair("pack random bytes (-6)",
              {pyk, "transform", "--action", "1", random_path},
              {"gzip", "-6", "-c", random_path}, folder, "") &&
         Pair("pack text (-6)", {pyk, "transform", "--action", "1", text_path},
              {"gzip", "-6", "-c", text_path}, folder, "") &&
         Pair("unpack random bytes (-d)",
              {pyk, "transform", "--action", "2", random_pyk},
              {"gzip", "-d", "-c", random_gz}, folder, random);
  }
  std::error_code error;
  fs::remove_all(folder, error);
  return ok ? 0 : 1;
}
