// Tests on eight bytes of text at once, read as one 64-bit word: the hot
// scans of the CSV import go through their input this way.

#ifndef PYK_WORD_BYTES_H_
#define PYK_WORD_BYTES_H_

#include <bit>
#include <cstdint>
#include <cstring>

namespace pyk {

// The first byte of the text is the lowest byte of its word.
static_assert(std::endian::native == std::endian::little);

// 0x01, and 0x80, in every byte.
constexpr std::uint64_t kEveryByte = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = kEveryByte * 0x80;

// The eight bytes at `p` as one word.
inline std::uint64_t LoadWord(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// A word with `c` in every byte.
constexpr std::uint64_t Broadcast(char c) {
  return kEveryByte * static_cast<unsigned char>(c);
}

// The high bit set in exactly the bytes of `x` that are zero (no carry
// crosses from one byte to the next); `word ^ Broadcast(c)` finds the bytes
// equal to c.
constexpr std::uint64_t ZeroBytes(std::uint64_t x) {
  constexpr std::uint64_t kLows = ~kHighBits;
  return ~(((x & kLows) + kLows) | x | kLows);
}

}  // namespace pyk

#endif  // PYK_WORD_BYTES_H_
