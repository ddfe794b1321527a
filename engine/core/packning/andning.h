// How often long packing work lets the calling window breathe.

#ifndef PYSSLOARKIV_CORE_PACKNING_ANDNING_H_
#define PYSSLOARKIV_CORE_PACKNING_ANDNING_H_

#include <cstddef>

namespace pyssloarkiv {

// Packing, unpacking, the cipher and the building of the suffix automaton
// offer a breath (a call of their breathing function, or a look at the
// clock first) once per this many characters of work, or tokens read.
inline constexpr std::size_t kAndningsSteg = std::size_t{64} << 10;

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_PACKNING_ANDNING_H_
