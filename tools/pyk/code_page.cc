#include "code_page.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace pyk {

namespace {

// Unicode characters of the bytes 0x80 to 0x9F; every other byte is the
// character of the same number.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The byte of code point `c`, or -1 when the code page lacks it.
int ByteOf(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == c) return 0x80 + i;
  }
  return -1;
}

void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Decodes one UTF-8 character of `s` at `*i`, advancing `*i`. Returns false
// on a malformed sequence.
bool Decode(std::string_view s, std::size_t* i, char32_t* c) {
  const auto b0 = static_cast<unsigned char>(s[*i]);
  if (b0 < 0x80) {
    *c = b0;
    ++*i;
    return true;
  }
  int len;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, min = 0x80, *c = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, min = 0x800, *c = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, min = 0x10000, *c = b0 & 0x07;
  } else {
    return false;
  }
  if (s.size() - *i < static_cast<std::size_t>(len)) return false;
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[*i + k]);
    if ((b & 0xC0) != 0x80) return false;
    *c = (*c << 6) | (b & 0x3F);
  }
  if (*c < min || *c > 0x10FFFF || (*c >= 0xD800 && *c <= 0xDFFF)) {
    return false;
  }
  *i += len;
  return true;
}

unsigned char LowerByte(unsigned char b) {
  if (b >= 'A' && b <= 'Z') return b + 0x20;
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return b + 0x20;
  switch (b) {
    case 0x8A:
    case 0x8C:
    case 0x8E:
      return b + 0x10;
    case 0x9F:
      return 0xFF;
    default:
      return b;
  }
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  char32_t c;
  while (i < text.size()) {
    // Runs of ASCII are the common case.
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    if (!Decode(text, &i, &c)) return false;
  }
  return true;
}

std::string BytesToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out.push_back(ch);
    } else {
      AppendUtf8(b < 0xA0 ? kHigh[b - 0x80] : b, &out);
    }
  }
  return out;
}

bool Utf8ToBytes(std::string_view text, std::string* out) {
  out->clear();
  out->reserve(text.size());
  std::size_t i = 0;
  char32_t c;
  while (i < text.size()) {
    if (!Decode(text, &i, &c)) return false;
    const int b = ByteOf(c);
    if (b < 0) return false;
    out->push_back(static_cast<char>(b));
  }
  return true;
}

Storability CheckStorable(std::string_view text, std::string* bad) {
  std::size_t i = 0, count = 0;
  char32_t c;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
    } else {
      const bool decoded = Decode(text, &i, &c);
      if (!decoded || ByteOf(c) < 0) {
        if (bad) {
          char buf[16];
          std::snprintf(buf, sizeof buf, "U+%04X",
                        decoded ? static_cast<unsigned>(c) : 0xFFFDu);
          *bad = buf;
        }
        return Storability::kBadCharacter;
      }
    }
    ++count;
  }
  return count > kLongestStoredText ? Storability::kTooLong
                                    : Storability::kStorable;
}

std::string NameKey(std::string_view text) {
  std::string bytes;
  if (!Utf8ToBytes(text, &bytes)) return std::string(text);
  for (char& ch : bytes) {
    ch = static_cast<char>(LowerByte(static_cast<unsigned char>(ch)));
  }
  return bytes;
}

std::size_t DisplayWidth(std::string_view text) {
  std::size_t n = 0;
  for (char ch : text) {
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
  }
  return n;
}

}  // namespace pyk
