/*
 * Works out every refreshed button's enabled state and tooltip, and whether the field name and
 * value boxes are enabled, from the KnappIndata snapshot alone. Nothing is read from the window,
 * so equal input always gives equal output.
 */
#include "knapplagen.h"

namespace pyssloarkiv::design {

Knapplagen BeraknaKnapplagen(const KnappIndata& in) {
  Knapplagen ut;
  const QString& T = in.vald_tabell;
  const QString& F = in.valt_falt;
  const QString rad = QString::number(in.grid_rad);
  // A new table needs a typed name that differs from the selected one. An empty box, or "Kunder"
  // both selected and typed, disables both create and rename.
  const bool ny_tabell = !in.tabellnamn.isEmpty() && in.tabellnamn != T;
  ut[Knapp::NyTabell] = {
      ny_tabell, "Lägg till en ny tabell med namnet '" + in.tabellnamn + "'"};
  // Renaming uses the same name test and also needs a table to rename.
  ut[Knapp::BytTabellnamn] = {
      ny_tabell && in.har_tabeller,
      "Byt namn på tabellen, från '" + T + "' till '" + in.tabellnamn + "'"};
  ut[Knapp::RaderaTabell] = {in.har_tabeller, "Radera tabellen '" + T + "'"};
  ut.faltnamn_aktiv = in.har_tabeller;
  // The field rules mirror the table ones, but only while a table exists to hold the field.
  const bool nytt_falt =
      !in.faltnamn.isEmpty() && in.faltnamn != F && in.har_tabeller;
  ut[Knapp::NyttFalt] = {nytt_falt, "Lägg till en nytt fält med namnet '" +
                                        in.faltnamn + "' till tabellen '" + T +
                                        "'"};
  ut[Knapp::BytFaltnamn] = {
      !F.isEmpty() && nytt_falt,
      "Byt namn på fätet, från '" + F + "' till '" + in.faltnamn + "'"};
  ut[Knapp::RaderaFalt] = {
      in.har_falt, "Radera fältet '" + F + "' från tabellen '" + T + "'"};
  QString post = "Lägg till en ny post till tabellen '" + T + "'";
  // The value part of the tooltip appears only when the value box has text.
  if (!in.varde.isEmpty()) {
    post += " med värdet '" + in.varde + "' till fältet '" + F + "'";
  }
  ut[Knapp::NyPost] = {in.har_tabeller && in.har_falt, post};
  ut.varde_aktiv = in.grid_synlig;
  // Saving a value needs the grid shown and value box text that differs exactly from the current
  // cell's text.
  ut[Knapp::SparaVarde] = {in.grid_synlig && in.varde != in.cellvarde,
                           "Ändra värde i fätet '" + F + "' rad '" + rad +
                               "', från '" + in.cellvarde + "', till '" +
                               in.varde + "'"};
  ut[Knapp::RaderaPost] = {in.grid_synlig, "Radera post på rad '" + rad +
                                               "' från tabellen '" + T + "'"};
  // No tooltip: these two keep their fixed texts.
  ut[Knapp::KopieraMarkering] = {in.grid_synlig, std::nullopt};
  // Save is offered while the engine has unsaved changes, or after password or cipher options
  // changed, even with nothing else unsaved.
  ut[Knapp::SparaDatabas] = {!in.sparad || in.andrade_val, std::nullopt};
  return ut;
}

}  // namespace pyssloarkiv::design
