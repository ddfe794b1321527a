/*
 * Gives each test a private temporary folder and runs the pyk binary there under a fixed
 * environment. On teardown it fails the test for leftover lock or temporary files, then deletes
 * the folder. SetUp must run first, since the other methods build their paths from dir_.
 */
#include "pyk_fixture.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pyk::testing {

namespace fs = std::filesystem;

void PykTest::SetUp() {
  const char* tmp = std::getenv("TMPDIR");
  // mkdtemp replaces XXXXXX in place, so pattern becomes the path of the created folder; TMPDIR is
  // used only when it is set and not empty.
  std::string pattern =
      std::string(tmp && *tmp ? tmp : "/tmp") + "/pyk_test_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
}

void PykTest::TearDown() {
  for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    const bool suspicious = name.ends_with(".pyl") || name.ends_with(".tmp") ||
                            name.find(".pyk-") != std::string::npos;
    // Names ending in .pyl or .tmp, or containing .pyk-, count as leftovers unless
    // allowed_leftovers_ lists that file name.
    if (suspicious && !allowed_leftovers_.count(name)) {
      ADD_FAILURE() << "left behind: " << entry.path();
    }
  }
  fs::remove_all(dir_);
}

ProcessSpec PykTest::Spec(const std::vector<std::string>& args,
                          const std::string& input,
                          const std::vector<std::string>& env) const {
  ProcessSpec spec;
  spec.program = PYK_BINARY;
  spec.args = args;
  spec.input = input;
  spec.folder = dir_;
  // HOME points at the test folder, and the locale and time zone are fixed, so results do not
  // depend on the machine; the caller's entries are appended after these.
  spec.env = {"PATH=/usr/bin:/bin", "HOME=" + dir_, "LC_ALL=C.UTF-8", "TZ=UTC"};
  spec.env.insert(spec.env.end(), env.begin(), env.end());
  return spec;
}

ProcessResult PykTest::Pyk(const std::vector<std::string>& args,
                           const std::string& input,
                           const std::vector<std::string>& env) const {
  return RunProcess(Spec(args, input, env));
}

std::string PykTest::ReadFile(const std::string& name) const {
  std::ifstream in(Path(name), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void PykTest::WriteFile(const std::string& name,
                        const std::string& content) const {
  std::ofstream(Path(name), std::ios::binary) << content;
}

bool PykTest::Exists(const std::string& name) const {
  return fs::exists(Path(name));
}

}  // namespace pyk::testing
