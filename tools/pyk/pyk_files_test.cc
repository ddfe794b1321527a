// pyk's work with files, driven through the built binary: CSV import and
// export, refused imports, the write lock, the transform, backup and
// restore, the progress bar and Ctrl-C.

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pyk_fixture.h"

namespace pyk::testing {
namespace {

// Values that CSV must quote, or that the code page must carry.
constexpr char kAwkwardCsv[] =
    "\"Id;nr\",\"Namn, fullt\",Anteckning\r\n"
    "\"1;2\",\"Åsa \"\"Ö\"\" Ek\",\"rad ett\r\nrad två\"\r\n"
    "3,Émile Zola,\"a,b;c\"\r\n"
    "4,,\"\"\"\"\r\n";

// The awkward CSV goes in from a file and comes back byte for byte from dump, so quoting, doubled
// quotes, an embedded CRLF and the non-ASCII letters all survive, and dump ends its lines with
// CRLF.
TEST_F(PykTest, ImportThenDumpGivesTheSameCsv) {
  ASSERT_EQ(Pyk({"create", "d.pyk"}).code, 0);
  WriteFile("in.csv", kAwkwardCsv);
  const ProcessResult imported = Pyk({"import", "d.pyk", "T", "in.csv"});
  ASSERT_EQ(imported.code, 0) << imported.err;
  EXPECT_EQ(imported.err, "");  // no progress bar on a pipe
  EXPECT_EQ(Pyk({"dump", "d.pyk", "T"}).out, kAwkwardCsv);
  // Field names keep their comma and semicolon once unquoted; fields prints one name per line with
  // LF, unlike dump's CRLF.
  EXPECT_EQ(Pyk({"fields", "d.pyk", "T"}).out,
            "Id;nr\nNamn, fullt\nAnteckning\n");
}

TEST_F(PykTest, ImportReadsEveryInputCoding) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The Windows-1252 literal is split after \xF6 because the hex escape would otherwise take the
  // following 'd' as one more hex digit. The utf8 case uses LF and no BOM, the others CRLF.
  const Case cases[] = {
      {"utf8", "Stad\nSöder\n"},
      {"utf8_bom", "\xEF\xBB\xBFStad\r\nSöder\r\n"},
      {"windows1252",
       "Stad\r\nS\xF6"
       "der\r\n"},
  };
  ASSERT_EQ(Pyk({"create", "d.pyk"}).code, 0);
  // Each case goes into its own table named after it, read from standard input ("-"), and every
  // one must dump as the same UTF-8 text with CRLF, so the BOM is dropped and byte F6 becomes ö.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Pyk({"import", "d.pyk", c.name, "-"}, c.bytes).code, 0);
    EXPECT_EQ(Pyk({"dump", "d.pyk", c.name}).out, "Stad\r\nSöder\r\n");
  }
}

TEST_F(PykTest, ImportAddsToAnExistingTableAndMakesMissingFields) {
  ASSERT_EQ(Pyk({"create", "d.pyk"}).code, 0);
  ASSERT_EQ(Pyk({"add-record", "d.pyk", "T", "A=1"}).code, 0);
  // The header's 'a' lands in the existing field A, as the dump's header shows, while B is made
  // new; the record added before the import gets an empty B, which dumps as '1,'.
  ASSERT_EQ(Pyk({"import", "d.pyk", "T", "-"}, "a,B\n2,x\n").code, 0);
  EXPECT_EQ(Pyk({"dump", "d.pyk", "T"}).out, "A,B\r\n1,\r\n2,x\r\n");
}

