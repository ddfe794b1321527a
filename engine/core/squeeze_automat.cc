#include "squeeze_automat.h"

#include <algorithm>

namespace pyssloarkiv {
namespace {

// A state with more transitions than this keeps them in a 256-entry table;
// the others keep a short list.
constexpr int kMaxListad = 8;
constexpr std::size_t kAndningsSteg = 64 * 1024;

}  // namespace

SuffixAutomat::SuffixAutomat(std::string_view text,
                             const std::function<void()>& andas)
    : text_(text) {
  // A text of n characters has at most 2n states and 3n transitions; the
  // reservations are only address space until they are used.
  tillstand_.reserve(2 * text.size() + 2);
  kanter_.reserve(text.size() + text.size() / 2 + 16);
  sista_ = NyttTillstand(0, -1);
  tillstand_[0].lank = -1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    Utoka(static_cast<std::uint8_t>(text[i]), static_cast<std::int32_t>(i));
    if (andas && (i + 1) % kAndningsSteg == 0) andas();
  }
}

std::int32_t SuffixAutomat::NyttTillstand(std::int32_t langd,
                                          std::int32_t forsta) {
  tillstand_.push_back(Tillstand{langd, -1, forsta, -1});
  return static_cast<std::int32_t>(tillstand_.size() - 1);
}

std::int32_t SuffixAutomat::Ga(std::int32_t t, std::uint8_t c) const {
  const std::int32_t k = tillstand_[t].kanter;
  if (k <= -2) return tabeller_[static_cast<std::size_t>(-k - 2) * 256 + c];
  for (std::int32_t e = k; e >= 0; e = kanter_[e].nasta) {
    if (kanter_[e].tecken == c) return kanter_[e].mal;
  }
  return -1;
}

void SuffixAutomat::GorTat(std::int32_t t) {
  const std::size_t nr = tabeller_.size() / 256;
  tabeller_.resize(tabeller_.size() + 256, -1);
  for (std::int32_t e = tillstand_[t].kanter; e >= 0; e = kanter_[e].nasta) {
    tabeller_[nr * 256 + kanter_[e].tecken] = kanter_[e].mal;
  }
  // The list's edges stay unused in kanter_; few states ever grow this far.
  tillstand_[t].kanter = -static_cast<std::int32_t>(nr) - 2;
}

bool SuffixAutomat::LaggTill(std::int32_t t, std::uint8_t c, std::int32_t mal) {
  std::int32_t& k = tillstand_[t].kanter;
  if (k <= -2) {
    std::int32_t& m = tabeller_[static_cast<std::size_t>(-k - 2) * 256 + c];
    if (m >= 0) return false;
    m = mal;
    return true;
  }
  int antal = 0;
  for (std::int32_t e = k; e >= 0; e = kanter_[e].nasta, ++antal) {
    if (kanter_[e].tecken == c) return false;
  }
  kanter_.push_back(Kant{mal, k, c});
  k = static_cast<std::int32_t>(kanter_.size() - 1);
  if (antal + 1 > kMaxListad) GorTat(t);
  return true;
}

void SuffixAutomat::Omdirigera(std::int32_t t, std::uint8_t c,
                               std::int32_t mal) {
  const std::int32_t k = tillstand_[t].kanter;
  if (k <= -2) {
    tabeller_[static_cast<std::size_t>(-k - 2) * 256 + c] = mal;
    return;
  }
  for (std::int32_t e = k; e >= 0; e = kanter_[e].nasta) {
    if (kanter_[e].tecken == c) {
      kanter_[e].mal = mal;
      return;
    }
  }
}

void SuffixAutomat::KopieraKanter(std::int32_t original, std::int32_t kopia) {
  const std::int32_t k = tillstand_[original].kanter;
  if (k <= -2) {
    const std::size_t fran = static_cast<std::size_t>(-k - 2) * 256;
    const std::size_t nr = tabeller_.size() / 256;
    tabeller_.resize(tabeller_.size() + 256);
    std::copy_n(tabeller_.begin() + static_cast<std::ptrdiff_t>(fran), 256,
                tabeller_.begin() + static_cast<std::ptrdiff_t>(nr * 256));
    tillstand_[kopia].kanter = -static_cast<std::int32_t>(nr) - 2;
    return;
  }
  std::int32_t forra = -1;
  for (std::int32_t e = k; e >= 0; e = kanter_[e].nasta) {
    const Kant kant = kanter_[e];  // copied: push_back may reallocate
    kanter_.push_back(Kant{kant.mal, -1, kant.tecken});
    const auto ny = static_cast<std::int32_t>(kanter_.size() - 1);
    if (forra < 0) {
      tillstand_[kopia].kanter = ny;
    } else {
      kanter_[forra].nasta = ny;
    }
    forra = ny;
  }
}

void SuffixAutomat::Utoka(std::uint8_t c, std::int32_t i) {
  const std::int32_t ny = NyttTillstand(tillstand_[sista_].langd + 1, i);
  std::int32_t p = sista_;
  while (p >= 0 && LaggTill(p, c, ny)) p = tillstand_[p].lank;
  sista_ = ny;
  if (p < 0) {
    tillstand_[ny].lank = 0;
    return;
  }
  const std::int32_t q = Ga(p, c);
  if (tillstand_[p].langd + 1 == tillstand_[q].langd) {
    tillstand_[ny].lank = q;
    return;
  }
  const std::int32_t kopia =
      NyttTillstand(tillstand_[p].langd + 1, tillstand_[q].forsta);
  KopieraKanter(q, kopia);
  tillstand_[kopia].lank = tillstand_[q].lank;
  while (p >= 0 && Ga(p, c) == q) {
    Omdirigera(p, c, kopia);
    p = tillstand_[p].lank;
  }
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
    traff.start = static_cast<std::size_t>(tillstand_[t].forsta) + 1 - langd;
  }
  return traff;
}

}  // namespace pyssloarkiv
