// pyk's streaming work through the built binary: tables written record by
// record in every format (fields of different lengths included), and imports
// read in blocks that refuse a late line without saving anything.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pyk_fixture.h"
#include "utf16.h"

namespace pyk::testing {
namespace {

// A text of a database file: 16-bit length, then Windows-1252 bytes.
std::string Text(std::string_view bytes) {
  const auto n = static_cast<std::uint16_t>(bytes.size());
  return std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)} +
         std::string(bytes);
}

std::string Int32(std::uint32_t n) {
  return std::string{static_cast<char>(n), static_cast<char>(n >> 8),
                     static_cast<char>(n >> 16), static_cast<char>(n >> 24)};
}

// A one-dimensional array of `items` (already encoded).
std::string Array(const std::vector<std::string>& items) {
  std::string out = std::string("\x01\x00", 2) + Int32(items.size()) + Int32(0);
  for (const std::string& item : items) out += item;
  return out;
}

std::string Values(const std::vector<std::string>& values) {
  std::vector<std::string> texts;
  for (const std::string& v : values) texts.push_back(Text(v));
  return Array(texts);
}

const std::string kNoArray("\x00\x00", 2);

// A database whose table "Kör" has fields of different lengths, as files
// may hold them: the first field decides the record count (3), "Stad" is
// shorter, "Tom" never held a value, "Lång" is longer and cut.
std::string RaggedDatabase() {
  const std::string fields = Array({
      Text("Namn") +
          Values({"\xC5sa \"\xD6\", Ek", "", "rad ett\r\nrad tv\xE5"}),
      Text("Stad") + Values({"Malm\xF6"}),
      Text("Tom") + kNoArray,
      Text("L\xE5ng") + Values({"a\tb", "\x80", "it's", "bortom"}),
  });
  const std::string table =
      Text("K\xF6r") + Int32(4) + fields + std::string("\x00\x00", 2);
  return Text("Pysslo Arkiv") + Text("r.pyk") + Int32(1) +
         std::string("\xFF\xFF\x00\x00", 4) + Text("") + Text("") +
         Array({table});
}

TEST_F(PykTest, TablesWithFieldsOfDifferentLengthsKeepTheirOutput) {
  struct Case {
    std::string format;
    std::string text;
  };
  const Case cases[] = {
      {"csv",
       "Namn,Stad,Tom,Lång\r\n"
       "\"Åsa \"\"Ö\"\", Ek\",Malmö,,a\tb\r\n"
       ",,,€\r\n"
       "\"rad ett\r\n"
       "rad två\",,,it's\r\n"},
      {"tsv",
       "Namn\tStad\tTom\tLång\n"
       "Åsa \"Ö\", Ek\tMalmö\t\ta\\tb\n"
       "\t\t\t€\n"
       "rad ett\\r\\nrad två\t\t\tit's\n"},
      {"json",
       "[\n"
       "  {\"Namn\": \"Åsa \\\"Ö\\\", Ek\", \"Stad\": \"Malmö\", \"Tom\": "
       "null, "
       "\"Lång\": \"a\\tb\"},\n"
       "  {\"Namn\": \"\", \"Stad\": null, \"Tom\": null, \"Lång\": \"€\"},\n"
       "  {\"Namn\": \"rad ett\\r\\nrad två\", \"Stad\": null, \"Tom\": null, "
       "\"Lång\": \"it's\"}\n"
       "]\n"},
      {"sql",
       "BEGIN;\n"
       "CREATE TABLE \"Kör\" (\"Namn\" TEXT, \"Stad\" TEXT, \"Tom\" TEXT, "
       "\"Lång\" TEXT);\n"
       "INSERT INTO \"Kör\" VALUES\n"
       "('Åsa \"Ö\", Ek','Malmö',NULL,'a\tb'),\n"
       "('',NULL,NULL,'€'),\n"
       "('rad ett\r' || '\n"
       "rad två',NULL,NULL,'it''s');\n"
       "COMMIT;\n"},
  };
  WriteFile("r.pyk", RaggedDatabase());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const ProcessResult dump =
        Pyk({"dump", "r.pyk", "Kör", "--format", c.format});
    EXPECT_EQ(dump.code, 0) << dump.err;
    EXPECT_EQ(dump.out, c.text);
    const ProcessResult exported =
        Pyk({"export", "r.pyk", "Kör", "ut", "--format", c.format});
    EXPECT_EQ(exported.code, 0) << exported.err;
    EXPECT_EQ(ReadFile("ut"), c.text);
  }
}

// A CSV file of more records than one batch and more bytes than one block
// of input (1 MiB), with `line` (1-based, after the header) replaced.
std::string LargeCsv(int records, int line_no, const std::string& line) {
  std::string csv = "Id,Namn,Stad\n";
  for (int i = 2; i <= records + 1; ++i) {
    csv += i == line_no ? line
                        : std::to_string(i) + ",Namn nummer " +
                              std::to_string(i) + ",Malmö";
    csv += '\n';
  }
  return csv;
}

