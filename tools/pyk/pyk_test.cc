// pyk driven as a user drives it: each script is a sequence of command lines
// run in a fresh folder, with the exit status, standard output and standard
// error each step must give.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "pyk_fixture.h"

namespace pyk::testing {
namespace {

// One command line of a script and what it must give; a step that sets nothing but its args must
// exit 0, and its output and error streams are then checked only for the password.
struct Step {
  // The arguments handed to Pyk as they stand, so an empty string such as the file name in "create
  // ''" stays a real, empty argument.
  std::vector<std::string> args;
  // The exit status expected; the default of 0 means every step that leaves it out must succeed,
  // while the scripts expect 2 for a usage error and 1 for refused work.
  int code = 0;
  // When set, standard output must equal it exactly, so ".out = \"\"" demands silence, whereas
  // leaving it unset checks nothing.
  std::optional<std::string> out = std::nullopt;  // the whole stdout
  // The default empty text is always found, since find of an empty string returns 0, so a step
  // without it puts no demand on standard output.
  std::string out_has = "";                       // part of stdout
  // As with out_has, the empty default matches any standard error, including a long one.
  std::string err_has = "";                       // part of stderr
  // When set, the whole of standard error must match, as the UnixManners script uses to pin the
  // exact "pyk: FILE: message" shape of an error.
  std::optional<std::string> err = std::nullopt;  // the whole stderr
  // Text fed to standard input, read by steps that import from "-".
  std::string in = "";
  // Extra environment entries of the form NAME=value for this step only, such as PYK_PASSWORD in
  // the Passwords script.
  std::vector<std::string> env = {};
};

// A named sequence of steps that becomes one test case; its steps run in order in one folder, so
// later steps rely on the files that earlier ones made or left behind.
struct Script {
  // Used as the test's name by INSTANTIATE_TEST_SUITE_P, so it must be unique among the scripts
  // and hold only letters, digits and underscores.
  const char* name;
  // Run from first to last by the test below; reordering them changes what each later step finds,
  // because "d.pyk" is made by an early step and changed by those after it.
  std::vector<Step> steps;
};

// Names a script in test output.
void PrintTo(const Script& script, std::ostream* os) { *os << script.name; }

// The password used in the scripts; no output may ever show it.
constexpr char kSecret[] = "hemlig-123";

// The scripts that become the test cases, one each; the designated initializers of every step must
// name their members in declared order (args, code, out, out_has, err_has, err, in, env), so
// ".err" cannot come before ".err_has" and ".in" must come after both.
const Script kScripts[] = {
    {"Usage",
     {
         {.args = {}, .code = 2, .err_has = "no command given"},
         {.args = {"frobnicate"}, .code = 2, .err_has = "unknown command"},
         {.args = {"tables"}, .code = 2, .err_has = "pyk tables DB"},
         {.args = {"count", "d.pyk", "T", "x"}, .code = 2},
         {.args = {"tables", "d.pyk", "--bom"},
          .code = 2,
          .err_has = "does not apply"},
         {.args = {"tables", "d.pyk", "--format", "csv"},
          .code = 2,
          .err_has = "--format of 'tables' is one of text,json"},
         {.args = {"--yes", "--no", "tables", "d.pyk"}, .code = 2},
         {.args = {"search", "d.pyk", "T", "F", "v", "--kind", "4"},
          .code = 2,
          .err_has = "--kind"},
         {.args = {"get", "d.pyk", "T", "F", "-1"},
          .code = 2,
          .err_has = "record index"},
         {.args = {"transform"}, .code = 2, .err_has = "--action"},
         {.args = {"transform", "--action", "3"}, .code = 2},
         {.args = {"delete-record", "d.pyk", "T"}, .code = 2},
         {.args = {"delete-record", "d.pyk", "T", "0", "--all"}, .code = 2},
         {.args = {"add-record", "d.pyk", "T", "novalue"}, .code = 2},
         {.args = {"tables", "--bogus", "d.pyk"}, .code = 2},
         {.args = {"dump", "d.pyk", "T", "--format"}, .code = 2},
         {.args = {"--help"}, .out_has = "Usage: pyk [OPTIONS] COMMAND"},
         {.args = {"dump", "--help"}, .out_has = "--format"},
         {.args = {"help", "import"}, .out_has = "Windows-1252"},
         {.args = {"--version"}, .out = "pyk 1.0.0\n"},
         {.args = {"tables", "saknas.pyk"},
          .code = 1,
          .err_has = "Kan inte hitta databasen 'saknas.pyk'."},
     }},
    {"TablesAndFields",
     {
         {.args = {"create", ""}, .code = 2},
         {.args = {"create", "d.pyk"}, .out = ""},
         {.args = {"create", "d.pyk"}, .code = 1, .err_has = "already exists"},
         {.args = {"create", "d"}, .code = 1, .err_has = "'d.pyk' already"},
         {.args = {"add-table", "d.pyk", "Kunder"}},
         {.args = {"add-table", "d.pyk", "KUNDER"},
          .code = 1,
          .err_has = "Det finns redan en tabell med namnet 'KUNDER'."},
         {.args = {"add-table", "d.pyk", ""},
          .code = 1,
          .err_has = "Tabellnamnet får inte vara blankt."},
         {.args = {"add-table", "d.pyk", "Order"}},
         {.args = {"tables", "d.pyk"}, .out = "Kunder\nOrder\n"},
         {.args = {"add-field", "d.pyk", "Kunder", "Namn"}},
         {.args = {"add-field", "d.pyk", "Kunder", "Stad"}},
         {.args = {"add-field", "d.pyk", "Kunder", "NAMN"},
          .code = 1,
          .err_has = "Det finns redan en fält med namnet 'NAMN' i tabellen "
                     "'Kunder'."},
         {.args = {"fields", "d.pyk", "Kunder"}, .out = "Namn\nStad\n"},
         {.args = {"rename-field", "d.pyk", "Kunder", "Stad", "Ort"}},
         {.args = {"rename-field", "d.pyk", "Kunder", "stad", "X"},
          .code = 1,
          .err_has = "Det finns inget fält med namnet 'stad' i tabellen "
                     "'Kunder'."},
         {.args = {"fields", "d.pyk", "kunder"}, .out = "Namn\nOrt\n"},
         {.args = {"rename-table", "d.pyk", "Order", "Ordrar"}},
         {.args = {"tables", "d.pyk"}, .out = "Kunder\nOrdrar\n"},
         {.args = {"drop-table", "d.pyk", "Ordrar"}},
         {.args = {"drop-table", "d.pyk", "Ordrar"},
          .code = 1,
          .err_has = "Det finns ingen tabell med namnet 'Ordrar'."},
         {.args = {"drop-field", "d.pyk", "Kunder", "Ort"}},
         {.args = {"fields", "d.pyk", "Kunder"}, .out = "Namn\n"},
         {.args = {"fields", "d.pyk", "Saknas"},
          .code = 1,
          .err_has = "no table named 'Saknas'"},
         {.args = {"info", "d.pyk"},
          .out = "TABLE   FIELDS  RECORDS\nKunder       1        0\n"},
         // --quiet holds information messages back, but a refusal still
         // says why.
         {.args = {"add-table", "d.pyk", "Kunder", "--quiet"},
          .code = 1,
          .err_has = "Det finns redan en tabell"},
     }},
    {"Records",
     {
         {.args = {"create", "d.pyk"}},
         {.args = {"add-record", "d.pyk", "Kunder", "Namn=Anna", "Stad=Lund"},
          .out = "0\n"},
         {.args = {"add-record", "d.pyk", "Kunder", "Namn=anna"}, .out = "1\n"},
         {.args = {"add-record", "d.pyk", "Kunder", "Namn=Hanna", "Stad=Malmö"},
          .out = "2\n"},
         {.args = {"count", "d.pyk", "Kunder"}, .out = "3\n"},
         {.args = {"get", "d.pyk", "Kunder", "Stad", "2"}, .out = "Malmö\n"},
         {.args = {"get", "d.pyk", "kunder", "STAD", "0"}, .out = "Lund\n"},
         {.args = {"get", "d.pyk", "Kunder", "Stad", "3"},
          .code = 1,
          .err_has = "has 3 records"},
         {.args = {"get", "d.pyk", "Kunder", "Land", "0"},
          .code = 1,
          .err_has = "no field named 'Land'"},
         {.args = {"search", "d.pyk", "Kunder", "Namn", "anna"}, .out = "0\n"},
         {.args = {"search", "d.pyk", "Kunder", "Namn", "anna", "--kind=2"},
          .out = "1\n"},
         {.args = {"search", "d.pyk", "Kunder", "Namn", "ANN", "--kind", "1"},
          .out = "0\n"},
         {.args = {"search", "d.pyk", "Kunder", "Namn", "ann", "--kind", "3"},
          .out = "1\n"},
         {.args = {"search", "d.pyk", "Kunder", "Namn", "ann", "--kind", "1",
                   "--from", "2"},
          .out = "2\n"},
         {.args = {"search", "d.pyk", "Kunder", "Namn", "Bertil"},
          .out = "-1\n"},
         {.args = {"set", "d.pyk", "Kunder", "Stad", "1", "Ystad"}},
         {.args = {"get", "d.pyk", "Kunder", "Stad", "1"}, .out = "Ystad\n"},
         {.args = {"set", "d.pyk", "Kunder", "Stad", "9", "X"}, .code = 1},
         {.args = {"set", "d.pyk", "Kunder", "Stad", "0", "Łódź"},
          .code = 1,
          .err_has = "U+0141"},
         {.args = {"search", "d.pyk", "Kunder", "Namn", "hanna", "--set",
                   "Hanna B"},
          .out = "2\n"},
         {.args = {"get", "d.pyk", "Kunder", "Namn", "2"}, .out = "Hanna B\n"},
         {.args = {"search", "d.pyk", "Kunder", "Stad", "Ystad", "--delete"},
          .out = "1\n"},
         {.args = {"count", "d.pyk", "Kunder"}, .out = "2\n"},
         {.args = {"delete-record", "d.pyk", "Kunder", "0"}},
         {.args = {"get", "d.pyk", "Kunder", "Namn", "0"}, .out = "Hanna B\n"},
         {.args = {"delete-record", "d.pyk", "Kunder", "5"}, .code = 1},
         {.args = {"delete-record", "d.pyk", "Kunder", "--all"}},
         {.args = {"count", "d.pyk", "Kunder"}, .out = "0\n"},
         // A refused change saves nothing: NyPost made the table, but no
         // record, so the command fails and the table is not kept.
         {.args = {"add-record", "d.pyk", "Tom"},
          .code = 1,
          .err_has = "no record was added"},
         {.args = {"tables", "d.pyk"}, .out = "Kunder\n"},
     }},
    {"Formats",
     {
         {.args = {"create", "d.pyk"}},
         {.args = {"import", "d.pyk", "T", "-"},
          .in = "Namn,\"Not; a\"\r\nÅsa,\"Hej, \"\"du\"\"\"\r\n"
                "Émile,\"två\nrader\"\r\n"},
         {.args = {"dump", "d.pyk", "T"},
          .out = "Namn,\"Not; a\"\r\nÅsa,\"Hej, \"\"du\"\"\"\r\n"
                 "Émile,\"två\nrader\"\r\n"},
         {.args = {"dump", "d.pyk", "T", "--format", "tsv"},
          .out = "Namn\tNot; a\nÅsa\tHej, \"du\"\nÉmile\ttvå\\nrader\n"},
         {.args = {"dump", "d.pyk", "T", "--format=json"},
          .out = "[\n  {\"Namn\": \"Åsa\", \"Not; a\": \"Hej, \\\"du\\\"\"},\n"
                 "  {\"Namn\": \"Émile\", \"Not; a\": \"två\\nrader\"}\n]\n"},
         {.args = {"add-table", "d.pyk", "Tom"}},
         {.args = {"dump", "d.pyk", "Tom", "--format", "json"}, .out = "[]\n"},
         {.args = {"dump", "d.pyk", "Tom"}, .out = ""},
         {.args = {"dump", "d.pyk", "Saknas"}, .code = 1},
     }},
    {"Passwords",
     {
         {.args = {"create", "d.pyk", "--password", kSecret}},
         {.args = {"tables", "d.pyk"},
          .code = 1,
          .err_has = "Kan inte öppna databasen 'd.pyk', ogiltigt lösenord."},
         {.args = {"add-table", "d.pyk", "T", "--password", kSecret}},
         {.args = {"tables", "d.pyk"},
          .out = "T\n",
          .env = {std::string("PYK_PASSWORD=") + kSecret}},
         {.args = {"check", "d.pyk", "--password", kSecret},
          .out_has = "password:   yes"},
         // A database without a password keeps having none, whatever
         // password a change was given.
         {.args = {"create", "e.pyk"}},
         {.args = {"add-table", "e.pyk", "T", "--password", kSecret}},
         {.args = {"tables", "e.pyk"}, .out = "T\n"},
         {.args = {"check", "e.pyk", "--password", kSecret},
          .out_has = "password:   no"},
     }},
    {"UnixManners",
     {
         // Every error starts with "pyk:" and names its file or table.
         {.args = {"create", "/nonexistent/x.pyk"},
          .code = 1,
          .err_has = "pyk: Ogiltig sökväg till filen '/nonexistent/x.pyk'."},
         {.args = {"create", "d.pyk"}},
         {.args = {"add-table", "d.pyk", "T"}},
         {.args = {"add-table", "d.pyk", "t"},
          .code = 1,
          .err = "pyk: d.pyk: Det finns redan en tabell med namnet 't'.\n"},
         {.args = {"count", "d.pyk", "Saknas"},
          .code = 1,
          .err = "pyk: d.pyk: there is no table named 'Saknas'\n"},
         {.args = {"tables", "saknas.pyk"},
          .code = 1,
          .err = "pyk: Kan inte hitta databasen 'saknas.pyk'.\n"},
         // import creates a missing database, and says so.
         {.args = {"import", "ny.pyk", "T", "-"},
          .err = "pyk: created the database 'ny.pyk'\n",
          .in = "A,B\n1,2\n"},
         {.args = {"import", "tyst.pyk", "T", "-", "-q"},
          .err = "",
          .in = "A\n1\n"},
         {.args = {"count", "tyst.pyk", "T"}, .out = "1\n"},
         // ...and removes it again when the import fails.
         {.args = {"import", "fel.pyk", "T", "-"},
          .code = 1,
          .err_has = "line 2: 1 value",
          .in = "A,B\n1\n"},
         {.args = {"tables", "fel.pyk"},
          .code = 1,
          .err_has = "Kan inte hitta databasen 'fel.pyk'."},
         // A name without .pyk is not made into a new database.
         {.args = {"import", "ny", "T", "-"},
          .code = 1,
          .err_has = "Kan inte hitta databasen 'ny'.",
          .in = "A\n1\n"},
         {.args = {"dump", "ny.pyk", "T", "--bom"},
          .out = "\xEF\xBB\xBF"
                 "A,B\r\n1,2\r\n"},
         {.args = {"dump", "ny.pyk", "T", "--bom", "--format", "sql"},
          .code = 2},
         {.args = {"dump", "ny.pyk", "T", "--separator", ";"},
          .out = "A;B\r\n1;2\r\n"},
         {.args = {"export", "ny.pyk", "T", "ut.tsv", "--separator", "tab"}},
         {.args = {"dump", "ny.pyk", "--all"}, .code = 2, .err_has = "sql"},
         {.args = {"dump", "ny.pyk"}, .code = 2, .err_has = "--all"},
         {.args = {"export", "ny.pyk", "-", "--all", "--format", "sql"},
          .out_has = "CREATE TABLE \"T\" (\"A\" TEXT, \"B\" TEXT);"},
     }},
    {"Encipherment",
     {
         {.args = {"create", "d.pyk", "--crypt", "2"}},
         {.args = {"tables", "d.pyk"},
          .code = 1,
          .err_has = "Databasen har ett ogiltigt format eller är krypterad."},
         {.args = {"add-table", "d.pyk", "T", "--crypt", "2"}},
         {.args = {"tables", "d.pyk", "--crypt", "2"}, .out = "T\n"},
         {.args = {"tables", "d.pyk", "--crypt", "1"}, .code = 1},
         {.args = {"check", "d.pyk", "--crypt", "2"},
          .out_has = "enciphered: yes, 2 times"},
     }},
};

// Joins the PykTest fixture, which supplies Pyk and the folder the steps run in, with a Script as
// its parameter.
class ScriptTest : public PykTest,
                   public ::testing::WithParamInterface<Script> {};

// Runs each step of the script and checks it with EXPECT, not ASSERT, so a failing step is
// reported and the following steps still run against whatever state it left behind.
TEST_P(ScriptTest, EveryStepGivesItsStatusAndOutput) {
  // The 1-based number of the step now running, shown in each failure's trace.
  int n = 0;
  for (const Step& step : GetParam().steps) {
    ++n;
    // The trace quotes every argument, so "create" with an empty name shows as "step 1: pyk
    // 'create' ''" and an empty argument can be told apart from a missing one.
    std::string shown = "step " + std::to_string(n) + ": pyk";
    for (const std::string& a : step.args) shown += " '" + a + "'";
    SCOPED_TRACE(shown);
    // An empty in and env mean no standard input and no extra variables for this step.
    const ProcessResult r = Pyk(step.args, step.in, step.env);
    // Standard error is printed on a mismatch, since it usually says why the status differs.
    EXPECT_EQ(r.code, step.code) << r.err;
    // A whole-output check is made only when the step gives one; otherwise only out_has applies.
    if (step.out) {
      EXPECT_EQ(r.out, *step.out);
    }
    // With the default empty out_has this always holds, because find of an empty string returns 0.
    EXPECT_NE(r.out.find(step.out_has), std::string::npos) << r.out;
    // As above, this holds for an empty err_has, so a step that names no error text passes
    // whatever pyk writes to standard error.
    EXPECT_NE(r.err.find(step.err_has), std::string::npos) << r.err;
    // Checked after err_has, so a step may give both, though the scripts give at most one of them.
    if (step.err) {
      EXPECT_EQ(r.err, *step.err);
    }
    // Every step of every script, not only those given the password, fails if "hemlig-123" appears
    // in standard output or standard error.
    EXPECT_EQ(r.out.find(kSecret), std::string::npos);
    EXPECT_EQ(r.err.find(kSecret), std::string::npos);
  }
}

// Makes one test per entry of kScripts, named from each Script's name, for example
// Pyk/ScriptTest.EveryStepGivesItsStatusAndOutput/Usage.
INSTANTIATE_TEST_SUITE_P(Pyk, ScriptTest, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pyk::testing
