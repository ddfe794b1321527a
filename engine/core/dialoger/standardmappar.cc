/*
 * Maps a special-folder number to a path built from HOME and the XDG environment variables.
 * SpecialMapp reads HOME first and gives up with nullopt when it is empty. User folders go through
 * Anvandarmapp, which tries the variable XDG_<NAME>_DIR, then that key in user-dirs.dirs through
 * FranUserDirs, then HOME plus a default name. Base folders go through Basmapp. Each call reads
 * the environment and the file afresh; nothing is cached.
 */
#include "dialoger/standardmappar.h"

#include <cstdlib>
#include <fstream>

namespace pyssloarkiv {

namespace {

// An unset variable and one set to "" both give "", so callers treat them alike.
std::string Miljo(const char* namn) {
  const char* v = std::getenv(namn);
  return v != nullptr ? v : "";
}

// An XDG base folder: `variabel` when it holds an absolute path, else
// $HOME/`standard`.
std::string Basmapp(const char* variabel, const std::string& hem,
                    const char* standard) {
  const std::string v = Miljo(variabel);
  // A relative value is ignored: with XDG_CACHE_HOME=relativ and HOME=/h the result is /h/.cache.
  return !v.empty() && v[0] == '/' ? v : hem + "/" + standard;
}

// The value of `nyckel` (e.g. XDG_DESKTOP_DIR) in user-dirs.dirs, with
// "$HOME" expanded; "" when the file or the line is missing.
std::string FranUserDirs(const std::string& nyckel, const std::string& hem) {
  // When the file cannot be opened, the first getline fails, the loop never runs and the result is
  // "".
  std::ifstream fil(Basmapp("XDG_CONFIG_HOME", hem, ".config") +
                    "/user-dirs.dirs");
  std::string rad;
  while (std::getline(fil, rad)) {
    // rfind at position 0 is a prefix test, so the key must start the line. Comment lines and
    // indented lines are skipped. Only the first matching line counts.
    if (rad.rfind(nyckel + "=", 0) != 0) continue;
    std::string v = rad.substr(nyckel.size() + 1);
    // Quotes are stripped only when both ends are quotes. For example, "$HOME/Dokument" in quotes
    // becomes $HOME/Dokument and then hem + "/Dokument".
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
      v = v.substr(1, v.size() - 2);
    }
    // substr(5) drops exactly the five characters of "$HOME".
    if (v.rfind("$HOME", 0) == 0) v = hem + v.substr(5);
    // A relative value stops the search with "" instead of trying later lines, so the caller falls
    // back to $HOME/standard.
    if (v.empty() || v[0] != '/') return "";
    return v;
  }
  return "";
}

std::string Anvandarmapp(const char* namn, const std::string& hem,
                         const char* standard) {
  // For example, "MUSIC" gives "XDG_MUSIC_DIR", which is used both as the variable name and as the
  // key in the file.
  const std::string nyckel = std::string("XDG_") + namn + "_DIR";
  std::string v = Miljo(nyckel.c_str());
  if (!v.empty() && v[0] == '/') return v;
  v = FranUserDirs(nyckel, hem);
  return v.empty() ? hem + "/" + standard : v;
}

}  // namespace

std::optional<std::string> SpecialMapp(int nummer) {
  const std::string hem = Miljo("HOME");
  // Without HOME every number gives nullopt, including the known ones.
  if (hem.empty()) return std::nullopt;
  switch (nummer) {
    case 0:
    case 16:
      return Anvandarmapp("DESKTOP", hem, "Desktop");
    case 5:
      return Anvandarmapp("DOCUMENTS", hem, "Documents");
    case 13:
      return Anvandarmapp("MUSIC", hem, "Music");
    case 14:
      return Anvandarmapp("VIDEOS", hem, "Videos");
    case 39:
      return Anvandarmapp("PICTURES", hem, "Pictures");
    case 21:
      return Anvandarmapp("TEMPLATES", hem, "Templates");
    case 40:
      return hem;
    case 20:
      // For example, with XDG_DATA_HOME unset and HOME=/h this gives /h/.local/share/fonts.
      return Basmapp("XDG_DATA_HOME", hem, ".local/share") + "/fonts";
    case 26:
      return Basmapp("XDG_CONFIG_HOME", hem, ".config");
    case 28:
      return Basmapp("XDG_DATA_HOME", hem, ".local/share");
    case 32:
      return Basmapp("XDG_CACHE_HOME", hem, ".cache");
    default:
      return std::nullopt;
  }
}

}  // namespace pyssloarkiv
