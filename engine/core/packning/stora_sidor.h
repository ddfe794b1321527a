// A hint for large buffers that are about to be filled.

#ifndef PYSSLOARKIV_CORE_PACKNING_STORA_SIDOR_H_
#define PYSSLOARKIV_CORE_PACKNING_STORA_SIDOR_H_

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace pyssloarkiv {

// Asks for huge pages under the n bytes at p, not yet written, so that
// filling them takes a page fault every 2 MB instead of every 4 KB. Only
// a hint: nothing changes for buffers under 4 MB or when it is refused.
inline void BedOmStoraSidor(void* p, std::size_t n) {
  constexpr std::uintptr_t kStor = 2 << 20;
  if (n < 2 * kStor) return;
  const auto start =
      (reinterpret_cast<std::uintptr_t>(p) + kStor - 1) & ~(kStor - 1);
  const auto slut = (reinterpret_cast<std::uintptr_t>(p) + n) & ~(kStor - 1);
  if (slut > start) {
    ::madvise(reinterpret_cast<void*>(start), slut - start, MADV_HUGEPAGE);
  }
}

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_PACKNING_STORA_SIDOR_H_
