// The SQL names and literals on their own: what sqlite3 and PostgreSQL
// would take for the same name, or cut, becomes unique.

#include "sql_format.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace pyk {
namespace {

TEST(SqlNamesTest, ColumnsBecomeUniqueForSqliteAndPostgresql) {
  const std::string long_name(70, 'x');
  const std::string long_swedish = std::string(62, 'x') + "å";  // 64 bytes
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> columns;
  };
  const Case cases[] = {
      {{"Namn", "Stad"}, {"Namn", "Stad"}},
      {{"Namn", "NAMN", "namn_2"}, {"Namn", "NAMN_2", "namn_2_2"}},
      // sqlite3 folds only A-Z: these differ for both servers.
      {{"Åsa", "åsa"}, {"Åsa", "åsa"}},
      {{"xmin", "ctid", "Xmin"}, {"xmin_2", "ctid_2", "Xmin_3"}},
      {{"", "a"}, {"field_1", "a"}},
      // PostgreSQL keeps 63 bytes of a name, and never half a character.
      {{long_name, long_name + "y"},
       {std::string(63, 'x'), std::string(61, 'x') + "_2"}},
      {{long_swedish}, {std::string(62, 'x')}},
      // The sqlite3 shell drops a CR before an LF, also in a name: each run
      // of line breaks becomes one space.
      {{"a\r\nb", "a\nb", "c\rd\n", "\n"}, {"a b", "a b_2", "c d ", " "}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> notes;
    EXPECT_EQ(SqlColumnNames(c.names, &notes), c.columns);
    std::size_t renamed = 0;
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      renamed += c.names[i] != c.columns[i];
    }
    EXPECT_EQ(notes.size(), renamed);
  }
}

TEST(SqlNamesTest, QuotesNamesAndValuesTheStandardWay) {
  std::string out;
  AppendSqlName("a \"b\"", &out);
  out += ' ';
  EXPECT_TRUE(AppendSqlString("it's\\n\r\nx\ry", &out));
  EXPECT_EQ(out, "\"a \"\"b\"\"\" 'it''s\\n\r' || '\nx\ry'");
  EXPECT_FALSE(AppendSqlString(std::string("a\0b", 3), &out));
}

TEST(SqlWriterTest, ANulCharacterIsRefusedByTableRecordAndField) {
  Output out;
  std::string error;
  ASSERT_TRUE(out.OpenFile(::testing::TempDir() + "/nul.sql", &error)) << error;
  SqlWriter sql(out);
  sql.Begin();
  const std::string table = "T";
  const std::vector<std::string> names = {"A", "B"};
  std::vector<std::string> notes;
  ASSERT_TRUE(sql.BeginTable(table, names, &notes));
  EXPECT_TRUE(sql.Record(0, {"x", "y"}, &error));
  EXPECT_FALSE(sql.Record(1, {"x", std::string_view("y\0z", 3)}, &error));
  EXPECT_EQ(error,
            "table 'T', record 1, field 'B': the value holds a NUL "
            "character, which SQL text cannot hold");
}

TEST(SqlWriterTest,
     TablesThatMatchButForCaseOrHoldLineBreaksGetNamesOfTheirOwn) {
  Output out;
  std::string error;
  const std::string file = ::testing::TempDir() + "/twins.sql";
  ASSERT_TRUE(out.OpenFile(file, &error)) << error;
  SqlWriter sql(out);
  const std::vector<std::string> names = {"A"};
  struct Case {
    std::string table;
    std::string note;  // "": none
  };
  const Case cases[] = {
      {"Order", ""},
      {"ORDER", "table 'ORDER' becomes the SQL table 'ORDER_2'"},
      {"order", "table 'order' becomes the SQL table 'order_3'"},
      {"två\r\nrader",
       "table 'två\\r\\nrader' becomes the SQL table 'två rader'"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> notes;
    ASSERT_TRUE(sql.BeginTable(c.table, names, &notes));
    sql.EndTable();
    EXPECT_EQ(notes, c.note.empty() ? std::vector<std::string>{}
                                    : std::vector<std::string>{c.note});
  }
}

}  // namespace
}  // namespace pyk
