// The CSV reader and writer and the code page checks, on their own.

#include "csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code_page.h"
#include "table_format.h"

namespace pyk {
namespace {

using Records = std::vector<std::vector<std::string>>;

// Reads all of `text`; stops at the first error, which goes to `*error`
// together with its line.
Records ReadAll(const std::string& text, std::string* error = nullptr,
                char separator = ',') {
  // The reader is given the whole text at once, so Next never asks for more here; it answers with
  // a record, the end or an error.
  CsvReader reader(text, separator);
  Records records;
  std::vector<std::string> cells;
  std::string why;
  while (true) {
    // The same `cells` vector is handed to every call, so each record is copied into `records`
    // before the next call.
    const CsvReader::Result r = reader.Next(&cells, &why);
    if (r == CsvReader::kEnd) break;
    if (r == CsvReader::kError) {
      // `error` is written only on kError, so a caller that passes a string and gets one back
      // empty knows the whole text was read.
      if (error) *error = std::to_string(reader.line()) + ": " + why;
      break;
    }
    records.push_back(cells);
  }
  return records;
}

// A quoted empty value is kept as a one-value record, while a truly empty line is skipped. A quote
// inside an unquoted value is an ordinary character.
TEST(CsvReaderTest, ReadsRfc4180Records) {
  struct Case {
    const char* name;
    std::string text;
    Records records;
  };
  // In "quoted", the quotes around a,b keep its comma inside the value, and each doubled quote
  // inside quotes reads as one quote: "say ""hi""" gives say "hi".
  const Case cases[] = {
      {"plain", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
      {"lf_and_no_final_break", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"cr_only", "a\r1\r", {{"a"}, {"1"}}},
      {"empty_values", ",\r\n,x\r\n", {{"", ""}, {"", "x"}}},
      {"quoted", "\"a,b\",\"say \"\"hi\"\"\"\r\n", {{"a,b", "say \"hi\""}}},
      {"line_breaks_inside", "\"1\r\n2\n3\"\r\n", {{"1\r\n2\n3"}}},
      {"empty_lines_skipped", "a\r\n\r\n\nb\r\n", {{"a"}, {"b"}}},
      {"quoted_empty_is_a_record", "\"\"\r\n", {{""}}},
      {"stray_quote_is_literal", "a\"b,c\r\n", {{"a\"b", "c"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    // A case that wrongly reads as malformed shows up twice: in the records cut short and in the
    // error text.
    EXPECT_EQ(ReadAll(c.text, &error), c.records);
    EXPECT_EQ(error, "");
  }
}

TEST(CsvReaderTest, NamesTheLineOfAMalformedRecord) {
  std::string error;
  ReadAll("a\r\n\"x\ny\"\r\n\"open\r\n", &error);
  EXPECT_EQ(error, "4: a quoted value is not closed");
  // The same `error` string is reused; ReadAll overwrites it with the second text's error.
  ReadAll("a\n\"b\"c\n", &error);
  EXPECT_EQ(error, "2: text follows a closing quote");
}

// The values need quoting for each of the three separators: separator characters, a quote, CR LF,
// LF and non-ASCII text. The record made of one empty value can only read back if it is written as
// something other than an empty line, since empty lines are skipped.
TEST(CsvWriterTest, WhatIsWrittenReadsBackUnchanged) {
  const Records records = {
      {"plain", "", "a,b", "a;b", "\"", "x\r\ny", "x\ny", " space "},
      {""},
      {"Åsa", "Émile", "€"},
  };
  for (const char separator : {',', ';', '\t'}) {
    const CsvWriter writer(separator);
    std::string text;
    for (const auto& r : records) {
      // AppendRecord takes views, which point into `r`; `r` outlives the call.
      std::vector<std::string_view> values(r.begin(), r.end());
      writer.AppendRecord(values, &text);
    }
    // ReadAll must be told the separator; it does not detect one.
    EXPECT_EQ(ReadAll(text, nullptr, separator), records);
    // The second argument says the text is whole. The written text must let detection find the
    // separator that wrote it.
    EXPECT_EQ(DetectSeparator(text, true), separator) << text;
    if (separator == ',') {
      // The written header shows that with ',' the value "a;b" is quoted too, an empty value is
      // written bare between two commas, and a lone quote becomes four quotes: the surrounding
      // pair plus the doubled inner one.
      EXPECT_TRUE(text.starts_with("plain,,\"a,b\",\"a;b\",\"\"\"\",")) << text;
    }
  }
  std::string tabbed;
  // A tab inside a value is quoted when tab is the separator, and each record ends with CRLF.
  CsvWriter('\t').AppendRecord({"a\tb", "c"}, &tabbed);
  EXPECT_EQ(tabbed, "\"a\tb\"\tc\r\n");
}

// The separator is counted only in the header record and only outside quotes. In the first case
// the header's two ';' win over the five ',' of the next line. With no candidate in the header,
// ',' is the answer. In the last case the header record runs on past the LF inside its quotes.
TEST(CsvSeparatorTest, CountsOnlyTheHeaderLineOutsideQuotes) {
  struct Case {
    std::string text;
    char separator;
  };
  const Case cases[] = {
      {"a;b;c\r\n1,2,3,4,5\r\n", ';'},
      {"\"x,y,z\";b\r\n", ';'},
      {"a\tb\tc\n", '\t'},
      {"one\n1;2\n", ','},  // one field: nothing to find
      {"\"a\nb;c;d\",e\n", ','},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DetectSeparator(c.text, true), c.separator) << c.text;
  }
}

// Twenty records of `record`, each ending with CRLF.
std::string Twenty(const std::string& record) {
  // Builds kSeparatorTieRecords records after a header, so a record placed after them is the first
  // one the tie-break does not look at.
  std::string out;
  for (int i = 0; i < kSeparatorTieRecords; ++i) out += record + "\r\n";
  return out;
}

// In every case the header holds one each of two or three candidates. A candidate then fits when
// every record splits into as many values as the header does. In "semicolon_fits", "Umeå;Al" is
// two values by ';' but one by ',', so ';' wins.
TEST(CsvSeparatorTest, TheFirstRecordsDecideATie) {
  struct Case {
    const char* name;
    std::string text;
    char separator;  // 0: still a tie
  };
  // "record_20_counts": each "1;2\r\n" is 5 bytes, so substr(5) leaves 19 of them. "1,2,3" is then
  // record 20; it splits into 3 by ',' and 1 by ';', so neither fits.
  const Case cases[] = {
      // "Stad;Namn, Jr" holds one ';' and one ','.
      {"semicolon_fits", "Stad;Namn, Jr\r\nLund;Ek, Bo\r\nUme\xC3\xA5;Al\r\n",
       ';'},
      {"tab_fits", "a,b\tc\n1,5\t2\n3\t4\n", '\t'},
      {"comma_fits", "a;b,c\n1,2\n\"x;y\",3\n", ','},
      {"quotes_count", "a,b;c\n\"1;1\",2\n", ','},
      {"both_fit", "a,b;c\n1,2;3\n", 0},
      {"neither_fits", "a,b;c\n1\n", 0},
      {"header_only", "a,b;c\r\n", 0},
      {"three_way", "a,b;c\td\n1\t2\t3\n", 0},
      // Only the first twenty records count.
      {"record_21_ignored", "a,b;c\n" + Twenty("1;2") + "1,2,3;4\n", ';'},
      {"record_20_counts", "a,b;c\n" + Twenty("1;2").substr(5) + "1,2,3\n", 0},
      {"record_19_wrong",
       "a,b;c\n" + Twenty("1;2").substr(10) + "1,2;3;4\r\n1;2\r\n", 0},
      {"unclosed_quote", "a,b;c\n\"1;2\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string tied;
    bool complete = false;
    EXPECT_EQ(DetectSeparator(c.text, true, &complete, &tied), c.separator);
    // `complete` is true for every whole text, even a tie or an unclosed quote.
    EXPECT_TRUE(complete);
    // `tied` holds at least the two candidates the header tied between, whether or not the records
    // settle it.
    EXPECT_GE(tied.size(), 2u);
    // Cut short, the text cannot decide yet; the answer waits.
    for (std::size_t cut = 0; cut < c.text.size(); ++cut) {
      // With false, the prefix may still go on. Every prefix, from empty up, is tried.
      DetectSeparator(std::string_view(c.text).substr(0, cut), false,
                      &complete);
      // A prefix may claim an answer only when it is final: once complete, the prefix must give
      // exactly what the whole text gives.
      if (complete) {
        EXPECT_EQ(
            DetectSeparator(std::string_view(c.text).substr(0, cut), false),
            c.separator)
            << cut;
      }
    }
  }
}

// The records of TSV text, values joined by '|', or the error with its line.
std::vector<std::string> TsvRecords(const std::string& text,
                                    bool skip_empty = true) {
  // TsvReader returns the same Result values as CsvReader.
  TsvReader reader(text);
  // With skip_empty false, an empty line is a record of one empty value instead of being passed
  // over.
  reader.set_skip_empty(skip_empty);
  std::vector<std::string> out, cells;
  std::string error;
  while (true) {
    const CsvReader::Result r = reader.Next(&cells, &error);
    if (r == CsvReader::kEnd) break;
    if (r == CsvReader::kError) {
      out.push_back(std::to_string(reader.line()) + ": " + error);
      break;
    }
    std::string record;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // The values are joined with '|', so two empty values show as "|" and one empty value as "".
      record += (i > 0 ? "|" : "") + cells[i];
    }
    out.push_back(record);
  }
  return out;
}

// A CR before the LF ends the line and is not kept in the value. Quotes are ordinary characters.
// An unknown escape is refused with its line, and the character after the backslash is named
// whole: "å" is named as one character, not as a UTF-8 byte, and a control character is named by
// its hex code.
TEST(TsvReaderTest, UndoesTheEscapesOfTsvOutput) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* name;
    std::string text;
    Lines records;
  };
  const Case cases[] = {
      {"plain", "a\tb\n1\t2\n", {"a|b", "1|2"}},
      {"escapes", "x\\\\y\t\\t\\n\\r\n", {"x\\y|\t\n\r"}},
      {"empty_values", "\t\n\tx\n", {"|", "|x"}},
      {"crlf_ends", "a\tb\r\n1\t2\r\n", {"a|b", "1|2"}},
      {"no_final_break", "a\n\xC3\xA5", {"a", "\xC3\xA5"}},
      {"empty_lines_skipped", "a\n\n1\n", {"a", "1"}},
      {"quotes_literal", "\"a\"\t'b\n", {"\"a\"|'b"}},
      {"unknown_escape",
       "a\nok\nx\\qy\n",
       {"a", "ok",
        "3: a backslash before 'q' is no TSV escape (pyk writes \\t \\n "
        "\\r \\\\ only)"}},
      {"letter_escape",
       "a\n\\\xC3\xA5\n",
       {"a",
        "2: a backslash before '\xC3\xA5' is no TSV escape (pyk writes \\t "
        "\\n \\r \\\\ only)"}},
      {"tab_escape",
       "\\\tx\n",
       {"1: a backslash before the control character 0x09 is no TSV escape "
        "(pyk writes \\t \\n \\r \\\\ only)"}},
      {"backslash_ends_line",
       "a\nb\\\r\n",
       {"a",
        "2: a backslash ends the line, which no TSV escape does (pyk writes "
        "\\t \\n \\r \\\\ only)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TsvRecords(c.text), c.records);
  }
  // A table of one field writes its empty value as an empty line.
  EXPECT_EQ(TsvRecords("a\n\nb\n\n", false), (Lines{"a", "", "b", ""}));
}

// AppendTsvValue must escape backslashes and control characters so that literal text such as "\\n"
// and lone backslashes come back unchanged.
TEST(TsvReaderTest, WhatTsvOutputWritesReadsBackUnchanged) {
  const Records records = {
      {"Namn", "Anteckning"},
      {"back\\slash", "rad ett\nrad tv\xC3\xA5"},
      {"", "\t\r\n\\n\\\\"},
      {"\\", "\r"},
      {"\xC3\x85sa \xC3\x96st", "tab\there"},
  };
  std::string text;
  for (const auto& r : records) {
    for (std::size_t i = 0; i < r.size(); ++i) {
      if (i > 0) text += '\t';
      AppendTsvValue(r[i], &text);
    }
    text += '\n';
  }
  TsvReader reader(text);
  Records back;
  std::vector<std::string> cells;
  std::string error;
  // The loop stops at kEnd or kError alike; the check on `error` below tells the two apart.
  while (reader.Next(&cells, &error) == CsvReader::kRecord) {
    back.push_back(cells);
  }
  EXPECT_EQ(error, "");
  EXPECT_EQ(back, records);
}

// Every byte value from 0 to 255 is converted to UTF-8 and back. The UTF-8 form must also be
// storable, so the code page covers each byte.
TEST(CodePageTest, EveryByteSurvivesTheTripThroughUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = BytesToUtf8(all);
  std::string back;
  // ASSERT stops the test here, so `back` is compared only after a conversion that succeeded.
  ASSERT_TRUE(Utf8ToBytes(utf8, &back));
  EXPECT_EQ(back, all);
  EXPECT_EQ(CheckStorable(utf8), Storability::kStorable);
}

TEST(CodePageTest, TellsWhatCannotBeStored) {
  std::string bad;
  // `bad` gets the first character outside the code page, written as U+ and its hex code point.
  EXPECT_EQ(CheckStorable("Łódź", &bad), Storability::kBadCharacter);
  EXPECT_EQ(bad, "U+0141");
  EXPECT_EQ(CheckStorable("😀", &bad), Storability::kBadCharacter);
  EXPECT_EQ(bad, "U+1F600");
  // A text of exactly kLongestStoredText ASCII characters is still storable; the limit is
  // inclusive.
  EXPECT_EQ(CheckStorable(std::string(kLongestStoredText, 'x')),
            Storability::kStorable);
  // Characters count, not UTF-8 bytes: 65535 "å" fit.
  std::string aa;
  for (std::size_t i = 0; i < kLongestStoredText; ++i) aa += "å";
  EXPECT_EQ(CheckStorable(aa), Storability::kStorable);
  // The "å" text is twice as long in UTF-8 bytes, yet only one character more makes it too long.
  EXPECT_EQ(CheckStorable(aa + "x"), Storability::kTooLong);
  // NameKey folds case, Œ and œ included, so these two names get the same key.
  EXPECT_EQ(NameKey("ÅSA Œ"), NameKey("åsa œ"));
}

}  // namespace
}  // namespace pyk
