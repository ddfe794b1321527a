#include "data/kolumn.h"

#include <sched.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace pyssloarkiv {

namespace {

// Writes `v` (at most kMaxLangd bytes) at p in the file's layout.
void SkrivVarde(char* p, std::string_view v) {
  p[0] = static_cast<char>(v.size() & 0xFF);
  p[1] = static_cast<char>(v.size() >> 8);
  if (!v.empty()) std::memcpy(p + 2, v.data(), v.size());
}

// New memory of `kapacitet` bytes holding the `n` bytes at `fran`, where
// the `bort` bytes at `pos` give way to `plats` bytes of room, left
// unwritten, and the bytes after them follow. Throws std::bad_alloc.
std::unique_ptr<char[]> NyttMinne(const char* fran, std::size_t n,
                                  std::size_t kapacitet, std::size_t pos,
                                  std::size_t bort, std::size_t plats) {
  std::unique_ptr<char[]> data(new char[kapacitet]);
  if (pos > 0) std::memcpy(data.get(), fran, pos);
  if (n > pos + bort) {
    std::memcpy(data.get() + pos + plats, fran + pos + bort, n - pos - bort);
  }
  return data;
}

// The same without a change: a copy of `n` bytes in `kapacitet`.
std::unique_ptr<char[]> NyttMinne(const char* fran, std::size_t n,
                                  std::size_t kapacitet) {
  return NyttMinne(fran, n, kapacitet, n, 0, 0);
}

std::uint32_t IndexStorlek(std::uint32_t antal, std::uint32_t steg) {
  return (antal + steg - 1) / steg;
}

}  // namespace

Kolumn::Bit::Bit(const Bit& o)
    : data(o.storlek ? NyttMinne(o.data.get(), o.storlek, o.storlek) : nullptr),
      index(o.index),
      forsta(o.forsta),
      storlek(o.storlek),
      kapacitet(o.storlek),
      antal(o.antal) {}

void Kolumn::Bit::Flytta(std::uint32_t ny_kapacitet) {
  data = NyttMinne(data.get(), storlek, ny_kapacitet);
  kapacitet = ny_kapacitet;
}

Kolumn::Kolumn(const Kolumn& o)
    : bitar_(o.bitar_), antal_(o.antal_), allokerad_(o.allokerad_) {}

Kolumn::Kolumn(Kolumn&& o) noexcept
    : bitar_(std::move(o.bitar_)),
      reserv_(std::move(o.reserv_)),
      antal_(std::exchange(o.antal_, 0)),
      allokerad_(std::exchange(o.allokerad_, false)) {
  o.bitar_.clear();
  o.reserv_.clear();
  o.Andrad();
}

Kolumn& Kolumn::operator=(const Kolumn& o) {
  if (this != &o) *this = Kolumn(o);
  return *this;
}

Kolumn& Kolumn::operator=(Kolumn&& o) noexcept {
  if (this == &o) return *this;
  bitar_ = std::move(o.bitar_);
  reserv_ = std::move(o.reserv_);
  antal_ = std::exchange(o.antal_, 0);
  allokerad_ = std::exchange(o.allokerad_, false);
  o.bitar_.clear();
  o.reserv_.clear();
  o.Andrad();
  Andrad();
  return *this;
}

std::string_view Kolumn::HamtaLangsamt(std::size_t i) const {
  const std::size_t c = BitFor(i);
  const Bit& b = bitar_[c];
  const std::uint32_t pos = b.Offset(static_cast<std::uint32_t>(i - b.forsta));
  markor_.store(Markor(i, c, pos), std::memory_order_relaxed);
  return std::string_view(b.data.get() + pos + 2, b.Langd(pos));
}

namespace {

// The capacity for a chunk of `kapacitet` bytes that must hold `behov`:
// doubling up to `mal`, a little more than asked beyond it.
std::uint32_t Vaxt(std::uint32_t kapacitet, std::size_t behov,
                   std::uint32_t mal) {
  if (behov <= mal) {
    return static_cast<std::uint32_t>(std::max<std::size_t>(
        behov,
        std::min<std::size_t>(
            mal, std::max<std::size_t>(64, 2 * std::size_t{kapacitet}))));
  }
  return static_cast<std::uint32_t>(behov + behov / 16);
}

}  // namespace

