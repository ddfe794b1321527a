/*
 * Converts text between UTF-8 and Windows-1252 and compares Windows-1252 texts without regard to
 * case. KodaTecken decodes one UTF-8 character and Byte maps its code point to a byte. The reverse
 * path looks up bytes 0x80 to 0x9F in kHog and encodes the code point with LaggTillUtf8. All case
 * folding indexes kGemen, a table built at compile time, so the comparisons allocate nothing.
 */
#include "text/teckentabell.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace pyssloarkiv {

namespace {

// Unicode code points of the bytes 0x80 to 0x9F.
constexpr char32_t kHog[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Byte for a code point, or -1 when Windows-1252 has none.
int Byte(char32_t cp) {
  // Bytes below 0x80 and from 0xA0 to 0xFF equal their code points, so U+00E5 gives 0xE5 at once;
  // only the 32 code points of 0x80 to 0x9F need the search.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i) {
    if (kHog[i] == cp) return 0x80 + i;
  }
  return -1;
}

// The Windows-1252 byte of the UTF-8 character at `p` (whose first byte is
// 0x80 or more; `end` ends the text), with its length in bytes in `*n`; -1
// when the code page lacks the character, -2 (with `*n` untouched) when the
// bytes there are no valid UTF-8 character.
int KodaTecken(const unsigned char* p, const unsigned char* end, int* n) {
  const unsigned char c = *p;
  char32_t cp;
  int fler;  // continuation bytes
  if ((c & 0xE0) == 0xC0) {
    cp = c & 0x1F;
    fler = 1;
  } else if ((c & 0xF0) == 0xE0) {
    cp = c & 0x0F;
    fler = 2;
  } else if ((c & 0xF8) == 0xF0) {
    cp = c & 0x07;
    fler = 3;
  } else {
    return -2;
  }
  // The lead byte and its `fler` continuation bytes must all lie before `end`: a lone two-byte
  // lead at the last position has end - p == 1 <= 1 and is rejected as cut.
  if (end - p <= fler) return -2;
  for (int i = 1; i <= fler; ++i) {
    if ((p[i] & 0xC0) != 0x80) return -2;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  // Overlong forms are not valid UTF-8.
  if ((fler == 1 && cp < 0x80) || (fler == 2 && cp < 0x800) ||
      (fler == 3 && cp < 0x10000) || cp > 0x10FFFF ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    // Surrogate halves and code points above U+10FFFF are rejected the same way as overlong forms.
    return -2;
  }
  *n = fler + 1;
  // `*n` is set before Byte runs, so a valid character the code page lacks (-1) still reports its
  // length, and callers can skip it whole.
  return Byte(cp);
}

// Each byte maps to itself except capitals. ASCII A to Z and 0xC0 to 0xDE (but not 0xD7) move up
// by 32; four other capitals map to the bytes shown beside them.
constexpr std::array<unsigned char, 256> GemenTabell() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<unsigned char>(c + 32);
  t[0x8A] = 0x9A;  // Š š
  t[0x8C] = 0x9C;  // Œ œ
  t[0x8E] = 0x9E;  // Ž ž
  t[0x9F] = 0xFF;  // Ÿ ÿ
  for (int c = 0xC0; c <= 0xDE; ++c) {
    if (c != 0xD7) t[c] = static_cast<unsigned char>(c + 32);
  }
  return t;
}

constexpr std::array<unsigned char, 256> kGemen = GemenTabell();

// Three bytes at most are enough: every value passed in is either a byte from 0xA0 to 0xFF or a
// kHog entry, and all of these lie below 0x10000.
void LaggTillUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

// Each byte that is not of the form 10xxxxxx counts as one character, so "å" (0xC3 0xA5) counts
// once.
std::size_t AntalTecken(std::string_view utf8) {
  std::size_t n = 0;
  for (const char c : utf8) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

std::string ErsattSistaTecken(const std::string& s, std::size_t antal,
                              std::string_view ny) {
  std::size_t slut = s.size();
  // Each step walks `slut` back past continuation bytes to the previous lead byte. The walk stops
  // at 0, so ("ab", 3) ends with an empty prefix and the result is just `ny`.
  for (std::size_t i = 0; i < antal && slut > 0; ++i) {
    do {
      --slut;
    } while (slut > 0 && (static_cast<unsigned char>(s[slut]) & 0xC0) == 0x80);
  }
  return s.substr(0, slut) + std::string(ny);
}

bool TillCp1252(std::string_view utf8, std::string* out) {
  if (ArAscii(utf8)) {
    out->assign(utf8);
    return true;
  }
  out->clear();
  out->reserve(utf8.size());
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    if (*p < 0x80) {
      out->push_back(static_cast<char>(*p));
      ++p;
      continue;
    }
    int n;
    const int b = KodaTecken(p, end, &n);
    // A character the code page lacks, or an invalid sequence, fails the whole conversion and
    // leaves `*out` partly filled.
    if (b < 0) return false;
    out->push_back(static_cast<char>(b));
    p += n;
  }
  return true;
}

std::string TillCp1252Ungefar(std::string_view utf8) {
  std::string ut;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  bool i_skrap = false;  // inside a run of bytes that are no UTF-8
  while (p < end) {
    int n = 1;
    // ASCII bytes map directly. KodaTecken sets n only on success, so on -2 the run moves forward
    // one byte at a time.
    const int b = *p < 0x80 ? *p : KodaTecken(p, end, &n);
    if (b == -2) {
      // The whole run of such bytes stands for one "?".
      if (!i_skrap) ut.push_back('?');
      i_skrap = true;
      ++p;
      continue;
    }
    i_skrap = false;
    // -1 marks a valid character outside the code page. It gives its own "?", skips all of its
    // bytes and ends any run before it.
    ut.push_back(b < 0 ? '?' : static_cast<char>(b));
    p += n;
  }
  return ut;
}

void LaggTillFranCp1252(std::string_view cp1252, std::string* out) {
  if (ArAscii(cp1252)) {
    out->append(cp1252);
    return;
  }
  for (const char ch : cp1252) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out->push_back(ch);
    } else if (c < 0xA0) {
      // Bytes from 0x80 to 0x9F take their code points from kHog; from 0xA0 up, the byte value is
      // its own code point.
      LaggTillUtf8(kHog[c - 0x80], out);
    } else {
      LaggTillUtf8(c, out);
    }
  }
}

