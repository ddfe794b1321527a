// cSQueZe: packing (an LZ77-style coder to a bit stream) and the cipher.
// Works on Windows-1252 byte strings: a character is one byte, its code is
// the byte's value (0 to 255).
//
// Packed form: a bit stream of tokens, most significant bit first, cut into
// bytes; a last byte of fewer than 8 bits is filled with 0 bits on the
// right. No header, no length, no check value.
//   Literal: 0, then the 8 bits of the code.
//   Copy:    1, then the position in P bits, then the length L >= 2 in the
//            Elias gamma code (for a length of n binary digits: n - 1 zeros,
//            then the n digits).
// The position counts from 1 at the first character of everything decoded
// so far (the history); a copy lies wholly inside the history as it stood
// before the copy. P starts at 2; a counter A starts at 1 and a limit C at
// 4; after each token A grows by the token's length, and when A >= C then P
// grows by 1 and C doubles (once per token).
//
// The packer cuts the text greedily: a run grows while the run with the
// next character still occurs in the history; a run of one character is a
// literal; of several occurrences the leftmost one is used.

#ifndef PYSSLOARKIV_CORE_PACKNING_SQUEEZE_H_
#define PYSSLOARKIV_CORE_PACKNING_SQUEEZE_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pyssloarkiv {

class Chiffer;

class cSQueZe {
 public:
  // Longest text SQueZe takes. Packing needs up to about 60 bytes of
  // memory per character of the text while it runs (about 15, and 64 MiB
  // more for a text of 4 MiB or more, for a text whose runs all stay within
  // 8 characters, such as random or already packed bytes).
  static constexpr std::size_t kMaxPacka = std::size_t{256} << 20;
  // Default limit on what UNSQueZe produces.
  static constexpr std::size_t kMaxUppackad = std::size_t{1} << 30;

  // Sets what long work calls to let the calling window breathe: `andas` is
  // called at most once per `intervall` (checked every kAndningsSteg characters
  // of work). An empty function turns it off (the default).
  void SattAndning(std::function<void()> andas,
                   std::chrono::steady_clock::duration intervall =
                       std::chrono::milliseconds(5));

  // Makes packing take `bytes` as the memory it may still use, instead of
  // asking the system (0: ask the system, the default).
  void SattTillgangligtMinne(std::size_t bytes) { tillgangligt_ = bytes; }

  // Limits what UNSQueZe produces to `max` characters (a damaged packed
  // text can otherwise describe an output that grows exponentially).
  void SattMaxUppackad(std::size_t max) { max_uppackad_ = max; }

  // Packs `StringToCompress` into `*ut` and adds the sum of its codes to
  // `*ChkSum` (wrapping modulo 2^32). Returns 0, or EINVAL for an empty
  // text, EFBIG for a text longer than kMaxPacka, ENOMEM when the memory
  // runs out or the tables it needs would not fit in the memory still
  // available (nothing is added then).
  int SQueZe(std::string_view StringToCompress, std::int32_t* ChkSum,
             std::string* ut);

  // Unpacks `Record` into `*ut` and adds the sum of the produced codes to
  // `*ChkSum` (wrapping). Any input is accepted and unpacks to what its bits
  // say: unpacking stops when at most 8 bits remain and they are all 0;
  // field bits missing at the end read as the bits that remain; a copy
  // yields only the characters of the history it covers (all of them for
  // what SQueZe writes); a gamma code without its 1 bit ends the text.
  // Returns 0, or (with `*ut` and `*ChkSum` unchanged) EFBIG when the
  // output would exceed the limit of SattMaxUppackad, ENOMEM when the
  // memory runs out.
  int UNSQueZe(std::string_view Record, std::int32_t* ChkSum, std::string* ut);

  // Enciphers / deciphers `sData` into `*ut` (the same length). The three
  // key texts are described in packning/chiffer.h. Returns 0, or the error
  // of Chiffer::Forbered (EINVAL: empty `Password` or an overlong key text;
  // ERANGE: the multiplier index is 0), leaving `*ut` unchanged; no
  // character is processed then.
  int sqzEncrypt(std::string_view sData, std::string_view sMasterPassword,
                 std::string_view sKey, std::string_view Password,
                 std::string* ut);
  int sqzDecrypt(std::string_view sData, std::string_view sMasterPassword,
                 std::string_view sKey, std::string_view Password,
                 std::string* ut);

  // Sum of the codes of `sText`, modulo 2^32.
  static std::uint32_t fAscSum(std::string_view sText);

  // Enciphers (`Enkryptera`) or deciphers `*data` in place with a prepared
  // cipher, letting the window breathe. Used for repeated steps.
  void Krypt(const Chiffer& chiffer, bool Enkryptera, std::string* data);

 private:
  int sqzCrypt(std::string_view sData, std::string_view sMasterPassword,
               std::string_view sKey, std::string_view Password,
               bool Enkryptera, std::string* ut);

  std::function<void()> andas_;
  std::chrono::steady_clock::duration intervall_{};
  std::size_t max_uppackad_ = kMaxUppackad;
  std::size_t tillgangligt_ = 0;
};

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_PACKNING_SQUEEZE_H_
