/*
 * Converts text between UTF-8 and the byte form the database stores, using pyssloarkiv's
 * conversions, and checks that a value can be stored. DecodeUtf8 reads one code point and
 * CheckStorable uses it to walk text character by character. NameKey and DisplayWidth derive a
 * comparison key and a character count from UTF-8 text.
 */
#include "code_page.h"

#include <cstdint>
#include <cstdio>

#include "pyssloarkiv/kodning.h"

namespace pyk {

// Needs *i < s.size(). On failure *i stays put, though *c may already hold part of a value. For
// "é" (C3 A9), the lead byte gives len 2 and c 0x03, and the trail byte makes (0x03 << 6) | 0x29 =
// 0xE9.
bool DecodeUtf8(std::string_view s, std::size_t* i, char32_t* c) {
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
  // Refuses overlong forms (C0 80 decodes to 0, below min 0x80), values past U+10FFFF and
  // surrogates.
  if (*c < min || *c > 0x10FFFF || (*c >= 0xD800 && *c <= 0xDFFF)) {
    return false;
  }
  *i += len;
  return true;
}

// U+20AC takes the three-byte branch: 0xE0|2, 0x80|(0x82&0x3F), 0x80|0x2C give E2 82 AC.
void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string BytesToUtf8(std::string_view bytes) {
  return pyssloarkiv::FranCp1252(bytes);
}

bool Utf8ToBytes(std::string_view text, std::string* out) {
  return pyssloarkiv::TillCp1252(text, out);
}

// Counts characters, not bytes, against kLongestStoredText. Each non-ASCII character is converted
// on its own, so *bad names the first one that cannot be stored, or U+FFFD when its bytes do not
// decode.
Storability CheckStorable(std::string_view text, std::string* bad) {
  std::size_t i = 0, count = 0;
  char32_t c;
  std::string coded;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
    } else {
      const std::size_t start = i;
      const bool decoded = DecodeUtf8(text, &i, &c);
      if (!decoded || !Utf8ToBytes(text.substr(start, i - start), &coded)) {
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
  // Text that cannot be converted is used unchanged as its own key.
  if (!Utf8ToBytes(text, &bytes)) return std::string(text);
  return pyssloarkiv::TillGemener(bytes);
}

// Counts every byte that is not a 10xxxxxx continuation byte, so each UTF-8 code point counts as
// one column.
std::size_t DisplayWidth(std::string_view text) {
  std::size_t n = 0;
  for (char ch : text) {
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
  }
  return n;
}

}  // namespace pyk
