/*
 * Builds, one character at a time, a suffix automaton of the whole text, in which each state
 * records where its strings first end, and then answers longest-earlier-match queries by walking
 * transitions from the root. A state's transitions live in three places as it grows: the first
 * three inline in the state, the next twelve in a block of its own, and from the sixteenth on in a
 * 256-entry table indexed by character. Ga, LaggTill and ByttMal all dispatch on `extra` in the
 * same order, table first. Only the constructor extends the automaton; LangstaTidigare only reads
 * it.
 */
#include "squeeze_automat.h"

#include <algorithm>

namespace pyssloarkiv {
namespace {

// With 65536 here, the callback fires when i + 1 is 65536, 131072 and so on, so a text shorter
// than that never triggers it.
constexpr std::size_t kAndningsSteg = 64 * 1024;

}  // namespace

SuffixAutomat::SuffixAutomat(std::string_view text,
                             const std::function<void()>& andas)
    : text_(text),
      // A text of n characters has at most 2n states and 3n transitions; a
      // state with a block has at least 4 of them, one with a table at least
      // 16. The reservations are only address space until they are used.
      tillstand_(2 * text.size() + 2),
      block_(3 * text.size() / 4 + 16),
      tabeller_(3 * text.size() / 16 + 16) {
  // The root has length 0 and no occurrence (forsta -1), so the first character's state is linked
  // back to it.
  sista_ = NyttTillstand(0, -1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    Utoka(static_cast<std::uint8_t>(text[i]), static_cast<std::int32_t>(i));
    if (andas && (i + 1) % kAndningsSteg == 0) andas();
  }
}

std::int32_t SuffixAutomat::NyttTillstand(std::int32_t langd,
                                          std::int32_t forsta) {
  Tillstand& t = tillstand_.LaggTill();
  t.langd = langd;
  t.lank = -1;
  t.forsta = forsta;
  t.extra = -1;
  return static_cast<std::int32_t>(tillstand_.size() - 1);
}

std::int32_t SuffixAutomat::Ga(std::int32_t t, std::uint8_t c) const {
  const Tillstand& s = tillstand_[t];
  if (s.extra <= -2) {
    // Table entries hold target + 1 so that 0 can mean "none"; subtracting 1 turns that into the
    // -1 every other path returns.
    return tabeller_[static_cast<std::size_t>(-s.extra - 2)].mal[c] - 1;
  }
  const int n = s.antal;
  for (int i = 0; i < n && i < kInline; ++i) {
    if (s.tecken[i] == c) return s.mal[i];
  }
  if (n > kInline) {
    const Block& b = block_[s.extra];
    for (int i = 0; i < n - kInline; ++i) {
      if (b.tecken[i] == c) return b.mal[i];
    }
  }
  return -1;
}

bool SuffixAutomat::ByttMal(std::int32_t t, std::uint8_t c, std::int32_t fran,
                            std::int32_t till) {
  Tillstand& s = tillstand_[t];
  if (s.lank >= 0) __builtin_prefetch(&tillstand_[s.lank]);
  if (s.extra <= -2) {
    std::int32_t& m = tabeller_[static_cast<std::size_t>(-s.extra - 2)].mal[c];
    // Compares against fran + 1 because of the same +1 offset in table entries.
    if (m != fran + 1) return false;
    m = till + 1;
    return true;
  }
  const int n = s.antal;
  for (int i = 0; i < n && i < kInline; ++i) {
    if (s.tecken[i] == c) {
      if (s.mal[i] != fran) return false;
      s.mal[i] = till;
      return true;
    }
  }
  if (n > kInline) {
    Block& b = block_[s.extra];
    for (int i = 0; i < n - kInline; ++i) {
      if (b.tecken[i] == c) {
        if (b.mal[i] != fran) return false;
        b.mal[i] = till;
        return true;
      }
    }
  }
  return false;
}

void SuffixAutomat::GorTabell(std::int32_t t) {
  Tillstand& s = tillstand_[t];
  const std::size_t nr = tabeller_.size();
  std::int32_t* tabell = tabeller_.LaggTill().mal;
  for (int i = 0; i < s.antal && i < kInline; ++i)
    tabell[s.tecken[i]] = s.mal[i] + 1;
  // The block stays unused; few states ever grow this far.
  for (int i = 0; i + kInline < s.antal; ++i) {
    tabell[block_[s.extra].tecken[i]] = block_[s.extra].mal[i] + 1;
  }
  // Encodes table number nr as -nr - 2, so table 0 becomes -2 and is decoded again by -extra - 2;
  // -1 stays free for "no block".
  s.extra = -static_cast<std::int32_t>(nr) - 2;
}

std::int32_t SuffixAutomat::LaggTill(std::int32_t t, std::uint8_t c,
                                     std::int32_t mal) {
  Tillstand& s = tillstand_[t];
  // The next state of the suffix-link walk is fetched while this one's
  // transitions are searched.
  if (s.lank >= 0) __builtin_prefetch(&tillstand_[s.lank]);
  if (s.extra <= -2) {
    std::int32_t& m = tabeller_[static_cast<std::size_t>(-s.extra - 2)].mal[c];
    if (m > 0) return m - 1;
    m = mal + 1;
    return -1;
  }
  if (const std::int32_t finns = Ga(t, c); finns >= 0) return finns;
  const int n = s.antal;
  if (n < kInline) {
    s.tecken[n] = c;
    s.mal[n] = mal;
  } else if (n < kInline + kBlock) {
    // The fourth transition (n == 3) is the first one that needs the block, so the block is
    // created exactly then.
    if (n == kInline) {
      s.extra = static_cast<std::int32_t>(block_.size());
      block_.LaggTill();
    }
    block_[s.extra].tecken[n - kInline] = c;
    block_[s.extra].mal[n - kInline] = mal;
  } else {
    // Reached when inline and block are full (n == 15); antal is left at 15 because once extra <=
    // -2 only the table is consulted.
    GorTabell(t);
    tabeller_[static_cast<std::size_t>(-s.extra - 2)].mal[c] = mal + 1;
    return -1;
  }
  s.antal = static_cast<std::uint8_t>(n + 1);
  return -1;
}

void SuffixAutomat::KopieraKanter(std::int32_t original, std::int32_t kopia) {
  const Tillstand o = tillstand_[original];
  Tillstand& k = tillstand_[kopia];
  std::copy_n(o.mal, kInline, k.mal);
  std::copy_n(o.tecken, kInline, k.tecken);
  k.antal = o.antal;
  if (o.extra <= -2) {
    const std::size_t nr = tabeller_.size();
    tabeller_.LaggTill() = tabeller_[static_cast<std::size_t>(-o.extra - 2)];
    k.extra = -static_cast<std::int32_t>(nr) - 2;
  } else if (o.extra >= 0) {
    k.extra = static_cast<std::int32_t>(block_.size());
    block_.LaggTill() = block_[o.extra];
  }
}

void SuffixAutomat::Utoka(std::uint8_t c, std::int32_t i) {
  const std::int32_t ny = NyttTillstand(tillstand_[sista_].langd + 1, i);
  std::int32_t p = sista_;
  std::int32_t q = -1;
  while (p >= 0 && (q = LaggTill(p, c, ny)) < 0) p = tillstand_[p].lank;
  sista_ = ny;
  if (p < 0) {
    tillstand_[ny].lank = 0;
    return;
  }
  if (tillstand_[p].langd + 1 == tillstand_[q].langd) {
    tillstand_[ny].lank = q;
    return;
  }
  // The clone starts with q's first end: its occurrences are q's plus the new one at i, which
  // comes later.
  const std::int32_t kopia =
      NyttTillstand(tillstand_[p].langd + 1, tillstand_[q].forsta);
  KopieraKanter(q, kopia);
  tillstand_[kopia].lank = tillstand_[q].lank;
  while (p >= 0 && ByttMal(p, c, q, kopia)) p = tillstand_[p].lank;
  tillstand_[q].lank = kopia;
  tillstand_[ny].lank = kopia;
}

SuffixAutomat::Traff SuffixAutomat::LangstaTidigare(std::size_t s) const {
  std::int32_t t = 0;
  std::size_t langd = 0;
  const auto fore = static_cast<std::int32_t>(s);
  while (s + langd < text_.size()) {
    const std::int32_t u = Ga(t, static_cast<std::uint8_t>(text_[s + langd]));
    // Longer runs start no further left, so the first run whose leftmost
    // occurrence does not end before s ends the search.
    if (u < 0 || tillstand_[u].forsta >= fore) break;
    t = u;
    ++langd;
  }
  Traff traff;
  traff.langd = langd;
  if (langd > 0) {
    // The first occurrence ends at forsta, so it starts langd - 1 earlier. Example: text "abab", s
    // = 2: "ab" has forsta 1 < 2, so the result is start 1 + 1 - 2 = 0, langd 2.
    traff.start = static_cast<std::size_t>(tillstand_[t].forsta) + 1 - langd;
  }
  return traff;
}

}  // namespace pyssloarkiv
