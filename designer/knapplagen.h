// The button refresh: which buttons are enabled and what their tooltips
// say, worked out from the lists, the name boxes, the value box and the grid.

#ifndef PYSSLOARKIV_DESIGNER_KNAPPLAGEN_H_
#define PYSSLOARKIV_DESIGNER_KNAPPLAGEN_H_

#include <QString>
#include <array>
#include <optional>

#include "kontroller.h"

namespace pyssloarkiv::design {

// What the refresh and the table, field and record commands read from the
// window. All texts are compared exactly.
struct KnappIndata {
  QString vald_tabell;        // selected item of the table list, "" if none
  QString valt_falt;          // selected item of the field list, "" if none
  QString tabellnamn;         // the table name box
  QString faltnamn;           // the field name box
  QString varde;              // the value box
  QString cellvarde;          // text of the grid's current cell
  bool grid_synlig = false;   // the grid is shown
  int grid_rad = 0;           // the grid's current row (record + 1)
  bool har_tabeller = false;  // the table list has items
  bool har_falt = false;      // the field list has items
  bool sparad = true;         // the engine has no unsaved changes
  bool andrade_val = false;   // password or cipher options changed
};

// One button: enabled or not, and its new tooltip (none: keep the fixed one).
struct KnappLage {
  bool aktiv = false;
  std::optional<QString> tips;
};

struct Knapplagen {
  // Create and open are always enabled: their entries stay unused, as does
  // the cancel button's, which the window lock enables.
  std::array<KnappLage, kAntalKnappar> knappar;
  bool faltnamn_aktiv = false;  // the field name box
  bool varde_aktiv = false;     // the value box

  KnappLage& operator[](Knapp k) { return knappar[Nr(k)]; }
  const KnappLage& operator[](Knapp k) const { return knappar[Nr(k)]; }
};

// The buttons the refresh sets, in the order it sets them.
inline constexpr Knapp kUppdateradeKnappar[] = {
    Knapp::SparaDatabas, Knapp::BytTabellnamn,   Knapp::RaderaTabell,
    Knapp::NyTabell,     Knapp::NyttFalt,        Knapp::RaderaFalt,
    Knapp::BytFaltnamn,  Knapp::NyPost,          Knapp::SparaVarde,
    Knapp::RaderaPost,   Knapp::KopieraMarkering};

// Works out every button's state from `in`.
Knapplagen BeraknaKnapplagen(const KnappIndata& in);

}  // namespace pyssloarkiv::design

#endif  // PYSSLOARKIV_DESIGNER_KNAPPLAGEN_H_
