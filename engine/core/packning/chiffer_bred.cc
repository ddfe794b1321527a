/*
 * Builds byte tables from a path of states and from the password digits, scaled for a pass count
 * and a direction, then adds them to data modulo 255. Entries in the tail are applied one byte at
 * a time. The cycle table and the digit table run kBlock entries past their period, so each block
 * is two contiguous runs for LaggTillMod255. LaggTillMod255 picks the AVX2, SSE2 or byte-at-a-time
 * routine once.
 */
#include "packning/chiffer_bred.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PYSSLO_CHIFFER_X86 1
#endif

namespace pyssloarkiv {

namespace {

// (a + b) modulo 255 for a, b below 255.
inline unsigned Mod255(unsigned a, unsigned b) {
  // Inputs below 255 keep the sum below 510, so one subtraction is enough: 200 + 100 = 300 gives
  // 45.
  const unsigned s = a + b;
  return s >= 255 ? s - 255 : s;
}

// This is the reference for the wide routines and also finishes their tails. A code below 255 plus
// a value below 255, reduced, stays below 255.
void LaggTillSkalar(const unsigned char* fran, unsigned char* till,
                    const std::uint8_t* a, const std::uint8_t* b,
                    std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned x = fran[i];
    till[i] = static_cast<unsigned char>(
        x == 255 ? 255 : Mod255(x, Mod255(a[i], b[i])));
  }
}

#ifdef PYSSLO_CHIFFER_X86

// In bytes: x + y modulo 255 is x + y modulo 256, plus one where the sum
// reaches 255 (the saturated sum is 255 there, and the mask is -1).

void LaggTillSse2(const unsigned char* fran, unsigned char* till,
                  const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  const __m128i ff = _mm_set1_epi8(-1);
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i x =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(fran + i));
    __m128i k = _mm_add_epi8(va, vb);
    // Adds one where the saturated sum is 255. For example, 200 + 100 wraps to 44 and saturates,
    // which gives 45 = 300 - 255. A sum of exactly 255 wraps to 255 and becomes 0.
    k = _mm_sub_epi8(k, _mm_cmpeq_epi8(_mm_adds_epu8(va, vb), ff));
    __m128i c = _mm_add_epi8(x, k);
    c = _mm_sub_epi8(c, _mm_cmpeq_epi8(_mm_adds_epu8(x, k), ff));
    const __m128i behall = _mm_cmpeq_epi8(x, ff);
    c = _mm_or_si128(_mm_and_si128(behall, x), _mm_andnot_si128(behall, c));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(till + i), c);
  }
  LaggTillSkalar(fran + i, till + i, a + i, b + i, n - i);
}

__attribute__((target("avx2"))) void LaggTillAvx2(const unsigned char* fran,
                                                  unsigned char* till,
                                                  const std::uint8_t* a,
                                                  const std::uint8_t* b,
                                                  std::size_t n) {
  const __m256i ff = _mm256_set1_epi8(-1);
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i va =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
    const __m256i vb =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
    const __m256i x =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(fran + i));
    __m256i k = _mm256_add_epi8(va, vb);
    k = _mm256_sub_epi8(k, _mm256_cmpeq_epi8(_mm256_adds_epu8(va, vb), ff));
    __m256i c = _mm256_add_epi8(x, k);
    c = _mm256_sub_epi8(c, _mm256_cmpeq_epi8(_mm256_adds_epu8(x, k), ff));
    // blendv takes x in lanes whose mask byte has its top bit set, which are the lanes where x is
    // 255.
    c = _mm256_blendv_epi8(c, x, _mm256_cmpeq_epi8(x, ff));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(till + i), c);
  }
  // At most 31 bytes remain here: one 16-byte step, then single bytes.
  LaggTillSse2(fran + i, till + i, a + i, b + i, n - i);
}

using LaggTillFunktion = void (*)(const unsigned char*, unsigned char*,
                                  const std::uint8_t*, const std::uint8_t*,
                                  std::size_t);

LaggTillFunktion ValjLaggTill() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? LaggTillAvx2 : LaggTillSse2;
}

#endif  // PYSSLO_CHIFFER_X86

}  // namespace

void LaggTillMod255(const unsigned char* fran, unsigned char* till,
                    const std::uint8_t* a, const std::uint8_t* b,
                    std::size_t n) {
#ifdef PYSSLO_CHIFFER_X86
  // The routine is chosen on the first call only, and the language runs this initialisation once
  // even when threads race to it.
  static const LaggTillFunktion valda = ValjLaggTill();
  valda(fran, till, a, b, n);
#else
  LaggTillSkalar(fran, till, a, b, n);
#endif
}

Nyckelstrom::Nyckelstrom(std::span<const std::uint8_t> vag, std::size_t cykel,
                         std::span<const std::uint8_t> siffror, int ggr,
                         bool Enkryptera)
    : svanslangd_(cykel),
      cykellangd_(vag.size() - cykel),
      antal_(siffror.size()) {
  // ggr passes add ggr times the value; enciphering subtracts it.
  const unsigned faktor = static_cast<unsigned>(ggr % 255);
  // With ggr 3, a state of 100 gives 300 % 255 = 45 when deciphering and 210 when enciphering,
  // because adding 210 subtracts 45 modulo 255. ggr 255 makes every value 0.
  auto varde = [faktor, Enkryptera](unsigned x) {
    const unsigned v = faktor * x % 255;
    return static_cast<std::uint8_t>(Enkryptera ? (255 - v) % 255 : v);
  };
  svans_.resize(svanslangd_);
  for (std::size_t i = 0; i < svanslangd_; ++i) svans_[i] = varde(vag[i]);
  // The padding lets a block of up to kBlock bytes start at any offset below cykellangd_ and read
  // on without wrapping.
  cykel_.resize(cykellangd_ + kBlock);
  for (std::size_t i = 0; i < cykel_.size(); ++i) {
    cykel_[i] = varde(vag[cykel + i % cykellangd_]);
  }
  // The modulo here needs at least one digit.
  siffror_.resize(antal_ + kBlock);
  for (std::size_t i = 0; i < siffror_.size(); ++i) {
    siffror_[i] = varde(siffror[i % antal_]);
  }
}

void Nyckelstrom::Tillampa(const unsigned char* fran, unsigned char* till,
                           std::size_t n, Plats* plats) const {
  // q indexes the path and d the digits. Every byte advances both, and d wraps at antal_.
  std::size_t q = plats->q;
  std::size_t d = plats->siffra;
  // The tail, one byte at a time: it is short and comes only once.
  for (; n > 0 && q < svanslangd_; --n, ++fran, ++till, ++q) {
    LaggTillSkalar(fran, till, &svans_[q], &siffror_[d], 1);
    if (++d == antal_) d = 0;
  }
  if (q < svanslangd_) {
    *plats = Plats{q, d};
    return;
  }
  std::size_t c = q - svanslangd_;
  while (n > 0) {
    const std::size_t m = std::min(n, kBlock);
    LaggTillMod255(fran, till, &cykel_[c], &siffror_[d], m);
    fran += m;
    till += m;
    n -= m;
    // Offsets wrap by their periods: a cycle of 100 at offset 60, after 8192 bytes, lands on 52.
    c = (c + m) % cykellangd_;
    d = (d + m) % antal_;
  }
  // Stored back as a path index, as Plats expects.
  plats->q = svanslangd_ + c;
  plats->siffra = d;
}

}  // namespace pyssloarkiv
