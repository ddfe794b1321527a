// A test fixture that runs the built pyk program in a fresh folder and
// checks afterwards that it left no lock or temporary file behind.

#ifndef PYK_TESTING_PYK_FIXTURE_H_
#define PYK_TESTING_PYK_FIXTURE_H_

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "subprocess.h"

namespace pyk::testing {

class PykTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The process description of `pyk args...` in the test folder, with a
  // fixed small environment plus `env` ("NAME=value").
  ProcessSpec Spec(const std::vector<std::string>& args,
                   const std::string& input = "",
                   const std::vector<std::string>& env = {}) const;
  // Runs `pyk args...` to its end.
  ProcessResult Pyk(const std::vector<std::string>& args,
                    const std::string& input = "",
                    const std::vector<std::string>& env = {}) const;

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string ReadFile(const std::string& name) const;
  void WriteFile(const std::string& name, const std::string& content) const;
  bool Exists(const std::string& name) const;

  // Files that may remain at the end although they look like lock or
  // temporary files (a lock file the test itself planted).
  std::set<std::string> allowed_leftovers_;
  std::string dir_;
};

}  // namespace pyk::testing

#endif  // PYK_TESTING_PYK_FIXTURE_H_