TEST_F(PykTest, RefusedImportNamesTheLineAndSavesNothing) {
  struct Case {
    std::string csv;
    std::string message;
  };
  const Case cases[] = {
      {"A,B\r\n1,2\r\n3,4,5\r\n", "line 3: 3 values, but the header row has 2"},
      {"A,B\n1,2\n\n3\n", "line 4: 1 value, but the header row has 2"},
      {"A,B\r\n\"1,2\r\n", "line 2: a quoted value is not closed"},
      {"A,B\r\n\"x\"y,2\r\n", "line 2: text follows a closing quote"},
      {"A,B\r\n1,2\r\n1,Łódź\r\n",
       "line 3: the value of 'B' holds a character that a database cannot "
       "store (U+0141)"},
      {"A,B\r\n1,\"" + std::string(65536, 'x') + "\"\r\n",
       "line 2: the value of 'B' is longer"},
      {"A,a\r\n1,2\r\n", "line 1: the field name 'a' appears twice"},
      {"A,\r\n1,2\r\n", "line 1: field name 2 of the header row is empty"},
      {"", "holds no header row"},
  };
  // Befintlig gives the database something to keep, and every refused import must leave d.pyk byte
  // for byte as it was.
  ASSERT_EQ(Pyk({"create", "d.pyk"}).code, 0);
  ASSERT_EQ(Pyk({"add-table", "d.pyk", "Befintlig"}).code, 0);
  const std::string before = ReadFile("d.pyk");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ProcessResult r = Pyk({"import", "d.pyk", "Ny", "-"}, c.csv);
    EXPECT_EQ(r.code, 1);
    // Each message must name its problem and also say that nothing was imported; both are matched
    // as substrings of standard error.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing was imported"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile("d.pyk"), before);
  }
  // No refused import may create the target table Ny.
  EXPECT_EQ(Pyk({"tables", "d.pyk"}).out, "Befintlig\n");
}

TEST_F(PykTest, ExportWritesCsvWithOptionalBom) {
  ASSERT_EQ(Pyk({"create", "d.pyk"}).code, 0);
  ASSERT_EQ(Pyk({"import", "d.pyk", "T", "-"}, kAwkwardCsv).code, 0);
  // Export without --bom writes exactly what was imported; with --bom it writes the UTF-8 byte
  // order mark followed by the same bytes.
  ASSERT_EQ(Pyk({"export", "d.pyk", "T", "ut.csv"}).code, 0);
  EXPECT_EQ(ReadFile("ut.csv"), kAwkwardCsv);
  ASSERT_EQ(Pyk({"export", "d.pyk", "T", "ut.csv", "--bom"}).code, 0);
  EXPECT_EQ(ReadFile("ut.csv"), std::string("\xEF\xBB\xBF") + kAwkwardCsv);
  // nej is no folder in the test directory, so the write fails with exit 1 and a message naming
  // the path.
  const ProcessResult missing = Pyk({"export", "d.pyk", "T", "nej/ut.csv"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("cannot write 'nej/ut.csv'"), std::string::npos);
}

TEST_F(PykTest, OutputIntoADeviceWritesThroughIt) {
  // Through a link, so that a faulty rename replaces the link, never the
  // device itself.
  ASSERT_EQ(Pyk({"create", "d.pyk"}).code, 0);
  ASSERT_EQ(Pyk({"import", "d.pyk", "T", "-"}, kAwkwardCsv).code, 0);
  WriteFile("in.bin", "data");
  // ut is a link to /dev/null; each command below must write through it and leave ut a link.
  std::filesystem::create_symlink("/dev/null", Path("ut"));
  // The second command exports all tables in SQL format, the third transforms a plain file.
  const std::vector<std::vector<std::string>> commands = {
      {"export", "d.pyk", "T", "ut"},
      {"export", "d.pyk", "--all", "ut", "--format", "sql"},
      {"transform", "in.bin", "ut", "--action", "1"}};
  for (const auto& command : commands) {
    const ProcessResult r = Pyk(command);
    EXPECT_EQ(r.code, 0) << command[0] << ": " << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(Path("ut"))) << command[0];
  }
}

// A lock file of user1 on PC1 from 2002: another user holds the write right.
const std::string kForeignLock(
    "\x05\x00user1\x03\x00PC1\x55\x55\x55\x55\xD2\x41\xE2\x40", 20);

