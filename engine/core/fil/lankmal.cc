#include "fil/lankmal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "fil/fil_io.h"

namespace pyssloarkiv {

int NyMalsokvag(const std::string& sokvag, std::string* mal) {
  const int fel = Malsokvag(sokvag, mal);
  if (fel != ENOENT) return fel;
  // A dangling link: its chain is followed by hand to the missing target.
  std::string p = sokvag;
  for (int lankar = 0; lankar <= 40; ++lankar) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *mal = p;
      return 0;
    }
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf - 1);
    if (n < 0) return errno;
    std::string till(buf, static_cast<std::size_t>(n));
    if (till.empty() || till[0] != '/') {
      // Relative to the folder of the link.
      const auto snedstreck = p.rfind('/');
      till = (snedstreck == std::string::npos ? std::string()
                                              : p.substr(0, snedstreck + 1)) +
             till;
    }
    p = std::move(till);
  }
  return ELOOP;
}

}  // namespace pyssloarkiv
