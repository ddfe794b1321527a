// The in-memory database record: Databas holds Tabell records, each holding
// Falt records, each holding one value per record (a column store). The
// database file is this record written out; docs/format.md gives its bytes.
//
// Every text here except Databas::Filnamn is Windows-1252 bytes (see
// teckentabell.h); Filnamn is a UTF-8 path. Invariants:
//  1. AntalTabeller == number of elements of Tabeller.
//  2. For every table, AntalFalt == number of elements of Falten.
//  3. In a table whose Tom is false the fields' Varden have the same length,
//     the record count, except that EditeraPost beyond the end lengthens one
//     field until the next NyPost.
//  4. While Tom is true the table has 0 records whatever Varden holds.

#ifndef PYSSLOARKIV_CORE_DATA_DATABAS_H_
#define PYSSLOARKIV_CORE_DATA_DATABAS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/kolumn.h"

namespace pyssloarkiv {

inline constexpr char kSignatur[] = "Pysslo Arkiv";

struct Falt {
  std::string Namn;
  Kolumn Varden;
  friend bool operator==(const Falt&, const Falt&) = default;
};

struct Tabell {
  std::string Namn;
  std::int32_t AntalFalt = 0;
  std::optional<std::vector<Falt>> Falten;  // nullopt: unallocated
  bool Tom = true;
  friend bool operator==(const Tabell&, const Tabell&) = default;
};

struct Databas {
  std::string Signatur;
  std::string Filnamn;  // UTF-8 path
  std::int32_t AntalTabeller = 0;
  bool Andrad = false;
  bool Skrivskyddad = false;
  std::string Losenord;  // enciphered password, or empty
  std::string Reserv;
  std::optional<std::vector<Tabell>> Tabeller;  // nullopt: unallocated
  friend bool operator==(const Databas&, const Databas&) = default;
};

// Record count of `t`: 0 when Tom, without fields or when the first field's
// Varden is unallocated; else the length of the first field's Varden.
std::int32_t AntalPoster(const Tabell& t);

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_DATA_DATABAS_H_
