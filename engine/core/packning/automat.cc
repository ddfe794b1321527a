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

constexpr std::uint64_t kUtomTecken = (std::uint64_t{1} << 56) - 1;

std::uint8_t Tecken(std::uint64_t lf) {
  return static_cast<std::uint8_t>(lf >> 56);
}

}  // namespace

SuffixAutomat::SuffixAutomat(std::string_view text, std::function<void()> andas)
    : text_(text),
      // A text of n characters has n prefix states, fewer than n copies and
      // at most 3n transitions; a state with a block of 6 has at least 2 of
      // them, with a block of 12 at least 7, with a table at least 13. The
      // reservations are only address space until they are used.
      prefix_(text.size()),
      kopior_(text.size() + 2),
      sma_(3 * text.size() / 2 + 16),
      mellan_(3 * text.size() / 7 + 16),
      tabeller_(3 * text.size() / 13 + 16),
      andas_(std::move(andas)) {
  sista_ = NyKopia(0, -1);
}

void SuffixAutomat::Bygg(std::size_t till) {
  std::size_t i = prefix_.size();
  while (i < till) {
    // Up to the next breath.
    const std::size_t steg =
        std::min(till, (i / kAndningsSteg + 1) * kAndningsSteg);
    for (; i < steg; ++i) {
      Utoka(static_cast<std::uint8_t>(text_[i]), static_cast<std::int32_t>(i));
    }
    if (andas_ && i % kAndningsSteg == 0) andas_();
  }
}

namespace {

std::size_t Hash(std::uint32_t t) {
  return static_cast<std::size_t>((t * std::uint64_t{0x9E3779B97F4A7C15}) >>
                                  32);
}

}  // namespace

const SuffixAutomat::KartPost* SuffixAutomat::Hitta(Namn t) const {
  const std::size_t mask = karta_.size() - 1;
  for (std::size_t i = Hash(t);; ++i) {
    const KartPost& post = karta_[i & mask];
    if (post.nyckel == t) return &post;
  }
}

void SuffixAutomat::NyPost(Namn t, std::uint32_t kant) {
  if (3 * (karta_antal_ + 1) > 2 * karta_.size()) {
    std::vector<KartPost> gamla(std::max<std::size_t>(1024, 2 * karta_.size()));
    gamla.swap(karta_);
    karta_antal_ = 0;
    for (const KartPost& post : gamla) {
      if (post.nyckel != 0) NyPost(post.nyckel, post.kant);
    }
  }
  const std::size_t mask = karta_.size() - 1;
  std::size_t i = Hash(t);
  while (karta_[i & mask].nyckel != 0) ++i;
  karta_[i & mask] = {t, kant};
  ++karta_antal_;
}

SuffixAutomat::Namn SuffixAutomat::NyKopia(std::int32_t langd,
                                           std::int32_t forsta) {
  Kopia& k = kopior_.LaggTill();
  k.lf = static_cast<std::uint64_t>(langd) |
         (static_cast<std::uint64_t>(forsta + 1) << 28);
  return kKopia | static_cast<Namn>(kopior_.size() - 1);
}

