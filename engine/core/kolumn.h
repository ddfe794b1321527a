// Kolumn: the values of one field, compactly stored.
//
// A field holds one Windows-1252 text of at most 65535 bytes per record. The
// texts live back to back in one byte buffer; each record keeps an 8-byte
// reference (48-bit offset, 16-bit length). A Kolumn is either unallocated
// (no array at all) or an array of 0 or more texts; the two are different
// states and both survive a write and a read of the database file.

#ifndef PYSSLOARKIV_CORE_KOLUMN_H_
#define PYSSLOARKIV_CORE_KOLUMN_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pyssloarkiv {

class Kolumn {
 public:
  // Longest text a value may have.
  static constexpr std::size_t kMaxLangd = 65535;

  // True when the array exists (possibly with no elements).
  bool Allokerad() const { return allokerad_; }
  // Number of elements; 0 when unallocated.
  std::size_t Antal() const { return ref_.size(); }

  // Element i; requires i < Antal(). The view is valid until the next
  // change of this Kolumn.
  std::string_view Hamta(std::size_t i) const {
    const std::uint64_t r = ref_[i];
    return std::string_view(data_.data() + (r >> 16), r & 0xFFFF);
  }

  // Stores `v` (at most kMaxLangd bytes) as element i; requires i < Antal().
  void Satt(std::size_t i, std::string_view v);

  // Makes the array exactly n elements (allocating it), keeping elements
  // below n; new elements are empty texts. Throws std::bad_alloc (leaving
  // the Kolumn unchanged) when the memory cannot be had.
  void AndraStorlek(std::size_t n);

  // Appends `v` (allocating the array).
  void LaggTill(std::string_view v) {
    allokerad_ = true;
    ref_.push_back(Lagra(v));
  }

  // Removes element i, moving the later ones down; requires i < Antal().
  void TaBort(std::size_t i);

  // Makes the array unallocated.
  void Avallokera();

  // Makes room for n elements and `bytes` bytes of text, growing
  // geometrically. Throws std::bad_alloc, changing nothing, when the memory
  // cannot be had.
  void Reservera(std::size_t n, std::size_t bytes);

  // Gives back memory reserved beyond what is held (after a bulk load).
  void Trimma();

  // Bytes of memory held (for measurements).
  std::size_t MinnesAnvandning() const {
    return ref_.capacity() * sizeof(std::uint64_t) + data_.capacity();
  }

  friend bool operator==(const Kolumn& a, const Kolumn& b);

 private:
  static constexpr std::uint64_t Ref(std::uint64_t offset, std::size_t langd) {
    return (offset << 16) | langd;
  }
  // Puts `v` at the end of the text buffer and returns its reference.
  std::uint64_t Lagra(std::string_view v) {
    if (v.empty()) return 0;
    const std::uint64_t offset = data_.size();
    data_.append(v);
    return Ref(offset, v.size());
  }
  void KompakteraVidBehov();

  bool allokerad_ = false;
  std::vector<std::uint64_t> ref_;
  std::string data_;
  std::size_t skrap_ = 0;  // bytes in data_ no element refers to
};

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_KOLUMN_H_
