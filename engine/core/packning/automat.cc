#include "packning/automat.h"

#include <algorithm>
#include <utility>

#include "packning/andning.h"

namespace pyssloarkiv {
namespace {

// Finds c among the first `antal` characters of `tecken`; -1 if absent.
template <int N>
int Sok(const std::uint8_t (&tecken)[N], int antal, std::uint8_t c) {
  for (int i = 0; i < antal; ++i) {
    if (tecken[i] == c) return i;
  }
  return -1;
}

}  // namespace

SuffixAutomat::SuffixAutomat(std::string_view text, std::function<void()> andas)
    : text_(text),
      // A text of n characters has at most 2n states and 3n transitions; a
      // state with a block of 6 has at least 2 of them, with a block of 12
      // at least 7, with a table at least 13. The reservations are only
      // address space until they are used.
      tillstand_(2 * text.size() + 2),
      sma_(3 * text.size() / 2 + 16),
      mellan_(3 * text.size() / 7 + 16),
      tabeller_(3 * text.size() / 13 + 16),
      prefix_(text.size()),
      andas_(std::move(andas)) {
  sista_ = NyttTillstand(0, -1);
}

void SuffixAutomat::Bygg(std::size_t till) {
  for (; byggt_ < till; ++byggt_) {
    Utoka(static_cast<std::uint8_t>(text_[byggt_]),
          static_cast<std::int32_t>(byggt_));
    if (andas_ && (byggt_ + 1) % kAndningsSteg == 0) andas_();
  }
}

std::int32_t SuffixAutomat::NyttTillstand(std::int32_t langd,
                                          std::int32_t forsta) {
  Tillstand& t = tillstand_.LaggTill();
  t.lf = static_cast<std::uint64_t>(langd) |
         (static_cast<std::uint64_t>(forsta + 1) << 28);
  return static_cast<std::int32_t>(tillstand_.size() - 1);
}

std::int32_t SuffixAutomat::Ga(std::int32_t t, std::uint8_t c) const {
  const std::uint32_t kant = Kant(t, c);
  return kant == 0 ? -1 : static_cast<std::int32_t>(kant & kMal);
}

std::uint32_t SuffixAutomat::Kant(std::int32_t t, std::uint8_t c) const {
  const std::uint32_t* kant = KantPlats(t, c);
  return kant == nullptr ? 0 : *kant;
}

const std::uint32_t* SuffixAutomat::KantPlats(std::int32_t t,
                                              std::uint8_t c) const {
  const Tillstand& s = tillstand_[t];
  const std::uint32_t varde = s.kant & kVarde;
  switch (s.kant >> 30) {
    case kEnkel:
      // The kind bits of a single transition are 0: `kant` is the
      // transition itself.
      return varde != 0 && Tecken(s) == c ? &s.kant : nullptr;
    case kLiten: {
      const Liten& b = sma_[varde];
      const int i = Sok(b.tecken, b.antal, c);
      return i < 0 ? nullptr : &b.mal[i];
    }
    case kMellan: {
      const Mellan& b = mellan_[varde];
      const int i = Sok(b.tecken, b.antal, c);
      return i < 0 ? nullptr : &b.mal[i];
    }
    default:
      return &tabeller_[varde].mal[c];
  }
}

bool SuffixAutomat::ByttMal(std::int32_t t, std::uint8_t c, std::int32_t fran,
                            std::uint32_t till) {
  const Tillstand& s = tillstand_[t];
  if (s.lank != 0) __builtin_prefetch(&tillstand_[s.lank - 1]);
  // The automaton itself is not const here, so neither is the slot.
  auto* kant = const_cast<std::uint32_t*>(KantPlats(t, c));
  if (kant == nullptr || static_cast<std::int32_t>(*kant & kMal) != fran) {
    return false;
  }
  *kant = till;
  return true;
}

std::uint32_t SuffixAutomat::LaggTill(std::int32_t t, std::uint8_t c,
                                      std::uint32_t kant) {
  Tillstand& s = tillstand_[t];
  // The next state of the suffix-link walk is fetched while this one's
  // transitions are searched.
  if (s.lank != 0) __builtin_prefetch(&tillstand_[s.lank - 1]);
  const std::uint32_t varde = s.kant & kVarde;
  switch (s.kant >> 30) {
    case kEnkel: {
      if (varde == 0) {
        s.kant = kant;
        s.lf = (s.lf & ((std::uint64_t{1} << 56) - 1)) |
               (static_cast<std::uint64_t>(c) << 56);
        return 0;
      }
      if (Tecken(s) == c) return varde;
      const std::uint32_t nr = static_cast<std::uint32_t>(sma_.size());
      Liten& b = sma_.LaggTill();
      b.tecken[0] = Tecken(s);
      b.mal[0] = varde;
      b.tecken[1] = c;
      b.mal[1] = kant;
      b.antal = 2;
      s.kant = (kLiten << 30) | nr;
      return 0;
    }
    case kLiten: {
      Liten& b = sma_[varde];
      const int i = Sok(b.tecken, b.antal, c);
      if (i >= 0) return b.mal[i];
      if (b.antal < 6) {
        b.tecken[b.antal] = c;
        b.mal[b.antal] = kant;
        ++b.antal;
        return 0;
      }
      // The small block stays unused from now on.
      const std::uint32_t nr = static_cast<std::uint32_t>(mellan_.size());
      Mellan& m = mellan_.LaggTill();
      std::copy_n(b.tecken, 6, m.tecken);
      std::copy_n(b.mal, 6, m.mal);
      m.tecken[6] = c;
      m.mal[6] = kant;
      m.antal = 7;
      s.kant = (kMellan << 30) | nr;
      return 0;
    }
    case kMellan: {
      Mellan& b = mellan_[varde];
      const int i = Sok(b.tecken, b.antal, c);
      if (i >= 0) return b.mal[i];
      if (b.antal < 12) {
        b.tecken[b.antal] = c;
        b.mal[b.antal] = kant;
        ++b.antal;
        return 0;
      }
      const std::uint32_t nr = static_cast<std::uint32_t>(tabeller_.size());
      std::uint32_t* tabell = tabeller_.LaggTill().mal;
      for (int j = 0; j < 12; ++j) tabell[b.tecken[j]] = b.mal[j];
      tabell[c] = kant;
      s.kant = (kTabell << 30) | nr;
      return 0;
    }
    default: {
      std::uint32_t& m = tabeller_[varde].mal[c];
      if (m != 0) return m;
      m = kant;
      return 0;
    }
  }
}

void SuffixAutomat::KopieraKanter(std::int32_t original, std::int32_t kopia) {
  // The copy's strings are shorter than the original's, so none of its
  // transitions is solid.
  const Tillstand o = tillstand_[original];
  Tillstand& k = tillstand_[kopia];
  const std::uint32_t varde = o.kant & kVarde;
  switch (o.kant >> 30) {
    case kEnkel:
      k.kant = o.kant & ~kFast;
      k.lf = (k.lf & ((std::uint64_t{1} << 56) - 1)) |
             (static_cast<std::uint64_t>(Tecken(o)) << 56);
      return;
    case kLiten: {
      k.kant = (kLiten << 30) | static_cast<std::uint32_t>(sma_.size());
      Liten& b = sma_.LaggTill();
      b = sma_[varde];
      for (std::uint32_t& m : b.mal) m &= ~kFast;
      return;
    }
    case kMellan: {
      k.kant = (kMellan << 30) | static_cast<std::uint32_t>(mellan_.size());
      Mellan& b = mellan_.LaggTill();
      b = mellan_[varde];
      for (std::uint32_t& m : b.mal) m &= ~kFast;
      return;
    }
    default: {
      k.kant = (kTabell << 30) | static_cast<std::uint32_t>(tabeller_.size());
      Tabell& b = tabeller_.LaggTill();
      b = tabeller_[varde];
      for (std::uint32_t& m : b.mal) m &= ~kFast;
    }
  }
}

void SuffixAutomat::Utoka(std::uint8_t c, std::int32_t i) {
  const std::int32_t ny = NyttTillstand(Langd(tillstand_[sista_]) + 1, i);
  // Only the transition from the last state to the new one is solid. The
  // last state has no transition yet: it was made by the previous step.
  std::int32_t p = sista_;
  Tillstand& sist = tillstand_[p];
  sist.kant = static_cast<std::uint32_t>(ny) | kFast;
  sist.lf |= static_cast<std::uint64_t>(c) << 56;
  std::uint32_t kant = 0;
  while (kant == 0) {
    p = Lank(tillstand_[p]);
    if (p < 0) break;
    kant = LaggTill(p, c, static_cast<std::uint32_t>(ny));
  }
  sista_ = ny;
  prefix_.LaggTill() = ny;
  if (p < 0) {
    tillstand_[ny].lank = 1;  // the root
    return;
  }
  const auto q = static_cast<std::int32_t>(kant & kMal);
  if ((kant & kFast) != 0) {
    tillstand_[ny].lank = static_cast<std::uint32_t>(q + 1);
    return;
  }
  const std::int32_t kopia =
      NyttTillstand(Langd(tillstand_[p]) + 1, Forsta(tillstand_[q]));
  KopieraKanter(q, kopia);
  tillstand_[kopia].lank = tillstand_[q].lank;
  // p's transition to the copy is solid, those of shorter states are not.
  if (ByttMal(p, c, q, static_cast<std::uint32_t>(kopia) | kFast)) {
    p = Lank(tillstand_[p]);
    while (p >= 0 && ByttMal(p, c, q, static_cast<std::uint32_t>(kopia))) {
      p = Lank(tillstand_[p]);
    }
  }
  tillstand_[q].lank = static_cast<std::uint32_t>(kopia + 1);
  tillstand_[ny].lank = static_cast<std::uint32_t>(kopia + 1);
}

std::int32_t SuffixAutomat::ForstaForekomst(std::int32_t e,
                                            std::int32_t langd) const {
  // The states on the way hold longer strings whose first occurrence ends
  // at e too; a text has fewer than two states per position, so the way is
  // short but for rare texts, which take the slow path instead.
  constexpr int kMaxSteg = 16;
  std::int32_t t = prefix_[static_cast<std::size_t>(e)];
  for (int steg = 0; steg < kMaxSteg; ++steg) {
    const std::int32_t lank = Lank(tillstand_[t]);
    if (Langd(tillstand_[lank]) < langd) return t;
    t = lank;
  }
  return -1;
}

SuffixAutomat::Traff SuffixAutomat::LangstaTidigare(std::size_t s) const {
  // Comparing the text directly pays once the way back to the state is
  // shorter than the characters it skips.
  constexpr std::size_t kMinHopp = 4;
  const std::size_t n = text_.size();
  const char* text = text_.data();
  std::int32_t t = 0;
  std::size_t langd = 0;
  const auto fore = static_cast<std::int32_t>(s);
  while (s + langd < n) {
    const std::int32_t u = Ga(t, static_cast<std::uint8_t>(text[s + langd]));
    // Longer runs start no further left, so the first run whose leftmost
    // occurrence does not end before s ends the search.
    if (u < 0 || Forsta(tillstand_[u]) >= fore) break;
    t = u;
    ++langd;
    // The leftmost occurrence, ending at e, stays the leftmost one while it
    // goes on matching and ends before s.
    const auto e = static_cast<std::size_t>(Forsta(tillstand_[t]));
    const std::size_t grans = std::min(n - s - langd, s - 1 - e);
    std::size_t k = 0;
    while (k < grans && text[e + 1 + k] == text[s + langd + k]) ++k;
    if (k == 0) continue;
    if (k >= kMinHopp) {
      const std::int32_t v =
          ForstaForekomst(static_cast<std::int32_t>(e + k),
                          static_cast<std::int32_t>(langd + k));
      if (v >= 0) {
        t = v;
        langd += k;
        continue;
      }
    }
    for (; k > 0; --k) {
      t = Ga(t, static_cast<std::uint8_t>(text[s + langd]));
      ++langd;
    }
  }
  Traff traff;
  traff.langd = langd;
  if (langd > 0) {
    traff.start = static_cast<std::size_t>(Forsta(tillstand_[t])) + 1 - langd;
  }
  return traff;
}

}  // namespace pyssloarkiv
