// The engine's stream cipher over 8-bit character codes.
//
// A keystream value k is subtracted from every data code when enciphering
// and added back when deciphering, modulo 255. The keystream comes from a
// state that follows o = w * L + R, rounded to a whole number, modulo 239,
// plus one digit per character of the password, cycling along the data.
//
// Fixed choices that make every enciphered text reproducible:
// - Numbers are four-decimal fixed point (ten-thousandths) and the state is
//   always the whole number o rounded (ties to even) modulo 239, whatever the
//   process locale says about decimal separators.
// - The digit of a password character is its 1-based position in kAlfabet
//   modulo 10 (0 when it is not in the alphabet).
// - A data code of 255 passes through unchanged in both directions (it still
//   takes its keystream step), so every byte value survives a round trip;
//   codes 0 to 254 never encipher to 255.

#ifndef PYSSLOARKIV_CORE_PACKNING_CHIFFER_H_
#define PYSSLOARKIV_CORE_PACKNING_CHIFFER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "packning/chiffer_bred.h"

namespace pyssloarkiv {

// The 93 characters whose positions give the password digits.
inline constexpr std::string_view kAlfabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 "
    "!\"#$%&'()*+,-./:;<=>?@[\\]^_{|}";

// A cipher prepared from its three key texts. Immutable once prepared; one
// object may encipher and decipher any number of texts.
class Chiffer {
 public:
  // Where the keystream stands; starts at the beginning of a text.
  struct Lage {
    bool forsta = true;        // the next character is the text's first
    std::int32_t q = 0;        // the whole-number state after the first step
    std::uint32_t siffra = 0;  // 1-based index of the last digit used
  };

  // Prepares the cipher for `sMasterPassword`, `sKey` and `Password` into
  // `*ut`. Returns 0, or:
  //   EINVAL  `Password` is empty, or a text is longer than 64 MiB;
  //   ERANGE  the multiplier index g is 0, which selects no prime.
  static int Forbered(std::string_view sMasterPassword, std::string_view sKey,
                      std::string_view Password, Chiffer* ut);

  // A new stream position for a text, at its first character.
  Lage Start() const;

  // Enciphers (`Enkryptera`) or deciphers the n codes at p in place,
  // continuing the stream from `*lage` (from Start() or an earlier call)
  // and advancing it. Splitting a text into consecutive pieces gives the
  // same result as one call.
  void Tillampa(unsigned char* p, std::size_t n, bool Enkryptera,
                Lage* lage) const;

  // The keystream of `ggr` passes (>= 0) in one direction, each from the
  // text's start, to be applied as one. Throws std::bad_alloc.
  Nyckelstrom Strom(int ggr, bool Enkryptera) const;
  // Applies `strom` (from Strom()) to the n codes at `fran` into `till`
  // (the same memory, or not overlapping), continuing from `*lage` as
  // Tillampa does.
  void Tillampa(const Nyckelstrom& strom, const unsigned char* fran,
                unsigned char* till, std::size_t n, Lage* lage) const;

  // The multiplier index g (1 to 92), which selects the prime.
  int MultiplikatorIndex() const { return g_; }

 private:
  std::vector<std::uint8_t> siffror_;  // d(1)..d(count) at indexes 0..
  std::uint32_t start_siffra_ = 0;     // alphabet position of the last char
  int g_ = 0;
  // The states of the characters in order, up to the last before the
  // first repeat; the state after the last is vag_[cykel_].
  std::vector<std::uint8_t> vag_;
  std::size_t cykel_ = 0;
  std::array<std::int16_t, 239> plats_{};  // state -> index in vag_, or -1
  Nyckelstrom strommar_[2];                // one pass: deciphering, enciphering
};

// The fixed-point arithmetic that prepares the keystream.

// Sum of the codes of `s`.
std::uint64_t KodSumma(std::string_view s);
// The square root of `v` in ten-thousandths, rounded to the nearest (an
// exact tie cannot occur). Requires v < 1.8e11.
std::int64_t RotFyraDecimaler(std::uint64_t v);
// a / b rounded to the nearest whole number, ties to even; b > 0.
std::int64_t DelaJamnt(std::int64_t a, std::int64_t b);

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_PACKNING_CHIFFER_H_
