// The designer's menu commands as one table: each row gives a command's
// menu, text with mnemonic, key, the button whose command and state it
// shares (if any), and the rule that enables it. The view makes the menu
// bar's actions from these rows; the window runs them (frm_pysslo_design).

#ifndef PYSSLOARKIV_DESIGNER_MENY_H_
#define PYSSLOARKIV_DESIGNER_MENY_H_

#include <QKeySequence>
#include <span>

#include "kontroller.h"

namespace pyssloarkiv::design {

enum class Meny : int { Arkiv = 0, Redigera, Tabell, Hjalp };
inline constexpr int kAntalMenyer = 4;

// A menu command.
enum class Menyval : int {
  Ny = 0,
  Oppna,
  Senaste,
  Spara,
  SparaSom,
  Sakerhetskopiera,
  Aterlas,
  ImporteraCsv,
  ExporteraCsv,
  Avsluta,
  Angra,
  GorOm,
  Kopiera,
  KlistraIn,
  Sok,
  SokNasta,
  Filtrera,
  NyTabell,
  BytTabellnamn,
  RaderaTabell,
  NyttFalt,
  BytFaltnamn,
  RaderaFalt,
  NyPost,
  SparaVarde,
  RaderaPost,
  Hjalp,
  Om,
};
inline constexpr int kAntalMenyval = 28;

// When a menu command is enabled.
enum class Aktivering {
  Alltid,      // whenever the window takes commands
  SomKnappen,  // exactly when its button is (and with its tooltip)
  MedPoster,   // while the grid shows a table
  Aldrig,      // not yet available
};

// How the command's key is taken.
enum class Tangentlage {
  Fonster,    // the action takes the key anywhere in the window
  BaraVisad,  // a control takes the key itself; the menu only shows it
};

struct Menyrad {
  Menyval val;
  Meny meny;
  const char* text;                    // with "&" before the mnemonic
  QKeySequence::StandardKey standard;  // UnknownKey: see tangent
  const char* tangent;                 // a key in text form, or nullptr
  Tangentlage lage;
  Knapp knapp;  // the button's command, or Knapp::Uppdatera for its own
  Aktivering aktiv;
  bool avdelare_fore;  // a separator line before the entry
};

// Every menu command in menu order.
std::span<const Menyrad> Menyrader();
// The row of `val`.
const Menyrad& RadFor(Menyval val);
// The title of `meny`, with its mnemonic.
const char* Menytitel(Meny meny);
// The key of `rad`; empty when it has none.
QKeySequence Tangent(const Menyrad& rad);

}  // namespace pyssloarkiv::design

#endif  // PYSSLOARKIV_DESIGNER_MENY_H_
