#include "packning/korta.h"

#include <bit>
#include <cstring>

namespace pyssloarkiv {
namespace {

// Positions ahead whose table slots are fetched.
constexpr std::size_t kForut = 32;

std::uint64_t Mask(std::size_t langd) {
  return langd >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * langd)) - 1;
}

// Slots: bits 0-31 the position + 1 (0 for an empty slot), bits 32-35 the
// key's length, bits 36-63 a tag from the key's hash.
constexpr int kLangdSkift = 32;
constexpr int kTaggSkift = 36;

// Entries of the table of two-character keys: one per pair of codes; and
// of the direct table of three-character keys.
constexpr std::size_t kPar = 65536;
constexpr std::size_t kTrippel = std::size_t{1} << 24;

// Slots of the key table for a text of n characters. Every position has at
// most one key, so the table stays at most two thirds full.
std::size_t AntalPlatser(std::size_t n) {
  return std::bit_ceil(n + n / 2 + 16);
}

}  // namespace

std::size_t KortSokare::Minne(std::size_t n) {
  return AntalPlatser(n) * sizeof(std::uint64_t) +
         (kPar + (DirektTre(n) ? kTrippel : 0)) * sizeof(std::int32_t);
}

KortSokare::KortSokare(std::string_view text, bool direkt_tre)
    : text_(text),
      t_(reinterpret_cast<const unsigned char*>(text.data())),
      n_(text.size()),
      forsta2_(kPar),
      forsta3_(direkt_tre ? kTrippel : 0),
      nycklar_(AntalPlatser(text.size())),
      mask_(AntalPlatser(text.size()) - 1) {
  for (std::int32_t& f : forsta1_) f = -1;
  forsta2_.LaggTill(kPar);
  if (direkt_tre) forsta3_.LaggTill(kTrippel);
  nycklar_.LaggTill(mask_ + 1);
}

std::uint64_t KortSokare::Ord(std::size_t p) const {
  std::uint64_t v = 0;
  if (p + 8 <= n_) {
    std::memcpy(&v, t_ + p, 8);
    if constexpr (std::endian::native == std::endian::big) {
      v = __builtin_bswap64(v);
    }
    return v;
  }
  for (std::size_t k = 0; p + k < n_ && k < 8; ++k) {
    v |= std::uint64_t{t_[p + k]} << (8 * k);
  }
  return v;
}

std::size_t KortSokare::Plats(std::uint64_t ord, std::size_t langd,
                              std::uint64_t* tagg) const {
  std::uint64_t x = (ord & Mask(langd)) * 0x9E3779B97F4A7C15ULL + langd;
  x ^= x >> 32;
  x *= 0xD6E8FEB86659FD93ULL;
  x ^= x >> 29;
  *tagg = x >> kTaggSkift;
  return static_cast<std::size_t>(x) & mask_;
}

// Always inlined: as a call, the compiler sees a function without effects
// and drops it.
[[gnu::always_inline]] inline void KortSokare::Forhamta(std::size_t i) const {
  // The slot of the three-character key at i + kForut; and, halfway there,
  // the text after the first occurrence of the two characters there (the
  // walk compares its third character, and that occurrence may lie far
  // back), and, when the three-character key (its slot fetched by now) has
  // occurred before, the text where it first did, which the walk reads
  // next, and the slot of the four-character key that it may look up then.
  const bool direkt = forsta3_.size() != 0;
  const std::size_t j = i + kForut;
  if (j + 4 <= n_) {
    std::uint64_t tagg = 0;
    if (direkt) {
      __builtin_prefetch(&forsta3_[Ord(j) & (kTrippel - 1)]);
    } else {
      __builtin_prefetch(&nycklar_[Plats(Ord(j), 3, &tagg)]);
    }
  }
  const std::size_t k = i + kForut / 2;
  if (k + 4 <= n_) {
    const std::uint64_t ord = Ord(k);
    const std::int32_t par = forsta2_[ord & 0xFFFF];
    if (par > 0) __builtin_prefetch(t_ + par + 1);
    std::uint64_t tagg = 0;
    std::size_t forsta = 0;  // position + 1 of the three-character key
    if (direkt) {
      forsta = static_cast<std::size_t>(forsta3_[ord & (kTrippel - 1)]);
    } else {
      const std::uint64_t slot = nycklar_[Plats(ord, 3, &tagg)];
      if ((slot >> kLangdSkift) == ((tagg << (kTaggSkift - kLangdSkift)) | 3)) {
        forsta = slot & 0xFFFFFFFF;
      }
    }
    if (forsta != 0) {
      __builtin_prefetch(t_ + forsta - 1);
      __builtin_prefetch(&nycklar_[Plats(ord, 4, &tagg)]);
    }
  }
}

std::int64_t KortSokare::HittaEllerLaggTill(std::uint64_t ord,
                                            std::size_t langd, std::size_t i) {
  std::uint64_t tagg = 0;
  std::size_t p = Plats(ord, langd, &tagg);
  const std::uint64_t huvud = (tagg << (kTaggSkift - kLangdSkift)) | langd;
  const std::uint64_t mask = Mask(langd);
  for (;; p = (p + 1) & mask_) {
    std::uint64_t& slot = nycklar_[p];
    if (slot == 0) {
      slot = (huvud << kLangdSkift) | (i + 1);
      return -1;
    }
    if ((slot >> kLangdSkift) != huvud) continue;
    const std::size_t g = (slot & 0xFFFFFFFF) - 1;
    if (((Ord(g) ^ ord) & mask) == 0) return static_cast<std::int64_t>(g);
  }
}

KortSokare::Svar KortSokare::Steg(std::size_t i) {
  Forhamta(i);
  Svar svar;
  const unsigned char c = t_[i];
  if (forsta1_[c] < 0) {
    forsta1_[c] = static_cast<std::int32_t>(i);
    return svar;
  }
  // f: the first occurrence of text[i..i + l), which lies before i.
  std::size_t f = static_cast<std::size_t>(forsta1_[c]);
  svar.start = f;
  svar.langd = 1;
  const std::uint64_t ord = Ord(i);
  for (std::size_t l = 2;; ++l) {
    // Past the end of the text the run stops, and i has no key.
    if (i + l > n_) return svar;
    if (l > kMaxLangd) {
      // i's key is longer than the tables hold. A longer run would need a
      // first occurrence at or after f ending by i.
      svar.osaker = f + l <= i;
      return svar;
    }
    if (t_[f + l - 1] != t_[i + l - 1]) {
      // The first occurrence moves to the position whose key this is, or,
      // with no such position, the string is new here and is i's key.
      // Keys of two characters, and of three when that table is there,
      // have their entry (position + 1, 0 for none) in a direct table.
      std::int32_t* direkt = nullptr;
      if (l == 2) {
        direkt = &forsta2_[ord & 0xFFFF];
      } else if (l == 3 && forsta3_.size() != 0) {
        direkt = &forsta3_[ord & (kTrippel - 1)];
      }
      if (direkt != nullptr) {
        if (*direkt == 0) {
          *direkt = static_cast<std::int32_t>(i + 1);
          return svar;
        }
        f = static_cast<std::size_t>(*direkt - 1);
      } else {
        const std::int64_t g = HittaEllerLaggTill(ord, l, i);
        if (g < 0) return svar;
        f = static_cast<std::size_t>(g);
      }
    }
    if (f + l <= i) {
      svar.start = f;
      svar.langd = l;
    }
  }
}

}  // namespace pyssloarkiv