void Kolumn::Satt(std::size_t i, std::string_view v) {
  if (v.size() > kMaxLangd) v = v.substr(0, kMaxLangd);
  // Changing the element just read or appended needs no search.
  const std::uint64_t m = markor_.load(std::memory_order_relaxed);
  const bool las = m != kIngen && Avkoda(m).i == i;
  // The last value of its chunk, with room: as a record is built, value by
  // value.
  if (las && SattIRum(i, v)) return;
  const std::size_t c = las ? Avkoda(m).bit : BitFor(i);
  Bit& b = bitar_[c];
  const auto j = static_cast<std::uint32_t>(i - b.forsta);
  const std::uint32_t pos = las ? Avkoda(m).pos : b.Offset(j);
  const std::uint32_t gammal = b.Langd(pos);
  const std::size_t ny = std::size_t{b.storlek} + v.size() - gammal;
  const std::uint32_t svans = pos + 2 + gammal;  // start of the later values
  std::string kopia;
  if (b.Inom(v)) v = kopia.assign(v);  // a value of this chunk moves below
  if (ny <= b.kapacitet) {
    if (v.size() != gammal) {
      std::memmove(b.data.get() + pos + 2 + v.size(), b.data.get() + svans,
                   b.storlek - svans);
    }
  } else if (ny <= kMax || b.antal == 1) {
    const std::uint32_t kapacitet = Vaxt(b.kapacitet, ny, kMal);
    b.data = NyttMinne(b.data.get(), b.storlek, kapacitet, pos, 2 + gammal,
                       2 + v.size());
    b.kapacitet = kapacitet;
  } else {
    SattOchDela(c, pos, gammal, v);
    Andrad();
    return;
  }
  SkrivVarde(b.data.get() + pos, v);
  b.storlek = static_cast<std::uint32_t>(ny);
  const auto skillnad = static_cast<std::uint32_t>(v.size() - gammal);
  for (std::size_t k = j / kSteg + 1; k < b.index.size(); ++k) {
    b.index[k] += skillnad;  // modulo 2^32: a negative difference works too
  }
  // Element i stays where it was.
  markor_.store(Markor(i, c, pos), std::memory_order_relaxed);
}

void Kolumn::SattOchDela(std::size_t c, std::uint32_t pos, std::uint32_t gammal,
                         std::string_view v) {
  const Bit& b = bitar_[c];
  const std::size_t ny = std::size_t{b.storlek} + v.size() - gammal;
  const std::unique_ptr<char[]> alla =
      NyttMinne(b.data.get(), b.storlek, ny, pos, 2 + gammal, 2 + v.size());
  SkrivVarde(alla.get() + pos, v);
  // The halves part at the first value at or past the middle (the chunk has
  // at least two values, so both halves hold one).
  Bit halvor[2];
  std::size_t delning = 0;
  std::uint32_t antal_fore = 0;
  while (true) {
    const std::size_t nasta = delning + 2 + LangdVid(alla.get() + delning);
    if (antal_fore > 0 && (delning >= ny / 2 || nasta >= ny)) break;
    delning = nasta;
    ++antal_fore;
  }
  const std::size_t granser[3] = {0, delning, ny};
  for (int h = 0; h < 2; ++h) {
    Bit& d = halvor[h];
    const std::size_t storlek = granser[h + 1] - granser[h];
    d.data = NyttMinne(alla.get() + granser[h], storlek, storlek);
    d.storlek = d.kapacitet = static_cast<std::uint32_t>(storlek);
    d.antal = h == 0 ? antal_fore : b.antal - antal_fore;
    d.index.resize(IndexStorlek(d.antal, kSteg));
    std::uint32_t p = 0;
    for (std::uint32_t k = 0; k < d.antal; ++k) {
      if (k % kSteg == 0) d.index[k / kSteg] = p;
      p += 2 + d.Langd(p);
    }
  }
  halvor[0].forsta = b.forsta;
  halvor[1].forsta = b.forsta + antal_fore;
  bitar_.reserve(bitar_.size() + 1);
  // Nothing below throws.
  bitar_[c] = std::move(halvor[0]);
  bitar_.insert(bitar_.begin() + static_cast<std::ptrdiff_t>(c) + 1,
                std::move(halvor[1]));
}

