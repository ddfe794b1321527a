/*
 * Serializes UTF-16 code units to bytes, putting the byte order mark first.
 */
#include "utf16.h"

namespace pyk::testing {

std::string Utf16(const std::u16string& text, bool big_endian) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t u : text) {
    // For example, U+00E9 gives hi 0x00 and lo 0xE9.
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    bytes += big_endian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return bytes;
}

}  // namespace pyk::testing
