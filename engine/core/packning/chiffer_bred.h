// The cipher's keystream laid out ahead, applied many bytes at a time.
//
// A keystream value is k = q + d: the state q runs into a cycle of at most
// 239 steps after a tail of at most 238, and the password digit d cycles
// with the password's length. Each of the two is laid out once, its cycle
// repeated a block's length beyond its end, so that a block of keystream is
// two straight runs of bytes and the arithmetic modulo 255 is done 16 or 32
// bytes at a time. Passes that all start at the text's start add their
// keystreams modulo 255, so any number of them is applied as one.

#ifndef PYSSLOARKIV_CORE_PACKNING_CHIFFER_BRED_H_
#define PYSSLOARKIV_CORE_PACKNING_CHIFFER_BRED_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace pyssloarkiv {

class Nyckelstrom {
 public:
  // Where the keystream stands: the index of the next character's state in
  // the path (below the path's length) and of its digit (below the count).
  struct Plats {
    std::size_t q = 0;
    std::size_t siffra = 0;
  };

  Nyckelstrom() = default;

  // The keystream whose states are `vag` (the first character's state, the
  // next one's, ... up to the last before a state repeats; the state after
  // the last is vag[cykel]) and whose digits are `siffror` (at least one),
  // each value taken `ggr` times (>= 0), deciphering, or enciphering when
  // `Enkryptera`. Throws std::bad_alloc.
  Nyckelstrom(std::span<const std::uint8_t> vag, std::size_t cykel,
              std::span<const std::uint8_t> siffror, int ggr, bool Enkryptera);

  // Applies the keystream from `*plats` to the n bytes at p in place, and
  // advances `*plats` by n. A byte of 255 stays 255; others stay below 255.
  void Tillampa(unsigned char* p, std::size_t n, Plats* plats) const {
    Tillampa(p, p, n, plats);
  }
  // The same from `fran` into `till` (the same memory, or not overlapping).
  void Tillampa(const unsigned char* fran, unsigned char* till, std::size_t n,
                Plats* plats) const;

 private:
  // Bytes applied at a time, beyond each cycle's end.
  static constexpr std::size_t kBlock = 8192;

  std::vector<std::uint8_t> svans_;    // values of the states before the cycle
  std::vector<std::uint8_t> cykel_;    // of the cycle, repeated kBlock on
  std::vector<std::uint8_t> siffror_;  // of the digits, repeated kBlock on
  std::size_t svanslangd_ = 0;
  std::size_t cykellangd_ = 1;
  std::size_t antal_ = 1;
};

// Adds a[i] + b[i] to fran[i] modulo 255 into till[i], for i < n, where a
// and b hold values below 255; a byte of 255 stays 255. Uses the widest
// operations the processor has.
void LaggTillMod255(const unsigned char* fran, unsigned char* till,
                    const std::uint8_t* a, const std::uint8_t* b,
                    std::size_t n);

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_PACKNING_CHIFFER_BRED_H_
