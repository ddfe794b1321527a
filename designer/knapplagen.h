// The button refresh: which buttons are enabled and what their tooltips
// say, worked out from the lists, the name boxes, the value box and the grid.

#ifndef PYSSLOARKIV_DESIGNER_KNAPPLAGEN_H_
#define PYSSLOARKIV_DESIGNER_KNAPPLAGEN_H_

#include <QString>
#include <array>
#include <optional>

namespace pyssloarkiv::design {

// What the refresh reads from the window. All texts are compared exactly.
struct KnappIndata {
  QString T;                  // selected table of lst(0), "" when none
  QString F;                  // selected field of lst(1), "" when none
  QString N1;                 // table name box txt(1)
  QString N2;                 // field name box txt(2)
  QString V;                  // value box txt(3)
  QString C;                  // text of the grid's current cell
  bool G = false;             // the grid is visible
  int r = 0;                  // the grid's current row
  bool har_tabeller = false;  // lst(0) has items
  bool har_falt = false;      // lst(1) has items
  bool sparad = true;         // the engine has no unsaved changes
  bool andrade_val = false;   // password or cipher options changed
};

// One button: enabled or not, and its new tooltip (none: keep the fixed one).
struct KnappLage {
  bool aktiv = false;
  std::optional<QString> tips;
};

struct Knapplagen {
  std::array<KnappLage, 13> cmd;  // cmd(2) to cmd(12); 0 and 1 unused
  bool txt2_aktiv = false;
  bool txt3_aktiv = false;
};

// Works out every button's state from `in`.
Knapplagen BeraknaKnapplagen(const KnappIndata& in);

}  // namespace pyssloarkiv::design

#endif  // PYSSLOARKIV_DESIGNER_KNAPPLAGEN_H_