TEST_F(PykTest, AForeignWriteLockIsHonoured) {
  ASSERT_EQ(Pyk({"create", "d.pyk"}).code, 0);
  WriteFile("d.pyl", kForeignLock);
  allowed_leftovers_.insert("d.pyl");
  const std::string before = ReadFile("d.pyk");

  // Reading needs no write right: the lock stays with its holder.
  const ProcessResult read = Pyk({"tables", "d.pyk"});
  EXPECT_EQ(read.code, 0) << read.err;
  EXPECT_EQ(ReadFile("d.pyl"), kForeignLock);

  // With --no the take-over question is answered no: exit 1, the question and its answer on
  // standard error, and neither the database nor the lock file changes.
  const ProcessResult no = Pyk({"add-table", "d.pyk", "T", "--no"});
  EXPECT_EQ(no.code, 1);
  EXPECT_NE(no.err.find("Vill du ta över skrivrättigheterna ? (nej)"),
            std::string::npos)
      << no.err;
  EXPECT_NE(no.err.find("nothing was changed"), std::string::npos);
  EXPECT_EQ(ReadFile("d.pyk"), before);
  EXPECT_EQ(ReadFile("d.pyl"), kForeignLock);

  // --yes answers the same question yes, the table T is added, and the message reports the
  // take-over.
  const ProcessResult yes = Pyk({"add-table", "d.pyk", "T", "--yes"});
  EXPECT_EQ(yes.code, 0) << yes.err;
  EXPECT_NE(yes.err.find("Du har nu tagit över skrivrättigeterna"),
            std::string::npos);
  EXPECT_FALSE(Exists("d.pyl"));  // taken over, then released
  EXPECT_EQ(Pyk({"tables", "d.pyk"}).out, "T\n");

  // --quiet keeps the information about the take-over to itself.
  WriteFile("d.pyl", kForeignLock);
  // The lock is planted again so that the take-over with --quiet meets the same question.
  const ProcessResult quiet =
      Pyk({"add-table", "d.pyk", "U", "--yes", "--quiet"});
  EXPECT_EQ(quiet.code, 0) << quiet.err;
  EXPECT_EQ(quiet.err.find("Du har nu tagit över"), std::string::npos);
  EXPECT_EQ(quiet.err, "");  // not even the question
  EXPECT_FALSE(Exists("d.pyl"));
}

TEST_F(PykTest, TransformRoundTripsBytes) {
  struct Case {
    std::vector<std::string> there, back;
  };
  const Case cases[] = {
      {{"--action", "1"}, {"--action", "2"}},
      {{"--action", "4", "--count", "3", "--password", "p"},
       {"--action", "8", "--count", "3", "--password", "p"}},
      {{"--action", "5", "--password", "p"},
       {"--action", "10", "--password", "p"}},
  };
  // Non-ASCII letters, bytes 80, 81 and 9D and a CRLF, then twenty pieces of repeated text that
  // lengthen the input.
  std::string bytes = "Hej hopp, hej hopp! Åäö \x80\x81\x9D\r\n";
  for (int i = 0; i < 20; ++i) bytes += "abcabcabc " + std::to_string(i);
  WriteFile("in.bin", bytes);
  // Each case pairs a forward action with the one that undoes it, under the same password and
  // count; the packed file must differ from the input, and unpacking through standard input must
  // give the input back exactly.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.there[1]);
    std::vector<std::string> there = {"transform", "in.bin", "mid.bin"};
    there.insert(there.end(), c.there.begin(), c.there.end());
    ASSERT_EQ(Pyk(there).code, 0);
    EXPECT_NE(ReadFile("mid.bin"), bytes);
    // Back through standard input and output.
    std::vector<std::string> back = {"transform"};
    back.insert(back.end(), c.back.begin(), c.back.end());
    const ProcessResult r = Pyk(back, ReadFile("mid.bin"));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, bytes);
  }
  // With no file names and empty standard input, action 1 writes nothing.
  EXPECT_EQ(Pyk({"transform", "--action", "1"}).out, "");
}

