// Kolumn: the values of one field, stored the way the file stores them.
//
// A field holds one Windows-1252 text of at most kLangstaText bytes per
// record.
// The values live in chunks of some tens of KiB, each holding a run of
// records in the file's layout (docs/format.md), with the offset of every 16th value and the record number of the
// chunk's first value. Memory is thus the file's size plus about 3 %, a
// change moves bytes within one chunk only, and saving writes the chunks out
// as they are. A Kolumn is either unallocated (no array at all) or an array
// of 0 or more texts; the two are different states and both survive a write
// and a read of the database file.

#ifndef PYSSLOARKIV_CORE_DATA_KOLUMN_H_
#define PYSSLOARKIV_CORE_DATA_KOLUMN_H_

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "pyssloarkiv/kodning.h"

namespace pyssloarkiv {

class Kolumn {
 public:
  // Longest text a value may have.
  static constexpr std::size_t kMaxLangd = kLangstaText;

  Kolumn() = default;
  Kolumn(const Kolumn& o);
  Kolumn(Kolumn&& o) noexcept;
  Kolumn& operator=(const Kolumn& o);
  Kolumn& operator=(Kolumn&& o) noexcept;
  ~Kolumn() = default;

  // True when the array exists (possibly with no elements).
  bool Allokerad() const { return allokerad_; }
  // Number of elements; 0 when unallocated.
  std::size_t Antal() const { return antal_; }

  // Element i; requires i < Antal(). The view is valid until the next
  // change of this Kolumn. Reading i right after i - 1 (or i again) takes
  // no search.
  std::string_view Hamta(std::size_t i) const;

  // Calls f(i, value) for every element i in [fran, min(till, Antal())),
  // in order; when f returns bool, false stops the visit. The views are
  // valid until the next change of this Kolumn; `f` must not change it.
  template <class F>
  void Besok(std::size_t fran, std::size_t till, F&& f) const;

  // Calls f(bytes) for runs of the elements in the file's layout (see
  // docs/format.md) that together hold every element in order, until f returns false. Returns false when f did.
  template <class F>
  bool BesokFilbytes(F&& f) const;

  // Stores `v` as element i (a longer `v` is cut at kMaxLangd bytes);
  // requires i < Antal(). Throws std::bad_alloc, leaving the Kolumn
  // unchanged, when the memory cannot be had.
  void Satt(std::size_t i, std::string_view v);

  // Stores `v` as element i when that is the element read or appended last,
  // it ends its chunk and the chunk has room: what Satt(i, v) does, without
  // a call. Returns false, changing nothing, otherwise; requires
  // v.size() <= kMaxLangd.
  bool SattIRum(std::size_t i, std::string_view v) {
    const std::uint64_t m = markor_.load(std::memory_order_relaxed);
    if (m == kIngen || Avkoda(m).i != i) return false;
    const Plats plats = Avkoda(m);
    Bit& b = bitar_[plats.bit];
    const std::uint32_t gammal = b.Langd(plats.pos);
    const std::size_t ny = std::size_t{b.storlek} + v.size() - gammal;
    if (plats.pos + 2 + gammal != b.storlek || ny > b.kapacitet || b.Inom(v)) {
      return false;
    }
    char* p = b.data.get() + plats.pos;
    p[0] = static_cast<char>(v.size() & 0xFF);
    p[1] = static_cast<char>(v.size() >> 8);
    if (!v.empty()) std::memcpy(p + 2, v.data(), v.size());
    b.storlek = static_cast<std::uint32_t>(ny);
    return true;
  }

  // Makes the array exactly n elements (allocating it), keeping elements
  // below n; new elements are empty texts. Throws std::bad_alloc (leaving
  // the Kolumn unchanged) when the memory cannot be had; after
  // Reservera(m, ...) it does not throw for Antal() <= n <= m.
  void AndraStorlek(std::size_t n);

  // Appends `v` (allocating the array); a longer `v` is cut at kMaxLangd
  // bytes. Throws std::bad_alloc, leaving the Kolumn unchanged.
  void LaggTill(std::string_view v);

  // True when a value of `langd` bytes (at most kMaxLangd) can be appended
  // to the array's last chunk without new memory: LaggTillIRum can then
  // append it. Appending so gives the same chunks as
  // AndraStorlek(Antal() + 1) followed by Satt, and as LaggTill.
  bool RumFor(std::size_t langd) const {
    if (bitar_.empty()) return false;
    const Bit& b = bitar_.back();
    const std::size_t ny = std::size_t{b.storlek} + 2 + langd;
    return b.antal < kMaxAntal && ny <= kMal && ny <= b.kapacitet &&
           (b.antal % kSteg != 0 || b.index.size() < b.index.capacity());
  }
  // Appends `v`; requires RumFor(v.size()) and that `v` lies outside this
  // Kolumn's memory. Does not throw.
  void LaggTillIRum(std::string_view v) {
    Bit& b = bitar_.back();
    if (b.antal % kSteg == 0) b.index.push_back(b.storlek);  // room kept
    char* p = b.data.get() + b.storlek;
    p[0] = static_cast<char>(v.size() & 0xFF);
    p[1] = static_cast<char>(v.size() >> 8);
    if (!v.empty()) std::memcpy(p + 2, v.data(), v.size());
    markor_.store(Markor(antal_, bitar_.size() - 1, b.storlek),
                  std::memory_order_relaxed);
    b.storlek += static_cast<std::uint32_t>(2 + v.size());
    ++b.antal;
    ++antal_;
    allokerad_ = true;
  }

