// The input decoder's choice of coding, and input read in pieces: the
// decoder and the CSV reader give for text cut anywhere (inside a
// character, after a CR, inside a quoted value) what they give for the
// whole text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csv.h"
#include "input_coding.h"

namespace pyk {
namespace {

// Decodes `bytes` fed in pieces of at most `piece` bytes.
DecodeResult DecodeInPieces(const std::string& bytes, Encoding encoding,
                            std::size_t piece, std::string* text) {
  // Once a Feed returns false, nothing more may be fed, so the result is returned without calling
  // Finish.
  InputDecoder decoder(encoding);
  text->clear();
  // The last piece may be shorter than `piece`. An empty input is never fed and goes straight to
  // Finish.
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    if (!decoder.Feed(std::string_view(bytes).substr(at, piece), text)) {
      return decoder.result();
    }
  }
  return decoder.Finish(text);
}

// Decodes `bytes` given whole.
DecodeResult DecodeWhole(const std::string& bytes, Encoding encoding,
                         std::string* text) {
  // For an empty input the piece size is 0, but then the loop in DecodeInPieces never runs.
  return DecodeInPieces(bytes, encoding, bytes.size(), text);
}

TEST(CsvInputTest, DetectsTheCodingOrRefusesAMix) {
  struct Case {
    std::string bytes;
    InputCoding coding;
    std::string text;
  };
  // The last case, C0 AF, is an overlong form of an ASCII character. It is not valid UTF-8, so the
  // input reads as Windows-1252.
  const Case cases[] = {
      {"S\xC3\xB6"
       "der",
       InputCoding::kUtf8, "Söder"},
      {"\xEF\xBB\xBFS\xC3\xB6"
       "der",
       InputCoding::kUtf8WithBom, "Söder"},
      {"S\xF6"
       "der \x80",
       InputCoding::kWindows1252, "Söder €"},
      // An overlong form is not UTF-8.
      {"\xC0\xAF", InputCoding::kWindows1252, "À¯"},
  };
  for (const Case& c : cases) {
    std::string text;
    const DecodeResult r = DecodeWhole(c.bytes, Encoding::kAuto, &text);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.coding, c.coding);
    EXPECT_EQ(text, c.text);
  }
  // UTF-8 with one stray Windows-1252 byte on line 3.
  const std::string mixed =
      "Namn\n\xC3\x85sa\nS\xF6"
      "der\n";
  std::string text;
  const DecodeResult r = DecodeWhole(mixed, Encoding::kAuto, &text);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.line, 3);
  EXPECT_NE(r.error.find("--encoding cp1252"), std::string::npos);
}

TEST(InputDecoderTest, DecidesTheCodingLineByLine) {
  // “MALMÖ” in Windows-1252: D6 94 is a valid UTF-8 pair, but the line as a
  // whole is not UTF-8.
  const std::string malmo = "\x93MALM\xD6\x94";
  const std::string malmo_utf8 = "\xE2\x80\x9CMALM\xC3\x96\xE2\x80\x9D";
  struct Case {
    const char* name;
    std::string bytes;
    InputCoding coding;  // when `line` is 0
    std::string text;
    int line = 0;  // a refusal's line
  };
  const Case cases[] = {
      {"malmo", "Stad\r\n" + malmo + "\r\n", InputCoding::kWindows1252,
       "Stad\r\n" + malmo_utf8 + "\r\n"},
      {"malmo_first", malmo + "\nx\n", InputCoding::kWindows1252,
       malmo_utf8 + "\nx\n"},
      {"malmo_no_break", "a\n" + malmo, InputCoding::kWindows1252,
       "a\n" + malmo_utf8},
      {"pair_before_stray", "\xD6\x94 \x93\n", InputCoding::kWindows1252,
       "\xC3\x96\xE2\x80\x9D \xE2\x80\x9C\n"},
      {"pairs_in_every_line", "\xD6\x94\xE5\n\xC3\xA5\xFF\n",
       InputCoding::kWindows1252,
       "\xC3\x96\xE2\x80\x9D\xC3\xA5\n\xC3\x83\xC2\xA5\xC3\xBF\n"},
      {"utf8_lines_and_ascii", "\xC3\x85sa\nx\n\xE2\x82\xAC\n",
       InputCoding::kUtf8, "\xC3\x85sa\nx\n\xE2\x82\xAC\n"},
      {"utf8_then_malmo", "\xC3\x85sa\n" + malmo + "\n", InputCoding::kUtf8, "",
       2},
      {"malmo_then_utf8", "x\n" + malmo + "\n\xC3\x85sa\n", InputCoding::kUtf8,
       "", 2},
      // A last line that is UTF-8 as a whole is a UTF-8 line.
      {"malmo_then_pair", malmo + "\n\xD6\x94", InputCoding::kUtf8, "", 1},
      {"bom_then_malmo", "\xEF\xBB\xBFx\n" + malmo, InputCoding::kUtf8, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every piece size is tried, so cuts fall inside characters, around line breaks and inside the
    // held line. `coding` is ignored for cases that expect a refusal.
    for (std::size_t piece = 1; piece <= c.bytes.size(); ++piece) {
      SCOPED_TRACE(piece);
      std::string text;
      const DecodeResult r =
          DecodeInPieces(c.bytes, Encoding::kAuto, piece, &text);
      if (c.line > 0) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.line, c.line);
        EXPECT_NE(r.error.find("--encoding cp1252"), std::string::npos);
      } else {
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.coding, c.coding);
        EXPECT_EQ(text, c.text);
      }
    }
  }
}

