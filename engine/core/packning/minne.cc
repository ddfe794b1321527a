#include "packning/minne.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>

namespace pyssloarkiv {
namespace {

constexpr std::size_t kOkant = std::numeric_limits<std::size_t>::max();

// "MemAvailable" of /proc/meminfo in bytes.
std::size_t SystemetsLedigaMinne() {
  std::ifstream in("/proc/meminfo");
  std::string namn;
  std::size_t kb = 0;
  std::string enhet;
  while (in >> namn >> kb >> enhet) {
    if (namn == "MemAvailable:") return kb * 1024;
  }
  return kOkant;
}

// A number from a control-group file; kOkant for "max" or no file.
std::size_t GruppVarde(const std::string& fil) {
  std::ifstream in(fil);
  std::string varde;
  if (!(in >> varde) || varde == "max") return kOkant;
  try {
    return static_cast<std::size_t>(std::stoull(varde));
  } catch (...) {
    return kOkant;
  }
}

// Room left under the memory limit of the process's control group
// (version 2), or kOkant.
std::size_t GruppensLedigaMinne() {
  std::ifstream in("/proc/self/cgroup");
  std::string rad;
  while (std::getline(in, rad)) {
    if (!rad.starts_with("0::")) continue;
    const std::string mapp = "/sys/fs/cgroup" + rad.substr(3);
    const std::size_t max = GruppVarde(mapp + "/memory.max");
    if (max == kOkant) return kOkant;
    const std::size_t nu = GruppVarde(mapp + "/memory.current");
    if (nu == kOkant) return kOkant;
    return max > nu ? max - nu : 0;
  }
  return kOkant;
}

}  // namespace

std::size_t TillgangligtMinne() {
  return std::min(SystemetsLedigaMinne(), GruppensLedigaMinne());
}

}  // namespace pyssloarkiv
