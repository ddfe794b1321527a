// The packer's match finder: a suffix automaton of the text that answers,
// for a position s, the longest run starting at s that occurs wholly inside
// the text before s, and the leftmost place where it does.
//
// Every state of the automaton knows the end of the first occurrence of its
// strings (they share all their end positions). The automaton grows with
// the history: the packer adds the characters before s and then asks at s,
// so every state it reaches occurs wholly before s. Adding takes amortised
// constant time per character and a query follows one transition per
// character of the answer, so packing is linear in the length of the text.
// A query compares the text itself while its leftmost occurrence goes on
// matching (that occurrence stays the leftmost) and only then looks for the
// state again, from the state of the prefix ending there.
//
// The automaton is bound by memory latency: nearly every step reads a state
// that no cache holds, and every page it writes is a fresh one the system
// must clear. So its states are small. The state made for the prefix
// text[0..i] (a prefix state) is named by its position: its longest string
// is the prefix, its first occurrence ends at i, and it keeps a transition
// on text[i + 1] to the next prefix state that needs no room at all; 4
// bytes hold its suffix link, and in the rare case of more transitions a
// hash table finds their block. The states made by splitting (copies, and the
// root) take 16 bytes, and most of them (those with one transition) keep that
// transition inside; a state with more moves all of them to a block of 6,
// then 12, then a table of 256.

#ifndef PYSSLOARKIV_CORE_PACKNING_AUTOMAT_H_
#define PYSSLOARKIV_CORE_PACKNING_AUTOMAT_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "packning/minne.h"

namespace pyssloarkiv {

class SuffixAutomat {
 public:
  // Longest text the automaton takes (lengths and positions of all but the
  // last character are packed into 28 bits).
  static constexpr std::size_t kMaxLangd = std::size_t{1} << 28;

  // About the most memory the automaton of n characters writes (texts
  // measure 16 to 36 bytes per character).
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
  // A state's name: i + 1 for the prefix state of position i, kKopia | k
  // for copy k. The root is copy 0; 0 names no state.
  using Namn = std::uint32_t;
  static constexpr Namn kKopia = Namn{1} << 28;
  static constexpr Namn kRot = kKopia;

  // A prefix state is its suffix link, with kHarBlock set when its
  // transitions are in a block; the block (kind and index, as in `kant`
  // below) is then found in a small hash table, as few prefix states ever
  // get a second transition.
  static constexpr std::uint32_t kHarBlock = std::uint32_t{1} << 31;
  struct KartPost {
    Namn nyckel;  // 0: empty
    std::uint32_t kant;
  };

  // A copy. `lf` holds the length of its longest string (bits 0-27), the
  // end index of its first occurrence + 1 (bits 28-55) and the character of
  // its only transition (bits 56-63, when kant is kEnkel).
  struct Kopia {
    std::uint64_t lf;
    std::uint32_t lank;  // suffix link; 0 for the root
    std::uint32_t kant;  // kind (bits 30-31) and value (bits 0-29)
  };
  static_assert(sizeof(Kopia) == 16);

  // Kinds of `kant`: one transition (value: the transition, 0 for none, as
  // no state's name is 0) or the index of a block of the given size.
  static constexpr std::uint32_t kEnkel = 0;
  static constexpr std::uint32_t kLiten = 1;
  static constexpr std::uint32_t kMellan = 2;
  static constexpr std::uint32_t kTabell = 3;
  static constexpr std::uint32_t kVarde = (std::uint32_t{1} << 30) - 1;
  // A transition is its target's name with kFast set when it is solid (the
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

  static bool ArKopia(Namn t) { return t >= kKopia; }
  const Kopia& KopiaAv(Namn t) const { return kopior_[t - kKopia]; }
  Kopia& KopiaAv(Namn t) { return kopior_[t - kKopia]; }
  // Where the prefix state t keeps its block, or nullptr when it has none.
  const std::uint32_t* PrefixBlock(Namn t) const {
    return (prefix_[t - 1] & kHarBlock) != 0 ? &Hitta(t)->kant : nullptr;
  }
  std::uint32_t* PrefixBlock(Namn t) {
    return const_cast<std::uint32_t*>(
        static_cast<const SuffixAutomat*>(this)->PrefixBlock(t));
  }
  // The hash table's entry for t (which must be there).
  const KartPost* Hitta(Namn t) const;
  // Makes t's entry in the hash table and gives it the block `kant`.
  void NyPost(Namn t, std::uint32_t kant);

