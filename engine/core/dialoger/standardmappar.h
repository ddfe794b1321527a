// The desktop's special folders by their classic numbers, read the XDG way.

#ifndef PYSSLOARKIV_CORE_DIALOGER_STANDARDMAPPAR_H_
#define PYSSLOARKIV_CORE_DIALOGER_STANDARDMAPPAR_H_

#include <optional>
#include <string>

namespace pyssloarkiv {

// The path of special folder `nummer`:
//    0, 16 desktop     5 documents   13 music        14 videos
//   39 pictures       21 templates   40 home folder  20 fonts
//   26 config home    28 data home   32 cache home
// User folders come from the environment variable XDG_<NAME>_DIR, else
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs), else the
// usual folder under $HOME ("Desktop", "Documents", ...). The others follow
// the XDG base directory rules. nullopt for any other number, or when HOME
// is not set.
std::optional<std::string> SpecialMapp(int nummer);

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_DIALOGER_STANDARDMAPPAR_H_