const std::uint32_t* SuffixAutomat::BlockPlats(std::uint32_t kant,
                                               std::uint8_t c) const {
  const std::uint32_t varde = kant & kVarde;
  switch (kant >> 30) {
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

std::uint32_t SuffixAutomat::Kant(Namn t, std::uint8_t c) const {
  std::uint32_t kant;
  if (ArKopia(t)) {
    const Kopia& k = KopiaAv(t);
    // The kind bits of a single transition are 0: `kant` is the transition
    // itself.
    if ((k.kant >> 30) == kEnkel) {
      return k.kant != 0 && Tecken(k.lf) == c ? k.kant : 0;
    }
    kant = k.kant;
  } else {
    const std::uint32_t* falt = PrefixBlock(t);
    if (falt == nullptr) {
      // The transition to the next prefix state, once that is there.
      const std::size_t nasta = t;  // its position
      return nasta < prefix_.size() &&
                     static_cast<std::uint8_t>(text_[nasta]) == c
                 ? (t + 1) | kFast
                 : 0;
    }
    kant = *falt;
  }
  const std::uint32_t* plats = BlockPlats(kant, c);
  return plats == nullptr ? 0 : *plats;
}

bool SuffixAutomat::ByttMal(Namn t, std::uint8_t c, Namn fran,
                            std::uint32_t till) {
  std::uint32_t* falt;
  if (ArKopia(t)) {
    Kopia& k = KopiaAv(t);
    __builtin_prefetch(&k);
    Forhamta(k.lank);
    if ((k.kant >> 30) == kEnkel) {
      if (k.kant == 0 || Tecken(k.lf) != c || (k.kant & kMal) != fran) {
        return false;
      }
      k.kant = till;
      return true;
    }
    falt = &k.kant;
  } else {
    Forhamta(Lank(t));
    // The transition to the next prefix state is solid, and a solid
    // transition is the only one leading to its target: it never leads to
    // a state that is being split.
    falt = PrefixBlock(t);
    if (falt == nullptr) return false;
  }
  // The automaton itself is not const here, so neither is the slot.
  auto* plats = const_cast<std::uint32_t*>(BlockPlats(*falt, c));
  if (plats == nullptr || (*plats & kMal) != fran) return false;
  *plats = till;
  return true;
}

std::uint32_t SuffixAutomat::LaggTill(Namn t, std::uint8_t c,
                                      std::uint32_t kant,
                                      std::uint32_t** plats) {
  // The next state of the suffix-link walk is fetched while this one's
  // transitions are searched.
  if (!ArKopia(t)) {
    Forhamta(Lank(t));
    if (std::uint32_t* falt = PrefixBlock(t)) {
      return LaggTillIBlock(falt, c, kant, plats);
    }
    // The walk only reaches prefix states shorter than the last one, so
    // the next prefix state is there.
    const auto forra = static_cast<std::uint8_t>(text_[t]);
    if (forra == c) {
      *plats = nullptr;  // solid: never moved
      return (t + 1) | kFast;
    }
    const auto nr = static_cast<std::uint32_t>(sma_.size());
    Liten& b = sma_.LaggTill();
    b.tecken[0] = forra;
    b.mal[0] = (t + 1) | kFast;
    b.tecken[1] = c;
    b.mal[1] = kant;
    b.antal = 2;
    NyPost(t, (kLiten << 30) | nr);
    prefix_[t - 1] |= kHarBlock;
    return 0;
  }
  Kopia& s = KopiaAv(t);
  Forhamta(s.lank);
  if ((s.kant >> 30) != kEnkel) return LaggTillIBlock(&s.kant, c, kant, plats);
  const std::uint32_t varde = s.kant;
  if (varde == 0) {
    s.kant = kant;
    s.lf = (s.lf & kUtomTecken) | (static_cast<std::uint64_t>(c) << 56);
    return 0;
  }
  if (Tecken(s.lf) == c) {
    *plats = &s.kant;
    return varde;
  }
  const auto nr = static_cast<std::uint32_t>(sma_.size());
  Liten& b = sma_.LaggTill();
  b.tecken[0] = Tecken(s.lf);
  b.mal[0] = varde;
  b.tecken[1] = c;
  b.mal[1] = kant;
  b.antal = 2;
  s.kant = (kLiten << 30) | nr;
  return 0;
}

std::uint32_t SuffixAutomat::LaggTillIBlock(std::uint32_t* falt, std::uint8_t c,
                                            std::uint32_t kant,
                                            std::uint32_t** plats) {
  const std::uint32_t varde = *falt & kVarde;
  switch (*falt >> 30) {
    case kLiten: {
      Liten& b = sma_[varde];
      const int i = Sok(b.tecken, b.antal, c);
      if (i >= 0) {
        *plats = &b.mal[i];
        return b.mal[i];
      }
      if (b.antal < 6) {
        b.tecken[b.antal] = c;
        b.mal[b.antal] = kant;
        ++b.antal;
        return 0;
      }
      // The small block stays unused from now on.
      const auto nr = static_cast<std::uint32_t>(mellan_.size());
      Mellan& m = mellan_.LaggTill();
      std::copy_n(b.tecken, 6, m.tecken);
      std::copy_n(b.mal, 6, m.mal);
      m.tecken[6] = c;
      m.mal[6] = kant;
      m.antal = 7;
      *falt = (kMellan << 30) | nr;
      return 0;
    }
    case kMellan: {
      Mellan& b = mellan_[varde];
      const int i = Sok(b.tecken, b.antal, c);
      if (i >= 0) {
        *plats = &b.mal[i];
        return b.mal[i];
      }
      if (b.antal < 12) {
        b.tecken[b.antal] = c;
        b.mal[b.antal] = kant;
        ++b.antal;
        return 0;
      }
      const auto nr = static_cast<std::uint32_t>(tabeller_.size());
      std::uint32_t* tabell = tabeller_.LaggTill().mal;
      for (int j = 0; j < 12; ++j) tabell[b.tecken[j]] = b.mal[j];
      tabell[c] = kant;
      *falt = (kTabell << 30) | nr;
      return 0;
    }
    default: {
      std::uint32_t& m = tabeller_[varde].mal[c];
      if (m != 0) {
        *plats = &m;
        return m;
      }
      m = kant;
      return 0;
    }
  }
}

std::uint32_t SuffixAutomat::KopieraBlock(std::uint32_t falt) {
  // The copy's strings are shorter than the original's, so none of its
  // transitions is solid.
  const std::uint32_t varde = falt & kVarde;
  switch (falt >> 30) {
    case kLiten: {
      const auto nr = static_cast<std::uint32_t>(sma_.size());
      Liten& b = sma_.LaggTill();
      b = sma_[varde];
      for (std::uint32_t& m : b.mal) m &= ~kFast;
      return (kLiten << 30) | nr;
    }
    case kMellan: {
      const auto nr = static_cast<std::uint32_t>(mellan_.size());
      Mellan& b = mellan_.LaggTill();
      b = mellan_[varde];
      for (std::uint32_t& m : b.mal) m &= ~kFast;
      return (kMellan << 30) | nr;
    }
    default: {
      const auto nr = static_cast<std::uint32_t>(tabeller_.size());
      Tabell& b = tabeller_.LaggTill();
      b = tabeller_[varde];
      for (std::uint32_t& m : b.mal) m &= ~kFast;
      return (kTabell << 30) | nr;
    }
  }
}

void SuffixAutomat::KopieraKanter(Namn original, Namn kopia) {
  std::uint32_t kant;
  std::uint8_t tecken = 0;
  if (ArKopia(original)) {
    const Kopia& o = KopiaAv(original);
    kant = o.kant;
    tecken = Tecken(o.lf);
  } else {
    const std::uint32_t* falt = PrefixBlock(original);
    kant = falt == nullptr ? 0 : *falt;
    if (kant == 0 && original < prefix_.size()) {
      kant = original + 1;
      tecken = static_cast<std::uint8_t>(text_[original]);
    }
  }
  Kopia& k = KopiaAv(kopia);
  if ((kant >> 30) == kEnkel) {
    k.kant = kant & ~kFast;
    k.lf = (k.lf & kUtomTecken) | (static_cast<std::uint64_t>(tecken) << 56);
  } else {
    k.kant = KopieraBlock(kant);
  }
}

void SuffixAutomat::Utoka(std::uint8_t c, std::int32_t i) {
  // The new prefix state; the last one now has its transition to it, which
  // is the only solid one into it.
  prefix_.LaggTill();
  const Namn ny = static_cast<Namn>(i) + 1;
  Namn p = sista_;
  if (ArKopia(p)) {
    // The root, before the first character.
    Kopia& rot = KopiaAv(p);
    rot.kant = ny | kFast;
    rot.lf |= static_cast<std::uint64_t>(c) << 56;
  }
  std::uint32_t kant = 0;
  std::uint32_t* plats = nullptr;  // where p keeps `kant`
  while (kant == 0) {
    p = Lank(p);
    if (p == 0) break;
    kant = LaggTill(p, c, ny, &plats);
  }
  sista_ = ny;
  if (p == 0) {
    prefix_[ny - 1] = kRot;
    return;
  }
  const Namn q = kant & kMal;
  if ((kant & kFast) != 0) {
    prefix_[ny - 1] = q;
    return;
  }
  const Namn kopia = NyKopia(Langd(p) + 1, Forsta(q));
  KopieraKanter(q, kopia);
  KopiaAv(kopia).lank = Lank(q);
  // p's transition to the copy is solid, those of shorter states are not.
  *plats = kopia | kFast;
  p = Lank(p);
  while (p != 0 && ByttMal(p, c, q, kopia)) p = Lank(p);
  SattLank(q, kopia);
  prefix_[ny - 1] = kopia;
}

SuffixAutomat::Namn SuffixAutomat::ForstaForekomst(std::int32_t e,
                                                   std::int32_t langd) const {
  // The states on the way hold longer strings whose first occurrence ends
  // at e too; a text has fewer than two states per position, so the way is
  // short but for rare texts, which take the slow path instead.
  constexpr int kMaxSteg = 16;
  Namn t = static_cast<Namn>(e) + 1;
  for (int steg = 0; steg < kMaxSteg; ++steg) {
    const Namn lank = Lank(t);
    if (Langd(lank) < langd) return t;
    t = lank;
  }
  return 0;
}

SuffixAutomat::Traff SuffixAutomat::LangstaTidigare(std::size_t s) const {
  // Comparing the text directly pays once the way back to the state is
  // shorter than the characters it skips.
  constexpr std::size_t kMinHopp = 4;
  const std::size_t n = text_.size();
  const char* text = text_.data();
  Namn t = kRot;
  std::size_t langd = 0;
  const auto fore = static_cast<std::int32_t>(s);
  while (s + langd < n) {
    const Namn u = Ga(t, static_cast<std::uint8_t>(text[s + langd]));
    // Longer runs start no further left, so the first run whose leftmost
    // occurrence does not end before s ends the search.
    if (u == 0 || Forsta(u) >= fore) break;
    t = u;
    ++langd;
    // The leftmost occurrence, ending at e, stays the leftmost one while it
    // goes on matching and ends before s.
    const auto e = static_cast<std::size_t>(Forsta(t));
    const std::size_t grans = std::min(n - s - langd, s - 1 - e);
    std::size_t k = 0;
    while (k < grans && text[e + 1 + k] == text[s + langd + k]) ++k;
    if (k == 0) continue;
    if (k >= kMinHopp) {
      const Namn v = ForstaForekomst(static_cast<std::int32_t>(e + k),
                                     static_cast<std::int32_t>(langd + k));
      if (v != 0) {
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
    traff.start = static_cast<std::size_t>(Forsta(t)) + 1 - langd;
  }
  return traff;
}

}  // namespace pyssloarkiv
