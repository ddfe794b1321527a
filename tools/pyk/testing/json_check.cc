/*
 * Checks text against strict JSON and builds a Json tree from it with a recursive-descent Parser
 * that walks the text once by byte offset pos_. Document reads optional whitespace, one value and
 * optional whitespace, then requires the end of the text. Value dispatches on the first byte to
 * Object, Array, String, Word or Number, and these call back into Value for nested values. A
 * failing step returns false up the call chain, and the first reason recorded by Fail is reported
 * with the offset where parsing stopped.
 */
#include "json_check.h"

#include <cstdint>

#include "code_page.h"

namespace pyk::testing {

namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  bool Document(Json* value, std::string* error) {
    const bool ok = Space() && Value(value, 0) && Space() && AtEnd();
    if (!ok) *error = why_ + " at byte " + std::to_string(pos_);
    return ok;
  }

 private:
  bool Fail(const std::string& why) {
    // Keeps only the first reason, so a later Fail cannot overwrite the one recorded where parsing
    // first went wrong.
    if (why_.empty()) why_ = why;
    return false;
  }
  bool AtEnd() { return pos_ == s_.size() || Fail("text after the value"); }
  bool Space() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' ||
                                s_[pos_] == '\n' || s_[pos_] == '\r')) {
      ++pos_;
    }
    return true;
  }
  bool Eat(char c) {
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool Word(std::string_view w) {
    if (s_.substr(pos_, w.size()) != w) return Fail("unknown word");
    pos_ += w.size();
    return true;
  }

  bool Value(Json* v, int depth) {
    // Depth counts enclosing containers from 0 in Document; past 100 the parse fails rather than
    // recursing further.
    if (depth > 100) return Fail("nested too deep");
    if (pos_ >= s_.size()) return Fail("value missing");
    const char c = s_[pos_];
    if (c == '{') return Object(v, depth);
    if (c == '[') return Array(v, depth);
    if (c == '"') {
      v->kind = Json::kString;
      return String(&v->text);
    }
    if (c == 't' || c == 'f') {
      v->kind = Json::kBool;
      v->boolean = c == 't';
      return Word(c == 't' ? "true" : "false");
    }
    if (c == 'n') {
      v->kind = Json::kNull;
      return Word("null");
    }
    // Any other first byte is read as a number, so a stray x is reported as digit expected.
    v->kind = Json::kNumber;
    return Number(&v->text);
  }

  bool Object(Json* v, int depth) {
    v->kind = Json::kObject;
    ++pos_;
    Space();
    if (Eat('}')) return true;
    while (true) {
      JsonMember pair;
      Space();
      if (pos_ >= s_.size() || s_[pos_] != '"') return Fail("name expected");
      if (!String(&pair.first)) return false;
      Space();
      if (!Eat(':')) return Fail("':' expected");
      Space();
      if (!Value(&pair.second, depth + 1)) return false;
      v->pairs.push_back(std::move(pair));
      Space();
      if (Eat('}')) return true;
      if (!Eat(',')) return Fail("',' or '}' expected");
    }
  }

  bool Array(Json* v, int depth) {
    v->kind = Json::kArray;
    ++pos_;
    Space();
    if (Eat(']')) return true;
    while (true) {
      Space();
      Json item;
      if (!Value(&item, depth + 1)) return false;
      v->items.push_back(std::move(item));
      Space();
      if (Eat(']')) return true;
      // A comma must be followed by a value, so [1,] fails on the ] as digit expected, just as
      // {"a":1,} fails as name expected.
      if (!Eat(',')) return Fail("',' or ']' expected");
    }
  }

  bool Digits() {
    const std::size_t start = pos_;
    while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
    return pos_ > start || Fail("digit expected");
  }

  // Accepts an optional minus, then 0 or digits not starting with 0, an optional fraction and an
  // optional exponent, and stores the text unchanged, e.g. -0.5e+3. Input 01 fails as leading
  // zero, and 1. fails as digit expected.
  bool Number(std::string* out) {
    const std::size_t start = pos_;
    Eat('-');
    if (Eat('0')) {
      if (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
        return Fail("leading zero");
      }
    } else if (!Digits()) {
      return false;
    }
    if (Eat('.') && !Digits()) return false;
    if (Eat('e') || Eat('E')) {
      if (!Eat('+')) Eat('-');
      if (!Digits()) return false;
    }
    out->assign(s_.substr(start, pos_ - start));
    return true;
  }

  // Reads exactly four hex digits of either case, most significant first: 00e9 gives 0xE9.
  bool Hex4(std::uint32_t* u) {
    if (s_.size() - pos_ < 4) return Fail("short \\u escape");
    *u = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = s_[pos_++];
      *u <<= 4;
      if (c >= '0' && c <= '9') {
        *u |= c - '0';
      } else if (c >= 'a' && c <= 'f') {
        *u |= c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        *u |= c - 'A' + 10;
      } else {
        return Fail("bad \\u escape");
      }
    }
    return true;
  }

  // One UTF-8 character at pos_, checked, appended to `out`.
  bool Utf8(std::string* out) {
    const auto b0 = static_cast<unsigned char>(s_[pos_]);
    // The lead byte gives the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three, 11110xxx
    // four. Any other lead, including a stray continuation byte, is invalid.
    int len = b0 < 0x80             ? 1
              : (b0 & 0xE0) == 0xC0 ? 2
              : (b0 & 0xF0) == 0xE0 ? 3
              : (b0 & 0xF8) == 0xF0 ? 4
                                    : 0;
    if (len == 0 || s_.size() - pos_ < static_cast<std::size_t>(len)) {
      return Fail("invalid UTF-8");
    }
    // Keeps the payload bits of the lead byte (0x7F >> len masks 5, 4 or 3 of them) and shifts in
    // six bits per continuation byte: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
    std::uint32_t c = len == 1 ? b0 : b0 & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(s_[pos_ + k]);
      if ((b & 0xC0) != 0x80) return Fail("invalid UTF-8");
      c = c << 6 | (b & 0x3F);
    }
    // kMin rejects overlong forms, e.g. C0 80 decodes to 0, which is below 0x80 for two bytes.
    // Surrogates and values above 0x10FFFF are rejected too.
    static const std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      return Fail("invalid UTF-8");
    }
    out->append(s_.substr(pos_, len));
    pos_ += len;
    return true;
  }

  bool String(std::string* out) {
    ++pos_;  // the opening quote
    out->clear();
    while (true) {
      if (pos_ >= s_.size()) return Fail("string not closed");
      const char c = s_[pos_];
      if (c == '"') {
        ++pos_;
        return true;
      }
      // Control characters, tab and LF included, must be escaped inside a JSON string.
      if (static_cast<unsigned char>(c) < 0x20) {
        return Fail("raw control character in a string");
      }
      if (c != '\\') {
        if (!Utf8(out)) return false;
        continue;
      }
      ++pos_;
      if (pos_ >= s_.size()) return Fail("escape not finished");
      const char e = s_[pos_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out->push_back(e);
          break;
        case 'b':
          out->push_back('\b');
          break;
        case 'f':
          out->push_back('\f');
          break;
        case 'n':
          out->push_back('\n');
          break;
        case 'r':
          out->push_back('\r');
          break;
        case 't':
          out->push_back('\t');
          break;
        case 'u': {
          std::uint32_t u;
          if (!Hex4(&u)) return false;
          if (u >= 0xDC00 && u <= 0xDFFF) return Fail("lone low surrogate");
          if (u >= 0xD800 && u <= 0xDBFF) {
            std::uint32_t low;
            if (!Eat('\\') || !Eat('u') || !Hex4(&low) || low < 0xDC00 ||
                low > 0xDFFF) {
              return Fail("lone high surrogate");
            }
            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(static_cast<char32_t>(u), out);
          break;
        }
        default:
          return Fail("unknown escape");
      }
    }
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  std::string why_;
};

}  // namespace

bool ParseJson(std::string_view text, Json* value, std::string* error) {
  *value = Json();
  return Parser(text).Document(value, error);
}

}  // namespace pyk::testing
