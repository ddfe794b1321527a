// The clock of the benchmark programs: wall-clock and processor seconds of
// a piece of work. The machine may be shared, so both are shown; the
// processor time is the steadier figure.

#ifndef PYSSLOARKIV_BENCH_BENCH_TID_H_
#define PYSSLOARKIV_BENCH_BENCH_TID_H_

#include <time.h>

#include <chrono>

namespace pyssloarkiv::bench {

struct Tid {
  double vagg = -1;
  double cpu = -1;
};

// Processor seconds this process has used.
inline double ProcessorSekunder() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Runs `arbete` and returns the time it took.
template <typename F>
Tid Tidtag(F&& arbete) {
  const auto start = std::chrono::steady_clock::now();
  const double cpu = ProcessorSekunder();
  arbete();
  Tid t;
  t.cpu = ProcessorSekunder() - cpu;
  t.vagg =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  return t;
}

}  // namespace pyssloarkiv::bench

#endif  // PYSSLOARKIV_BENCH_BENCH_TID_H_
