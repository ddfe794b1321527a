// The packing method in its plainest form, for tests and the benchmark only
// (not part of the engine): every candidate run is looked up in the whole
// history, and the tokens are built as texts of "0" and "1". Its time grows
// with the square of the text length; cSQueZe::SQueZe must give exactly the
// same bytes.

#ifndef PYSSLOARKIV_CORE_TESTING_SQUEEZE_ORAKEL_H_
#define PYSSLOARKIV_CORE_TESTING_SQUEEZE_ORAKEL_H_

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace pyssloarkiv::orakel {

// Base-2 text of v without leading zeros ("0" for 0).
inline std::string Binar(std::uint64_t v) {
  std::string s;
  do {
    s.insert(s.begin(), static_cast<char>('0' + (v & 1)));
    v >>= 1;
  } while (v != 0);
  return s;
}

// Appends `bitar` to `ut`, with leading zeros up to `bredd` bits.
inline void LaggTillFylld(std::string& ut, const std::string& bitar,
                          std::size_t bredd) {
  if (bitar.size() < bredd) ut.append(bredd - bitar.size(), '0');
  ut += bitar;
}

// The bits of a copy token: `langd` characters from `position`, the
// position written in `p` bits.
inline std::string KopieKod(int p, std::uint64_t position,
                            std::uint64_t langd) {
  const std::string langd_bitar = Binar(langd);
  std::string ut = "1";
  LaggTillFylld(ut, Binar(position), static_cast<std::size_t>(p));
  LaggTillFylld(ut, langd_bitar, 2 * langd_bitar.size() - 1);
  return ut;
}

// The bits of the token for `run`: a literal for one character, else a copy
// of the run's length from `position` written in `p` bits.
inline std::string fMakeCode(std::string_view run, int p,
                             std::uint64_t position) {
  if (run.size() == 1) {
    std::string ut = "0";
    LaggTillFylld(ut, Binar(static_cast<unsigned char>(run[0])), 8);
    return ut;
  }
  return KopieKod(p, position, run.size());
}

// Packs a non-empty text the plain way.
inline std::string Packa(std::string_view text) {
  std::string bitar;
  std::string historia;
  std::string run(1, text[0]);
  int p = 2;
  std::uint64_t a = 1;
  std::uint64_t c = 4;
  std::uint64_t position = 0;
  auto skriv_run = [&] {
    bitar += fMakeCode(run, p, position);
    historia += run;
    a += run.size();
    if (a >= c) {
      ++p;
      c *= 2;
    }
  };
  for (std::size_t i = 1; i < text.size(); ++i) {
    const std::string kandidat = run + text[i];
    const std::size_t hittad = historia.find(kandidat);
    if (hittad != std::string::npos) {
      run = kandidat;
      position = hittad + 1;
    } else {
      skriv_run();
      run = std::string(1, text[i]);
    }
  }
  skriv_run();
  bitar.append((8 - bitar.size() % 8) % 8, '0');
  std::string ut;
  for (std::size_t i = 0; i < bitar.size(); i += 8) {
    int kod = 0;
    for (std::size_t j = 0; j < 8; ++j) kod = kod * 2 + (bitar[i + j] - '0');
    ut.push_back(static_cast<char>(kod));
  }
  return ut;
}

// Unpacks the plain way, bit text by bit text, by the rules of
// cSQueZe::UNSQueZe for any input; stops once the text is longer than
// `max` characters.
inline std::string Uppacka(std::string_view packad, std::size_t max) {
  std::string bitar;
  for (unsigned char kod : packad) {
    for (int j = 7; j >= 0; --j)
      bitar.push_back(static_cast<char>('0' + ((kod >> j) & 1)));
  }
  std::size_t las = 0;
  // The value of the next n bits, or of as many as remain.
  // Values wider than 64 bits become the largest 64-bit number.
  auto bitvarde = [&](std::uint64_t n) {
    std::uint64_t v = 0;
    bool for_stor = false;
    for (; n > 0 && las < bitar.size(); --n) {
      for_stor |= (v >> 63) != 0;
      v = v * 2 + static_cast<std::uint64_t>(bitar[las++] - '0');
    }
    return for_stor ? ~std::uint64_t{0} : v;
  };
  // A counts exactly up to 2^100 and stays there; C is not doubled past it.
  using Stor = unsigned __int128;
  const Stor a_max = Stor{1} << 100;
  std::string text;
  int p = 2;
  Stor a = 1;
  Stor c = 4;
  while (text.size() <= max && (bitar.size() - las > 8 ||
                                bitar.find('1', las) != std::string::npos)) {
    std::size_t ny = 0;
    Stor steg = 1;  // L for a copy
    if (bitvarde(1) == 0) {
      text.push_back(static_cast<char>(bitvarde(8)));
      ny = 1;
    } else {
      const std::uint64_t position = bitvarde(static_cast<std::uint64_t>(p));
      const std::size_t etta = bitar.find('1', las);
      if (etta == std::string::npos) break;
      const std::uint64_t nollor = etta - las;
      las = etta;
      std::uint64_t langd = ~std::uint64_t{0};
      if (nollor + 1 <= 64) {
        langd = bitvarde(nollor + 1);
        steg = langd;
      } else if (nollor < 100) {
        const Stor hog = bitvarde(nollor + 1 - 64);
        steg = (hog << 64) | bitvarde(64);
      } else {
        steg = a_max;
        las = std::min(bitar.size(), las + nollor + 1);
      }
      const std::uint64_t fran = position == 0 ? 1 : position;
      const std::uint64_t till =
          langd > text.size()
              ? text.size()
              : std::min<std::uint64_t>(text.size(), position + langd - 1);
      if (fran <= till) {
        ny = till - fran + 1;
        text += text.substr(fran - 1, ny);
      }
    }
    a = std::min(a + steg, a_max);
    if (a >= c && c <= a_max) {
      ++p;
      c *= 2;
    }
  }
  return text;
}

}  // namespace pyssloarkiv::orakel

#endif  // PYSSLOARKIV_CORE_TESTING_SQUEEZE_ORAKEL_H_
