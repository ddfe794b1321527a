// Memory for the packer's large tables.
//
// StorVektor: a fixed-capacity array. Its memory is reserved address space
// (committed page by page as it is written) and asks for huge pages, which
// the random accesses of the match finder need to avoid a page-table walk
// per access. As reserved space is only counted once it is written, the
// packer first checks what it will write against TillgangligtMinne(): a
// table that outgrew the memory would get the process killed instead of an
// error to report.

#ifndef PYSSLOARKIV_CORE_PACKNING_MINNE_H_
#define PYSSLOARKIV_CORE_PACKNING_MINNE_H_

#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <type_traits>

namespace pyssloarkiv {

// Bytes of memory the process can still be given without swapping: the
// system's available memory, or less when the process's control group has
// a lower limit. The largest size_t when the system does not tell.
std::size_t TillgangligtMinne();

template <typename T>
class StorVektor {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  // Reserves room for `kapacitet` elements; throws std::bad_alloc when the
  // address space cannot be had.
  explicit StorVektor(std::size_t kapacitet)
      : bytes_((kapacitet * sizeof(T) + kSida - 1) / kSida * kSida) {
    if (bytes_ == 0) bytes_ = kSida;
    void* p = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    ::madvise(p, bytes_, MADV_HUGEPAGE);  // a hint; failure is harmless
    data_ = static_cast<T*>(p);
  }
  ~StorVektor() { ::munmap(data_, bytes_); }
  StorVektor(const StorVektor&) = delete;
  StorVektor& operator=(const StorVektor&) = delete;

  // Appends a zero-filled element; requires size() < the capacity.
  T& LaggTill() { return data_[storlek_++]; }
  // Appends `antal` zero-filled elements and returns the first.
  T* LaggTill(std::size_t antal) {
    T* p = data_ + storlek_;
    storlek_ += antal;
    return p;
  }
  std::size_t size() const { return storlek_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }

 private:
  static constexpr std::size_t kSida = std::size_t{2} << 20;
  std::size_t bytes_;
  T* data_ = nullptr;
  std::size_t storlek_ = 0;
};

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_PACKNING_MINNE_H_
