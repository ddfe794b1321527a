/*
 * Counts a table's records as its first field's values, giving 0 when it is Tom, fieldless or
 * unallocated.
 */
#include "data/databas.h"

namespace pyssloarkiv {

std::int32_t AntalPoster(const Tabell& t) {
  if (t.Tom || !t.Falten || t.Falten->empty()) return 0;
  const Kolumn& forsta = t.Falten->front().Varden;
  if (!forsta.Allokerad()) return 0;
  return static_cast<std::int32_t>(forsta.Antal());
}

}  // namespace pyssloarkiv
