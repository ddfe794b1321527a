// The database's single-byte code page as the tool sees it.
//
// A database stores every text as Windows-1252 bytes, one byte per
// character; the engine's interface speaks UTF-8. The mapping is a bijection
// between the 256 byte codes and 256 Unicode characters (the five codes that
// Windows-1252 leaves undefined map to U+0081, U+008D, U+008F, U+0090 and
// U+009D), so any byte string survives a trip through UTF-8. The tool uses
// the engine's coding (pyssloarkiv/kodning.h) to check values before an
// import and to carry raw bytes through the text transform.

#ifndef PYK_CODE_PAGE_H_
#define PYK_CODE_PAGE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "pyssloarkiv/kodning.h"

namespace pyk {

// The longest text, in bytes once coded, that a database file can hold.
inline constexpr std::size_t kLongestStoredText = pyssloarkiv::kLangstaText;

// Decodes one UTF-8 character of `s` at `*i` (which must be inside `s`)
// into `*c`, advancing `*i`. Returns false, leaving `*i`, on a malformed or
// cut sequence.
bool DecodeUtf8(std::string_view s, std::size_t* i, char32_t* c);

// Appends code point `c` (at most U+10FFFF, no surrogate) as UTF-8.
void AppendUtf8(char32_t c, std::string* out);

// The UTF-8 form of Windows-1252 bytes. Never fails.
std::string BytesToUtf8(std::string_view bytes);

// Codes UTF-8 `text` into Windows-1252 bytes in `*out`. Returns false when
// `text` is not valid UTF-8 or holds a character outside the code page;
// `*out` is then unspecified.
bool Utf8ToBytes(std::string_view text, std::string* out);

// Why a text cannot be stored, or kStorable.
enum class Storability { kStorable, kBadCharacter, kTooLong };

// Checks whether the database can hold UTF-8 `text`. On kBadCharacter,
// `*bad` (when given) receives the first offending character as "U+XXXX".
Storability CheckStorable(std::string_view text, std::string* bad = nullptr);

// A key for comparing names the way the database does (case-insensitive
// within the code page). Texts outside the code page are returned unchanged.
std::string NameKey(std::string_view text);

// The number of characters (code points) of UTF-8 `text`: its width in a
// terminal column for the alphabets the database can hold.
std::size_t DisplayWidth(std::string_view text);

}  // namespace pyk

#endif  // PYK_CODE_PAGE_H_