void Kolumn::Lagg(std::string_view v) {
  const std::size_t behov = 2 + v.size();
  Bit* b = bitar_.empty() ? nullptr : &bitar_.back();
  if (b == nullptr || b->antal >= kMaxAntal ||
      std::size_t{b->storlek} + behov > kMal) {
    Bit ny;
    if (!reserv_.empty() && reserv_.back().kapacitet >= behov) {
      ny = std::move(reserv_.back());
      reserv_.pop_back();
    } else {
      // The first chunk of a column starts small (a table of a few
      // records); later ones take a whole chunk's room, or, after a chunk
      // closed by its count of short values, the room that one filled.
      const std::uint32_t kapacitet = std::max<std::uint32_t>(
          static_cast<std::uint32_t>(behov),
          b == nullptr ? 64
          : b->antal < kMaxAntal
              ? kMal
              : std::clamp<std::uint32_t>(b->storlek, 64, kMal));
      ny.data.reset(new char[kapacitet]);
      ny.kapacitet = kapacitet;
    }
    if (bitar_.size() == bitar_.capacity()) {
      bitar_.reserve(std::max<std::size_t>(8, 2 * bitar_.size()));
    }
    ny.index.reserve(4);
    ny.forsta = antal_;
    bitar_.push_back(std::move(ny));  // room reserved: does not throw
    b = &bitar_.back();
  } else if (b->storlek + behov > b->kapacitet) {
    b->Flytta(Vaxt(b->kapacitet, b->storlek + behov, kMal));
  }
  if (b->antal % kSteg == 0) {
    try {
      b->index.push_back(b->storlek);
    } catch (...) {
      if (b->antal == 0) bitar_.pop_back();
      throw;
    }
  }
  char* p = b->data.get() + b->storlek;
  SkrivVarde(p, v);
  b->storlek += static_cast<std::uint32_t>(behov);
  ++b->antal;
  ++antal_;
  // Read next: the value just appended.
  markor_.store(Markor(antal_ - 1, bitar_.size() - 1,
                       static_cast<std::uint32_t>(p - b->data.get())),
                std::memory_order_relaxed);
}

void Kolumn::LaggTill(std::string_view v) {
  if (v.size() > kMaxLangd) v = v.substr(0, kMaxLangd);
  std::string kopia;
  if (!bitar_.empty() && bitar_.back().Inom(v)) {
    v = kopia.assign(v);  // the last chunk may move
  }
  Lagg(v);
  allokerad_ = true;
}

// The chunks a loader gives a Kopierare to copy: the loader adds them
// (Lagg) and both threads take them, one at a time, in order; whoever takes
// one makes its memory, so that each thread touches new memory of its own.
// A copy is some tens of KiB, so one mutex guards the counters; neither
// thread ever waits but asleep on a condition. The thread is started when
// the first copy is given, so a load with nothing to copy starts none.
struct Kolumn::Kopierare::Delat {
  // Copies given between two Samla().
  static constexpr std::uint32_t kPlatser = 64;

  struct Kopia {
    const char* fran;
    std::size_t n;
    char* till;  // the copy (new[]), or null when memory could not be had
  };

  ~Delat() {
    {
      std::lock_guard<std::mutex> las(mu);
      sluta = true;
    }
    arbete.notify_one();
    if (trad.joinable()) trad.join();
  }

  // Makes copy t, taken under `las`, with `las` released meanwhile.
  void Gor(std::uint64_t t, std::unique_lock<std::mutex>& las) {
    Kopia& k = lista[t % kPlatser];
    las.unlock();
    k.till = new (std::nothrow) char[k.n];
    if (k.till) std::memcpy(k.till, k.fran, k.n);
    las.lock();
    if (++klara == lagda && samlar) klart.notify_one();
  }

  // Copies given since the last Samla() (the loader's thread only).
  std::uint32_t Givna() const {
    return static_cast<std::uint32_t>(lagda_har - omgang);
  }

  // Gives a copy of the n bytes at `fran`; requires Givna() < kPlatser
  // (the loader's thread only). Does not throw: where no thread can be
  // started, Samla() makes the copy.
  void Lagg(const char* fran, std::size_t n) {
    {
      std::lock_guard<std::mutex> las(mu);
      lista[lagda % kPlatser] = Kopia{fran, n, nullptr};
      lagda_har = ++lagda;
    }
    if (!startad) {
      startad = true;
      try {
        trad = std::thread(&Delat::Kor, this);
      } catch (const std::system_error&) {
      }
    }
    arbete.notify_one();
  }