  // Length of t's longest string; end index of its first occurrence; its
  // suffix link (0 for the root).
  std::int32_t Langd(Namn t) const {
    return ArKopia(t) ? static_cast<std::int32_t>(KopiaAv(t).lf & 0xFFFFFFF)
                      : static_cast<std::int32_t>(t);
  }
  std::int32_t Forsta(Namn t) const {
    return ArKopia(t)
               ? static_cast<std::int32_t>((KopiaAv(t).lf >> 28) & 0xFFFFFFF) -
                     1
               : static_cast<std::int32_t>(t) - 1;
  }
  Namn Lank(Namn t) const {
    return ArKopia(t) ? KopiaAv(t).lank : prefix_[t - 1] & ~kHarBlock;
  }
  void SattLank(Namn t, Namn lank) {
    if (ArKopia(t)) {
      KopiaAv(t).lank = lank;
    } else {
      prefix_[t - 1] = (prefix_[t - 1] & kHarBlock) | lank;
    }
  }
  // Fetches t's state into the caches.
  void Forhamta(Namn t) const {
    if (ArKopia(t)) {
      __builtin_prefetch(&KopiaAv(t));
    } else if (t != 0) {
      __builtin_prefetch(&prefix_[t - 1]);
    }
  }

  void Utoka(std::uint8_t c, std::int32_t i);
  // The target of t's transition on c, or 0.
  Namn Ga(Namn t, std::uint8_t c) const { return Kant(t, c) & kMal; }
  // t's transition on c (with kFast), or 0.
  std::uint32_t Kant(Namn t, std::uint8_t c) const;
  // Where the block `kant` (not kEnkel) keeps its transition on c, or
  // nullptr when it has none.
  const std::uint32_t* BlockPlats(std::uint32_t kant, std::uint8_t c) const;
  // Sets t's transition on c to `till` when it leads to `fran`; false
  // (changing nothing) otherwise.
  bool ByttMal(Namn t, std::uint8_t c, Namn fran, std::uint32_t till);
  // Adds the transition `kant` on c to t when t has none on c and returns 0;
  // when it has one, returns it, sets `*plats` to where t keeps it (nullptr
  // when it is solid and kept nowhere) and adds nothing.
  std::uint32_t LaggTill(Namn t, std::uint8_t c, std::uint32_t kant,
                         std::uint32_t** plats);
  // The same for the block `*falt` (not kEnkel), which grows to the next
  // size (and `*falt` with it) when it is full.
  std::uint32_t LaggTillIBlock(std::uint32_t* falt, std::uint8_t c,
                               std::uint32_t kant, std::uint32_t** plats);
  // A block of the same kind as `falt` with its transitions, none solid.
  std::uint32_t KopieraBlock(std::uint32_t falt);
  // Gives the copy `kopia` the transitions of `original`.
  void KopieraKanter(Namn original, Namn kopia);
  Namn NyKopia(std::int32_t langd, std::int32_t forsta);
  // The state of text[e + 1 - langd .. e] when that is the first occurrence
  // of its string, or 0 when it lies more than a few links away.
  Namn ForstaForekomst(std::int32_t e, std::int32_t langd) const;

  std::string_view text_;
  StorVektor<std::uint32_t> prefix_;  // one per character added
  std::vector<KartPost> karta_;       // a power of two, at most 2/3 full
  std::size_t karta_antal_ = 0;
  StorVektor<Kopia> kopior_;
  StorVektor<Liten> sma_;
  StorVektor<Mellan> mellan_;
  StorVektor<Tabell> tabeller_;
  Namn sista_ = kRot;  // the state of everything added
  std::function<void()> andas_;
};

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_PACKNING_AUTOMAT_H_
