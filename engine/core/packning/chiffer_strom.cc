#include "packning/chiffer_strom.h"

#include <algorithm>

namespace pyssloarkiv {

namespace {
// Larger than a file sink's own buffer, so that a file sink writes each
// block straight out instead of copying it once more.
constexpr std::size_t kBlock = 2 * kFilBuffert;
}  // namespace

ChifferStrom::ChifferStrom(const Chiffer& chiffer, int ggr, bool kryptera)
    : chiffer_(chiffer),
      strom_(chiffer.Strom(std::max(ggr, 0), kryptera)),
      lage_(chiffer.Start()) {}

void ChifferStrom::Tillampa(char* p, std::size_t n) { Tillampa(p, p, n); }

void ChifferStrom::Tillampa(const char* fran, char* till, std::size_t n) {
  chiffer_.Tillampa(strom_, reinterpret_cast<const unsigned char*>(fran),
                    reinterpret_cast<unsigned char*>(till), n, &lage_);
}

KrypteradSanka::KrypteradSanka(const Chiffer& chiffer, int ggr, ByteSanka& ut,
                               std::function<void()> andas)
    : strom_(chiffer, ggr, true),
      ut_(ut),
      andas_(std::move(andas)),
      buf_(new char[kBlock]) {}

bool KrypteradSanka::Skriv(const char* p, std::size_t n) {
  while (n > 0) {
    // Enciphered on the way into the buffer.
    const std::size_t m = std::min(n, kBlock - fylld_);
    strom_.Tillampa(p, buf_.get() + fylld_, m);
    fylld_ += m;
    p += m;
    n -= m;
    if (fylld_ == kBlock && !Tom()) return false;
  }
  return true;
}

bool KrypteradSanka::Tom() {
  const bool ok = ut_.Skriv(buf_.get(), fylld_);
  fylld_ = 0;
  if (andas_) andas_();
  return ok;
}

}  // namespace pyssloarkiv
