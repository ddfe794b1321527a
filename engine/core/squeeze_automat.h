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
  struct Tillstand {
    std::int32_t langd;   // longest string of the state
    std::int32_t lank;    // suffix link, -1 for the root
    std::int32_t forsta;  // end index of the first occurrence
    std::int32_t kanter;  // >= 0: first edge; -1: none; <= -2: table -k-2
  };
  struct Kant {
    std::int32_t mal;
    std::int32_t nasta;
    std::uint8_t tecken;
  };

  void Utoka(std::uint8_t c, std::int32_t i);
  std::int32_t Ga(std::int32_t t, std::uint8_t c) const;
  // Adds t --c--> mal when t has no transition on c; returns false (adding
  // nothing) when it has one.
  bool LaggTill(std::int32_t t, std::uint8_t c, std::int32_t mal);
  // Points the existing transition t --c--> at `mal`.
  void Omdirigera(std::int32_t t, std::uint8_t c, std::int32_t mal);
  // Gives `kopia` the transitions of `original`.
  void KopieraKanter(std::int32_t original, std::int32_t kopia);
  // Moves the transitions of t into a 256-entry table.
  void GorTat(std::int32_t t);
  std::int32_t NyttTillstand(std::int32_t langd, std::int32_t forsta);

  std::string_view text_;
  std::vector<Tillstand> tillstand_;
  std::vector<Kant> kanter_;
  std::vector<std::int32_t> tabeller_;  // 256 targets per table, -1 = none
  std::int32_t sista_ = 0;
};

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_SQUEEZE_AUTOMAT_H_
