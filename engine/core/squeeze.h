// cSQueZe: packing (an LZ-style compression to a bit string) and the cipher.
// Works on Windows-1252 byte strings.

#ifndef PYSSLOARKIV_CORE_SQUEEZE_H_
#define PYSSLOARKIV_CORE_SQUEEZE_H_

namespace pyssloarkiv {

class cSQueZe {
 public:
};

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_SQUEEZE_H_
