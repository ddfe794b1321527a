#include "packning/chiffer.h"

#include <cerrno>
#include <cmath>
#include <new>

namespace pyssloarkiv {
namespace {

constexpr std::int64_t kSkala = 10000;  // ten-thousandths per unit
constexpr std::size_t kMaxNyckel = std::size_t{1} << 26;

// The 95 odd primes from 3 to 503; the multiplier index g selects entry g
// (1-based), so entries 1 to 92 are reachable.
constexpr std::array<int, 95> UddaPrimtal() {
  std::array<int, 95> p{};
  int antal = 0;
  for (int n = 3; antal < 95; n += 2) {
    bool primtal = true;
    for (int d = 3; d * d <= n; d += 2) {
      if (n % d == 0) {
        primtal = false;
        break;
      }
    }
    if (primtal) p[antal++] = n;
  }
  return p;
}
constexpr std::array<int, 95> kPrimtal = UddaPrimtal();
static_assert(kPrimtal[0] == 3 && kPrimtal[94] == 503);

// Alphabet position (1-based) of c, 0 when it is not in the alphabet.
std::uint32_t AlfabetPosition(unsigned char c) {
  const std::size_t i = kAlfabet.find(static_cast<char>(c));
  return i == std::string_view::npos ? 0 : static_cast<std::uint32_t>(i + 1);
}

// The whole-number state that follows from o (in ten-thousandths).
std::int32_t Tillstand(std::int64_t o) {
  // o is never negative here: the state, L and R are all non-negative.
  return static_cast<std::int32_t>(DelaJamnt(o, kSkala) % 239);
}

}  // namespace

std::uint64_t KodSumma(std::string_view s) {
  std::uint64_t summa = 0;
  for (unsigned char c : s) summa += c;
  return summa;
}

std::int64_t RotFyraDecimaler(std::uint64_t v) {
  const std::uint64_t x = v * 100000000ull;  // (sqrt(v) * 10^4)^2
  auto k = static_cast<std::uint64_t>(std::sqrt(static_cast<long double>(x)));
  while (k * k > x) --k;
  while ((k + 1) * (k + 1) <= x) ++k;
  // Round up when sqrt(x) > k + 1/2, that is when x >= k^2 + k + 1.
  if (x - k * k > k) ++k;
  return static_cast<std::int64_t>(k);
}

std::int64_t DelaJamnt(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  std::int64_t r = a % b;
  if (r < 0) {  // make q the floor and 0 <= r < b
    --q;
    r += b;
  }
  if (2 * r > b || (2 * r == b && (q & 1) != 0)) ++q;
  return q;
}

int Chiffer::Forbered(std::string_view sMasterPassword, std::string_view sKey,
                      std::string_view Password, Chiffer* ut) {
  if (Password.empty() || Password.size() > kMaxNyckel ||
      sKey.size() > kMaxNyckel || sMasterPassword.size() > kMaxNyckel) {
    return EINVAL;
  }
  Chiffer c;
  const std::size_t antal = Password.size();
  c.siffror_.assign(antal, 0);
  std::uint64_t s = 254 * (antal - 1);
  for (std::size_t i = 0; i < antal; ++i) {
    const std::uint32_t pos =
        AlfabetPosition(static_cast<unsigned char>(Password[i]));
    c.siffror_[i] = static_cast<std::uint8_t>(pos % 10);
    s += 48 + pos % 10;
    c.start_siffra_ = pos;
  }
  // R and the starting state w, in ten-thousandths.
  const std::int64_t r = RotFyraDecimaler(KodSumma(sKey));
  const std::int64_t w0 = RotFyraDecimaler(s);
  const std::int64_t m = RotFyraDecimaler(KodSumma(sMasterPassword));
  const std::int64_t wm = DelaJamnt(w0 * m, kSkala);
  c.g_ = static_cast<int>(DelaJamnt(wm + r, kSkala) % 93);
  if (c.g_ == 0) return ERANGE;
  const std::int64_t primtal = kPrimtal[c.g_ - 1];
  // The states follow one another until one repeats.
  c.plats_.fill(-1);
  std::int32_t q = Tillstand(w0 * primtal + r);
  while (c.plats_[q] < 0) {
    c.plats_[q] = static_cast<std::int16_t>(c.vag_.size());
    c.vag_.push_back(static_cast<std::uint8_t>(q));
    q = Tillstand(q * kSkala * primtal + r);
  }
  c.cykel_ = static_cast<std::size_t>(c.plats_[q]);
  try {
    c.strommar_[0] = c.Strom(1, false);
    c.strommar_[1] = c.Strom(1, true);
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
  *ut = std::move(c);
  return 0;
}

Chiffer::Lage Chiffer::Start() const {
  Lage l;
  l.siffra = start_siffra_;
  return l;
}

Nyckelstrom Chiffer::Strom(int ggr, bool Enkryptera) const {
  return Nyckelstrom(vag_, cykel_, siffror_, ggr, Enkryptera);
}

void Chiffer::Tillampa(unsigned char* p, std::size_t n, bool Enkryptera,
                       Lage* lage) const {
  Tillampa(strommar_[Enkryptera ? 1 : 0], p, p, n, lage);
}

void Chiffer::Tillampa(const Nyckelstrom& strom, const unsigned char* fran,
                       unsigned char* till, std::size_t n, Lage* lage) const {
  if (n == 0) return;
  const std::size_t antal = siffror_.size();
  // The digit after the last one used; the first text character's comes
  // after the last password character's alphabet position, or is d(1).
  Nyckelstrom::Plats plats;
  plats.siffra = lage->siffra < antal ? lage->siffra : 0;
  if (!lage->forsta) {
    plats.q = static_cast<std::size_t>(plats_[lage->q]) + 1;
    if (plats.q == vag_.size()) plats.q = cykel_;
  }
  strom.Tillampa(fran, till, n, &plats);
  lage->forsta = false;
  lage->q = plats.q > 0 ? vag_[plats.q - 1] : vag_.back();
  lage->siffra =
      static_cast<std::uint32_t>(plats.siffra > 0 ? plats.siffra : antal);
}

}  // namespace pyssloarkiv
