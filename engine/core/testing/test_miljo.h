// Test helpers: a temporary folder and temporarily set environment
// variables, both undone when they go out of scope.

#ifndef PYSSLOARKIV_CORE_TESTING_TEST_MILJO_H_
#define PYSSLOARKIV_CORE_TESTING_TEST_MILJO_H_

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fil/fil_io.h"

namespace pyssloarkiv {

// The names of the entries of `mapp`, sorted: to see that no temporary
// file or folder is left behind.
inline std::vector<std::string> Namn(const std::string& mapp) {
  std::vector<std::string> ut;
  for (const auto& e : std::filesystem::directory_iterator(mapp)) {
    ut.push_back(e.path().filename().string());
  }
  std::sort(ut.begin(), ut.end());
  return ut;
}

// A fresh folder under the system's temporary folder, removed with all it
// holds. Sokvag() is "" when the folder could not be made.
class TempMapp {
 public:
  TempMapp() {
    std::string mall =
        (std::filesystem::temp_directory_path() / "pyssloXXXXXX").string();
    if (::mkdtemp(mall.data()) != nullptr) sokvag_ = mall;
  }
  ~TempMapp() {
    if (sokvag_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(sokvag_, ec);
  }
  TempMapp(const TempMapp&) = delete;
  TempMapp& operator=(const TempMapp&) = delete;

  const std::string& Sokvag() const { return sokvag_; }
  std::string operator/(const std::string& namn) const {
    return sokvag_ + "/" + namn;
  }
  // Writes `innehall` to the file `namn` in this folder; returns its path.
  std::string Skriv(const std::string& namn, const std::string& innehall) {
    const std::string sokvag = *this / namn;
    ErsattFilSakert(sokvag, [&](ByteSanka& ut) { return ut.Skriv(innehall); });
    return sokvag;
  }

 private:
  std::string sokvag_;
};

// Sets (or, with nullopt, removes) an environment variable for the life of
// the object.
class MiljoVariabel {
 public:
  MiljoVariabel(const char* namn, std::optional<std::string> varde)
      : namn_(namn) {
    if (const char* v = ::getenv(namn)) forra_ = v;
    if (varde) {
      ::setenv(namn, varde->c_str(), 1);
    } else {
      ::unsetenv(namn);
    }
  }
  ~MiljoVariabel() {
    if (forra_) {
      ::setenv(namn_.c_str(), forra_->c_str(), 1);
    } else {
      ::unsetenv(namn_.c_str());
    }
  }
  MiljoVariabel(const MiljoVariabel&) = delete;
  MiljoVariabel& operator=(const MiljoVariabel&) = delete;

 private:
  std::string namn_;
  std::optional<std::string> forra_;
};

// The whole content of the file at `sokvag` ("" when unreadable).
inline std::string Innehall(const std::string& sokvag) {
  std::string ut;
  LasHelaFilen(sokvag, &ut);
  return ut;
}

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_TESTING_TEST_MILJO_H_