std::string FranCp1252(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size() + cp1252.size() / 8);
  LaggTillFranCp1252(cp1252, &out);
  return out;
}

bool LikaGemener(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (kGemen[static_cast<unsigned char>(a[i])] !=
        kGemen[static_cast<unsigned char>(b[i])]) {
      return false;
    }
  }
  return true;
}

bool FinnsMedGemener(std::string_view hoe, std::string_view nal_gemen) {
  if (nal_gemen.empty()) return !hoe.empty();
  if (nal_gemen.size() > hoe.size()) return false;
  const unsigned char forsta = static_cast<unsigned char>(nal_gemen[0]);
  const std::size_t sista = hoe.size() - nal_gemen.size();
  for (std::size_t i = 0; i <= sista; ++i) {
    // Only positions whose folded first byte matches start the inner loop. The needle is compared
    // unfolded, since the caller has already lowered it.
    if (kGemen[static_cast<unsigned char>(hoe[i])] != forsta) continue;
    std::size_t j = 1;
    while (j < nal_gemen.size() &&
           kGemen[static_cast<unsigned char>(hoe[i + j])] ==
               static_cast<unsigned char>(nal_gemen[j])) {
      ++j;
    }
    if (j == nal_gemen.size()) return true;
  }
  return false;
}

std::string TillGemener(std::string_view s) {
  std::string out(s);
  for (char& ch : out) {
    ch = static_cast<char>(kGemen[static_cast<unsigned char>(ch)]);
  }
  return out;
}

Sokord::Sokord(std::string_view utf8) {
  // If the text cannot be coded, giltigt_ stays false, and then Matchar and FinnsI reject every
  // text.
  giltigt_ = TillCp1252(utf8, &gemen_);
  for (char& ch : gemen_) {
    ch = static_cast<char>(kGemen[static_cast<unsigned char>(ch)]);
  }
}

bool Sokord::Matchar(std::string_view s) const {
  if (!giltigt_ || s.size() != gemen_.size()) return false;
  // From the end: names of one table tend to share their beginnings.
  for (std::size_t i = s.size(); i-- > 0;) {
    if (kGemen[static_cast<unsigned char>(s[i])] !=
        static_cast<unsigned char>(gemen_[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace pyssloarkiv