TEST_F(PykTest, ALateRefusalInALargeImportSavesNothing) {
  constexpr int kRecords = 40000;  // about 1.2 MB: two blocks, five batches
  struct Case {
    int line;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {30001, "1,Łódź,x",
       "line 30001: the value of 'Namn' holds a character that a database "
       "cannot store (U+0141)"},
      {30002, "1,2", "line 30002: 2 values, but the header row has 3"},
      {30003, "1,\"x\"y,z", "line 30003: text follows a closing quote"},
      // The coding of the whole input comes first.
      {kRecords + 1, "1,\xE5,x",
       "line 40001: not valid UTF-8, although other lines are UTF-8"},
  };
  ASSERT_EQ(Pyk({"create", "d.pyk"}).code, 0);
  ASSERT_EQ(Pyk({"import", "d.pyk", "T", "-"}, "Id\n0\n").code, 0);
  const std::string before = ReadFile("d.pyk");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string csv = LargeCsv(kRecords, c.line, c.text);
    if (c.line == kRecords + 1) csv += "1,2\n";  // and a line too short
    WriteFile("in.csv", csv);
    const ProcessResult r = Pyk({"import", "d.pyk", "T", "in.csv"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.find("pyk: in.csv, " + c.message), 0u) << r.err;
    EXPECT_NE(r.err.find("; nothing was imported\n"), std::string::npos);
    EXPECT_EQ(ReadFile("d.pyk"), before);
  }
  // Without the refused line every record is there.
  WriteFile("in.csv", LargeCsv(kRecords, 0, ""));
  const ProcessResult r = Pyk({"import", "d.pyk", "T", "in.csv"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Pyk({"count", "d.pyk", "T"}).out,
            std::to_string(kRecords + 1) + "\n");
}

// Lines of 'x' that make `n` bytes in all.
std::string Filler(std::size_t n) {
  std::string lines;
  while (n > 0) {
    const std::size_t len = std::min<std::size_t>(n, 80);
    lines += std::string(len - 1, 'x') + "\n";
    n -= len;
  }
  return lines;
}

TEST_F(PykTest, ACharacterAcrossTheEndOfAnInputBlockIsRead) {
  constexpr std::size_t kBlock = 1 << 20;  // pyk reads its input so
  // `head`, filler, then "y" ending `in_block` bytes before the block's end.
  const auto before = [](const std::string& head, std::size_t in_block) {
    return head + Filler(kBlock - in_block - head.size() - 1) + "y";
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::string last;          // the last value as dump shows it, if imported
    std::string err_has = "";  // else part of the refusal
  };
  const std::string bom = "\xEF\xBB\xBF";
  // Code units that end 2 bytes before the end of the first block.
  const std::string utf16 = "Namn\n" + Filler(kBlock / 2 - 8) + "y";
  const Case cases[] = {
      {"utf8_two", before("Namn\n", 1) + "Å\n", "yÅ"},
      {"utf8_three", before("Namn\n", 2) + "€\n", "y€"},
      {"utf8_bom", before(bom + "Namn\n", 1) + "€\n", "y€"},
      // Found to be Windows-1252 in the second block only.
      {"windows1252_lead_last", before("Namn\n", 1) + "\xC5\n", "yÅ"},
      {"windows1252_next", before("Namn\n", 0) + "\xC5\n", "yÅ"},
      {"windows1252_given", before("Namn\n", 0) + "\xC5\n", "yÅ"},
      // A surrogate pair across the blocks is one character (which the
      // database cannot store).
      {"utf16le",
       Utf16(std::u16string(utf16.begin(), utf16.end()), false) +
           std::string("\x3D\xD8\x00\xDE", 4),
       "",
       "line " +
           std::to_string(1 + std::count(utf16.begin(), utf16.end(), '\n')) +
           ": the value of 'Namn' holds a character that a database cannot "
           "store (U+1F600)"},
  };
  ASSERT_EQ(Pyk({"create", "d.pyk"}).code, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("in.csv", c.bytes);
    std::vector<std::string> args = {"import", "d.pyk", c.name, "in.csv"};
    if (std::string(c.name) == "windows1252_given") {
      args.insert(args.end(), {"--encoding", "cp1252"});
    }
    const ProcessResult r = Pyk(args);
    if (!c.err_has.empty()) {
      EXPECT_EQ(r.code, 1);
      EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
      continue;
    }
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string dump = Pyk({"dump", "d.pyk", c.name}).out;
    ASSERT_GT(dump.size(), c.last.size() + 2);
    EXPECT_EQ(dump.substr(dump.size() - c.last.size() - 2), c.last + "\r\n");
  }
}

}  // namespace
}  // namespace pyk::testing
