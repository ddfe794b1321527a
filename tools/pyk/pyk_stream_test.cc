// pyk's streaming work through the built binary: tables written record by
// record in every format (fields of different lengths included), and imports
// read in blocks that refuse a late line without saving anything.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pyk_fixture.h"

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
      Text("Namn") + Values({"\xC5sa \"\xD6\", Ek", "", "rad ett\r\nrad tv\xE5"}),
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
       "  {\"Namn\": \"Åsa \\\"Ö\\\", Ek\", \"Stad\": \"Malmö\", \"Tom\": null, "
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
    const ProcessResult dump = Pyk({"dump", "r.pyk", "Kör", "--format", c.format});
    EXPECT_EQ(dump.code, 0) << dump.err;
    EXPECT_EQ(dump.out, c.text);
    const ProcessResult exported =
        Pyk({"export", "r.pyk", "Kör", "ut", "--format", c.format});
    EXPECT_EQ(exported.code, 0) << exported.err;
    EXPECT_EQ(ReadFile("ut"), c.text);
  }
}

}  // namespace
}  // namespace pyk::testing
