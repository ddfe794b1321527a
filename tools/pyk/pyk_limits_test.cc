// pyk at the edges users reach: a password file that never ends, a killed
// transform's temporary file, and memory that runs out.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "pyk_fixture.h"
#include "pyssloarkiv/pyssloarkiv.h"

namespace pyk::testing {
namespace {

namespace fs = std::filesystem;

// The names in the test folder.
std::vector<std::string> Names(const std::string& dir) {
  // Only file names, without folder, sorted so tests can compare whole lists.
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    out.push_back(e.path().filename().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Waits (at most 20 seconds) until process `pid` blocks in a read of its
// standard input.
bool WaitsInRead(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
  // Every 10 ms, 2000 times in all, reads the first two fields of /proc/<pid>/syscall: the call in
  // progress and its first argument.
  for (int i = 0; i < 2000; ++i) {
    std::ifstream in(path);
    std::string call, fd;
    if (in >> call >> fd && call == "0" && fd == "0x0") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Also false when the file cannot be read at all, since each failed read just waits and tries
  // again.
  return false;
}

TEST_F(PykTest, PasswordFileReadsOneLineOfAtMost4KiB) {
  // The database's password is exactly 4096 bytes, so max.txt must open it.
  ASSERT_EQ(Pyk({"create", "d.pyk", "--password", std::string(4096, 'p')}).code,
            0);
  // The CRLF is not counted, so 4096 bytes pass; long.txt's 4097 fail.
  WriteFile("max.txt", std::string(4096, 'p') + "\r\n");
  WriteFile("long.txt", std::string(4097, 'p') + "\n");
  struct Case {
    std::string file;
    int code;
    std::string err_has;
  } const cases[] = {
      {"max.txt", 0, ""},
      {"long.txt", 1,
       "pyk: the password file 'long.txt' holds a line longer than 4096 "
       "bytes"},
      // A file without end is refused after 4 KiB instead of read forever.
      {"/dev/zero", 1,
       "pyk: the password file '/dev/zero' holds a line longer than 4096 "
       "bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // For max.txt err_has is empty, and find of an empty string always matches at 0.
    const ProcessResult r = Pyk({"tables", "d.pyk", "--password-file", c.file});
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
  }
}

TEST_F(PykTest, PasswordFileThatBlocksAnswersSignals) {
  ASSERT_EQ(Pyk({"create", "d.pyk"}).code, 0);
  // Both SIGINT and SIGTERM must end the blocked read with exit 130 and 'interrupted' in the
  // message.
  for (const int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    // Standard input stays open and silent, as a terminal or pipe can.
    RunningProcess p(Spec({"count", "d.pyk", "T", "--password-file", "-"}));
    // Signalling only once the process sits in the read makes the signal hit the blocking wait,
    // not startup.
    ASSERT_TRUE(WaitsInRead(p.pid()));
    p.Signal(sig);
    const ProcessResult r = p.Finish();
    EXPECT_EQ(r.code, 130) << r.err;
    EXPECT_NE(r.err.find("interrupted"), std::string::npos) << r.err;
  }
}

TEST_F(PykTest, TransformTemporaryIsPrivateAndOutlivesNoKilledRun) {
  // A transform killed while writing leaves its temporary file; the engine's
  // naming lets the next run that writes there clear it.
  const std::string out = Path("ut.bin");
  // The child makes the temporary and leaves through _exit, which runs no atexit handlers or
  // destructors, as a killed transform would.
  const pid_t child = ::fork();
  if (child == 0) {
    std::string temp;
    ::_exit(pyssloarkiv::SkapaTempfil(out, &temp) >= 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(status, 0);
  const std::vector<std::string> left = Names(dir_);
  // Only the temporary remains, and its mode is 0600.
  ASSERT_EQ(left.size(), 1u);
  struct stat st;
  ASSERT_EQ(::stat(Path(left[0]).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // a deciphered copy is no one else's
  WriteFile("in.bin", "hemliga bytes");
  const ProcessResult r =
      Pyk({"transform", "--action", "4", "in.bin", "ut.bin"});
  EXPECT_EQ(r.code, 0) << r.err;
  // The transform clears the old temporary, leaving just input and output.
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"in.bin", "ut.bin"}));
  ASSERT_EQ(::stat(out.c_str(), &st), 0);
  // umask can only be read by setting it, so it is set and put back; the output has mode 0666 less
  // the mask, e.g. 0644 under umask 022.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
}

TEST_F(PykTest, RestoreFromRandomBytesIsRefusedAndChangesNothing) {
  fs::create_directory(Path("live"));
  fs::create_directory(Path("backup"));
  ASSERT_EQ(Pyk({"import", "live/d.pyk", "T", "-"}, "A,B\n1,2\n3,4\n").code, 0);
  const std::string before = ReadFile("live/d.pyk");
  std::string noise(100, '\0');
  unsigned seed = 11;
  // rand_r with the fixed seed 11 gives the same 100 bytes on every run.
  for (char& c : noise) c = static_cast<char>(rand_r(&seed));
  WriteFile("backup/d.pyk", noise);
  const ProcessResult r = Pyk({"--yes", "restore", "backup/d.pyk", "live"});
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("kan inte läsas som en databas"), std::string::npos)
      << r.err;
  EXPECT_EQ(ReadFile("live/d.pyk"), before);
  // The refused restore leaves no extra file in live.
  EXPECT_EQ(Names(Path("live")), std::vector<std::string>{"d.pyk"});
  // A real backup is taken.
  ASSERT_EQ(Pyk({"--yes", "backup", "live/d.pyk", "backup"}).code, 0);
  // A real backup restores without error, so the refusal came from the noise.
  EXPECT_EQ(Pyk({"--yes", "restore", "backup/d.pyk", "live"}).code, 0);
}

TEST_F(PykTest, BackupDoesNotWriteThroughAnotherUsersLinkInASharedFolder) {
  ASSERT_EQ(Pyk({"create", "d.pyk"}).code, 0);
  fs::create_directory(Path("shared"));
  ::chmod(Path("shared").c_str(), 01777);
  WriteFile("victim.txt", "the owner's own file");
  // shared is world-writable with the sticky bit, and the link shared/d.pyk points at victim.txt.
  ASSERT_EQ(::symlink(Path("victim.txt").c_str(), Path("shared/d.pyk").c_str()),
            0);
  // Giving the link a foreign owner needs root; otherwise the test is skipped.
  if (::lchown(Path("shared/d.pyk").c_str(), 54321, 54321) != 0) {
    GTEST_SKIP() << "another user's link needs root";
  }
  const ProcessResult r = Pyk({"--yes", "backup", "d.pyk", "shared"});
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("en länk som en annan användare har lagt"),
            std::string::npos)
      << r.err;
  // The backup neither wrote through the link nor replaced it, and left no other file in shared.
  EXPECT_EQ(ReadFile("victim.txt"), "the owner's own file");
  EXPECT_TRUE(fs::is_symlink(Path("shared/d.pyk")));
  EXPECT_EQ(Names(Path("shared")), std::vector<std::string>{"d.pyk"});
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // their shadow memory needs the space
#else
constexpr bool kSanitized = false;
#endif

// Commands under `ulimit -v` that a 58 MB database does not fit into.
class PykMemoryTest : public PykTest {
 protected:
  // 50000 KiB of address space, below the roughly 58 MB database that the 600000 rows make.
  static constexpr int kLimitKb = 50000;

  void SetUp() override {
    PykTest::SetUp();
    if (kSanitized) GTEST_SKIP() << "address-space limits and sanitizers";
    std::string csv = "A,B,C\n";
    // Each row is about 100 bytes, most of them the 60 x's.
    for (int i = 0; i < 600000; ++i) {
      csv += std::to_string(i) + ",värde " + std::to_string(i * 7) +
             " med lite text," + std::string(60, 'x') + "\n";
    }
    WriteFile("big.csv", csv);
  }

  ProcessResult Limited(const std::vector<std::string>& args) const {
    ProcessSpec spec = Spec(args);
    // The shell sets the limit and then execs pyk, so the limit holds for pyk itself; $0 takes
    // PYK_BINARY and $@ the arguments after it.
    spec.program = "/bin/sh";
    spec.args = {
        "-c",
        "ulimit -v " + std::to_string(kLimitKb) + " && exec \"$0\" \"$@\"",
        PYK_BINARY};
    spec.args.insert(spec.args.end(), args.begin(), args.end());
    return RunProcess(spec);
  }
};

TEST_F(PykMemoryTest, ImportIntoANewDatabaseLeavesNothing) {
  // Importing into a database that does not exist yet runs out of memory, and only big.csv remains
  // in the folder.
  const ProcessResult r = Limited({"import", "ny.pyk", "T", "big.csv"});
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("Det finns inte tillräckligt med minne för databasen "
                       "'ny.pyk'."),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"big.csv"});
}

TEST_F(PykMemoryTest, OpenDumpSaveAndTransformSayItAndChangeNothing) {
  // Without the limit the import of big.csv succeeds.
  ASSERT_EQ(Pyk({"import", "d.pyk", "T", "big.csv"}).code, 0);
  const std::string before = ReadFile("d.pyk");
  const std::string db_message =
      "Det finns inte tillräckligt med minne för databasen 'd.pyk'.";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } const cases[] = {
      {{"count", "d.pyk", "T"}, db_message},
      {{"dump", "d.pyk", "T"}, db_message},
      {{"export", "d.pyk", "T", "ut.csv"}, db_message},
      {{"add-record", "d.pyk", "T", "A=1"}, db_message},
      {{"transform", "--action", "4", "d.pyk", "ut.bin"},
       "Det finns inte tillräckligt med minne för filen 'd.pyk'."},
  };
  // Each command fails with exit 1 and its message, and leaves no output or temporary file in the
  // folder.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const ProcessResult r = Limited(c.args);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(Names(dir_), (std::vector<std::string>{"big.csv", "d.pyk"}));
  }
  EXPECT_EQ(ReadFile("d.pyk"), before);
  // A count the file cannot hold is still an invalid format, memory or not.
  WriteFile("cut.pyk", before.substr(0, 3 << 20));
  // cut.pyk keeps only the first 3 << 20 = 3145728 bytes of d.pyk; under the limit, count must
  // still report a format error, not a memory error.
  const ProcessResult r = Limited({"count", "cut.pyk", "T"});
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("Databasen har ett ogiltigt format eller är krypterad."),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace pyk::testing