TEST(InputDecoderTest, PiecesDecodeAsTheWhole) {
  struct Case {
    const char* name;
    std::string bytes;
    Encoding encoding = Encoding::kAuto;
    int line = 0;  // if set: the line a refusal names
  };
  // In "nul_after_breaks", the NUL shares the first eight-byte word with two LFs, so only the LFs
  // before it count and the line is 3. In "nul_first", the seven LFs after the NUL in its word
  // must not count, so the line is 1.
  const Case cases[] = {
      // Two-, three- and four-byte characters.
      {"utf8", "A\nÅsa €\n😀 x\n"},
      {"utf8_bom",
       "\xEF\xBB\xBF"
       "A\nÅ\n"},
      {"utf8_given", "A\n€\n", Encoding::kUtf8},
      {"cp1252_found", "A\nx\xC5\nMalm\xF6\n"},
      {"cp1252_given", "A\n\xC3\xA5\n", Encoding::kCp1252},
      {"utf16le", std::string("\xFF\xFE"
                              "A\0\n\0=\xD8\0\xDE\xE5\0",
                              12)},
      {"utf16be", std::string("\xFE\xFF\0A\0\n\xD8=\xDE\0\0\xE5", 12)},
      // Refusals name the same line.
      {"mixed_late", "A\n\xC3\xA5\n\n\xE5\n"},
      {"mixed_early", "A\n\xE5\n\n\xC3\xA5\n"},
      {"utf8_refused", "A\n\n\xC3", Encoding::kUtf8},
      {"bom_then_cp1252",
       "\xEF\xBB\xBF"
       "A\n\xE5"},
      {"nul_then_mixed", std::string("A\n\0\n\xE5\n\xC3\xA5", 8)},
      {"nul", std::string("A\n\n\0", 4)},
      // Line breaks and the refused byte share eight-byte words.
      {"nul_after_breaks", std::string("ab\ncd\n\0\nx\n", 10), Encoding::kAuto,
       3},
      {"nul_next_word", std::string("abcdefg\nhijklmn\0", 16), Encoding::kAuto,
       2},
      {"nul_first", std::string("\0\n\n\n\n\n\n\nx", 9), Encoding::kAuto, 1},
      {"mixed_after_words", "abcdefg\nhijklmn\n\xC3\xA5\n\xE5", Encoding::kAuto,
       4},
      {"malmo_after_words", "abcdefghijklmnop\r\n\x93MALM\xD6\x94\r\nabcdefgh"},
      {"held_line_across_words",
       "abcdefg\n\xC3\xA5"
       "bcdefghijklmnop\nqrstuvw\n"},
      {"held_then_stray",
       "x\xC3\xA5"
       "abcdefghijklmnop\xE5\nabcdefgh\n"},
      {"utf16_lone", std::string("\xFF\xFE\n\0\0\xD8", 6)},
      {"utf16_odd", std::string("\xFF\xFE\n\0A", 5)},
      {"short", "\xFF"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string whole;
    const DecodeResult expected = DecodeWhole(c.bytes, c.encoding, &whole);
    if (c.line > 0) {
      EXPECT_FALSE(expected.ok);
      EXPECT_EQ(expected.line, c.line);
    }
    for (std::size_t piece = 1; piece <= c.bytes.size(); ++piece) {
      SCOPED_TRACE(piece);
      std::string text;
      const DecodeResult r = DecodeInPieces(c.bytes, c.encoding, piece, &text);
      EXPECT_EQ(r.ok, expected.ok);
      // The error and the line are compared even on success, when both must stay empty and 0.
      EXPECT_EQ(r.error, expected.error);
      EXPECT_EQ(r.line, expected.line);
      if (expected.ok) {
        EXPECT_EQ(r.coding, expected.coding);
        EXPECT_EQ(text, whole);
      }
    }
  }
}

// The records of `text` (one string per record: values joined by '|', then
// '@' and the line), read whole or cut into pieces of `piece` bytes.
template <class Reader = CsvReader>
std::vector<std::string> Records(const std::string& text, std::size_t piece) {
  std::vector<std::string> records;
  std::string buffer;
  std::size_t given = 0;
  // The reader starts on an empty buffer, and false tells it more may come. Its first answer is
  // therefore kNeedMore, which brings in the first piece.
  Reader reader(buffer);
  reader.Continue(buffer, false);
  std::string values, error;
  std::vector<std::size_t> ends;
  while (true) {
    values.clear();
    ends.clear();
    const CsvReader::Result r = reader.Next(&values, &ends, &error);
    if (r == CsvReader::kNeedMore) {
      // Drops the bytes before position() and appends the next piece, so the buffer keeps only
      // what the reader still works on. `reader` is then pointed at the new buffer.
      buffer.erase(0, reader.position());
      buffer += text.substr(given, piece);
      given += piece;
      // True once all of `text` is given; with `piece` equal to the text's size, that is after the
      // only piece.
      reader.Continue(buffer, given >= text.size());
      continue;
    }
    if (r == CsvReader::kEnd) break;
    if (r == CsvReader::kError) {
      records.push_back(error + "@" + std::to_string(reader.line()));
      break;
    }
    std::string record;
    std::size_t from = 0;
    // `ends` holds each value's end offset in `values`: with "xy" and ends {1, 2} the record is
    // "x|y".
    for (const std::size_t end : ends) {
      if (from > 0) record += '|';
      record += values.substr(from, end - from);
      from = end;
    }
    // The line after '@' makes the test also compare the line the reader reports after each
    // record.
    records.push_back(record + "@" + std::to_string(reader.line()));
  }
  return records;
}

TEST(CsvReaderTest, PiecesReadAsTheWhole) {
  // The texts hold breaks of CR, LF and CRLF, quoted line breaks, doubled quotes and a trailing
  // separator. A cut after a CR must still join it with the next LF into one break. The last two
  // texts end in an unclosed quote and in text after a closing quote.
  const std::string texts[] = {
      "a,b\r\n\"x\r\ny\",\"q\"\"\"\r\r\n\n,\rlast,",
      "\"a\"\"\",\"\"\"\"\n\"\"\r\n\"b,\nc\"",
      "a\n\"open,\nnot closed",
      "a\n\"x\"y\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const std::vector<std::string> whole = Records(text, text.size());
    // The whole-text reading is already in `whole`, so only sizes smaller than the text are tried.
    for (std::size_t piece = 1; piece < text.size(); ++piece) {
      SCOPED_TRACE(piece);
      EXPECT_EQ(Records(text, piece), whole);
    }
  }
}

TEST(TsvReaderTest, PiecesReadAsTheWhole) {
  // The texts end with a value after a trailing tab, an error after good records, and a backslash
  // at the very end; a cut may fall between a backslash and the character it escapes.
  const std::string texts[] = {
      "a\tb\r\n\\t\\\\\t\\r\\n\r\n\n\tx\r\nlast\t",
      "a\nok\\\\\nbad\\q\nnot read\n",
      "a\nends\\",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const std::vector<std::string> whole =
        Records<TsvReader>(text, text.size());
    for (std::size_t piece = 1; piece < text.size(); ++piece) {
      SCOPED_TRACE(piece);
      EXPECT_EQ(Records<TsvReader>(text, piece), whole);
    }
  }
}

}  // namespace
}  // namespace pyk
