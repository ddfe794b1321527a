// Bit streams of the packed form: bits most significant first, cut into
// bytes.

#ifndef PYSSLOARKIV_CORE_PACKNING_BITAR_H_
#define PYSSLOARKIV_CORE_PACKNING_BITAR_H_

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace pyssloarkiv {

// Writes bits into bytes appended to a string.
class BitSkrivare {
 public:
  explicit BitSkrivare(std::string* ut) : ut_(ut) {}

  // Writes the low `antal` bits of v (0 <= antal <= 32).
  void Skriv(std::uint64_t v, int antal) {
    if (antal == 0) return;
    buf_ = (buf_ << antal) | (v & ((std::uint64_t{1} << antal) - 1));
    fyllt_ += antal;
    while (fyllt_ >= 8) {
      fyllt_ -= 8;
      ut_->push_back(static_cast<char>((buf_ >> fyllt_) & 0xFF));
    }
    buf_ &= (std::uint64_t{1} << fyllt_) - 1;
  }

  // Fills the last byte with 0 bits on the right.
  void Avsluta() {
    if (fyllt_ > 0) Skriv(0, 8 - fyllt_);
  }

 private:
  std::string* ut_;
  std::uint64_t buf_ = 0;
  int fyllt_ = 0;
};

// Reads bits from bytes that outlive it. A read that runs past the end
// yields the bits that remain (as a shorter number) and stops at the end.
class BitLasare {
 public:
  explicit BitLasare(std::string_view data)
      : p_(reinterpret_cast<const unsigned char*>(data.data())),
        slut_(p_ + data.size()),
        kvar_(std::uint64_t{data.size()} * 8) {}

  // Bits not yet consumed.
  std::uint64_t Kvar() const { return kvar_; }

  // True when at most 8 bits remain and all of them are 0.
  bool BaraFyllnad() {
    if (kvar_ > 8) return false;
    Fyll();
    return kvar_ == 0 || (buf_ >> (64 - kvar_)) == 0;
  }

  // The value of the next min(antal, Kvar()) bits (antal <= 64), consumed.
  std::uint64_t Las(int antal) {
    std::uint64_t v = 0;
    while (antal > 0 && kvar_ > 0) {
      Fyll();
      const int n = std::min(antal, i_buf_);
      if (n == 0) break;  // cannot happen: bits remain, so Fyll found some
      v = (v << n) | (buf_ >> (64 - n));  // 0 < n <= 63
      Konsumera(n);
      antal -= n;
    }
    return v;
  }

  // Consumes the 0 bits up to the next 1 bit (not consumed) and counts them
  // into *nollor. False, with the rest of the stream consumed, when no 1 bit
  // remains.
  bool LasNollor(std::uint64_t* nollor) {
    std::uint64_t z = 0;
    while (kvar_ > 0) {
      Fyll();
      const int giltiga = i_buf_;
      const int n = std::min(std::countl_zero(buf_), giltiga);
      z += static_cast<std::uint64_t>(n);
      Konsumera(n);
      if (n < giltiga) {
        *nollor = z;
        return true;
      }
    }
    return false;
  }

  // The buffered bits, left-aligned, after topping the buffer up: at least
  // 56 of them are the stream's (fewer only near its end; see Giltiga()).
  std::uint64_t Titta() {
    Fyll();
    return buf_;
  }
  // How many bits of Titta() are the stream's.
  int Giltiga() const { return i_buf_; }
  // Consumes n <= Giltiga() bits.
  void Ata(int n) { Konsumera(n); }

  // Consumes up to `antal` bits.
  void Hoppa(std::uint64_t antal) {
    while (antal > 0 && kvar_ > 0) {
      Fyll();
      const int n = static_cast<int>(
          std::min<std::uint64_t>(antal, static_cast<std::uint64_t>(i_buf_)));
      Konsumera(n);
      antal -= static_cast<std::uint64_t>(n);
    }
  }

 private:
  // Tops the buffer up to at least 56 bits, or to all that remain. Bits of
  // the buffer past i_buf_ are either 0 or the stream's own next bits.
  void Fyll() {
    if (i_buf_ >= 56) return;
    if (slut_ - p_ >= 8) {
      std::uint64_t v;
      std::memcpy(&v, p_, 8);
      if constexpr (std::endian::native == std::endian::little) {
        v = __builtin_bswap64(v);
      }
      buf_ |= v >> i_buf_;
      const int bytes = (63 - i_buf_) >> 3;
      p_ += bytes;
      i_buf_ += bytes * 8;
    } else {
      while (i_buf_ <= 55 && p_ < slut_) {
        buf_ |= std::uint64_t{*p_++} << (56 - i_buf_);
        i_buf_ += 8;
      }
    }
  }

  void Konsumera(int n) {  // n <= i_buf_ <= 63
    buf_ <<= n;
    i_buf_ -= n;
    kvar_ -= static_cast<std::uint64_t>(n);
  }

  const unsigned char* p_;
  const unsigned char* slut_;
  std::uint64_t kvar_;
  std::uint64_t buf_ = 0;  // left-aligned
  int i_buf_ = 0;          // valid bits in buf_
};

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_PACKNING_BITAR_H_