  // A second thread that copies the chunks LaggTillFilbytes cuts while the
  // calling thread reads and cuts on, so that a large load runs on two
  // cores (the new memory's first touch is most of its cost). The chunks
  // are the same with it or without it. One thread gives it work at a time.
  // The thread starts with the first copy given and sleeps whenever it has
  // none to make.
  class Kopierare {
   public:
    // A Kopierare, or nullptr when this process may run on one processor
    // only. Starts no thread yet.
    static std::unique_ptr<Kopierare> OmTvaKarnor();
    // Stops the thread, if it was started.
    ~Kopierare();
    Kopierare(const Kopierare&) = delete;
    Kopierare& operator=(const Kopierare&) = delete;

   private:
    friend class Kolumn;
    struct Delat;
    explicit Kopierare(std::unique_ptr<Delat> delat);
    std::unique_ptr<Delat> delat_;
  };

  // Appends values given in the file's layout: as many whole values from
  // the start of `bytes` as it holds, at most `max_antal`, allocating the
  // array. Returns the bytes taken, with the number of values in `*antal`;
  // 0 only when `bytes` does not hold one whole value (or max_antal is 0).
  // It may stop before the end of `bytes`; call it again with the rest.
  // With a `kopierare`, the copying is shared with its thread; every copy
  // is made when this returns or throws. Throws std::bad_alloc, keeping the
  // values appended before.
  std::size_t LaggTillFilbytes(std::string_view bytes, std::size_t max_antal,
                               std::size_t* antal,
                               Kopierare* kopierare = nullptr);

  // Removes element i, moving the later ones down; requires i < Antal().
  // Does not throw.
  void TaBort(std::size_t i);

  // Makes the array unallocated.
  void Avallokera();

  // Makes room for n elements with about `bytes` bytes of text in all, so
  // that growing to n elements allocates little. Throws std::bad_alloc,
  // changing nothing, when the memory cannot be had.
  void Reservera(std::size_t n, std::size_t bytes);

  // Bytes of memory held (for measurements).
  std::size_t MinnesAnvandning() const;

  friend bool operator==(const Kolumn& a, const Kolumn& b);

 private:
  // Values per entry of a chunk's index.
  static constexpr std::uint32_t kSteg = 16;
  // Appending starts a new chunk rather than grow one past kMal bytes or
  // kMaxAntal values; a change that makes a chunk of several values larger
  // than kMax bytes splits it in two.
  static constexpr std::uint32_t kMal = 32 << 10;
  static constexpr std::uint32_t kMax = 64 << 10;
  static constexpr std::uint32_t kMaxAntal = 2048;

  // The 16-bit little-endian length that starts at p.
  static std::uint32_t LangdVid(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return b[0] | (b[1] << 8);
  }

  struct Bit {
    Bit() = default;
    Bit(const Bit& o);
    Bit(Bit&&) noexcept = default;
    Bit& operator=(Bit&&) noexcept = default;

    // Offset of the chunk's value j (j < antal).
    std::uint32_t Offset(std::uint32_t j) const {
      std::uint32_t pos = index[j / kSteg];
      for (std::uint32_t k = j % kSteg; k > 0; --k) pos += 2 + Langd(pos);
      return pos;
    }
    // Moves the bytes in use to new memory of `kapacitet` (>= storlek)
    // bytes. Throws std::bad_alloc, changing nothing.
    void Flytta(std::uint32_t kapacitet);
    // True when `v` lies in this chunk's memory.
    bool Inom(std::string_view v) const {
      const auto p = reinterpret_cast<std::uintptr_t>(v.data());
      const auto d = reinterpret_cast<std::uintptr_t>(data.get());
      return !v.empty() && p >= d && p < d + kapacitet;
    }
    // Length of the value at offset pos.
    std::uint32_t Langd(std::uint32_t pos) const {
      return LangdVid(data.get() + pos);
    }

    std::unique_ptr<char[]> data;      // the values in the file's layout
    std::vector<std::uint32_t> index;  // index[k]: offset of value kSteg*k
    std::size_t forsta = 0;            // record number of the first value
    std::uint32_t storlek = 0;         // bytes of `data` in use
    std::uint32_t kapacitet = 0;       // bytes of `data`
    std::uint32_t antal = 0;           // values
  };

