#include "input_coding.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "code_page.h"

namespace pyk {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// The 1-based line of byte `offset` of `text`.
int LineAt(std::string_view text, std::size_t offset) {
  const std::string_view before = text.substr(0, offset);
  return 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
}

DecodeResult Refused(int line, std::string error) {
  DecodeResult r;
  r.line = line;
  r.error = std::move(error);
  return r;
}

DecodeResult Decoded(InputCoding coding) {
  DecodeResult r;
  r.ok = true;
  r.coding = coding;
  return r;
}

// Decodes UTF-16 after its byte order mark into `*out`.
DecodeResult DecodeUtf16(std::string_view bytes, bool big_endian,
                         std::string* out) {
  const InputCoding coding =
      big_endian ? InputCoding::kUtf16Be : InputCoding::kUtf16Le;
  out->clear();
  out->reserve(bytes.size() / 2);
  int line = 1;
  const auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return big_endian ? (a << 8 | b) : (b << 8 | a);
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size() &&
        unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      return Refused(line, std::string("not valid ") + CodingName(coding) +
                               " (a lone surrogate)");
    }
    if (c == '\n') ++line;
    AppendUtf8(c, out);
  }
  if (i < bytes.size()) {
    return Refused(line, std::string("not valid ") + CodingName(coding) +
                             " (an odd number of bytes)");
  }
  return Decoded(coding);
}

}  // namespace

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

DecodeResult DecodeInput(std::string* bytes, Encoding encoding) {
  const std::string_view in = *bytes;
  if (encoding == Encoding::kCp1252) {
    *bytes = BytesToUtf8(in);
    return Decoded(InputCoding::kWindows1252);
  }
  if (encoding == Encoding::kAuto &&
      (in.starts_with(kUtf16LeBom) || in.starts_with(kUtf16BeBom))) {
    std::string text;
    const DecodeResult r =
        DecodeUtf16(in.substr(2), in.starts_with(kUtf16BeBom), &text);
    if (r.ok) *bytes = std::move(text);
    return r;
  }
  const bool bom = in.starts_with(kUtf8Bom);
  const std::string_view body = bom ? in.substr(kUtf8Bom.size()) : in;
  const Utf8Scan scan = ScanUtf8(body);
  DecodeResult result;
  if (scan.first_invalid == std::string_view::npos) {
    result = Decoded(bom ? InputCoding::kUtf8WithBom : InputCoding::kUtf8);
  } else if (encoding == Encoding::kUtf8) {
    return Refused(LineAt(body, scan.first_invalid), "not valid UTF-8");
  } else if (!bom && !scan.has_multibyte) {
    result = Decoded(InputCoding::kWindows1252);
  } else {
    return Refused(LineAt(body, scan.first_invalid),
                   "not valid UTF-8, although other lines are UTF-8 "
                   "(--encoding cp1252 reads the file as Windows-1252)");
  }
  if (encoding == Encoding::kAuto) {
    if (const void* nul = std::memchr(body.data(), '\0', body.size())) {
      const auto at =
          static_cast<std::size_t>(static_cast<const char*>(nul) - body.data());
      return Refused(LineAt(body, at),
                     "a NUL byte (UTF-16 without a byte order mark?)");
    }
  }
  if (result.coding == InputCoding::kWindows1252) {
    *bytes = BytesToUtf8(body);
  } else if (bom) {
    bytes->erase(0, kUtf8Bom.size());
  }
  return result;
}

}  // namespace pyk
