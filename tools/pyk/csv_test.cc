// The CSV reader and writer and the code page checks, on their own.

#include "csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code_page.h"

namespace pyk {
namespace {

using Records = std::vector<std::vector<std::string>>;

// Reads all of `text`; stops at the first error, which goes to `*error`
// together with its line.
Records ReadAll(const std::string& text, std::string* error = nullptr,
                char separator = ',') {
  CsvReader reader(text, separator);
  Records records;
  std::vector<std::string> cells;
  std::string why;
  while (true) {
    const CsvReader::Result r = reader.Next(&cells, &why);
    if (r == CsvReader::kEnd) break;
    if (r == CsvReader::kError) {
      if (error) *error = std::to_string(reader.line()) + ": " + why;
      break;
    }
    records.push_back(cells);
  }
  return records;
}

TEST(CsvReaderTest, ReadsRfc4180Records) {
  struct Case {
    const char* name;
    std::string text;
    Records records;
  };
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
    EXPECT_EQ(ReadAll(c.text, &error), c.records);
    EXPECT_EQ(error, "");
  }
}

TEST(CsvReaderTest, NamesTheLineOfAMalformedRecord) {
  std::string error;
  ReadAll("a\r\n\"x\ny\"\r\n\"open\r\n", &error);
  EXPECT_EQ(error, "4: a quoted value is not closed");
  ReadAll("a\n\"b\"c\n", &error);
  EXPECT_EQ(error, "2: text follows a closing quote");
}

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
      std::vector<std::string_view> values(r.begin(), r.end());
      writer.AppendRecord(values, &text);
    }
    EXPECT_EQ(ReadAll(text, nullptr, separator), records);
    EXPECT_EQ(DetectSeparator(text), separator) << text;
    if (separator == ',') {
      EXPECT_TRUE(text.starts_with("plain,,\"a,b\",\"a;b\",\"\"\"\",")) << text;
    }
  }
  std::string tabbed;
  CsvWriter('\t').AppendRecord({"a\tb", "c"}, &tabbed);
  EXPECT_EQ(tabbed, "\"a\tb\"\tc\r\n");
}

TEST(CsvSeparatorTest, CountsOnlyTheHeaderLineOutsideQuotes) {
  struct Case {
    std::string text;
    char separator;
  };
  const Case cases[] = {
      {"a;b;c\r\n1,2,3,4,5\r\n", ';'},
      {"\"x,y,z\";b\r\n", ';'},
      {"a\tb\tc\n", '\t'},
      {"a,b;c\n", ','},     // a tie goes to ','
      {"a;b\tc\n", ';'},    // then to ';'
      {"one\n1;2\n", ','},  // one field: nothing to find
      {"\"a\nb;c;d\",e\n", ','},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DetectSeparator(c.text), c.separator) << c.text;
  }
}

TEST(CodePageTest, EveryByteSurvivesTheTripThroughUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = BytesToUtf8(all);
  std::string back;
  ASSERT_TRUE(Utf8ToBytes(utf8, &back));
  EXPECT_EQ(back, all);
  EXPECT_EQ(CheckStorable(utf8), Storability::kStorable);
}

TEST(CodePageTest, TellsWhatCannotBeStored) {
  std::string bad;
  EXPECT_EQ(CheckStorable("Łódź", &bad), Storability::kBadCharacter);
  EXPECT_EQ(bad, "U+0141");
  EXPECT_EQ(CheckStorable("😀", &bad), Storability::kBadCharacter);
  EXPECT_EQ(bad, "U+1F600");
  EXPECT_EQ(CheckStorable(std::string(kLongestStoredText, 'x')),
            Storability::kStorable);
  // Characters count, not UTF-8 bytes: 65535 "å" fit.
  std::string aa;
  for (std::size_t i = 0; i < kLongestStoredText; ++i) aa += "å";
  EXPECT_EQ(CheckStorable(aa), Storability::kStorable);
  EXPECT_EQ(CheckStorable(aa + "x"), Storability::kTooLong);
  EXPECT_EQ(NameKey("ÅSA Œ"), NameKey("åsa œ"));
}

}  // namespace
}  // namespace pyk
