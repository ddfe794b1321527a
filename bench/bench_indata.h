// Inputs for the packing benchmarks: real text from the machine's own
// documentation, and random bytes, the same on every run.

#ifndef PYSSLOARKIV_BENCH_BENCH_INDATA_H_
#define PYSSLOARKIV_BENCH_BENCH_INDATA_H_

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace pyssloarkiv::bench {

namespace fs = std::filesystem;

// True for a file that looks like plain text: no NUL byte in its start and
// not a compressed file.
inline bool ArText(const std::string& innehall) {
  const std::string_view start(innehall.data(),
                               std::min<std::size_t>(innehall.size(), 4096));
  if (start.find('\0') != std::string_view::npos) return false;
  return !(start.starts_with("\x1f\x8b") || start.starts_with("BZh") ||
           start.starts_with("\xfd"
                             "7zXZ") ||
           start.starts_with("\x28\xb5\x2f\xfd"));
}

// The whole content of the file at `sokvag` ("" when unreadable).
inline std::string LasFil(const fs::path& sokvag) {
  std::ifstream in(sokvag, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
}

// Writes `data` as the whole content of the file at `sokvag`; false when
// it could not.
inline bool SkrivFil(const fs::path& sokvag, const std::string& data) {
  std::ofstream ut(sokvag, std::ios::binary | std::ios::trunc);
  ut.write(data.data(), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(ut);
}

inline std::string RiktigText(std::size_t storlek) {
  std::vector<fs::path> filer;
  for (const char* rot : {"/usr/share/common-licenses", "/usr/share/doc"}) {
    std::error_code fel;
    for (fs::recursive_directory_iterator it(rot, fel), slut;
         !fel && it != slut; it.increment(fel)) {
      if (it->is_regular_file(fel)) filer.push_back(it->path());
    }
  }
  std::sort(filer.begin(), filer.end());
  std::string text;
  for (const fs::path& f : filer) {
    if (text.size() >= storlek) break;
    const std::string innehall = LasFil(f);
    if (ArText(innehall)) text += innehall;
  }
  // Too little text on this machine: repeat what there is.
  const std::size_t funnen = text.size();
  while (funnen > 0 && text.size() < storlek) text += text.substr(0, funnen);
  text.resize(storlek);
  return text;
}

inline std::string Slumpbytes(std::size_t storlek) {
  std::mt19937_64 slump(20020514);
  std::string s(storlek, '\0');
  for (char& c : s) c = static_cast<char>(slump() & 0xFF);
  return s;
}

}  // namespace pyssloarkiv::bench

#endif  // PYSSLOARKIV_BENCH_BENCH_INDATA_H_
