// Shared by the reliability programs: a database of a chosen size and a
// look at a folder for what must never lie in it.

#ifndef PYSSLOARKIV_CORE_TESTING_PROV_DATABAS_H_
#define PYSSLOARKIV_CORE_TESTING_PROV_DATABAS_H_

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/databas.h"

namespace prov {

// Every value of the large table starts with this; its plain bytes in a
// file mean a deciphered copy of the database.
inline constexpr char kKlartext[] = "v0000";

// A table "Matningar" of ten fields with about `megabytes` of values, and a
// table "T" with a field "F" of two records for the changes of racing
// writers.
inline std::vector<pyssloarkiv::Tabell> Tabeller(double megabytes) {
  using pyssloarkiv::Falt;
  using pyssloarkiv::Tabell;
  Tabell t;
  t.Namn = "Matningar";
  t.Falten.emplace();
  const auto poster = static_cast<std::size_t>(megabytes * 1000000 / 110);
  for (int f = 0; f < 10; ++f) {
    Falt falt;
    falt.Namn = std::string(1, 'F').append(std::to_string(f));
    falt.Varden.Reservera(poster, poster * 12);
    char varde[32];
    for (std::size_t i = 0; i < poster; ++i) {
      std::snprintf(varde, sizeof varde, "v%08zu", i * 10 + f);
      falt.Varden.LaggTill(varde);  // 9 characters, 11 bytes in the file
    }
    t.Falten->push_back(std::move(falt));
  }
  t.AntalFalt = 10;
  t.Tom = poster == 0;
  Tabell liten;
  liten.Namn = "T";
  liten.Falten.emplace();
  Falt f;
  f.Namn = "F";
  f.Varden.LaggTill("a");
  f.Varden.LaggTill("b");
  liten.Falten->push_back(std::move(f));
  liten.AntalFalt = 1;
  liten.Tom = false;
  return {t, liten};
}

// Entries of `mapp` other than the database `databas` and its lock file.
inline std::vector<std::string> Ovriga(const std::string& mapp,
                                       const std::string& databas) {
  std::vector<std::string> ut;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(mapp, ec)) {
    const std::string namn = e.path().filename().string();
    if (namn != databas && namn != databas.substr(0, databas.size() - 1) + "l")
      ut.push_back(namn);
  }
  return ut;
}

// True when a file in `mapp` holds deciphered database bytes in its first
// megabyte (files vanishing meanwhile are passed over).
inline bool KlartextIMappen(const std::string& mapp) {
  std::error_code ec;
  std::string buf(1 << 20, '\0');
  for (const auto& e : std::filesystem::directory_iterator(mapp, ec)) {
    std::ifstream in(e.path(), std::ios::binary);
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    const std::string_view last(buf.data(),
                                static_cast<std::size_t>(in.gcount()));
    if (last.find(kKlartext) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace prov

#endif  // PYSSLOARKIV_CORE_TESTING_PROV_DATABAS_H_