TEST_F(PykTest, TransformCarriesAnyBytes) {
  // Every byte value, and only those that Windows-1252 leaves undefined.
  std::string every;
  // i runs to 767, so after the cast each byte value 0 to 255 appears three times in order.
  for (int i = 0; i < 3 * 256; ++i) every.push_back(static_cast<char>(i));
  std::string undefined;
  // The five bytes repeated 30 times make 150 bytes.
  for (int i = 0; i < 30; ++i) undefined += "\x81\x8D\x8F\x90\x9D";
  const std::vector<std::string> there[] = {
      {"--action", "1"}, {"--action", "5", "--password", "p", "--count", "2"}};
  const std::vector<std::string> back[] = {
      {"--action", "2"}, {"--action", "10", "--password", "p", "--count", "2"}};
  // Both inputs go through both pairs of actions, four round trips in all; the trace shows the
  // input's size and the pair's index.
  for (const std::string& bytes : {every, undefined}) {
    for (int c = 0; c < 2; ++c) {
      SCOPED_TRACE(::testing::Message() << bytes.size() << " " << c);
      WriteFile("in.bin", bytes);
      std::vector<std::string> args = {"transform", "in.bin", "mid.bin"};
      args.insert(args.end(), there[c].begin(), there[c].end());
      const ProcessResult packed = Pyk(args);
      ASSERT_EQ(packed.code, 0) << packed.err;
      args = {"transform"};
      args.insert(args.end(), back[c].begin(), back[c].end());
      const ProcessResult r = Pyk(args, ReadFile("mid.bin"));
      EXPECT_EQ(r.code, 0) << r.err;
      EXPECT_EQ(r.out, bytes);
    }
  }
  // Packed bytes that stand for nothing unpack to nothing.
  const ProcessResult none =
      Pyk({"transform", "--action", "2"}, std::string(1, '\0'));
  EXPECT_EQ(none.code, 0) << none.err;
  EXPECT_EQ(none.out, "");
}

TEST_F(PykTest, FailedTransformLeavesTheOutputAlone) {
  WriteFile("in.bin", "data");
  WriteFile("out.bin", "old");
  // With the default keys this password selects no cipher multiplier.
  const ProcessResult r = Pyk({"transform", "in.bin", "out.bin", "--action",
                               "4", "--password", "iiiiiiiiiig"});
  // A failed transform exits 1 with a message and leaves the existing out.bin as it was.
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err, "");
  EXPECT_EQ(ReadFile("out.bin"), "old");
}

TEST_F(PykTest, BackupAndRestoreCopyTheFile) {
  ASSERT_EQ(Pyk({"create", "d.pyk"}).code, 0);
  ASSERT_EQ(Pyk({"add-table", "d.pyk", "Gammal"}).code, 0);
  std::filesystem::create_directory(Path("kopia"));
  const ProcessResult backup = Pyk({"backup", "d.pyk", "kopia"});
  EXPECT_EQ(backup.code, 0) << backup.err;
  // Backup into a folder writes a copy there under the same file name, equal byte for byte.
  EXPECT_EQ(ReadFile("kopia/d.pyk"), ReadFile("d.pyk"));

  ASSERT_EQ(Pyk({"add-table", "d.pyk", "Ny"}).code, 0);
  // Restore with '.' as target replaces d.pyk with the copy, so the table Ny, added after the
  // backup, is gone.
  const ProcessResult restore = Pyk({"restore", "kopia/d.pyk", ".", "--yes"});
  EXPECT_EQ(restore.code, 0) << restore.err;
  EXPECT_EQ(Pyk({"tables", "d.pyk"}).out, "Gammal\n");
  // A source that does not exist fails with exit 1.
  EXPECT_EQ(Pyk({"backup", "saknas.pyk", "kopia"}).code, 1);
}