  // Makes the copies not yet taken, waits for the rest, and calls
  // f(k, till) for the k-th copy given since the last Samla() (the loader's
  // thread only). Does not throw when f does not.
  template <class F>
  void Samla(F&& f) {
    std::unique_lock<std::mutex> las(mu);
    while (tagna < lagda) Gor(tagna++, las);
    samlar = true;
    klart.wait(las, [this] { return klara == lagda; });
    samlar = false;
    las.unlock();
    for (std::uint64_t t = omgang; t < lagda_har; ++t) {
      f(static_cast<std::uint32_t>(t - omgang), lista[t % kPlatser].till);
    }
    omgang = lagda_har;
  }

  // The thread: makes copies, and sleeps while there are none to make.
  void Kor() {
    std::unique_lock<std::mutex> las(mu);
    while (true) {
      arbete.wait(las, [this] { return sluta || tagna < lagda; });
      if (sluta) return;
      Gor(tagna++, las);
    }
  }

  Kopia lista[kPlatser];
  std::mutex mu;
  std::uint64_t lagda = 0;         // copies given (under mu)
  std::uint64_t tagna = 0;         // copies taken by either thread (under mu)
  std::uint64_t klara = 0;         // copies made (under mu)
  bool samlar = false;             // the loader waits for klara (under mu)
  bool sluta = false;              // the thread is to end (under mu)
  std::condition_variable arbete;  // copies to take, or sluta
  std::condition_variable klart;   // klara reached lagda
  // The loader's thread only.
  std::uint64_t lagda_har = 0;  // `lagda` as the loader last set it
  std::uint64_t omgang = 0;     // `lagda` at the last Samla()
  bool startad = false;
  std::thread trad;
};

namespace {

// True when this process may run on at least two processors at once.
bool TvaProcessorer() {
  cpu_set_t mangd;
  CPU_ZERO(&mangd);
  if (::sched_getaffinity(0, sizeof mangd, &mangd) != 0) {
    return std::thread::hardware_concurrency() >= 2;
  }
  return CPU_COUNT(&mangd) >= 2;
}

}  // namespace

std::unique_ptr<Kolumn::Kopierare> Kolumn::Kopierare::OmTvaKarnor() {
  if (!TvaProcessorer()) return nullptr;
  try {
    return std::unique_ptr<Kopierare>(new Kopierare(std::make_unique<Delat>()));
  } catch (const std::bad_alloc&) {
  }
  return nullptr;
}

Kolumn::Kopierare::Kopierare(std::unique_ptr<Delat> delat)
    : delat_(std::move(delat)) {}

Kolumn::Kopierare::~Kopierare() = default;

