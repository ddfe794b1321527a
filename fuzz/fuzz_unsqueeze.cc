// libFuzzer target: UNSQueZe on any bytes must end, stay inside its input
// and never crash. Output is capped so that a short input describing a huge
// text stops at the limit instead of exhausting memory.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "squeeze.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  pyssloarkiv::cSQueZe sqz;
  sqz.SattMaxUppackad(std::size_t{16} << 20);
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  std::int32_t summa = 0;
  std::string ut;
  const int fel = sqz.UNSQueZe(in, &summa, &ut);
  if (fel != 0 && fel != EFBIG) std::abort();
  // What the packer writes must come back exactly.
  if (!in.empty() && in.size() <= 4096) {
    std::string packad, tillbaka;
    std::int32_t a = 0, b = 0;
    if (sqz.SQueZe(in, &a, &packad) != 0 ||
        sqz.UNSQueZe(packad, &b, &tillbaka) != 0 || tillbaka != in || a != b) {
      std::abort();
    }
  }
  return 0;
}