TEST_F(PykTest, RestoreReplacesOnlyWithYesAndNeverAHeldDatabase) {
  ASSERT_EQ(Pyk({"create", "d.pyk"}).code, 0);
  std::filesystem::create_directory(Path("kopia"));
  ASSERT_EQ(Pyk({"backup", "d.pyk", "kopia"}).code, 0);
  ASSERT_EQ(Pyk({"add-table", "d.pyk", "Ny"}).code, 0);
  const std::string fore = ReadFile("d.pyk");
  // No terminal and no --yes: nothing is replaced.
  EXPECT_EQ(Pyk({"restore", "kopia/d.pyk", "."}).code, 1);
  // A second backup finds the earlier copy in kopia and, without --yes, also refuses.
  EXPECT_EQ(Pyk({"backup", "d.pyk", "kopia"}).code, 1);
  EXPECT_EQ(ReadFile("d.pyk"), fore);
  // Another user holds the write lock: refused even with --yes.
  WriteFile("d.pyl", kForeignLock);
  // A foreign lock blocks restore even with --yes; afterwards the lock is removed so that no d.pyl
  // remains.
  const ProcessResult r = Pyk({"restore", "kopia/d.pyk", ".", "--yes"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Kan inte återläsa till databasen"), std::string::npos)
      << r.err;
  EXPECT_EQ(ReadFile("d.pyk"), fore);
  std::filesystem::remove(Path("d.pyl"));
}

TEST_F(PykTest, CheckReportsTheDatabase) {
  ASSERT_EQ(Pyk({"create", "d.pyk"}).code, 0);
  ASSERT_EQ(Pyk({"import", "d.pyk", "T", "-"}, "A,B\n1,2\n3,4\n").code, 0);
  const ProcessResult r = Pyk({"check", "d.pyk"});
  EXPECT_EQ(r.code, 0);
  // One line each for file, counts, cipher, password and lock state, values in one column; the two
  // imported rows give records: 2.
  EXPECT_EQ(r.out,
            "file:       d.pyk\ntables:     1\nfields:     2\nrecords:    2\n"
            "enciphered: no\npassword:   no\nwrite lock: free\n");
  WriteFile("trasig.pyk", "inte en databas");
  // A file that is not a database fails check with exit 1.
  const ProcessResult bad = Pyk({"check", "trasig.pyk"});
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("ogiltigt format"), std::string::npos) << bad.err;
}

TEST_F(PykTest, ProgressBarOnlyOnATerminal) {
  std::string csv = "A,B\n";
  // 5000 rows give the import a bar that must reach 100%.
  for (int i = 0; i < 5000; ++i) csv += std::to_string(i) + ",x\n";
  ASSERT_EQ(Pyk({"create", "d.pyk"}).code, 0);
  ProcessSpec spec = Spec({"import", "d.pyk", "T", "-"}, csv);
  // stderr_on_terminal puts the child's standard error on a terminal, which the bar needs.
  spec.stderr_on_terminal = true;
  const ProcessResult on_tty = RunProcess(spec);
  EXPECT_EQ(on_tty.code, 0);
  EXPECT_NE(on_tty.err.find("import ["), std::string::npos) << on_tty.err;
  EXPECT_NE(on_tty.err.find("100%"), std::string::npos);

  spec = Spec({"export", "d.pyk", "T", "ut.csv"});
  spec.stderr_on_terminal = true;
  EXPECT_NE(RunProcess(spec).err.find("export ["), std::string::npos);
  // Without a terminal the same export is silent, and --quiet silences it even on a terminal.
  EXPECT_EQ(Pyk({"export", "d.pyk", "T", "ut.csv"}).err, "");
  spec = Spec({"export", "d.pyk", "T", "ut.csv", "--quiet"});
  spec.stderr_on_terminal = true;
  EXPECT_EQ(RunProcess(spec).err, "");
}

TEST_F(PykTest, ASecondProcessMeetsTheLockAndCtrlCLeavesNothing) {
  ASSERT_EQ(Pyk({"create", "d.pyk"}).code, 0);
  const std::string before = ReadFile("d.pyk");
  // Standard input stays open after the bytes written, so the import cannot finish until it is
  // signalled.
  RunningProcess import(Spec({"import", "d.pyk", "T", "-"}));
  import.Write("A,B\n1,2\n");
  // The import holds the write lock while it waits for more input.
  for (int i = 0; i < 1000 && !Exists("d.pyl"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(Exists("d.pyl"));
  // A second process that wants to change the database cannot take the
  // lock from a running program, not even with --yes: it names the holder.
  const std::string holder = "används nu av '";
  // Neither answer helps against a live holder: both exit 1, name the holder with the import's
  // process id, and never ask the take-over question.
  for (const char* answer : {"--yes", "--no"}) {
    const ProcessResult second = Pyk({"add-table", "d.pyk", "T", answer});
    EXPECT_EQ(second.code, 1);
    EXPECT_NE(second.err.find(holder), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("(process " + std::to_string(import.pid())),
              std::string::npos)
        << second.err;
    EXPECT_EQ(second.err.find("Vill du ta över"), std::string::npos);
  }
  // A reader is not troubled by it, with or without the lock.
  EXPECT_EQ(Pyk({"count", "d.pyk", "X"}).err.find(holder), std::string::npos);
  EXPECT_EQ(Pyk({"--read-only", "tables", "d.pyk"}).code, 0);
  // One that waits goes on once the holder is gone.
  RunningProcess waiting(
      Spec({"add-table", "d.pyk", "W", "--yes", "--wait", "30"}));
  // The 300 ms pause lets the waiting writer meet the lock before the import is interrupted.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  import.Signal(SIGINT);
  const ProcessResult r = import.Finish();
  // Ctrl-C ends the import with exit 130 and none of its rows are saved: W is the only table
  // afterwards.
  EXPECT_EQ(r.code, 130) << r.err;
  const ProcessResult waited = waiting.Finish();
  // The waiting writer then gets the lock without a question, prints nothing and releases it.
  EXPECT_EQ(waited.code, 0) << waited.err;
  EXPECT_EQ(waited.err, "");
  EXPECT_FALSE(Exists("d.pyl"));
  EXPECT_EQ(Pyk({"tables", "d.pyk"}).out, "W\n");
}

TEST_F(PykTest, ReadOnlyTouchesNoLockAndAsksNothing) {
  ASSERT_EQ(Pyk({"create", "d.pyk"}).code, 0);
  ASSERT_EQ(Pyk({"add-field", "d.pyk", "T", "F"}).code, 0);
  ASSERT_EQ(Pyk({"create", "p.pyk", "--password", "hemligt"}).code, 0);
  // Whatever lies at the lock path stays as it is.
  const std::string kassa = "Kassabok 2026\n";
  // d.pyl holds plain text, not a lock; no read-only command may rewrite or remove it.
  WriteFile("d.pyl", kassa);
  allowed_leftovers_.insert("d.pyl");
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"--read-only", "tables", "d.pyk"}, "T\n"},
      {{"fields", "d.pyk", "T", "--read-only"}, "F\n"},
      {{"--read-only", "count", "d.pyk", "T"}, "0\n"},
      {{"--read-only", "check", "d.pyk", "--format", "json"}, ""},
      {{"--read-only", "dump", "d.pyk", "T"}, "F\r\n"},
      {{"--read-only", "search", "d.pyk", "T", "F", "x"}, "-1\n"},
  };
  for (const Case& c : cases) {
    const ProcessResult r = Pyk(c.args);
    EXPECT_EQ(r.code, 0) << r.err;
    // An empty expected output, as for check's JSON, skips the comparison, so only the exit code
    // and the untouched lock path are checked.
    if (!c.out.empty()) {
      EXPECT_EQ(r.out, c.out) << c.args[1];
    }
    EXPECT_EQ(ReadFile("d.pyl"), kassa);
  }
  // With the lock the read is refused, naming the file, which stays.
  const ProcessResult locked = Pyk({"tables", "d.pyk"});
  // Without --read-only the same read exits 1 and names d.pyl; a writing command with --yes also
  // fails, and the text in d.pyl is kept.
  EXPECT_EQ(locked.code, 1);
  EXPECT_NE(locked.err.find("'d.pyl'"), std::string::npos) << locked.err;
  EXPECT_NE(locked.err.find("ingen låsningsfil"), std::string::npos);
  EXPECT_EQ(Pyk({"add-table", "d.pyk", "U", "--yes"}).code, 1);
  EXPECT_EQ(ReadFile("d.pyl"), kassa);

  // A password is not asked for without a terminal: a quick refusal.
  const ProcessResult p = Pyk({"--read-only", "tables", "p.pyk"});
  // Without a terminal a password-protected database needs --password or --password-file, and the
  // message names the latter.
  EXPECT_EQ(p.code, 1);
  EXPECT_NE(p.err.find("--password-file"), std::string::npos) << p.err;
  EXPECT_EQ(
      Pyk({"--read-only", "tables", "p.pyk", "--password", "hemligt"}).code, 0);
  // Only for reading.
  EXPECT_EQ(Pyk({"--read-only", "add-table", "d.pyk", "U"}).code, 2);
  // Writing commands, search with --delete among them, are refused under --read-only with exit 2
  // rather than 1.
  EXPECT_EQ(
      Pyk({"--read-only", "search", "d.pyk", "T", "F", "x", "--delete"}).code,
      2);
}

