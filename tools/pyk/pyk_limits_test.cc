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
  for (int i = 0; i < 2000; ++i) {
    std::ifstream in(path);
    std::string call, fd;
    if (in >> call >> fd && call == "0" && fd == "0x0") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(PykTest, PasswordFileReadsOneLineOfAtMost4KiB) {
  ASSERT_EQ(Pyk({"create", "d.pyk", "--password", std::string(4096, 'p')}).code,
            0);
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
    const ProcessResult r = Pyk({"tables", "d.pyk", "--password-file", c.file});
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
  }
}

TEST_F(PykTest, PasswordFileThatBlocksAnswersSignals) {
  ASSERT_EQ(Pyk({"create", "d.pyk"}).code, 0);
  for (const int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    // Standard input stays open and silent, as a terminal or pipe can.
    RunningProcess p(Spec({"count", "d.pyk", "T", "--password-file", "-"}));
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
  const pid_t child = ::fork();
  if (child == 0) {
    std::string temp;
    ::_exit(pyssloarkiv::SkapaTempfil(out, &temp) >= 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(status, 0);
  const std::vector<std::string> left = Names(dir_);
  ASSERT_EQ(left.size(), 1u);
  struct stat st;
  ASSERT_EQ(::stat(Path(left[0]).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // a deciphered copy is no one else's
  WriteFile("in.bin", "hemliga bytes");
  const ProcessResult r =
      Pyk({"transform", "--action", "4", "in.bin", "ut.bin"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"in.bin", "ut.bin"}));
  ASSERT_EQ(::stat(out.c_str(), &st), 0);
  const mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
}

}  // namespace
}  // namespace pyk::testing