std::size_t Kolumn::LaggTillFilbytes(std::string_view bytes,
                                     std::size_t max_antal, std::size_t* antal,
                                     Kopierare* kopierare) {
  *antal = 0;
  const char* p = bytes.data();
  const std::size_t slut = bytes.size();
  std::size_t las = 0;
  std::vector<std::uint32_t> index;
  index.reserve(kMaxAntal / kSteg);
  // With a Kopierare, chunks bitar_[vantar, ...) wait for their copies.
  // ta_in() puts the copies in place; where memory failed, the chunks from
  // there on are dropped and it returns false. It runs before `bytes` can
  // go, thrown or not.
  Kopierare::Delat* const delat = kopierare ? kopierare->delat_.get() : nullptr;
  std::size_t vantar = bitar_.size();
  auto ta_in = [&]() -> bool {
    if (delat == nullptr) return true;
    std::size_t fel = bitar_.size();
    delat->Samla([&](std::uint32_t k, char* till) {
      bitar_[vantar + k].data.reset(till);
      if (till == nullptr) fel = std::min(fel, vantar + k);
    });
    vantar = bitar_.size();
    if (fel == bitar_.size()) return true;
    bitar_.erase(bitar_.begin() + static_cast<std::ptrdiff_t>(fel),
                 bitar_.end());
    antal_ = bitar_.empty() ? 0 : bitar_.back().forsta + bitar_.back().antal;
    vantar = bitar_.size();
    Andrad();
    return false;
  };
  struct Vakt {
    decltype(ta_in)& f;
    ~Vakt() { f(); }
  } vakt{ta_in};
  while (*antal < max_antal) {
    // One chunk's values: up to kMal bytes (at least one value), kMaxAntal
    // values or the last value asked for. A chunk that `bytes` ends inside
    // is taken only when it is the first, so that chunks keep their size
    // across calls.
    index.clear();
    std::size_t pos = las;
    std::uint32_t n = 0;
    bool hel = false;
    while (true) {
      if (*antal + n == max_antal || n == kMaxAntal) {
        hel = true;
        break;
      }
      if (slut - pos < 2) break;
      const std::size_t langd = LangdVid(p + pos);
      if (slut - pos - 2 < langd) break;
      if (n > 0 && pos - las + 2 + langd > kMal) {
        hel = true;
        break;
      }
      if (n % kSteg == 0)
        index.push_back(static_cast<std::uint32_t>(pos - las));
      pos += 2 + langd;
      ++n;
    }
    if (n == 0 || (!hel && las > 0)) break;
    Bit b;
    const std::size_t storlek = pos - las;
    b.storlek = b.kapacitet = static_cast<std::uint32_t>(storlek);
    b.antal = n;
    b.index.assign(index.begin(), index.end());
    b.forsta = antal_;
    if (bitar_.size() == bitar_.capacity()) {
      bitar_.reserve(std::max<std::size_t>(8, 2 * bitar_.size()));
    }
    if (delat) {
      if (delat->Givna() == Kopierare::Delat::kPlatser && !ta_in()) {
        throw std::bad_alloc();
      }
      delat->Lagg(p + las, storlek);
    } else {
      b.data = NyttMinne(p + las, storlek, storlek);
    }
    bitar_.push_back(std::move(b));  // room reserved: does not throw
    antal_ += n;
    *antal += n;
    las = pos;
    allokerad_ = true;
    Andrad();
    if (!hel) break;
  }
  if (!ta_in()) throw std::bad_alloc();
  return las;
}

void Kolumn::AndraStorlek(std::size_t n) {
  if (n < antal_) {
    const std::size_t c = BitFor(n);
    Bit& b = bitar_[c];
    const auto j = static_cast<std::uint32_t>(n - b.forsta);
    std::size_t kvar = c;
    if (j > 0) {
      b.storlek = b.Offset(j);
      b.antal = j;
      b.index.resize(IndexStorlek(j, kSteg));
      kvar = c + 1;
    }
    bitar_.erase(bitar_.begin() + static_cast<std::ptrdiff_t>(kvar),
                 bitar_.end());
    antal_ = n;
    Andrad();
  } else if (n > antal_) {
    const std::size_t fore = antal_;
    const bool allokerad = allokerad_;
    try {
      while (antal_ < n) Lagg(std::string_view());
    } catch (...) {
      AndraStorlek(fore);
      allokerad_ = allokerad;
      throw;
    }
  }
  allokerad_ = true;
}

void Kolumn::TaBort(std::size_t i) {
  const std::size_t c = BitFor(i);
  Bit& b = bitar_[c];
  const auto j = static_cast<std::uint32_t>(i - b.forsta);
  const std::uint32_t pos = b.Offset(j);
  const std::uint32_t bort = 2 + b.Langd(pos);
  // Entry k comes to hold the offset of what is now value kSteg*k + 1.
  for (std::size_t k = j / kSteg + 1; k < b.index.size(); ++k) {
    b.index[k] += 2 + b.Langd(b.index[k]) - bort;
  }
  std::memmove(b.data.get() + pos, b.data.get() + pos + bort,
               b.storlek - pos - bort);
  b.storlek -= bort;
  --b.antal;
  b.index.resize(IndexStorlek(b.antal, kSteg));
  --antal_;
  for (std::size_t k = c + 1; k < bitar_.size(); ++k) --bitar_[k].forsta;
  if (b.antal == 0) {
    bitar_.erase(bitar_.begin() + static_cast<std::ptrdiff_t>(c));
  } else if (b.kapacitet > 4096 && b.storlek < b.kapacitet / 4) {
    // Give back most of the room of a chunk that deletions emptied, when
    // the memory for that can be had.
    try {
      b.Flytta(b.storlek * 2);
    } catch (const std::bad_alloc&) {
    }
  }
  Andrad();
}

