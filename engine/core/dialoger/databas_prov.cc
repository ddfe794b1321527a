#include "dialoger/databas_prov.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "data/databas.h"
#include "fil/databas_fil.h"
#include "fil/fil_io.h"
#include "packning/chiffer.h"
#include "packning/chiffer_strom.h"

namespace pyssloarkiv {

namespace {

// The file's first bytes when it is a database: the signature as a text
// (its 16-bit length, then its characters).
std::string Huvud() {
  const std::size_t n = sizeof kSignatur - 1;
  std::string h;
  h.push_back(static_cast<char>(n & 0xff));
  h.push_back(static_cast<char>(n >> 8));
  h += kSignatur;
  return h;
}

int Forbered(const Installningar& nycklar, Chiffer* chiffer) {
  return Chiffer::Forbered(nycklar.NyckelA, nycklar.NyckelB,
                           nycklar.NyckelB + nycklar.NyckelA, chiffer);
}

}  // namespace

std::int32_t KrypteringsGanger(int fd, const Installningar& nycklar) {
  const std::string huvud = Huvud();
  std::string data(huvud.size(), '\0');
  if (::pread(fd, data.data(), data.size(), 0) !=
      static_cast<ssize_t>(data.size())) {
    return -1;
  }
  if (data == huvud) return 0;
  Chiffer chiffer;
  if (Forbered(nycklar, &chiffer) != 0) return -1;
  // Every pass has the same keystream from the start, so deciphering once
  // more is one more pass over what the passes before left.
  for (std::int32_t ggr = 1; ggr <= kHogstaProvadeGgr; ++ggr) {
    ChifferStrom(chiffer, 1, false).Tillampa(data.data(), data.size());
    if (data == huvud) return ggr;
  }
  return -1;
}

int LasesSomDatabas(int fd, std::int32_t ggr, const Installningar& nycklar) {
  if (ggr < 0) return EINVAL;
  if (::lseek(fd, 0, SEEK_SET) != 0) return errno;
  Chiffer chiffer;
  std::unique_ptr<ChifferStrom> strom;
  if (ggr > 0) {
    if (Forbered(nycklar, &chiffer) != 0) return EINVAL;
    strom = std::make_unique<ChifferStrom>(chiffer, ggr, false);
  }
  FilKalla kalla(fd);
  if (strom) {
    kalla.SattOmformning(
        [&strom](char* p, std::size_t n) { strom->Tillampa(p, n); });
  }
  Databas db;
  switch (LasDatabasPost(kalla, &db)) {
    case LasUtfall::kOk:
      return db.Signatur == kSignatur ? 0 : EINVAL;
    case LasUtfall::kOgiltigt:
      return EINVAL;
    case LasUtfall::kSlutPaMinne:
      return ENOMEM;
    case LasUtfall::kLasFel:
      break;
  }
  return kalla.OsFel() != 0 ? kalla.OsFel() : EIO;
}

}  // namespace pyssloarkiv
