// How the engine codes texts: UTF-8 at the interface, Windows-1252 (one byte
// per character) in files, packing and the cipher.
//
// The mapping is a bijection between the 256 byte codes and 256 Unicode
// characters: the five codes that Windows-1252 leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to U+0081, U+008D, U+008F, U+0090 and U+009D, so
// every byte string survives a round trip through UTF-8. A text can be
// stored when TillCp1252 accepts it and its coded form is at most
// kLangstaText bytes.

#ifndef PYSSLOARKIV_KODNING_H_
#define PYSSLOARKIV_KODNING_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "pyssloarkiv/export.h"

namespace pyssloarkiv {

// The longest text, in bytes once coded, that a database file can hold.
inline constexpr std::size_t kLangstaText = 65535;

// Codes `utf8` into Windows-1252 bytes in `*out` (replacing its content).
// Returns false, leaving `*out` unspecified, when `utf8` is not valid UTF-8
// or holds a character that Windows-1252 cannot represent.
PYSSLOARKIV_EXPORT bool TillCp1252(std::string_view utf8, std::string* out);

// Decodes Windows-1252 bytes into UTF-8. Never fails.
PYSSLOARKIV_EXPORT std::string FranCp1252(std::string_view cp1252);

// The Windows-1252 text `cp1252` lower-cased the way the engine compares
// names (Unicode's lower-case mapping; every character of the code page
// lower-cases to one of the code page).
PYSSLOARKIV_EXPORT std::string TillGemener(std::string_view cp1252);

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_KODNING_H_