void Kolumn::Avallokera() {
  std::vector<Bit>().swap(bitar_);
  std::vector<Bit>().swap(reserv_);
  antal_ = 0;
  allokerad_ = false;
  Andrad();
}

void Kolumn::Reservera(std::size_t n, std::size_t bytes) {
  if (n <= antal_) return;
  const std::size_t extra = n - antal_;
  // Bytes a value is expected to take in the file's layout.
  const std::size_t per_varde = 2 + bytes / n;
  std::size_t sista_tar = 0;  // values the last chunk takes before a new one
  if (!bitar_.empty()) {
    Bit& b = bitar_.back();
    if (b.storlek < kMal && b.antal < kMaxAntal) {
      sista_tar = std::min<std::size_t>(
          {extra, kMaxAntal - b.antal, (kMal - b.storlek) / 2});
    }
    if (sista_tar > 0) {
      const std::size_t behov = std::min<std::size_t>(
          kMal, b.storlek + std::max<std::size_t>(per_varde, 2) * sista_tar);
      if (behov > b.kapacitet) b.Flytta(Vaxt(b.kapacitet, behov, kMal));
      b.index.reserve(IndexStorlek(b.antal + sista_tar, kSteg));
    }
  }
  const std::size_t rest = extra - sista_tar;
  if (rest == 0) return;
  const std::size_t per_bit = std::max<std::size_t>(
      1, std::min<std::size_t>(kMaxAntal, kMal / per_varde));
  const std::size_t nya = (rest + per_bit - 1) / per_bit;
  // Spares are taken from the back of reserv_. The first chunk of a column
  // is made for what is asked (a table of a few records), later ones whole:
  // callers reserve before they know the values' sizes.
  auto kapacitet_for = [&](std::size_t k) -> std::uint32_t {
    if (!bitar_.empty() || k + 1 < nya) return kMal;
    return static_cast<std::uint32_t>(std::min<std::size_t>(
        kMal, std::max<std::size_t>(64, per_varde * std::min(rest, per_bit))));
  };
  const std::size_t bitar = bitar_.size() + std::max(reserv_.size(), nya);
  if (bitar > bitar_.capacity()) {
    bitar_.reserve(std::max(bitar, 2 * bitar_.capacity()));
  }
  bool rackar = reserv_.size() >= nya;
  for (std::size_t k = 0; rackar && k < nya; ++k) {
    rackar = reserv_[reserv_.size() - 1 - k].kapacitet >= kapacitet_for(k);
  }
  if (rackar) return;
  std::vector<Bit> nytt;
  nytt.reserve(nya);
  for (std::size_t k = nya; k-- > 0;) {
    Bit b;
    b.kapacitet = kapacitet_for(k);
    b.data.reset(new char[b.kapacitet]);
    b.index.reserve(IndexStorlek(
        std::min<std::uint32_t>(kMaxAntal, b.kapacitet / 2), kSteg));
    nytt.push_back(std::move(b));
  }
  reserv_.swap(nytt);
}

std::size_t Kolumn::MinnesAnvandning() const {
  std::size_t n = (bitar_.capacity() + reserv_.capacity()) * sizeof(Bit);
  for (const auto* lista : {&bitar_, &reserv_}) {
    for (const Bit& b : *lista) {
      n += b.kapacitet + b.index.capacity() * sizeof(std::uint32_t);
    }
  }
  return n;
}

bool operator==(const Kolumn& a, const Kolumn& b) {
  if (a.allokerad_ != b.allokerad_ || a.antal_ != b.antal_) return false;
  // Equal values give equal bytes in the file's layout, however the chunks
  // divide them.
  std::size_t ca = 0, cb = 0;
  std::uint32_t pa = 0, pb = 0;
  while (ca < a.bitar_.size() && cb < b.bitar_.size()) {
    const Kolumn::Bit& x = a.bitar_[ca];
    const Kolumn::Bit& y = b.bitar_[cb];
    const std::uint32_t n = std::min(x.storlek - pa, y.storlek - pb);
    if (std::memcmp(x.data.get() + pa, y.data.get() + pb, n) != 0) {
      return false;
    }
    pa += n;
    pb += n;
    if (pa == x.storlek) ++ca, pa = 0;
    if (pb == y.storlek) ++cb, pb = 0;
  }
  return ca == a.bitar_.size() && cb == b.bitar_.size();
}

}  // namespace pyssloarkiv
