// The engine's inside of the Windows-1252 coding (pyssloarkiv/kodning.h):
// conversions without copies, and case-insensitive comparison that
// allocates nothing.

#ifndef PYSSLOARKIV_CORE_TEXT_TECKENTABELL_H_
#define PYSSLOARKIV_CORE_TEXT_TECKENTABELL_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "pyssloarkiv/kodning.h"

namespace pyssloarkiv {

// `utf8` in Windows-1252 with "?" for what cannot be coded: one "?" for
// each valid UTF-8 character that the code page lacks, and one "?" for each
// run of bytes that are no valid UTF-8 (stray continuation bytes, cut or
// overlong sequences), wherever the run stands. Nothing is dropped. For
// names that are recorded to be shown, never read back as data.
std::string TillCp1252Ungefar(std::string_view utf8);

// The number of characters (not bytes) of a UTF-8 text.
std::size_t AntalTecken(std::string_view utf8);

// `s` with its last `antal` characters (UTF-8 code points) replaced by `ny`;
// a shorter `s` is replaced whole.
std::string ErsattSistaTecken(const std::string& s, std::size_t antal,
                              std::string_view ny);

// True when every byte of `s` is below 0x80. Short texts, the common
// case of names and values, take a few word loads.
inline bool ArAscii(std::string_view s) {
  const char* p = s.data();
  const std::size_t n = s.size();
  if (n >= 8) {
    std::uint64_t alla = 0, ord;
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
      std::memcpy(&ord, p + i, 8);
      alla |= ord;
    }
    std::memcpy(&ord, p + n - 8, 8);  // the tail, overlapping
    return ((alla | ord) & 0x8080808080808080ull) == 0;
  }
  if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    return ((a | b) & 0x80808080u) == 0;
  }
  unsigned alla = 0;
  for (std::size_t i = 0; i < n; ++i) alla |= static_cast<unsigned char>(p[i]);
  return alla < 0x80;
}

// As TillCp1252, but without copying when `utf8` is plain ASCII (which
// codes to itself): `*ut` then views `utf8`, else `*buf`, which receives the
// coded text. The view is valid while both `utf8` and `*buf` are.
inline bool KodaVy(std::string_view utf8, std::string* buf,
                   std::string_view* ut) {
  if (ArAscii(utf8)) {
    *ut = utf8;
    return true;
  }
  if (!TillCp1252(utf8, buf)) return false;
  *ut = *buf;
  return true;
}

// Appends the UTF-8 form of `cp1252` to `*out`.
void LaggTillFranCp1252(std::string_view cp1252, std::string* out);

// Case-insensitive equality of two cp1252 texts: both lower-cased, then
// compared character by character. Allocates nothing.
bool LikaGemener(std::string_view a, std::string_view b);

// True when `nal` occurs in `hoe`; `nal_gemen` must already be lower-cased
// (see TillGemener) and `hoe` is lower-cased on the fly. An empty needle
// occurs in every non-empty text. Allocates nothing.
bool FinnsMedGemener(std::string_view hoe, std::string_view nal_gemen);

// A name or value to look for case-insensitively: coded into Windows-1252
// and lower-cased once, so that comparing allocates nothing. A text that
// cannot be coded matches nothing.
class Sokord {
 public:
  explicit Sokord(std::string_view utf8);
  bool Giltigt() const { return giltigt_; }
  // Case-insensitive equality with the Windows-1252 text `s`.
  bool Matchar(std::string_view s) const;
  // True when the search word occurs in `s`, case-insensitively.
  bool FinnsI(std::string_view s) const {
    return giltigt_ && FinnsMedGemener(s, gemen_);
  }

 private:
  bool giltigt_ = false;
  std::string gemen_;
};

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_TEXT_TECKENTABELL_H_