  // The element Hamta read last, for reading the next one without a
  // search: (i << 33) | (chunk << 17) | offset, or kIngen. One word, so
  // that readers on several threads at once each see a whole one.
  static constexpr std::uint64_t kIngen = ~std::uint64_t{0};
  static std::uint64_t Markor(std::size_t i, std::size_t bit,
                              std::uint32_t pos) {
    if (i >= (std::size_t{1} << 31) - 1 || bit >= 0xFFFF || pos >= 1u << 17) {
      return kIngen;
    }
    return (std::uint64_t{i} << 33) | (std::uint64_t{bit} << 17) | pos;
  }
  // A cursor word taken apart (meaningless for kIngen).
  struct Plats {
    std::size_t i;
    std::size_t bit;
    std::uint32_t pos;
  };
  static Plats Avkoda(std::uint64_t m) {
    return {static_cast<std::size_t>(m >> 33),
            static_cast<std::size_t>((m >> 17) & 0xFFFF),
            static_cast<std::uint32_t>(m & 0x1FFFF)};
  }

  // The chunk holding element i (< Antal()): first where the chunks would
  // be if all held as many values, which they nearly do, then a search.
  std::size_t BitFor(std::size_t i) const {
    const std::size_t n = bitar_.size();
    std::size_t c = static_cast<std::size_t>(static_cast<double>(i) *
                                             static_cast<double>(n) /
                                             static_cast<double>(antal_));
    if (c >= n) c = n - 1;
    for (int steg = 0; steg < 3; ++steg) {
      if (bitar_[c].forsta > i) {
        if (c == 0) break;
        --c;
      } else if (c + 1 < n && bitar_[c + 1].forsta <= i) {
        ++c;
      } else {
        return c;
      }
    }
    auto it = std::upper_bound(
        bitar_.begin(), bitar_.end(), i,
        [](std::size_t x, const Bit& b) { return x < b.forsta; });
    return static_cast<std::size_t>(it - bitar_.begin()) - 1;
  }
  std::string_view HamtaLangsamt(std::size_t i) const;
  // Appends one value of at most kMaxLangd bytes.
  void Lagg(std::string_view v);
  // Replaces element i by `v`, splitting its chunk, which grows past kMax.
  void SattOchDela(std::size_t c, std::uint32_t pos, std::uint32_t gammal,
                   std::string_view v);
  void Andrad() { markor_.store(kIngen, std::memory_order_relaxed); }

  std::vector<Bit> bitar_;
  std::vector<Bit> reserv_;  // empty chunks with room, for appending
  std::size_t antal_ = 0;
  bool allokerad_ = false;
  mutable std::atomic<std::uint64_t> markor_{kIngen};
};

inline std::string_view Kolumn::Hamta(std::size_t i) const {
  const std::uint64_t m = markor_.load(std::memory_order_relaxed);
  const Plats forra = Avkoda(m);
  if (i - forra.i <= 1 && m != kIngen) {
    std::size_t c = forra.bit;
    std::uint32_t pos = forra.pos;
    const Bit* b = &bitar_[c];
    if (i != forra.i) {
      pos += 2 + b->Langd(pos);
      if (pos >= b->storlek) {
        ++c;
        ++b;
        pos = 0;
      }
      markor_.store(Markor(i, c, pos), std::memory_order_relaxed);
    }
    return std::string_view(b->data.get() + pos + 2, b->Langd(pos));
  }
  return HamtaLangsamt(i);
}

template <class F>
void Kolumn::Besok(std::size_t fran, std::size_t till, F&& f) const {
  till = std::min(till, antal_);
  if (fran >= till) return;
  std::size_t c = BitFor(fran);
  std::uint32_t pos =
      bitar_[c].Offset(static_cast<std::uint32_t>(fran - bitar_[c].forsta));
  for (std::size_t i = fran;; ++c, pos = 0) {
    const Bit& b = bitar_[c];
    const char* d = b.data.get();
    for (; pos < b.storlek; ++i) {
      const std::uint32_t n = b.Langd(pos);
      if constexpr (std::is_same_v<
                        std::invoke_result_t<F&, std::size_t, std::string_view>,
                        bool>) {
        if (!f(i, std::string_view(d + pos + 2, n))) return;
      } else {
        f(i, std::string_view(d + pos + 2, n));
      }
      if (i + 1 == till) return;
      pos += 2 + n;
    }
  }
}

template <class F>
bool Kolumn::BesokFilbytes(F&& f) const {
  for (const Bit& b : bitar_) {
    if (!f(std::string_view(b.data.get(), b.storlek))) return false;
  }
  return true;
}

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_DATA_KOLUMN_H_
