#include "input_coding.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string_view>
#include <utility>

#include "code_page.h"
#include "word_bytes.h"

namespace pyk {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

constexpr char kMixedUtf8[] =
    "not valid UTF-8, although other lines are UTF-8 (--encoding cp1252 "
    "reads the file as Windows-1252)";

// The number of bytes of the UTF-8 sequence that lead byte `b` starts (0:
// not a lead byte).
int SequenceLength(unsigned char b) {
  if ((b & 0xE0) == 0xC0) return 2;
  if ((b & 0xF0) == 0xE0) return 3;
  if ((b & 0xF8) == 0xF0) return 4;
  return 0;
}

DecodeResult Decoded(InputCoding coding) {
  DecodeResult r;
  r.ok = true;
  r.coding = coding;
  return r;
}

}  // namespace

bool InputDecoder::Refuse(int line, std::string error) {
  result_ = DecodeResult();
  result_.line = line;
  result_.error = std::move(error);
  held_.clear();
  line_held_.clear();
  holding_ = false;
  return false;
}

void InputDecoder::Sniff() {
  if (encoding_ == Encoding::kCp1252) {
    mode_ = Mode::kCp1252;
    return;
  }
  const std::string_view head = held_;
  if (encoding_ == Encoding::kAuto &&
      (head.starts_with(kUtf16LeBom) || head.starts_with(kUtf16BeBom))) {
    mode_ = Mode::kUtf16;
    big_endian_ = head.starts_with(kUtf16BeBom);
    held_.erase(0, kUtf16LeBom.size());
  } else {
    mode_ = Mode::kUtf8;
    bom_ = head.starts_with(kUtf8Bom);
    if (bom_) held_.erase(0, kUtf8Bom.size());
    // A byte order mark, or the coding given, says UTF-8 for every line.
    utf8_lines_ = bom_ || encoding_ == Encoding::kUtf8;
  }
}

bool InputDecoder::Feed(std::string_view bytes, std::string* out) {
  if (!result_.error.empty()) return false;
  if (mode_ == Mode::kSniff) {
    // The longest byte order mark decides, once its bytes are there.
    if (encoding_ != Encoding::kCp1252) {
      const std::size_t take =
          std::min(bytes.size(), kUtf8Bom.size() - held_.size());
      held_.append(bytes.substr(0, take));
      bytes.remove_prefix(take);
      if (held_.size() < kUtf8Bom.size()) return true;
    }
    Sniff();
  }
  switch (mode_) {
    case Mode::kCp1252:
      out->append(BytesToUtf8(bytes));
      return true;
    case Mode::kUtf8:
      return FeedUtf8(bytes, false, out);
    case Mode::kUtf16:
      return FeedUtf16(bytes, false, out);
    case Mode::kSniff:
      break;
  }
  return true;
}

DecodeResult InputDecoder::Finish(std::string* out) {
  if (!result_.error.empty()) return result_;
  // An input too short for the longest byte order mark.
  if (mode_ == Mode::kSniff) Sniff();
  switch (mode_) {
    case Mode::kCp1252:
    case Mode::kSniff:
      return Decoded(InputCoding::kWindows1252);
    case Mode::kUtf16:
      if (!FeedUtf16({}, true, out)) return result_;
      return Decoded(big_endian_ ? InputCoding::kUtf16Be
                                 : InputCoding::kUtf16Le);
    case Mode::kUtf8:
      break;
  }
  if (!FeedUtf8({}, true, out)) return result_;
  if (first_nul_line_ > 0) {
    Refuse(first_nul_line_, "a NUL byte (UTF-16 without a byte order mark?)");
    return result_;
  }
  if (first_invalid_line_ > 0) return Decoded(InputCoding::kWindows1252);
  return Decoded(bom_ ? InputCoding::kUtf8WithBom : InputCoding::kUtf8);
}

std::string_view InputDecoder::TakeHeld(std::string_view bytes) {
  if (held_.empty()) return bytes;
  work_.swap(held_);
  work_.append(bytes);
  held_.clear();
  return work_;
}

