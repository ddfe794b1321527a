// The character coding of a text file given to pyk (a CSV import): found
// out or told, and turned into UTF-8. Nothing is ever guessed into other
// letters: a file that is neither wholly UTF-8 nor free of UTF-8 is refused.

#ifndef PYK_INPUT_CODING_H_
#define PYK_INPUT_CODING_H_

#include <string>
#include <string_view>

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

// Turns the raw bytes of an input into UTF-8 block by block; the blocks
// may be cut anywhere, also inside a character, and give what the whole
// input in one block gives. The encoding:
// - kAuto: a UTF-16 byte order mark (LE or BE) decodes UTF-16; else the
//   coding is decided line by line (lines end at LF). Each line is ASCII,
//   UTF-8 (valid as a whole, with a multi-byte character) or not UTF-8 (a
//   line that is not valid UTF-8 as a whole claims nothing, whatever byte
//   pairs it holds). The input is UTF-8 (a UTF-8 byte order mark is
//   removed) when no line is not UTF-8, Windows-1252 when no line is
//   UTF-8 (and there is no UTF-8 byte order mark); an input with both is
//   refused at its first line that is not UTF-8. A NUL byte is refused too
//   (UTF-16 without a byte order mark looks like that).
// - kUtf8: UTF-8 with or without its byte order mark; anything invalid is
//   refused at its line.
// - kCp1252: every byte is a Windows-1252 character.
// Auto-detection decides as it goes (text free of non-ASCII bytes reads the
// same in every candidate coding; only the first line with a multi-byte
// character is held back until its end) and refuses as soon as the refusal
// is certain; a refusal that a later byte could still change (a NUL byte)
// or that needs the end of the input is given by Finish.
class InputDecoder {
 public:
  explicit InputDecoder(Encoding encoding) : encoding_(encoding) {}

  // Decodes the next block, appending UTF-8 to `*out`. Returns false once
  // the input is refused; result() then says why, and nothing more may be
  // fed.
  bool Feed(std::string_view bytes, std::string* out);
  // Ends the input, appending what was held back; the verdict on the whole
  // input.
  DecodeResult Finish(std::string* out);
  // The refusal after Feed returned false.
  const DecodeResult& result() const { return result_; }

 private:
  enum class Mode { kSniff, kCp1252, kUtf8, kUtf16 };
  // Leaves kSniff: decides the coding from the byte order mark at the
  // start of held_ (which it removes), or from the encoding given.
  void Sniff();
  bool FeedUtf8(std::string_view bytes, bool at_end, std::string* out);
  bool FeedUtf16(std::string_view bytes, bool at_end, std::string* out);
  bool Refuse(int line, std::string error);
  // The bytes held back from the last block followed by `bytes` (a view of
  // `bytes` itself when nothing was held); clears what was held.
  std::string_view TakeHeld(std::string_view bytes);

  Encoding encoding_;
  Mode mode_ = Mode::kSniff;
  bool bom_ = false;
  bool big_endian_ = false;
  std::string held_;  // bytes not yet decodable (a cut character, the
                      // start while its byte order mark is unknown)
  std::string work_;  // held_ and the block, when both are there
  int lines_ = 0;     // line breaks passed so far
  // UTF-8 auto-detection: what the lines so far are.
  bool utf8_lines_ = false;     // a line was UTF-8 (or a BOM says so)
  int first_invalid_line_ = 0;  // the first line not UTF-8; 0: none yet
  // The current line: a multi-byte character, bytes that are no UTF-8.
  bool line_multibyte_ = false;
  bool line_invalid_ = false;
  // The current line from its first multi-byte character on, while the
  // input's coding waits for the line's end.
  bool holding_ = false;
  std::string line_held_;
  int first_nul_line_ = 0;  // 0: none yet
  DecodeResult result_;
};

// A name for `coding` in messages ("Windows-1252", "UTF-16LE", ...).
const char* CodingName(InputCoding coding);

}  // namespace pyk

#endif  // PYK_INPUT_CODING_H_
