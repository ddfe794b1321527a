// The packer's quick match finder, for texts whose runs stay short (random
// or already packed bytes, where the suffix automaton spends most of its
// time building states that no run ever reaches). It gives exactly the
// automaton's answers while no run can be longer than kMaxLangd characters,
// and says so when one might be; the packer then goes on with the
// automaton from that position.
//
// It rests on the first occurrences of strings. Every position i has a key:
// the shortest prefix of text[i..] that occurs nowhere before i. The first
// occurrence of any string w = text[s..s+l) can then be followed for
// l = 1, 2, ...: it stays where it was while the text there goes on
// matching w, and otherwise moves to the position whose key is exactly w.
// The longest run at s is the longest l whose first occurrence ends by s.
// Walking position i this way finds its own key as well (the first l whose
// string is new at i), so one pass in text order both answers the runs and
// builds the keys. Keys of up to kMaxLangd characters are kept; a walk
// never needs a longer one while its run stays within kMaxLangd.
//
// Keys of one and two characters sit in direct tables; longer ones in an
// open hash table of 8-byte slots that is prefetched a few positions
// ahead, as nearly every lookup misses the caches. For long texts, keys of
// three characters have a direct table of their own as well (64 MiB, less
// than the hash table of such a text): one access at a known place, with no
// hashing and no probing, where random bytes look up nearly every time.

#ifndef PYSSLOARKIV_CORE_PACKNING_KORTA_H_
#define PYSSLOARKIV_CORE_PACKNING_KORTA_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "packning/minne.h"

namespace pyssloarkiv {

class KortSokare {
 public:
  // Longest key, and longest run, the finder knows.
  static constexpr std::size_t kMaxLangd = 8;

  struct Svar {
    std::size_t start = 0;  // leftmost occurrence (0-based) of the run
    std::size_t langd = 0;  // 0 when not even the first character occurs
    // True when a run longer than kMaxLangd might start here; the answer
    // is then not to be used.
    bool osaker = false;
  };

  // Texts of this length and longer get the direct table of
  // three-character keys.
  static constexpr std::size_t kDirektTre = std::size_t{4} << 20;
  // True when a text of `n` bytes gets the direct table.
  static bool DirektTre(std::size_t n) { return n >= kDirektTre; }

  // The memory the finder of a text of n characters writes, at most.
  static std::size_t Minne(std::size_t n);

  // Prepares the tables for `text` (at most 2^31 - 2 characters), which
  // must outlive the finder. Throws std::bad_alloc when memory runs out.
  explicit KortSokare(std::string_view text)
      : KortSokare(text, DirektTre(text.size())) {}
  // As above, with the direct table of three-character keys when
  // `direkt_tre`, whatever the text's length. The answers are the same
  // either way; only speed and memory differ.
  KortSokare(std::string_view text, bool direkt_tre);

  // The longest prefix of text[i..] that occurs wholly within text[0..i),
  // and its leftmost occurrence. Must be called for every i = 0, 1, 2, ...
  // in order, up to the position where the packer stops using it.
  Svar Steg(std::size_t i);

 private:
  // The 8 characters at p as one number, the first in the low byte; past
  // the end of the text they read as 0.
  std::uint64_t Ord(std::size_t p) const;
  // The table slot where the key `ord` (its first `langd` characters) is
  // or would go.
  std::size_t Plats(std::uint64_t ord, std::size_t langd,
                    std::uint64_t* tagg) const;
  // The position whose key is text[i..i + langd) (given as `ord`), or -1
  // after adding i as that key's position when there is none.
  std::int64_t HittaEllerLaggTill(std::uint64_t ord, std::size_t langd,
                                  std::size_t i);
  void Forhamta(std::size_t i) const;

  std::string_view text_;
  const unsigned char* t_;
  std::size_t n_;
  std::int32_t forsta1_[256];
  StorVektor<std::int32_t> forsta2_;  // 65536 entries, position + 1
  StorVektor<std::int32_t> forsta3_;  // 2^24 entries or none, position + 1
  StorVektor<std::uint64_t> nycklar_;
  std::size_t mask_;
};

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_PACKNING_KORTA_H_