// Two scripts add a record at the same moment, answering every question
// Yes; every other round starts with a lock left by an ended program, and
// in the others both wait. Each command either saves its record or fails
// with exit 1 and a message.
TEST_F(PykTest, TwoWritersWithYesLoseNothing) {
  ASSERT_EQ(Pyk({"create", "d.pyk"}).code, 0);
  std::vector<std::string> saved;
  int failed = 0;
  // In even rounds a foreign lock is planted before both writers start, so both meet it with
  // --yes; odd rounds add --wait 30.
  for (int round = 0; round < 16; ++round) {
    if (round % 2 == 0) WriteFile("d.pyl", kForeignLock);
    std::vector<std::unique_ptr<RunningProcess>> writers;
    std::vector<std::string> values;
    for (const char* who : {"a", "b"}) {
      values.push_back(who + std::to_string(round));
      std::vector<std::string> args = {"add-record", "d.pyk", "T",
                                       "F=" + values.back(), "--yes"};
      // In odd rounds both wait for each other, so both must save.
      if (round % 2 == 1) args.insert(args.end(), {"--wait", "30"});
      writers.push_back(std::make_unique<RunningProcess>(Spec(args)));
    }
    for (std::size_t i = 0; i < writers.size(); ++i) {
      const ProcessResult r = writers[i]->Finish();
      // A success records its value in saved; a failure must exit 1 and say why.
      if (r.code == 0) {
        saved.push_back(values[i]);
      } else {
        ++failed;
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_NE(r.err, "");
      }
    }
    EXPECT_FALSE(Exists("d.pyl")) << round;  // taken over and released
    // Clears any lock the round left, so the next round starts from its own setup.
    std::filesystem::remove(Path("d.pyl"));
  }
  const ProcessResult dump = Pyk({"dump", "d.pyk", "T"});
  for (const std::string& v : saved) {
    // Each saved value must appear in the dump as a whole line, between LF and CR.
    EXPECT_NE(dump.out.find("\n" + v + "\r"), std::string::npos) << v;
  }
  // The 8 odd rounds must save both values (16) and the 8 even rounds together at least 8, so at
  // least 24 of the 32.
  EXPECT_GE(saved.size(), 8u + 16u);
}

