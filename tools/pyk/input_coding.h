// The character coding of a text file given to pyk (a CSV import): found
// out or told, and turned into UTF-8. Nothing is ever guessed into other
// letters: a file that is neither wholly UTF-8 nor free of UTF-8 is refused.

#ifndef PYK_INPUT_CODING_H_
#define PYK_INPUT_CODING_H_

#include <string>

#include "args.h"

namespace pyk {

// The coding an input was read in.
enum class InputCoding {
  kUtf8,
  kUtf8WithBom,
  kWindows1252,
  kUtf16Le,  // with its byte order mark
  kUtf16Be,  // with its byte order mark
};

// The outcome of decoding an input.
struct DecodeResult {
  bool ok = false;
  InputCoding coding = InputCoding::kUtf8;
  int line = 0;       // when !ok: the 1-based line where the input is wrong
  std::string error;  // when !ok: what is wrong there
};

// Turns the raw bytes of an input into UTF-8 in place. `encoding`:
// - kAuto: a UTF-16 byte order mark (LE or BE) decodes UTF-16; else UTF-8
//   (a UTF-8 byte order mark is removed) when the whole input is valid
//   UTF-8; else Windows-1252 when it holds no valid multi-byte UTF-8
//   sequence at all; else (a mix) it is refused at the first line that is
//   not valid UTF-8. A NUL byte is refused too (UTF-16 without a byte
//   order mark looks like that).
// - kUtf8: UTF-8 with or without its byte order mark; anything invalid is
//   refused at its line.
// - kCp1252: every byte is a Windows-1252 character.
// On refusal `*bytes` is unchanged.
DecodeResult DecodeInput(std::string* bytes, Encoding encoding);

// A name for `coding` in messages ("Windows-1252", "UTF-16LE", ...).
const char* CodingName(InputCoding coding);

}  // namespace pyk

#endif  // PYK_INPUT_CODING_H_
