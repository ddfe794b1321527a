// The packer's match finder: a suffix automaton of the whole text that
// answers, for a position s, the longest run starting at s that occurs
// wholly inside the text before s, and the leftmost place where it does.
//
// Every state of the automaton knows the end of the first occurrence of its
// strings (they share all their end positions), so "occurs wholly before s"
// is "first occurrence ends before s". Building takes amortised constant
// time per character and a query follows one transition per character of
// the answer, so packing is linear in the length of the text.

#ifndef PYSSLOARKIV_CORE_SQUEEZE_AUTOMAT_H_
#define PYSSLOARKIV_CORE_SQUEEZE_AUTOMAT_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "squeeze_minne.h"

namespace pyssloarkiv {

class SuffixAutomat {
 public:
  // Longest text the automaton takes (its indexes are 32-bit).
  static constexpr std::size_t kMaxLangd = std::size_t{1} << 30;

  // A match: `langd` characters starting at `start` (0-based); `langd` is 0
  // when not even the first character occurs before s.
  struct Traff {
    std::size_t start = 0;
    std::size_t langd = 0;
  };

  // Builds the automaton of `text` (at most kMaxLangd characters), which
  // must outlive it. Calls `andas` (when set) after every 64 KiB of text.
  SuffixAutomat(std::string_view text, const std::function<void()>& andas);

  // The longest prefix of text[s..] that occurs wholly within text[0..s),
  // with the start of its leftmost occurrence. Requires s < size.
  Traff LangstaTidigare(std::size_t s) const;

 private:
  // One state in half a cache line: its first three transitions inline, up
  // to twelve more in a block of its own, or all of them in a table of 256.
  struct alignas(32) Tillstand {
    std::int32_t langd;   // longest string of the state
    std::int32_t lank;    // suffix link, -1 for the root
    std::int32_t forsta;  // end index of the first occurrence
    std::int32_t extra;   // -1: none; >= 0: block; <= -2: table -extra-2
    std::int32_t mal[3];
    std::uint8_t tecken[3];
    std::uint8_t antal;  // transitions, while not in a table
  };
  static constexpr int kInline = 3;
  static constexpr int kBlock = 12;
  struct alignas(64) Block {
    std::uint8_t tecken[kBlock];
    std::int32_t mal[kBlock];
  };

  void Utoka(std::uint8_t c, std::int32_t i);
  std::int32_t Ga(std::int32_t t, std::uint8_t c) const;
  // Points t's transition on c at `till` when it points at `fran`; false
  // (changing nothing) otherwise.
  bool ByttMal(std::int32_t t, std::uint8_t c, std::int32_t fran,
               std::int32_t till);
  // Adds t --c--> mal when t has no transition on c and returns -1; when it
  // has one, returns its target and adds nothing.
  std::int32_t LaggTill(std::int32_t t, std::uint8_t c, std::int32_t mal);
  // Gives `kopia` the transitions of `original`.
  void KopieraKanter(std::int32_t original, std::int32_t kopia);
  // Moves the transitions of t into a 256-entry table.
  void GorTabell(std::int32_t t);
  std::int32_t NyttTillstand(std::int32_t langd, std::int32_t forsta);

  std::string_view text_;
  StorVektor<Tillstand> tillstand_;
  StorVektor<Block> block_;
  struct Tabell {
    std::int32_t mal[256];  // target + 1; 0 = none
  };
  StorVektor<Tabell> tabeller_;
  std::int32_t sista_ = 0;
};

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_SQUEEZE_AUTOMAT_H_
