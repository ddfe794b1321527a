// pyk's SQL dump loaded into sqlite3 and into a PostgreSQL server started
// for the test: every table comes back with the rows pyk dumps.

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "json_check.h"
#include "pyk_fixture.h"
#include "pyssloarkiv/kodning.h"
#include "pyssloarkiv/pyssloarkiv.h"
#include "pyssloarkiv/terminal.h"
#include "table_format.h"

namespace pyk::testing {
namespace {

namespace fs = std::filesystem;

using Rows = std::vector<std::vector<std::string>>;

// One table of the awkward database: its name in pyk and in SQL, its field
// names in pyk and its column names in SQL, and its records.
struct AwkwardTable {
  std::string name;
  std::string sql_name;
  std::vector<std::string> fields;
  std::vector<std::string> columns;
  Rows records;
};

const std::vector<AwkwardTable>& AwkwardTables() {
  static const std::vector<AwkwardTable> tables = {
      {"Kund \"A\"; 'x'",
       "Kund \"A\"; 'x'",
       {"Namn", "Anteckning; \"inte\"", "xmin", "namn"},
       {"Namn", "Anteckning; \"inte\"", "xmin_2", "namn_2"},
       {
           {"Åsa 'Ö' Ek", "rad ett\r\nrad två", ""},
           {"", "a;b\\c\t\"q\"", "€ – ‰ ÅÄÖåäö"},
           {"'); DROP TABLE x; --", "rad\n.quit\n\\q\nslut", "-- ingen"},
       }},
      // The sqlite3 shell would drop the CR of a CR LF in a name.
      {"two\r\nlines", "two lines", {"x\ny", "x y"}, {"x y", "x y_2"}, {{"1"}}},
      {"sqlite_stat", "t_sqlite_stat", {"v"}, {"v"}, {{"1"}}},
  };
  return tables;
}

// A table named as another but for case: its name in pyk and in SQL, its
// one field and value, and the name it is made under (of the same length
// in the file), which the file then has replaced by its name.
struct TwinTable {
  std::string name;
  std::string sql_name;
  std::string field;
  std::string value;
  std::string made_as;
};

const std::vector<TwinTable>& TwinTables() {
  static const std::vector<TwinTable> tables = {
      {"Order", "Order", "a", "1", "Order"},
      {"ORDER", "ORDER_2", "b", "2", "@@@@2"},
      {"ORDER", "ORDER_3", "c", "3", "@@@@3"},
      {"Åsa", "Åsa", "d", "4", "Åsa"},
      {"åsa", "åsa", "e", "5", "@@5"},  // SQL tells these apart
  };
  return tables;
}

// Builds the awkward database at `path` through the engine's interface
// (same-named fields cannot be made with pyk), plus a table without fields.
// A field named like an earlier one cannot be reached by its name, so it
// keeps empty values.
void MakeAwkwardDatabase(const std::string& path) {
  pyssloarkiv::TerminalPlatform platform;
  auto db = pyssloarkiv::SkapaPyssloArkiv(&platform);
  std::string file = path;
  ASSERT_TRUE(db->Skapa(file));
  for (const AwkwardTable& t : AwkwardTables()) {
    for (const std::string& f : t.fields) {
      // false: no duplicate check, so "namn" joins "Namn".
      ASSERT_TRUE(db->NyttFalt(t.name, f, false));
    }
    for (const std::vector<std::string>& record : t.records) {
      const std::int32_t r = db->NyPost(t.name, t.fields[0], record[0]);
      for (std::size_t f = 1; f < record.size(); ++f) {
        ASSERT_TRUE(db->EditeraPost(t.name, t.fields[f], r, record[f], true));
      }
    }
  }
  ASSERT_TRUE(db->NyTabell("Utan fält", true));
  // Tables whose names match but for case, as an older version left them:
  // made under other names, which the file then has replaced (the file
  // holds each name in Windows-1252 after its length).
  for (const TwinTable& t : TwinTables()) {
    ASSERT_GE(db->NyPost(t.made_as, t.field, t.value), 0);
  }
  ASSERT_TRUE(db->Spara());
  db.reset();
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  for (const TwinTable& t : TwinTables()) {
    if (t.made_as == t.name) continue;
    std::string stored, made;
    ASSERT_TRUE(pyssloarkiv::TillCp1252(t.name, &stored));
    ASSERT_TRUE(pyssloarkiv::TillCp1252(t.made_as, &made));
    ASSERT_EQ(stored.size(), made.size());
    const std::size_t at = bytes.find(made);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, made.size(), stored);
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The records of a JSON array of row objects (values in column order;
// null becomes "<null>"), and its column names.
Rows RowsOf(const std::string& json, std::vector<std::string>* columns,
            std::string* error) {
  Rows rows;
  Json v;
  if (json.empty()) return rows;  // sqlite3 -json prints nothing for no rows
  if (!ParseJson(json, &v, error)) return rows;
  columns->clear();
  for (const Json& row : v.items) {
    std::vector<std::string> values;
    columns->clear();
    for (const auto& [name, value] : row.pairs) {
      columns->push_back(name);
      values.push_back(value.kind == Json::kNull ? "<null>" : value.text);
    }
    rows.push_back(values);
  }
  return rows;
}

std::string SqlName(const std::string& name) {
  std::string out = "\"";
  for (const char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

class SqlDumpTest : public PykTest {
 protected:
  void SetUp() override {
    PykTest::SetUp();
    MakeAwkwardDatabase(Path("d.pyk"));
    const ProcessResult dump =
        Pyk({"dump", "d.pyk", "--all", "--format", "sql"});
    ASSERT_EQ(dump.code, 0) << dump.err;
    sql_ = dump.out;
    notes_ = dump.err;
  }

  // Compares every table of the awkward database with what `query` gives
  // for SELECT * of its SQL table, as JSON rows.
  void ExpectSameRows(
      const std::function<std::string(const std::string& select)>& query) {
    for (const AwkwardTable& t : AwkwardTables()) {
      SCOPED_TRACE(t.sql_name);
      const ProcessResult pyk_json =
          Pyk({"dump", "d.pyk", t.name, "--format", "json"});
      ASSERT_EQ(pyk_json.code, 0) << pyk_json.err;
      std::vector<std::string> pyk_columns, sql_columns;
      std::string error;
      const Rows expected = RowsOf(pyk_json.out, &pyk_columns, &error);
      ASSERT_EQ(error, "");
      const std::string got =
          query("SELECT * FROM " + SqlName(t.sql_name) + ";");
      const Rows rows = RowsOf(got, &sql_columns, &error);
      ASSERT_EQ(error, "") << got;
      EXPECT_EQ(rows, expected);
      if (!rows.empty()) {
        EXPECT_EQ(sql_columns, t.columns);
      }
    }
  }

  std::string sql_;
  std::string notes_;
};

TEST_F(SqlDumpTest, NotesEveryRenamedName) {
  EXPECT_TRUE(sql_.starts_with("BEGIN;\nCREATE TABLE ")) << sql_;
  EXPECT_TRUE(sql_.ends_with(";\nCOMMIT;\n")) << sql_;
  for (const char* note :
       {"'namn' becomes the column 'namn_2'",
        "'xmin' becomes the column 'xmin_2'",
        "becomes the SQL table 't_sqlite_stat'", "'Utan fält' has no fields",
        "table 'two\\r\\nlines' becomes the SQL table 'two lines'",
        "table 'two\\r\\nlines': field 1 'x\\ny' becomes the column 'x y'",
        "table 'ORDER' becomes the SQL table 'ORDER_2'",
        "table 'ORDER' becomes the SQL table 'ORDER_3'"}) {
    EXPECT_NE(notes_.find(note), std::string::npos) << notes_;
  }
  EXPECT_EQ(Pyk({"dump", "d.pyk", "--all", "--format", "sql", "--quiet"}).err,
            "");
}

TEST_F(SqlDumpTest, LoadsIntoSqliteWithTheSameRows) {
  WriteFile("dump.sql", sql_);
  ProcessSpec load = Spec({"-bail", "x.db", ".read dump.sql"});
  load.program = "/usr/bin/sqlite3";
  const ProcessResult loaded = RunProcess(load);
  ASSERT_EQ(loaded.code, 0) << loaded.err;
  ASSERT_EQ(loaded.err, "");
  const auto query = [&](const std::string& select) {
    ProcessSpec spec = Spec({"-json", "x.db", select});
    spec.program = "/usr/bin/sqlite3";
    const ProcessResult r = RunProcess(spec);
    EXPECT_EQ(r.code, 0) << r.err;
    return r.out;
  };
  ExpectSameRows(query);
  // Every table is there, twins under names of their own.
  Rows tables;
  for (const AwkwardTable& t : AwkwardTables()) tables.push_back({t.sql_name});
  for (const TwinTable& t : TwinTables()) {
    SCOPED_TRACE(t.sql_name);
    std::vector<std::string> columns;
    std::string error;
    EXPECT_EQ(RowsOf(query("SELECT * FROM " + SqlName(t.sql_name) + ";"),
                     &columns, &error),
              Rows{{t.value}});
    EXPECT_EQ(columns, std::vector<std::string>{t.field});
    tables.push_back({t.sql_name});
  }
  std::vector<std::string> columns;
  std::string error;
  EXPECT_EQ(RowsOf(query("SELECT name FROM sqlite_master WHERE type = "
                         "'table' ORDER BY rowid;"),
                   &columns, &error),
            tables);
  EXPECT_EQ(error, "");
}

// A PostgreSQL server of its own in a fresh folder, reachable only through
// a Unix socket in that folder, run as "nobody" when the tests run as root.
// Stopped and removed when the object goes, also after a failed check.
class PostgresServer {
 public:
  // Starts the server; false with `*error` set when it cannot.
  bool Start(std::string* error) {
    bin_ = FindBin();
    if (bin_.empty()) {
      *error =
          "PostgreSQL's server programs are missing: install the Debian "
          "package postgresql (scripts/packages.sh does)";
      return false;
    }
    char pattern[] = "/tmp/pyk_pg_XXXXXX";  // short: a socket path is short
    if (::mkdtemp(pattern) == nullptr) return Fail("mkdtemp", error);
    dir_ = pattern;
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      if (nobody == nullptr) return Fail("no user 'nobody'", error);
      uid_ = static_cast<int>(nobody->pw_uid);
      gid_ = static_cast<int>(nobody->pw_gid);
      if (::chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
        return Fail("chown", error);
      }
    }
    ProcessResult r = Run("initdb", {"-D", dir_ + "/data", "-A", "trust", "-E",
                                     "UTF8", "--locale=C", "-N", "-U", "pyk"});
    if (r.code != 0) return Fail("initdb: " + r.out + r.err, error);
    std::ofstream(dir_ + "/data/postgresql.conf", std::ios::app)
        << "\nlisten_addresses = ''\nunix_socket_directories = '" << dir_
        << "'\nfsync = off\n";
    r = Run("pg_ctl", {"-D", dir_ + "/data", "-l", dir_ + "/log", "-w", "-t",
                       "60", "start"});
    started_ = r.code == 0;
    if (!started_) return Fail("pg_ctl start: " + r.out + r.err, error);
    return true;
  }

  ~PostgresServer() {
    if (started_) {
      Run("pg_ctl", {"-D", dir_ + "/data", "-m", "immediate", "-w", "stop"});
    }
    if (!dir_.empty()) {
      std::error_code ec;
      fs::remove_all(dir_, ec);
    }
  }

  // Runs psql on the server with `args`.
  ProcessResult Psql(std::vector<std::string> args) {
    std::vector<std::string> all = {"-X", "-q",      "-v", "ON_ERROR_STOP=1",
                                    "-h", dir_,      "-U", "pyk",
                                    "-d", "postgres"};
    all.insert(all.end(), args.begin(), args.end());
    return Run("psql", all);
  }

  // Writes `content` into a file of the server's folder; returns its path.
  std::string PutFile(const std::string& name, const std::string& content) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

 private:
  // Debian keeps the server programs in /usr/lib/postgresql/VERSION/bin.
  static std::string FindBin() {
    std::string best;
    int best_version = -1;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec)) {
      const int version = std::atoi(e.path().filename().c_str());
      if (version > best_version && fs::exists(e.path() / "bin/pg_ctl")) {
        best_version = version;
        best = (e.path() / "bin").string();
      }
    }
    return best;
  }

  static bool Fail(const std::string& what, std::string* error) {
    *error = what;
    return false;
  }

  ProcessResult Run(const std::string& program,
                    const std::vector<std::string>& args) {
    ProcessSpec spec;
    spec.program = bin_ + "/" + program;
    spec.args = args;
    spec.folder = dir_;
    spec.env = {"PATH=" + bin_ + ":/usr/bin:/bin", "HOME=" + dir_,
                "LC_ALL=C.UTF-8", "PGCLIENTENCODING=UTF8", "TZ=UTC"};
    spec.uid = uid_;
    spec.gid = gid_;
    return RunProcess(spec);
  }

  std::string bin_;
  std::string dir_;
  int uid_ = -1;
  int gid_ = -1;
  bool started_ = false;
};

TEST_F(SqlDumpTest, LoadsIntoPostgresqlWithTheSameRows) {
  PostgresServer server;
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  const std::string file = server.PutFile("dump.sql", sql_);
  const ProcessResult loaded = server.Psql({"-f", file});
  ASSERT_EQ(loaded.code, 0) << loaded.err;
  ExpectSameRows([&](const std::string& select) {
    // One JSON array of the rows, in the order they were inserted.
    std::string query = select;
    query.pop_back();  // the ';'
    const ProcessResult r = server.Psql(
        {"-A", "-t", "-c",
         "SELECT coalesce(json_agg(t), '[]') FROM (" + query + ") t"});
    EXPECT_EQ(r.code, 0) << r.err;
    std::string out = r.out;
    while (out.ends_with('\n')) out.pop_back();
    return out == "[]" ? "" : out;
  });
}

}  // namespace
}  // namespace pyk::testing
