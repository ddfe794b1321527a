#include "packning/chiffer_strom.h"

namespace pyssloarkiv {

namespace {
constexpr std::size_t kBlock = 1 << 20;
}  // namespace

ChifferStrom::ChifferStrom(const Chiffer& chiffer, int ggr, bool kryptera)
    : chiffer_(chiffer),
      kryptera_(kryptera),
      lagen_(static_cast<std::size_t>(ggr > 0 ? ggr : 0), chiffer.Start()) {}

void ChifferStrom::Tillampa(char* p, std::size_t n) {
  auto* u = reinterpret_cast<unsigned char*>(p);
  for (Chiffer::Lage& lage : lagen_) chiffer_.Tillampa(u, n, kryptera_, &lage);
}

KrypteradSanka::KrypteradSanka(const Chiffer& chiffer, int ggr, ByteSanka& ut,
                               std::function<void()> andas)
    : strom_(chiffer, ggr, true), ut_(ut), andas_(std::move(andas)) {
  buf_.reserve(kBlock);
}

bool KrypteradSanka::Skriv(const char* p, std::size_t n) {
  while (n > 0) {
    const std::size_t m = std::min(n, kBlock - buf_.size());
    buf_.append(p, m);
    p += m;
    n -= m;
    if (buf_.size() == kBlock && !Tom()) return false;
  }
  return true;
}

bool KrypteradSanka::Tom() {
  strom_.Tillampa(buf_.data(), buf_.size());
  const bool ok = ut_.Skriv(buf_);
  buf_.clear();
  if (andas_) andas_();
  return ok;
}

}  // namespace pyssloarkiv
