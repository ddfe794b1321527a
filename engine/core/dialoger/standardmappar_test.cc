/*
 * Checks SpecialMapp against a temporary home folder, a temporary config folder holding
 * user-dirs.dirs, and environment variables set for the test. Each source of a path is covered, as
 * is the case without HOME.
 */
#include "dialoger/standardmappar.h"

#include <gtest/gtest.h>

#include "testing/test_miljo.h"

namespace pyssloarkiv {
namespace {

TEST(SpecialMapp, FoljerXdg) {
  TempMapp hem, konfig;
  konfig.Skriv("user-dirs.dirs",
               "# user dirs\n"
               "XDG_DOCUMENTS_DIR=\"$HOME/Dokument\"\n"
               "XDG_MUSIC_DIR=\"/srv/musik\"\n");
  MiljoVariabel h("HOME", hem.Sokvag());
  MiljoVariabel c("XDG_CONFIG_HOME", konfig.Sokvag());
  MiljoVariabel d("XDG_DESKTOP_DIR", "/srv/skrivbord");
  // These variables are cleared so that the file or the default must supply the path.
  // XDG_CACHE_HOME gets a relative value, which must be ignored.
  MiljoVariabel k("XDG_DOCUMENTS_DIR", std::nullopt);
  MiljoVariabel m("XDG_MUSIC_DIR", std::nullopt);
  MiljoVariabel b("XDG_PICTURES_DIR", std::nullopt);
  MiljoVariabel data("XDG_DATA_HOME", std::nullopt);
  MiljoVariabel cache("XDG_CACHE_HOME", "relativ");
  // 5 comes from the file with $HOME expanded, and 13 comes from an absolute line in the file. 39
  // falls back to the default because it is in neither. 1 and -5 are unknown numbers.
  const std::pair<int, std::optional<std::string>> fall[] = {
      {0, "/srv/skrivbord"},  {16, "/srv/skrivbord"},
      {5, hem / "Dokument"},  {13, "/srv/musik"},
      {39, hem / "Pictures"}, {40, hem.Sokvag()},
      {26, konfig.Sokvag()},  {28, hem / ".local/share"},
      {32, hem / ".cache"},   {20, hem / ".local/share/fonts"},
      {1, std::nullopt},      {-5, std::nullopt},
  };
  for (const auto& [nummer, vantat] : fall) {
    EXPECT_EQ(SpecialMapp(nummer), vantat) << nummer;
  }
}

TEST(SpecialMapp, UtanHemmappFinnsIngen) {
  MiljoVariabel h("HOME", std::nullopt);
  EXPECT_EQ(SpecialMapp(0), std::nullopt);
}

}  // namespace
}  // namespace pyssloarkiv
