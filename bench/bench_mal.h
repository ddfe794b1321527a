// The goals the engine is measured against, and how a benchmark prints a
// figure: beside its peer and its goal, with "miss" where it misses.

#ifndef PYSSLOARKIV_BENCH_BENCH_MAL_H_
#define PYSSLOARKIV_BENCH_BENCH_MAL_H_

#include <cstdio>

namespace pyssloarkiv::bench {

// A goal: the figure divided by its peer at most `grans`, or, for a speed,
// at least `grans` MB/s.
struct Mal {
  const char* namn;
  double grans;
};

inline constexpr Mal kKrypteradSparaMotSpara = {"enciphered save / plain save",
                                                1.2};
inline constexpr Mal kDekrypteradOppnaMotOppna = {
    "deciphering open / plain open", 1.3};
inline constexpr Mal kChifferFart = {"cipher, per pass", 5000};  // MB/s
inline constexpr Mal kOppnaMotSelect = {"open / SELECT *", 0.35};
inline constexpr Mal kBulkMotInsert = {"bulk build / inserts", 0.3};
inline constexpr Mal kPerVardeMotInsert = {"per-value build / inserts", 0.5};
inline constexpr Mal kSokMotLike = {"scan / LIKE", 0.2};
inline constexpr Mal kMinneMotFil = {"memory after load / file", 1.05};
inline constexpr Mal kPackaMotGzip = {"pack / gzip -6", 4};
inline constexpr Mal kPackaUppMotGunzip = {"unpack / gzip -d", 1};

// "ok" or "miss" for `kvot` against a goal of at most `grans`.
inline const char* Utfall(double kvot, double grans) {
  return kvot >= 0 && kvot <= grans ? "ok" : "miss";
}

// One line: what was measured and its seconds, the peer and its seconds,
// their ratio, and the goal with "ok" or "miss".
inline void Jamfor(const char* vad, double sekunder, const char* peer,
                   double peer_sekunder, const Mal& mal) {
  const double kvot = sekunder / peer_sekunder;
  std::printf("%-30s %8.3f s  %-24s %8.3f s  ratio %5.2f  goal <= %.2f  %s\n",
              vad, sekunder, peer, peer_sekunder, kvot, mal.grans,
              Utfall(kvot, mal.grans));
}

// The same for a figure the goals table does not name: no verdict.
inline void JamforUtanMal(const char* vad, double sekunder, const char* peer,
                          double peer_sekunder) {
  std::printf("%-30s %8.3f s  %-24s %8.3f s  ratio %5.2f  (no goal)\n", vad,
              sekunder, peer, peer_sekunder, sekunder / peer_sekunder);
}

// A speed in MB/s against a goal of at least `mal.grans` MB/s.
inline void Fart(const char* vad, double mb_per_s, const Mal& mal) {
  std::printf("%-30s %8.0f MB/s  goal >= %.0f MB/s  %s\n", vad, mb_per_s,
              mal.grans, mb_per_s >= mal.grans ? "ok" : "miss");
}

}  // namespace pyssloarkiv::bench

#endif  // PYSSLOARKIV_BENCH_BENCH_MAL_H_
