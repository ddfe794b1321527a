/*
 * Keeps one byte buffer and the per-element references consistent as texts change. A rewrite
 * either overwrites the old bytes in place or appends new ones, and every byte left unreferenced
 * is counted in skrap_. KompakteraVidBehov uses that count to rebuild the buffer once the waste is
 * large. Reservera and Trimma manage spare capacity around bulk loads.
 */
#include "kolumn.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "stora_sidor.h"

namespace pyssloarkiv {

void Kolumn::Satt(std::size_t i, std::string_view v) {
  const std::uint64_t gammal = ref_[i];
  const std::size_t gammal_langd = gammal & 0xFFFF;
  // In-place reuse needs a nonempty old text at least as long as v; e.g. old 10 bytes, new 4
  // leaves 6 bytes of scrap.
  if (v.size() <= gammal_langd && gammal_langd > 0) {
    // Overwrite in place; the tail becomes scrap.
    v.copy(data_.data() + (gammal >> 16), v.size());
    // An empty value is always reference 0, so its whole old slot becomes scrap.
    ref_[i] = v.empty() ? 0 : Ref(gammal >> 16, v.size());
    skrap_ += gammal_langd - v.size();
    return;
  }
  ref_[i] = Lagra(v);
  skrap_ += gammal_langd;
  KompakteraVidBehov();
}

void Kolumn::AndraStorlek(std::size_t n) {
  if (n < ref_.size()) {
    // Bytes of the dropped elements are counted before resize discards their references.
    for (std::size_t i = n; i < ref_.size(); ++i) skrap_ += ref_[i] & 0xFFFF;
  }
  ref_.resize(n, 0);  // strong guarantee: unchanged when it throws
  allokerad_ = true;
  KompakteraVidBehov();
}

void Kolumn::TaBort(std::size_t i) {
  skrap_ += ref_[i] & 0xFFFF;
  ref_.erase(ref_.begin() + static_cast<std::ptrdiff_t>(i));
  KompakteraVidBehov();
}

void Kolumn::Avallokera() {
  allokerad_ = false;
  std::vector<std::uint64_t>().swap(ref_);
  std::string().swap(data_);
  skrap_ = 0;
}

void Kolumn::Reservera(std::size_t n, std::size_t bytes) {
  if (ref_.capacity() < n) {
    // Doubling keeps repeated reservations amortised.
    ref_.reserve(std::max(n, 2 * ref_.capacity()));
    BedOmStoraSidor(ref_.data() + ref_.size(),
                    (ref_.capacity() - ref_.size()) * sizeof(std::uint64_t));
  }
  if (data_.capacity() < bytes) {
    data_.reserve(std::max(bytes, 2 * data_.capacity()));
    BedOmStoraSidor(data_.data() + data_.size(),
                    data_.capacity() - data_.size());
  }
}

void Kolumn::Trimma() {
  // Shrinks only when spare room exceeds one eighth of what is held.
  if (data_.capacity() > data_.size() + data_.size() / 8) data_.shrink_to_fit();
  if (ref_.capacity() > ref_.size() + ref_.size() / 8) ref_.shrink_to_fit();
}

void Kolumn::KompakteraVidBehov() {
  // Compacts only when scrap is at least 65536 bytes and at least half the buffer; e.g. 200000
  // bytes with 70000 scrap is left alone.
  if (skrap_ < (1u << 16) || skrap_ < data_.size() / 2) return;
  std::string ny;
  ny.reserve(data_.size() - skrap_);
  for (std::uint64_t& r : ref_) {
    const std::size_t langd = r & 0xFFFF;
    if (langd == 0) continue;
    const std::uint64_t offset = ny.size();
    ny.append(data_, r >> 16, langd);
    r = Ref(offset, langd);
  }
  data_.swap(ny);
  skrap_ = 0;
}

bool operator==(const Kolumn& a, const Kolumn& b) {
  if (a.allokerad_ != b.allokerad_ || a.Antal() != b.Antal()) return false;
  for (std::size_t i = 0; i < a.Antal(); ++i) {
    // Compares texts, so differing buffer layouts or scrap still compare equal.
    if (a.Hamta(i) != b.Hamta(i)) return false;
  }
  return true;
}

}  // namespace pyssloarkiv