bool InputDecoder::FeedUtf8(std::string_view bytes, bool at_end,
                            std::string* out) {
  const std::string_view data = TakeHeld(bytes);
  const std::size_t n = data.size();
  // The line breaks before data[i], and whether a NUL byte is looked for.
  int lines = 0;
  bool find_nul = encoding_ == Encoding::kAuto && first_nul_line_ == 0;
  const auto line_here = [&] { return lines_ + 1 + lines; };
  // Gives out data[from, to) as the input and its line stand now: held
  // back while the line's coding is open, else as UTF-8 or Windows-1252.
  std::size_t from = 0;
  const auto give = [&](std::size_t to) {
    const std::string_view part = data.substr(from, to - from);
    if (holding_) {
      line_held_.append(part);
    } else if (first_invalid_line_ > 0) {
      out->append(BytesToUtf8(part));
    } else {
      out->append(part);
    }
    from = to;
  };
  // Gives out the held line, read in Windows-1252 or as it is.
  const auto give_held = [&](bool cp1252) {
    if (cp1252) {
      out->append(BytesToUtf8(line_held_));
    } else {
      out->append(line_held_);
    }
    line_held_.clear();
    holding_ = false;
  };
  // Ends the line before data[to]: one that is UTF-8 as a whole, with a
  // multi-byte character, makes the input UTF-8.
  const auto end_line = [&](std::size_t to) {
    if (line_multibyte_ && !line_invalid_) {
      if (first_invalid_line_ > 0) {
        return Refuse(first_invalid_line_, kMixedUtf8);
      }
      utf8_lines_ = true;
      if (holding_) {
        give(to);
        give_held(false);
      }
    }
    line_multibyte_ = line_invalid_ = false;
    return true;
  };
  std::size_t i = 0;
  char32_t c;
  while (i < n) {
    // Runs of ASCII, the common case, eight bytes at a time; a line break
    // after a line with non-ASCII bytes goes the slow way, which ends the
    // line.
    if (n - i >= 8) {
      const std::uint64_t word = LoadWord(data.data() + i);
      const std::uint64_t lf =
          (word & kHighBits) == 0 ? ZeroBytes(word ^ Broadcast('\n')) : 0;
      if ((word & kHighBits) == 0 &&
          (lf == 0 || !(line_multibyte_ || line_invalid_))) {
        if (find_nul) {
          if (const std::uint64_t nul = ZeroBytes(word)) {
            // The line breaks in the bytes before the first NUL.
            const std::uint64_t before = (nul & (~nul + 1)) - 1;
            first_nul_line_ = line_here() + std::popcount(lf & before);
            find_nul = false;
          }
        }
        // Most words hold no LF (popcount is a call without -mpopcnt).
        if (lf != 0) lines += std::popcount(lf);
        i += 8;
        continue;
      }
    }
    const auto b = static_cast<unsigned char>(data[i]);
    if (b < 0x80) {
      if (b == '\n') {
        ++lines;
        if (!end_line(i + 1)) return false;
      } else if (b == '\0' && find_nul) {
        first_nul_line_ = line_here();
        find_nul = false;
      }
      ++i;
      continue;
    }
    // A character cut at the end of the block waits for the next one.
    if (!at_end && n - i < static_cast<std::size_t>(SequenceLength(b))) break;
    // A byte from 0x80 on is neither LF nor NUL, nor part of them.
    const std::size_t at = i;
    if (DecodeUtf8(data, &i, &c)) {
      // The first line of the input with such a character is held back
      // until its end tells whether it is UTF-8 as a whole.
      if (!utf8_lines_ && first_invalid_line_ == 0 && !holding_) {
        give(at);
        holding_ = true;
      }
      line_multibyte_ = true;
      continue;
    }
    const int line = line_here();
    if (encoding_ == Encoding::kUtf8) return Refuse(line, "not valid UTF-8");
    if (!line_invalid_) {
      // This line is no UTF-8, whatever byte pairs it holds.
      line_invalid_ = true;
      if (utf8_lines_) return Refuse(line, kMixedUtf8);
      if (first_invalid_line_ == 0) {
        give(at);
        if (holding_) give_held(true);
        first_invalid_line_ = line;
      }
    }
    ++i;
  }
  // The last line of the input needs no line break.
  if (at_end && !end_line(i)) return false;
  give(i);
  lines_ += lines;
  held_.assign(data.substr(i));
  return true;
}

bool InputDecoder::FeedUtf16(std::string_view bytes, bool at_end,
                             std::string* out) {
  const std::string_view data = TakeHeld(bytes);
  const InputCoding coding =
      big_endian_ ? InputCoding::kUtf16Be : InputCoding::kUtf16Le;
  const auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(data[i]);
    const auto b = static_cast<unsigned char>(data[i + 1]);
    return big_endian_ ? (a << 8 | b) : (b << 8 | a);
  };
  const std::size_t n = data.size();
  std::size_t i = 0;
  for (; i + 1 < n; i += 2) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF) {
      // A high surrogate at the end of the block waits for its partner.
      if (i + 3 >= n && !at_end) break;
      if (i + 3 < n && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
        i += 2;
      }
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
      return Refuse(lines_ + 1, std::string("not valid ") + CodingName(coding) +
                                    " (a lone surrogate)");
    }
    if (c == '\n') ++lines_;
    AppendUtf8(c, out);
  }
  held_.assign(data.substr(std::min(i, n)));
  if (at_end && !held_.empty()) {
    return Refuse(lines_ + 1, std::string("not valid ") + CodingName(coding) +
                                  " (an odd number of bytes)");
  }
  return true;
}

const char* CodingName(InputCoding coding) {
  switch (coding) {
    case InputCoding::kUtf8:
    case InputCoding::kUtf8WithBom:
      return "UTF-8";
    case InputCoding::kWindows1252:
      return "Windows-1252";
    case InputCoding::kUtf16Le:
      return "UTF-16LE";
    case InputCoding::kUtf16Be:
      return "UTF-16BE";
  }
  return "";
}

}  // namespace pyk