TEST_F(PykTest, NamesEndingInLKeepTheirRecords) {
  // Each name ends in 'l', as the lock file d.pyl of d.pyk does; hemlig.sql is also enciphered,
  // with --crypt 1 on every command.
  for (const char* name : {"register.xml", "hemlig.sql", "journal"}) {
    const bool enciphered = std::string(name) == "hemlig.sql";
    std::vector<std::string> crypt;
    if (enciphered) crypt = {"--crypt", "1"};
    // with appends the cipher option, if any, to each command.
    auto with = [&](std::vector<std::string> args) {
      args.insert(args.end(), crypt.begin(), crypt.end());
      return Pyk(args);
    };
    // A file of such a name is made by a save under it (create adds .pyk).
    ASSERT_EQ(with({"create", "n.pyk"}).code, 0);
    std::filesystem::rename(Path("n.pyk"), Path(name));
    ASSERT_EQ(with({"add-record", name, "T", "F=1"}).code, 0) << name;
    const ProcessResult count = with({"count", name, "T"});
    EXPECT_EQ(count.out, "1\n") << count.err;
    ASSERT_EQ(with({"add-record", name, "T", "F=2"}).code, 0) << name;
    EXPECT_EQ(with({"count", name, "T"}).out, "2\n") << name;
    // No file named after the database plus .lock is left behind.
    EXPECT_FALSE(Exists(std::string(name) + ".lock"));
  }
}

}  // namespace
}  // namespace pyk::testing
