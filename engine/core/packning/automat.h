// The packer's match finder: a suffix automaton of the whole text that
// answers, for a position s, the longest run starting at s that occurs
// wholly inside the text before s, and the leftmost place where it does.
//
// Every state of the automaton knows the end of the first occurrence of its
// strings (they share all their end positions), so "occurs wholly before s"
// is "first occurrence ends before s". Building takes amortised constant
// time per character and a query follows one transition per character of
// the answer, so packing is linear in the length of the text. A query
// compares the text itself while its leftmost occurrence goes on matching
// (that occurrence stays the leftmost) and only then looks for the state
// again, from the state of the prefix ending there.
//
// The automaton is bound by memory latency: nearly every step reads a state
// that no cache holds. A state therefore takes 16 bytes, and most states
// (those with one transition) keep that transition inside it; a state with
// more moves all of them to a block of 6, then 12, then a table of 256.

#ifndef PYSSLOARKIV_CORE_PACKNING_AUTOMAT_H_
#define PYSSLOARKIV_CORE_PACKNING_AUTOMAT_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "packning/minne.h"

namespace pyssloarkiv {

class SuffixAutomat {
 public:
  // Longest text the automaton takes (lengths and positions of all but the
  // last character are packed into 28 bits).
  static constexpr std::size_t kMaxLangd = std::size_t{1} << 28;

  // About the most memory the automaton of n characters writes (texts
  // measure 28 to 40 bytes per character).
  static constexpr std::size_t Minne(std::size_t n) { return 48 * n; }

  // A match: `langd` characters starting at `start` (0-based); `langd` is 0
  // when not even the first character occurs before s.
  struct Traff {
    std::size_t start = 0;
    std::size_t langd = 0;
  };

  // Prepares the automaton of `text` (at most kMaxLangd characters), which
  // must outlive it; Bygg adds the characters. Throws std::bad_alloc when
  // the address space cannot be had.
  SuffixAutomat(std::string_view text, std::function<void()> andas);

  // Adds the characters up to text[till - 1] (those not added yet), calling
  // `andas` (when set) after every kAndningsSteg characters. Requires
  // till < size: the last character never ends an earlier occurrence.
  // Throws std::bad_alloc when the memory runs out.
  void Bygg(std::size_t till);

  // The longest prefix of text[s..] that occurs wholly within text[0..s),
  // with the start of its leftmost occurrence. Requires s < size and the
  // characters before s added (Bygg(s) or later).
  Traff LangstaTidigare(std::size_t s) const;

 private:
  // One state. `lf` holds the length of its longest string (bits 0-27),
  // the end index of its first occurrence + 1 (bits 28-55) and the
  // character of its only transition (bits 56-63, when kant is kEnkel).
  struct Tillstand {
    std::uint64_t lf;
    std::uint32_t lank;  // suffix link + 1; 0 for the root
    std::uint32_t kant;  // kind (bits 30-31) and value (bits 0-29)
  };
  static_assert(sizeof(Tillstand) == 16);

  // Kinds of `kant`: one transition (value: its target, 0 for none, as the
  // root is nobody's target) or the index of a block of the given size.
  static constexpr std::uint32_t kEnkel = 0;
  static constexpr std::uint32_t kLiten = 1;
  static constexpr std::uint32_t kMellan = 2;
  static constexpr std::uint32_t kTabell = 3;
  static constexpr std::uint32_t kVarde = (std::uint32_t{1} << 30) - 1;
  // A transition is its target with kFast set when it is solid (the
  // target's longest string is the source's longest one plus a character),
  // so extending needs no look at the target. 0 is no transition.
  static constexpr std::uint32_t kFast = std::uint32_t{1} << 29;
  static constexpr std::uint32_t kMal = kFast - 1;

  template <int N>
  struct Block {
    std::uint8_t tecken[N];
    std::uint8_t antal;
    std::uint32_t mal[N];
  };
  struct alignas(32) Liten : Block<6> {};
  struct alignas(64) Mellan : Block<12> {};
  struct Tabell {
    std::uint32_t mal[256];
  };

  static std::int32_t Langd(const Tillstand& t) {
    return static_cast<std::int32_t>(t.lf & 0xFFFFFFF);
  }
  static std::int32_t Forsta(const Tillstand& t) {
    return static_cast<std::int32_t>((t.lf >> 28) & 0xFFFFFFF) - 1;
  }
  static std::uint8_t Tecken(const Tillstand& t) {
    return static_cast<std::uint8_t>(t.lf >> 56);
  }
  static std::int32_t Lank(const Tillstand& t) {
    return static_cast<std::int32_t>(t.lank) - 1;
  }

  void Utoka(std::uint8_t c, std::int32_t i);
  // The target of t's transition on c, or -1.
  std::int32_t Ga(std::int32_t t, std::uint8_t c) const;
  // t's transition on c (with kFast), or 0.
  std::uint32_t Kant(std::int32_t t, std::uint8_t c) const;
  // Where t keeps its transition on c, or nullptr when it has none.
  const std::uint32_t* KantPlats(std::int32_t t, std::uint8_t c) const;
  // Sets t's transition on c to `till` when it leads to `fran`; false
  // (changing nothing) otherwise.
  bool ByttMal(std::int32_t t, std::uint8_t c, std::int32_t fran,
               std::uint32_t till);
  // Adds the transition `kant` on c to t when t has none on c and returns 0;
  // when it has one, returns it and adds nothing.
  std::uint32_t LaggTill(std::int32_t t, std::uint8_t c, std::uint32_t kant);
  // Gives `kopia` the transitions of `original`.
  void KopieraKanter(std::int32_t original, std::int32_t kopia);
  std::int32_t NyttTillstand(std::int32_t langd, std::int32_t forsta);
  // The state of text[e + 1 - langd .. e] when that is the first occurrence
  // of its string, or -1 when it lies more than a few links away.
  std::int32_t ForstaForekomst(std::int32_t e, std::int32_t langd) const;

  std::string_view text_;
  StorVektor<Tillstand> tillstand_;
  StorVektor<Liten> sma_;
  StorVektor<Mellan> mellan_;
  StorVektor<Tabell> tabeller_;
  // The state made for each position i: the one of text[0..i].
  StorVektor<std::int32_t> prefix_;
  std::int32_t sista_ = 0;
  std::function<void()> andas_;
  std::size_t byggt_ = 0;  // characters added
};

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_PACKNING_AUTOMAT_H_
