#include "packning/squeeze.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "packning/andning.h"
#include "packning/automat.h"
#include "packning/bitar.h"
#include "packning/chiffer.h"
#include "packning/korta.h"
#include "packning/minne.h"
#include "packning/uppacka.h"

namespace pyssloarkiv {
namespace {

static_assert(cSQueZe::kMaxPacka <= SuffixAutomat::kMaxLangd);
static_assert(cSQueZe::kMaxPacka < (std::size_t{1} << 31));

// Calls the breathing function at most once per interval. Keeps its own
// copy, so the window's events may even set a new one meanwhile.
class Andning {
 public:
  Andning(const std::function<void()>& andas,
          std::chrono::steady_clock::duration intervall)
      : andas_(andas),
        intervall_(intervall),
        senast_(std::chrono::steady_clock::now()) {}

  void Steg() {
    if (!andas_) return;
    const auto nu = std::chrono::steady_clock::now();
    if (nu - senast_ < intervall_) return;
    andas_();
    senast_ = std::chrono::steady_clock::now();
  }

 private:
  const std::function<void()> andas_;
  std::chrono::steady_clock::duration intervall_;
  std::chrono::steady_clock::time_point senast_;
};

void LaggTillSumma(std::int32_t* ChkSum, std::uint32_t summa) {
  *ChkSum =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(*ChkSum) + summa);
}

// Writes the tokens of the packed form and keeps the position width.
class TokenSkrivare {
 public:
  explicit TokenSkrivare(std::string* ut) : bitar_(ut) {}

  // Writes the token for the run at `s` that `langd` characters from
  // `start` repeat (a literal when langd < 2); returns its length.
  std::size_t Skriv(std::string_view text, std::size_t s, std::size_t start,
                    std::size_t langd) {
    if (langd >= 2) {
      bitar_.Skriv(1, 1);
      bitar_.Skriv(start + 1, p_bitar_);
      const int siffror = std::bit_width(langd);
      bitar_.Skriv(0, siffror - 1);
      bitar_.Skriv(langd, siffror);
    } else {
      langd = 1;
      bitar_.Skriv(static_cast<unsigned char>(text[s]), 9);
    }
    a_ += langd;
    if (a_ >= c_) {
      ++p_bitar_;
      c_ *= 2;
    }
    return langd;
  }

  void Avsluta() { bitar_.Avsluta(); }

 private:
  BitSkrivare bitar_;
  int p_bitar_ = 2;
  std::uint64_t a_ = 1;
  std::uint64_t c_ = 4;
};

// Throws std::bad_alloc unless `bytes` more fit in the memory still
// available (`tillgangligt`, or what the system says when 0). Small needs
// are not checked.
void KontrolleraMinne(std::size_t bytes, std::size_t tillgangligt) {
  constexpr std::size_t kLitet = std::size_t{64} << 20;
  if (tillgangligt == 0 && bytes < kLitet) return;
  if (bytes > (tillgangligt != 0 ? tillgangligt : TillgangligtMinne())) {
    throw std::bad_alloc();
  }
}

// Packs a non-empty text. The quick finder serves while runs stay short;
// from the first place where one may be longer the automaton takes over.
// Throws std::bad_alloc when memory runs out or would (see
// KontrolleraMinne).
std::string Packa(std::string_view text, Andning* andning,
                  std::size_t tillgangligt) {
  std::string packad;
  packad.reserve(text.size() + text.size() / 2 + 16);
  TokenSkrivare tokens(&packad);
  const std::size_t n = text.size();
  std::size_t s = 0;
  {
    KontrolleraMinne(KortSokare::Minne(n), tillgangligt);
    KortSokare kort(text);
    for (std::size_t i = 0; i < n; ++i) {
      const KortSokare::Svar svar = kort.Steg(i);
      if ((i + 1) % kAndningsSteg == 0) andning->Steg();
      if (i < s) continue;
      if (svar.osaker) break;
      s += tokens.Skriv(text, s, svar.start, svar.langd);
    }
  }
  if (s < n) {
    KontrolleraMinne(SuffixAutomat::Minne(n), tillgangligt);
    SuffixAutomat automat(text, [andning] { andning->Steg(); });
    std::size_t nasta_steg = s + kAndningsSteg;
    while (s < n) {
      // The automaton grows with the history: the characters added just
      // before a query walk the states that the previous run's occurrence
      // left in the caches.
      automat.Bygg(s);
      const SuffixAutomat::Traff traff = automat.LangstaTidigare(s);
      s += tokens.Skriv(text, s, traff.start, traff.langd);
      if (s >= nasta_steg) {
        andning->Steg();
        nasta_steg = s + kAndningsSteg;
      }
    }
  }
  tokens.Avsluta();
  return packad;
}

}  // namespace

