// libFuzzer target: UNSQueZe on any bytes must end, stay inside its input,
// never crash and agree with the plain bit-by-bit unpacker. Output is capped
// so that a short input describing a huge text stops at the limit instead
// of exhausting memory. The same bytes, packed, must come back exactly and
// (when short) be packed exactly as the plain packer packs them.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "packning/squeeze.h"
#include "testing/squeeze_orakel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  pyssloarkiv::cSQueZe sqz;
  sqz.SattMaxUppackad(std::size_t{16} << 20);
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  std::int32_t summa = 0;
  std::string ut;
  const int fel = sqz.UNSQueZe(in, &summa, &ut);
  if (fel != 0 && fel != EFBIG) std::abort();
  constexpr std::size_t kJamfor = std::size_t{1} << 20;
  if (fel == 0 && in.size() <= 4096 && ut.size() <= kJamfor &&
      ut != pyssloarkiv::orakel::Uppacka(in, kJamfor)) {
    std::abort();
  }
  // What the packer writes must come back exactly.
  if (!in.empty() && in.size() <= 4096) {
    std::string packad, tillbaka;
    std::int32_t a = 0, b = 0;
    if (sqz.SQueZe(in, &a, &packad) != 0 ||
        sqz.UNSQueZe(packad, &b, &tillbaka) != 0 || tillbaka != in || a != b) {
      std::abort();
    }
    if (in.size() <= 512 && packad != pyssloarkiv::orakel::Packa(in)) {
      std::abort();
    }
  }
  return 0;
}
