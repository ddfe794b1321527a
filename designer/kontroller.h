// The designer window's controls and commands by name.
//
// Every button runs the command of its own number, and commands pass these
// numbers between them (-1 is the refresh that only runs the common start
// and end), so the numbers of Knapp are fixed. The other controls keep the
// numbers of the window's control arrays they were made from.

#ifndef PYSSLOARKIV_DESIGNER_KONTROLLER_H_
#define PYSSLOARKIV_DESIGNER_KONTROLLER_H_

namespace pyssloarkiv::design {

// A button and the command it runs.
enum class Knapp : int {
  Uppdatera = -1,  // no button: common start and end only
  SkapaDatabas = 0,
  OppnaDatabas = 1,
  SparaDatabas = 2,
  BytTabellnamn = 3,
  RaderaTabell = 4,
  NyTabell = 5,
  NyttFalt = 6,
  RaderaFalt = 7,
  BytFaltnamn = 8,
  NyPost = 9,
  SparaVarde = 10,
  RaderaPost = 11,
  KopieraMarkering = 12,
  Avbryt = 13,
};
inline constexpr int kAntalKnappar = 14;

// Text boxes.
enum class Ruta : int {
  Databasnamn = 0,
  Tabellnamn = 1,
  Faltnamn = 2,
  Varde = 3,  // several lines
  Losenord = 4,
  Bekraftelse = 5,
  AntalGgr = 6,
};
inline constexpr int kAntalRutor = 7;

// Option check boxes.
enum class Val : int {
  BekraftaRadering = 0,
  Losenordsskydd = 1,
  VisaPoster = 2,
  Kryptering = 3,
};
inline constexpr int kAntalVal = 4;

enum class Lista : int { Tabeller = 0, Falt = 1 };
inline constexpr int kAntalListor = 2;

// Frames.
enum class Ram : int { Databas = 0, Tabeller = 1, Falt = 2, Poster = 3 };
inline constexpr int kAntalRamar = 4;

// Labels; Status is the status line.
enum class Etikett : int {
  Databasnamn = 0,
  Tabellnamn = 1,
  Faltnamn = 2,
  Losenord = 3,
  Varde = 4,
  Bekraftelse = 5,
  Status = 6,
  Databasen = 7,
  Ggr = 8,
};
inline constexpr int kAntalEtiketter = 9;

// The two pictures: the engine's icon (About box) and its logo (web page).
enum class Bildruta : int { Om = 0, Hemsida = 1 };
inline constexpr int kAntalBilder = 2;

template <typename E>
constexpr int Nr(E e) {
  return static_cast<int>(e);
}

}  // namespace pyssloarkiv::design

#endif  // PYSSLOARKIV_DESIGNER_KONTROLLER_H_
