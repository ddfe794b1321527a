#include "packning/uppacka.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "packning/andning.h"
#include "packning/bitar.h"
#include "packning/stora_sidor.h"

namespace pyssloarkiv {
namespace {

// Tokens are read in batches: reading the bits does not depend on the
// characters they produce, so each batch is read first, with the source of
// every copy fetched into the cache, and then copied. A copy's source lies
// anywhere in the history, which the caches seldom hold.
constexpr int kSats = 32;

// A token as read: `kalla` is the history index of a copy's first
// character, or kLiteral + the code of a literal; `antal` is the number of
// characters it produces (0 for a copy of nothing the history holds).
struct Token {
  std::uint64_t kalla;
  std::size_t antal;
};
constexpr std::uint64_t kLiteral = std::uint64_t{1} << 63;

// Room kept past the end of the output, so that short copies can move 16
// bytes at a time.
constexpr std::size_t kMarginal = 16;

// Appends the tokens to `text`, whose first `*storlek` characters are the
// output so far and which has room for all of them plus kMarginal.
void Skriv(const Token* token, int antal, char* text, std::size_t* storlek) {
  std::size_t s = *storlek;
  for (int k = 0; k < antal; ++k) {
    const Token& t = token[k];
    if (t.kalla & kLiteral) {
      text[s++] = static_cast<char>(t.kalla & 0xFF);
      continue;
    }
    const char* fran = text + t.kalla;
    char* till = text + s;
    if (t.antal <= 16) {
      // The source ends before the destination starts; what is read past
      // its end lies in the room kept and is overwritten later.
      char buf[16];
      std::memcpy(buf, fran, 16);
      std::memcpy(till, buf, 16);
    } else {
      std::memcpy(till, fran, t.antal);
    }
    s += t.antal;
  }
  *storlek = s;
}

// The counter A of the position width is kept exactly up to this bound and
// stays there beyond it; C is never doubled past it, so the width P grows to
// at most about 100 bits, enough for any input: a copy that long lies far
// beyond any history.
using Stor = unsigned __int128;
constexpr Stor kAMax = Stor{1} << 100;

// Reads an `antal`-bit number that may be wider than 64 bits: the value, or
// the largest 64-bit number when it does not fit.
std::uint64_t LasBred(BitLasare* bitar, std::uint64_t antal) {
  if (antal <= 64) return bitar->Las(static_cast<int>(antal));
  bool for_stor = false;
  for (std::uint64_t hog = antal - 64; hog > 0;) {
    const int n = static_cast<int>(std::min<std::uint64_t>(hog, 64));
    for_stor |= bitar->Las(n) != 0;
    hog -= static_cast<std::uint64_t>(n);
  }
  const std::uint64_t lag = bitar->Las(64);
  return for_stor ? std::numeric_limits<std::uint64_t>::max() : lag;
}

// What LasToken read.
enum class Sort { kLiteral, kKopia, kSlut };

// Reads the token at the stream's position: a literal (its code in *varde)
// or a copy (its position in *varde, the largest number for one wider than
// 64 bits; its length L in *langd, at most kAMax). kSlut when the stream
// ends inside a copy's length code, which ends the text.
Sort LasToken(BitLasare* bitar, int p_bitar, std::uint64_t* varde,
              Stor* langd) {
  const std::uint64_t b = bitar->Titta();
  const int giltiga = bitar->Giltiga();
  if ((b >> 63) == 0 && giltiga >= 9) {
    *varde = (b >> 55) & 0xFF;
    bitar->Ata(9);
    return Sort::kLiteral;
  }
  if ((b >> 63) != 0 && p_bitar <= 32) {
    // A copy whose bits are all in the buffer is read from it directly.
    const std::uint64_t rest = b << (1 + p_bitar);
    const int z = std::countl_zero(rest);
    const int bitar_totalt = 2 + p_bitar + 2 * z;
    if (bitar_totalt <= giltiga) {
      *varde = (b << 1) >> (64 - p_bitar);
      *langd = (rest << z) >> (63 - z);
      bitar->Ata(bitar_totalt);
      return Sort::kKopia;
    }
  }
  // Any other token, near the end of the stream or long, bit by bit.
  if (bitar->Las(1) == 0) {
    *varde = bitar->Las(8);
    return Sort::kLiteral;
  }
  *varde = LasBred(bitar, static_cast<std::uint64_t>(p_bitar));
  std::uint64_t nollor = 0;
  if (!bitar->LasNollor(&nollor)) return Sort::kSlut;
  if (nollor + 1 <= 64) {
    *langd = bitar->Las(static_cast<int>(nollor + 1));
  } else if (nollor < 100) {
    const Stor hog = bitar->Las(static_cast<int>(nollor + 1 - 64));
    *langd = (hog << 64) | bitar->Las(64);
  } else {
    *langd = kAMax;
    bitar->Hoppa(nollor + 1);
  }
  return Sort::kKopia;
}

}  // namespace

int Uppacka(std::string_view packad, std::size_t max_uppackad,
            const std::function<void()>& steg, std::string* text_ut) {
  BitLasare bitar(packad);
  std::string& text = *text_ut;
  // Room is reserved (not yet touched) and taken batch by batch. Text
  // packs to a fifth of its size or so: room for eight times the packed
  // size mostly holds all of the output, which then never moves, and what
  // stays untouched costs address space only. Less room is taken when that
  // much cannot be had.
  text.clear();
  try {
    text.reserve(std::min(max_uppackad, packad.size() * 8) + kMarginal);
  } catch (const std::bad_alloc&) {
    text.reserve(std::min(max_uppackad, packad.size() * 2) + kMarginal);
  }
  BedOmStoraSidor(text.data(), text.capacity());
  text.resize(kMarginal);
  std::size_t storlek = 0;   // characters written to text
  std::size_t historia = 0;  // characters of the tokens read
  int p_bitar = 2;
  Stor a = 1;
  Stor c = 4;
  std::size_t nasta_steg = kAndningsSteg;
  std::uint64_t antal_token = 0;
  Token sats[kSats];
  bool slut = false;
  while (!slut) {
    int antal = 0;
    while (antal < kSats) {
      if (bitar.BaraFyllnad()) {
        slut = true;
        break;
      }
      std::uint64_t p = 0;
      Stor l_stor = 1;
      const Sort sort = LasToken(&bitar, p_bitar, &p, &l_stor);
      if (sort == Sort::kSlut) {
        slut = true;
        break;
      }
      std::size_t ny = 1;
      if (sort == Sort::kLiteral) {
        sats[antal++] = Token{kLiteral | p, 1};
      } else {
        // The characters of positions p .. p + l - 1 that the history holds.
        const std::uint64_t l =
            l_stor > std::numeric_limits<std::uint64_t>::max()
                ? std::numeric_limits<std::uint64_t>::max()
                : static_cast<std::uint64_t>(l_stor);
        const std::uint64_t fran = p == 0 ? 1 : p;
        const std::uint64_t till =
            l > historia ? historia
                         : std::min<std::uint64_t>(historia, p + l - 1);
        ny = fran <= till ? static_cast<std::size_t>(till - fran + 1) : 0;
        if (ny > 0) {
          sats[antal++] = Token{fran - 1, ny};
          if (fran <= text.size()) {
            __builtin_prefetch(text.data() + (fran - 1));
          }
        }
      }
      if (ny > max_uppackad - historia) return EFBIG;
      historia += ny;
      // A grows by what the token stands for, L for a copy, whatever part
      // of it damaged input let the history supply.
      a = std::min(a + (sort == Sort::kLiteral ? 1 : l_stor), kAMax);
      if (a >= c && c <= kAMax) {
        ++p_bitar;
        c *= 2;
      }
    }
    if (historia + kMarginal > text.size()) {
      const std::size_t kapacitet = text.capacity();
      text.resize(historia + kMarginal);
      if (text.capacity() != kapacitet) {
        BedOmStoraSidor(text.data() + text.size(),
                        text.capacity() - text.size());
      }
    }
    Skriv(sats, antal, text.data(), &storlek);
    antal_token += static_cast<std::uint64_t>(antal);
    if (steg && (storlek >= nasta_steg || antal_token >= kAndningsSteg)) {
      steg();
      nasta_steg = storlek + kAndningsSteg;
      antal_token = 0;
    }
  }
  text.resize(storlek);
  return 0;
}

}  // namespace pyssloarkiv