void cSQueZe::SattAndning(std::function<void()> andas,
                          std::chrono::steady_clock::duration intervall) {
  andas_ = std::move(andas);
  intervall_ = intervall;
}

std::uint32_t cSQueZe::fAscSum(std::string_view sText) {
  // Eight codes at a time: pairs of codes are added into four 16-bit lanes,
  // which hold the sums of up to 128 words before they are gathered.
  constexpr std::uint64_t kVartannat = 0x00FF00FF00FF00FFULL;
  std::uint64_t summa = 0;
  std::size_t i = 0;
  while (i + 8 <= sText.size()) {
    std::uint64_t lanes = 0;
    for (int k = 0; k < 128 && i + 8 <= sText.size(); ++k, i += 8) {
      std::uint64_t v;
      std::memcpy(&v, sText.data() + i, 8);
      lanes += (v & kVartannat) + ((v >> 8) & kVartannat);
    }
    summa += (lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) +
             ((lanes >> 32) & 0xFFFF) + (lanes >> 48);
  }
  for (; i < sText.size(); ++i) summa += static_cast<unsigned char>(sText[i]);
  return static_cast<std::uint32_t>(summa);
}

int cSQueZe::SQueZe(std::string_view StringToCompress, std::int32_t* ChkSum,
                    std::string* ut) {
  if (StringToCompress.empty()) return EINVAL;
  if (StringToCompress.size() > kMaxPacka) return EFBIG;
  Andning andning(andas_, intervall_);
  std::string packad;
  try {
    packad = Packa(StringToCompress, &andning, tillgangligt_);
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
  LaggTillSumma(ChkSum, fAscSum(StringToCompress));
  *ut = std::move(packad);
  return 0;
}

int cSQueZe::UNSQueZe(std::string_view Record, std::int32_t* ChkSum,
                      std::string* ut) {
  Andning andning(andas_, intervall_);
  std::string text;
  try {
    const std::function<void()> steg = [&andning] { andning.Steg(); };
    if (const int fel = Uppacka(Record, max_uppackad_, steg, &text)) {
      return fel;
    }
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
  LaggTillSumma(ChkSum, fAscSum(text));
  *ut = std::move(text);
  return 0;
}

void cSQueZe::Krypt(const Chiffer& chiffer, bool Enkryptera,
                    std::string* data) {
  Andning andning(andas_, intervall_);
  Chiffer::Lage lage = chiffer.Start();
  auto* p = reinterpret_cast<unsigned char*>(data->data());
  for (std::size_t i = 0; i < data->size(); i += kAndningsSteg) {
    chiffer.Tillampa(p + i, std::min(kAndningsSteg, data->size() - i),
                     Enkryptera, &lage);
    andning.Steg();
  }
}

int cSQueZe::sqzCrypt(std::string_view sData, std::string_view sMasterPassword,
                      std::string_view sKey, std::string_view Password,
                      bool Enkryptera, std::string* ut) {
  Chiffer chiffer;
  if (const int fel =
          Chiffer::Forbered(sMasterPassword, sKey, Password, &chiffer)) {
    return fel;
  }
  std::string data(sData);
  Krypt(chiffer, Enkryptera, &data);
  *ut = std::move(data);
  return 0;
}

int cSQueZe::sqzEncrypt(std::string_view sData,
                        std::string_view sMasterPassword, std::string_view sKey,
                        std::string_view Password, std::string* ut) {
  return sqzCrypt(sData, sMasterPassword, sKey, Password, true, ut);
}

int cSQueZe::sqzDecrypt(std::string_view sData,
                        std::string_view sMasterPassword, std::string_view sKey,
                        std::string_view Password, std::string* ut) {
  return sqzCrypt(sData, sMasterPassword, sKey, Password, false, ut);
}

}  // namespace pyssloarkiv
