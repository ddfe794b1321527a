// pyk with data from everyday tools: CSV in every separator and coding, text
// and JSON output of every listing command, passwords asked at a terminal
// or read from a file, and a reader that closes the pipe.

#include <string>
#include <vector>

#include "json_check.h"
#include "pyk_fixture.h"
#include "utf16.h"

namespace pyk::testing {
namespace {

// The dump every successful case expects unless it names another: comma-separated, CR LF line ends
// and UTF-8, whatever separator, coding or line end the input used.
constexpr char kSwedish[] = "Namn,Stad\r\nÅsa,Malmö\r\nBo,Umeå\r\n";

// All cases import into one database, each into a table named after the case; a case either
// succeeds and dumps as expected, or fails with exit 1, a message naming the file and line, and
// the database file left byte for byte as it was.
TEST_F(PykTest, ImportReadsEverySeparatorAndCodingOrRefuses) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> options = {};
    int code = 0;
    std::string dump = kSwedish;  // when imported
    // Empty by default, which checks nothing: finding an empty string in any text returns position
    // 0.
    std::string err_has = "";
  };
  // The failing cases leave dump empty; it is never compared, since the dump is read only when
  // code is 0.
  const Case cases[] = {
      {"utf8_comma", "Namn,Stad\nÅsa,Malmö\nBo,Umeå\n"},
      // What a spreadsheet in a Swedish locale saves.
      {"cp1252_semicolon",
       "Namn;Stad\r\n\xC5sa;Malm\xF6\r\nBo;Ume\xE5\r\n",
       {},
       0,
       kSwedish,
       "read as Windows-1252"},
      {"utf8_bom_tab",
       "\xEF\xBB\xBFNamn\tStad\nÅsa\tMalmö\nBo\tUmeå\n",
       {},
       0,
       kSwedish,
       "separated by tab"},
      {"utf16le",
       Utf16(u"Namn;Stad\r\nÅsa;Malmö\r\nBo;Umeå\r\n", false),
       {},
       0,
       kSwedish,
       "read as UTF-16LE"},
      {"utf16be",
       Utf16(u"Namn\tStad\nÅsa\tMalmö\nBo\tUmeå\n", true),
       {},
       0,
       kSwedish,
       "read as UTF-16BE"},
      // The header decides: a ';' inside quotes does not count.
      {"quoted_header",
       "\"Namn;x\",Stad\n\"a;b\",c\n",
       {},
       0,
       "\"Namn;x\",Stad\r\n\"a;b\",c\r\n"},
      {"separator_given",
       "Namn;Stad\nÅsa, Jr.;Malmö\n",
       {"--separator", ";"},
       0,
       "Namn,Stad\r\n\"Åsa, Jr.\",Malmö\r\n"},
      {"cp1252_given",
       "Namn,Stad\n\xC3\x85sa,Malm\xC3\xB6\n",
       {"--encoding", "cp1252"},
       0,
       "Namn,Stad\r\nÃ…sa,MalmÃ¶\r\n"},
      // UTF-8 with one stray Windows-1252 byte on line 3.
      {"mixed",
       "Namn,Stad\nÅsa,Malmö\nBo,Ume\xE5\n",
       {},
       1,
       "",
       "line 3: not valid UTF-8, although other lines are UTF-8 (--encoding "
       "cp1252"},
      {"utf8_given",
       "Namn,Stad\n\xC5sa,Malm\xF6\n",
       {"--encoding", "utf-8"},
       1,
       "",
       "line 2: not valid UTF-8"},
      {"utf16_odd",
       Utf16(u"Namn\n", false) + "x",
       {},
       1,
       "",
       "line 2: not valid UTF-16LE"},
      {"utf16_outside_cp1252",
       Utf16(u"Namn\nŁódź\n", false),
       {},
       1,
       "",
       "line 2: the value of 'Namn' holds a character that a database cannot "
       "store (U+0141)"},
      {"nul_byte",
       std::string("Namn\nA\0B\n", 9),
       {},
       1,
       "",
       "line 2: a NUL byte"},
      // “MALMÖ” in Windows-1252: its D6 94 is a UTF-8 pair, but its line is
      // no UTF-8 as a whole.
      {"malmo_cp1252",
       "Stad\r\n\x93MALM\xD6\x94\r\nUme\xE5\r\n",
       {},
       0,
       "Stad\r\n“MALMÖ”\r\nUmeå\r\n",
       "read as Windows-1252"},
      {"malmo_after_utf8",
       "Stad\r\nUmeå\r\n\x93MALM\xD6\x94\r\n",
       {},
       1,
       "",
       "line 3: not valid UTF-8, although other lines are UTF-8"},
      // The header holds one ';' and one ',': the records decide.
      {"tie_decided",
       "Stad;Namn, Jr\r\nLund;Ek, Bo\r\nUmeå;Al\r\n",
       {},
       0,
       "Stad,\"Namn, Jr\"\r\nLund,\"Ek, Bo\"\r\nUmeå,Al\r\n",
       "separated by ';' (as the first records show)"},
      {"tie_refused",
       "a,b;c\r\n1,2;3\r\n",
       {},
       1,
       "",
       "line 1: the header line holds ',' and ';' equally often, and its "
       "first 20 records do not tell which one separates the values "
       "(--separator decides)"},
      {"tie_given",
       "a,b;c\r\n1,2;3\r\n",
       {"--separator", ";"},
       0,
       "\"a,b\",c\r\n\"1,2\",3\r\n"},
      {"tsv",
       "Namn\tStad\nback\\\\slash\trad\\nett\\r\\t\n\tMalmö\n",
       {"--format", "tsv"},
       0,
       "Namn,Stad\r\nback\\slash,\"rad\nett\r\t\"\r\n,Malmö\r\n"},
      {"tsv_bad_escape",
       "Namn\nok\nC:\\Temp\n",
       {"--format", "tsv"},
       1,
       "",
       "line 3: a backslash before 'T' is no TSV escape"},
  };
  ASSERT_EQ(Pyk({"create", "d.pyk"}).code, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("in.csv", c.bytes);
    // Taken before each import so that a refused one can be shown to have written nothing.
    const std::string before = ReadFile("d.pyk");
    std::vector<std::string> args = {"import", "d.pyk", c.name, "in.csv"};
    // Options follow the database, table and file arguments.
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ProcessResult r = Pyk(args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
    if (c.code == 0) {
      EXPECT_EQ(Pyk({"dump", "d.pyk", c.name}).out, c.dump);
      // The same import runs again into the table that now exists; only its stderr is checked, so
      // every note the cases look for must be silenced by --quiet.
      args.push_back("--quiet");
      EXPECT_EQ(Pyk(args).err, "");  // notes are not errors
    } else {
      // Every refusal names the input file and a line number, on top of the case's own text.
      EXPECT_NE(r.err.find("pyk: in.csv, line "), std::string::npos) << r.err;
      EXPECT_EQ(ReadFile("d.pyk"), before);
    }
  }
}

// Values with backslashes, tabs, CR and LF go out as TSV and come back in; equal dumps of both
// databases show that the escaping is undone exactly.
TEST_F(PykTest, TsvExportThenImportGivesTheSameValues) {
  ASSERT_EQ(Pyk({"create", "a.pyk"}).code, 0);
  // Records of table Kunder; the last one gives only Namn.
  const std::vector<std::vector<std::string>> records = {
      {"Namn=back\\slash", "Anteckning=tab\there", "Ort=Malmö"},
      {"Namn=rad ett\nrad två", "Anteckning=cr\rlf\r\n", "Ort="},
      {"Namn=", "Anteckning=\\n är inte \\\\ radbrytning", "Ort=ÅÄÖ åäö"},
      {"Namn=\\", "Anteckning=\t", "Ort=\n"},
      {"Namn=Åsa"},
  };
  for (const auto& r : records) {
    std::vector<std::string> args = {"add-record", "a.pyk", "Kunder"};
    args.insert(args.end(), r.begin(), r.end());
    ASSERT_EQ(Pyk(args).code, 0);
  }
  // A table of one field writes an empty value as an empty line.
  for (const char* v : {"Namn=", "Namn=x", "Namn="}) {
    ASSERT_EQ(Pyk({"add-record", "a.pyk", "En", v}).code, 0);
  }
  for (const char* table : {"Kunder", "En"}) {
    SCOPED_TRACE(table);
    const ProcessResult tsv =
        Pyk({"export", "a.pyk", table, "out.tsv", "--format", "tsv"});
    ASSERT_EQ(tsv.code, 0) << tsv.err;
    // b.pyk does not exist before the first import, so import has to create it.
    const ProcessResult in =
        Pyk({"import", "b.pyk", table, "out.tsv", "--format", "tsv"});
    ASSERT_EQ(in.code, 0) << in.err;
    // Dumps, not database files, are compared: only the values have to match.
    for (const char* format : {"json", "tsv"}) {
      EXPECT_EQ(Pyk({"dump", "b.pyk", table, "--format", format}).out,
                Pyk({"dump", "a.pyk", table, "--format", format}).out);
    }
  }
  // Three records show that no empty line written for an empty value was skipped as blank on
  // import.
  EXPECT_EQ(Pyk({"count", "b.pyk", "En"}).out, "3\n");
  // --separator belongs to CSV.
  EXPECT_EQ(Pyk({"import", "b.pyk", "X", "out.tsv", "--format", "tsv",
                 "--separator", ","})
                .code,
            2);
}

// Names are compared without regard to case: a rename to another table's or field's name in
// different case is refused, while a rename that changes only the case of the same name goes
// through.
TEST_F(PykTest, RenameNeverMakesTwoNamesThatDifferOnlyInCase) {
  ASSERT_EQ(Pyk({"create", "d.pyk"}).code, 0);
  ASSERT_EQ(Pyk({"add-record", "d.pyk", "order", "Namn=a", "Stad=b"}).code, 0);
  ASSERT_EQ(Pyk({"add-table", "d.pyk", "select"}).code, 0);
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  const Case cases[] = {
      {{"rename-table", "d.pyk", "order", "SELECT"},
       1,
       "pyk: d.pyk: Det finns redan en tabell med namnet 'SELECT'.\n"},
      {{"rename-table", "d.pyk", "order", "ORDER"}, 0, ""},
      {{"rename-field", "d.pyk", "ORDER", "Stad", "namn"},
       1,
       "pyk: d.pyk: Det finns redan ett fält med namnet 'namn' i tabellen "
       "'ORDER'.\n"},
      {{"rename-field", "d.pyk", "order", "Stad", "STAD"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const std::string before = ReadFile("d.pyk");
    const ProcessResult r = Pyk(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(r.err, c.err);
    // A refused rename must leave the file byte for byte as it was.
    if (c.code != 0) {
      EXPECT_EQ(ReadFile("d.pyk"), before);
    }
  }
  // Listings show each name in the case it was last given.
  EXPECT_EQ(Pyk({"tables", "d.pyk"}).out, "ORDER\nselect\n");
  EXPECT_EQ(Pyk({"fields", "d.pyk", "order"}).out, "Namn\nSTAD\n");
}

// Renders parsed JSON compactly, for comparing with an expected text.
std::string Render(const Json& v) {
  // Escapes only the quote, the backslash and LF; a tab and other control characters are kept raw,
  // which is why the expected JSON below holds a raw tab.
  const auto quoted = [](const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
      if (c == '"' || c == '\\') out += '\\';
      out += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return out + "\"";
  };
  switch (v.kind) {
    case Json::kNull:
      return "null";
    case Json::kBool:
      return v.boolean ? "true" : "false";
    case Json::kNumber:
      // A number is rendered as its source text, so 1.5e3 and -0 come out unchanged.
      return v.text;
    case Json::kString:
      return quoted(v.text);
    case Json::kArray: {
      std::string out = "[";
      for (const Json& item : v.items) {
        // A size above 1 means an item already follows the opening bracket, so commas go only
        // between items.
        if (out.size() > 1) out += ',';
        out += Render(item);
      }
      return out + "]";
    }
    case Json::kObject: {
      std::string out = "{";
      for (const auto& [name, value] : v.pairs) {
        if (out.size() > 1) out += ',';
        out += quoted(name);
        out += ':';
        out += Render(value);
      }
      return out + "}";
    }
  }
  return "";
}

// Each listing command runs once as text and once with --format json; in text, tables, fields and
// get escape LF, tab and backslash while dump's CSV quotes the value instead, and the JSON must
// pass the strict parser and render to the expected compact form.
TEST_F(PykTest, EveryListingSpeaksTextAndStrictJson) {
  ASSERT_EQ(Pyk({"create", "d.pyk"}).code, 0);
  ASSERT_EQ(Pyk({"add-record", "d.pyk", "Kunder", "Namn=Åsa"}).code, 0);
  // A table name holding LF, a field name holding a tab, and a value holding a backslash and LF
  // exercise every escape.
  ASSERT_EQ(Pyk({"add-record", "d.pyk", "two\nlines", "a\tb=x\\y\nz"}).code, 0);
  struct Case {
    std::vector<std::string> args;
    std::string text;  // the whole text output
    std::string json;  // the JSON output, parsed and rendered compactly
  };
  const Case cases[] = {
      {{"tables", "d.pyk"},
       "Kunder\ntwo\\nlines\n",
       "[\"Kunder\",\"two\\nlines\"]"},
      {{"fields", "d.pyk", "two\nlines"}, "a\\tb\n", "[\"a\tb\"]"},
      {{"get", "d.pyk", "two\nlines", "a\tb", "0"},
       "x\\\\y\\nz\n",
       "\"x\\\\y\\nz\""},
      {{"count", "d.pyk", "Kunder"}, "1\n", "1"},
      {{"search", "d.pyk", "Kunder", "Namn", "åsa"}, "0\n", "0"},
      {{"info", "d.pyk"},
       "TABLE       FIELDS  RECORDS\nKunder           1        1\n"
       "two\\nlines       1        1\n",
       "[{\"table\":\"Kunder\",\"fields\":1,\"records\":1},"
       "{\"table\":\"two\\nlines\",\"fields\":1,\"records\":1}]"},
      {{"check", "d.pyk"},
       "file:       d.pyk\ntables:     2\nfields:     2\nrecords:    2\n"
       "enciphered: no\npassword:   no\nwrite lock: free\n",
       "{\"file\":\"d.pyk\",\"tables\":2,\"fields\":2,\"records\":2,"
       "\"enciphered_times\":0,\"password\":false,"
       "\"write_lock_held_by_another\":false}"},
      {{"dump", "d.pyk", "two\nlines"},
       "a\tb\r\n\"x\\y\nz\"\r\n",
       "[{\"a\tb\":\"x\\\\y\\nz\"}]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const ProcessResult text = Pyk(c.args);
    EXPECT_EQ(text.code, 0) << text.err;
    EXPECT_EQ(text.out, c.text);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--format", "json"});
    const ProcessResult json = Pyk(args);
    EXPECT_EQ(json.code, 0) << json.err;
    Json parsed;
    std::string error;
    // ParseJson rejects anything outside strict JSON, as the next test shows; the error and the
    // raw output are printed on failure.
    EXPECT_TRUE(ParseJson(json.out, &parsed, &error)) << error << json.out;
    EXPECT_EQ(Render(parsed), c.json);
  }
}

TEST_F(PykTest, JsonCheckerIsStrict) {
  // Each text breaks one rule: a trailing comma, a leading zero, a raw LF in a string, single
  // quotes, two top-level values, an unknown escape, an incomplete UTF-8 sequence, a truncated
  // literal, an unquoted key, a lone surrogate escape, empty input.
  for (const char* bad :
       {"[1,]", "{\"a\":1,}", "01", "[\"a\nb\"]", "'a'", "[1] [2]", "\"\\x\"",
        "\"\xC3\"", "nul", "{a:1}", "\"\\ud800\"", ""}) {
    Json v;
    std::string error;
    EXPECT_FALSE(ParseJson(bad, &v, &error)) << bad;
  }
  Json v;
  std::string error;
  EXPECT_TRUE(
      ParseJson(" {\"a\": [1.5e3, -0, true, null, \"\\u00e5\"]} ", &v, &error))
      << error;
  EXPECT_EQ(Render(v), "{\"a\":[1.5e3,-0,true,null,\"å\"]}");
}

// The password used below; no output may show it.
constexpr char kSecret[] = "hemlig-123";

// The test expects the prompt in what err captures and the password nowhere in it, so what was
// typed was not echoed.
TEST_F(PykTest, APasswordIsAskedAtTheTerminalWithoutEcho) {
  ASSERT_EQ(Pyk({"create", "d.pyk", "--password", kSecret}).code, 0);
  ASSERT_EQ(Pyk({"add-table", "d.pyk", "T", "--password", kSecret}).code, 0);
  const std::string prompt = "Lösenord för 'd.pyk': ";
  const ProcessResult read =
      RunOnTerminal(Spec({"tables", "d.pyk"}), prompt, kSecret);
  EXPECT_EQ(read.code, 0) << read.err;
  EXPECT_EQ(read.out, "T\n");
  EXPECT_NE(read.err.find(prompt), std::string::npos) << read.err;
  EXPECT_EQ(read.err.find(kSecret), std::string::npos) << read.err;

  // A change keeps the password it was opened with.
  const ProcessResult change =
      RunOnTerminal(Spec({"add-table", "d.pyk", "U"}), prompt, kSecret);
  EXPECT_EQ(change.code, 0) << change.err;
  // Reading with --password lists both tables, so the database was saved under the same password.
  EXPECT_EQ(Pyk({"tables", "d.pyk", "--password", kSecret}).out, "T\nU\n");

  const ProcessResult wrong =
      RunOnTerminal(Spec({"tables", "d.pyk"}), prompt, "fel");
  // A wrong answer fails with exit 1.
  EXPECT_EQ(wrong.code, 1);
  EXPECT_NE(wrong.err.find("ogiltigt lösenord"), std::string::npos);
}

TEST_F(PykTest, APasswordComesFromAFileOrTheEnvironmentWithoutATerminal) {
  ASSERT_EQ(Pyk({"create", "d.pyk", "--password", kSecret}).code, 0);
  ASSERT_EQ(Pyk({"add-table", "d.pyk", "T", "--password", kSecret}).code, 0);
  // Only the first line counts: its CR LF end is stripped, and the second line is never read.
  WriteFile("pw.txt", std::string(kSecret) + "\r\nandra raden\n");
  struct Case {
    std::vector<std::string> args;
    std::string in = "";
    int code = 0;
    std::string err_has = "";
  };
  // Without a terminal, a missing password is exit 1; the two options together, or the password
  // file and the data both on standard input, are usage errors with exit 2.
  const Case cases[] = {
      {{"tables", "d.pyk"},
       "",
       1,
       "pyk: d.pyk needs a password and there is no terminal to ask for it: "
       "give it with --password-file FILE or in the environment variable "
       "PYK_PASSWORD"},
      {{"tables", "d.pyk", "--password-file", "pw.txt"}},
      {{"tables", "d.pyk", "--password-file", "-"},
       std::string(kSecret) + "\n"},
      {{"tables", "d.pyk", "--password-file", "saknas.txt"},
       "",
       1,
       "pyk: cannot read the password file 'saknas.txt'"},
      {{"import", "d.pyk", "T", "-", "--password-file", "-"},
       "",
       2,
       "cannot both come from standard input"},
      {{"tables", "d.pyk", "--password-file", "pw.txt", "--password", "x"},
       "",
       2,
       "cannot be given together"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    // c.in is fed to standard input; it carries the password for --password-file -.
    const ProcessResult r = Pyk(c.args, c.in);
    EXPECT_EQ(r.code, c.code) << r.err;
    if (c.code == 0) {
      EXPECT_EQ(r.out, "T\n");
    }
    EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
    // The secret must not appear on stderr in any case, failure messages included.
    EXPECT_EQ(r.err.find(kSecret), std::string::npos);
  }
}

// With stdout_closed set, each command must end silently with 141, the shell's status for a
// process killed by SIGPIPE, 128 plus signal 13.
TEST_F(PykTest, AClosedPipeEndsQuietlyWithTheSigpipeStatus) {
  std::string csv = "A,B\n";
  for (int i = 0; i < 50000; ++i) csv += std::to_string(i) + ",xyz\n";
  // Import with "-" reads the CSV from standard input and creates d.pyk.
  ASSERT_EQ(Pyk({"import", "d.pyk", "T", "-", "--quiet"}, csv).code, 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"dump", "d.pyk", "T"},
        std::vector<std::string>{"dump", "d.pyk", "--all", "--format", "sql"},
        std::vector<std::string>{"export", "d.pyk", "T", "-"},
        std::vector<std::string>{"tables", "d.pyk"}}) {
    SCOPED_TRACE(args[0]);
    ProcessSpec spec = Spec(args);
    spec.stdout_closed = true;
    const ProcessResult r = RunProcess(spec);
    EXPECT_EQ(r.code, 141);
    // A reader that went away is not an error to report, so stderr stays empty.
    EXPECT_EQ(r.err, "");
  }
}

}  // namespace
}  // namespace pyk::testing
