// The table, field and record commands.
#include <QListWidget>
#include <QToolButton>

#include "design_kontroll.h"
#include "design_vy.h"
#include "grid.h"
#include "list_presentator.h"

namespace pyssloarkiv::design {

namespace {

// Converts with QString::toStdString, which encodes as UTF-8, so names with å, ä or ö reach the
// engine as multibyte strings.
std::string S(const QString& text) { return text.toStdString(); }

// Selects the last item of `lista` as a click on it would: the list's click
// runs also when that item was already the selected one.
void ValjSista(DesignVy& vy, ListPresentator& listor, Lista lista) {
  QListWidget* w = vy.Listan(lista);
  // With an empty list, sista is -1, and currentRow() is also -1 when nothing is selected, so
  // ListKlick runs directly.
  const int sista = w->count() - 1;
  // setCurrentRow with the row already current changes nothing in the widget, so the list's own
  // click handling would never be triggered; calling ListKlick covers that case.
  if (w->currentRow() == sista) {
    listor.ListKlick(lista);
  } else {
    w->setCurrentRow(sista);
  }
}

}  // namespace

void DesignKontroll::BytTabellnamn(const KnappIndata& in) {
  Info(QStringLiteral("Byter namn på tabell"));
  // The rename's result is not checked: the lists are reloaded under the new name even when the
  // engine refused it.
  motor_->EditeraTabellNamn(S(in.vald_tabell), S(in.tabellnamn), true);
  QString ny = in.tabellnamn;
  listor_->Ladda(ny);
}

void DesignKontroll::RaderaTabell(const KnappIndata& in) {
  if (!FrågaRadera(QStringLiteral("tabellen ") + in.tabellnamn)) return;
  Info(QStringLiteral("Raderar tabell"));
  // When the engine refuses the deletion, the lists are left as they were.
  if (!motor_->RaderaTabell(S(in.tabellnamn), true)) return;
  QString forsta;
  // Reloads with an empty name, because the deleted table can no longer be the one to select.
  listor_->Ladda(forsta);
}

void DesignKontroll::NyTabell(const KnappIndata& in) {
  Info(QStringLiteral("Lägger till tabell"));
  // A refused name (its message already shown because of the true argument) returns before the
  // lists are touched.
  if (!motor_->NyTabell(S(in.tabellnamn), true)) return;
  QString tabell = in.vald_tabell;
  listor_->Ladda(tabell);
  // ValjSista selects the last table in the reloaded list, and does so even when that row was
  // already selected.
  ValjSista(vy_, *listor_, Lista::Tabeller);
}

void DesignKontroll::NyttFalt(const KnappIndata& in) {
  if (!motor_->NyttFalt(S(in.vald_tabell), S(in.faltnamn), true)) return;
  QString tabell = in.vald_tabell;
  listor_->Ladda(tabell);
  ValjSista(vy_, *listor_, Lista::Falt);
}

void DesignKontroll::RaderaFalt(const KnappIndata& in) {
  if (!FrågaRadera(QStringLiteral("fätet ") + in.valt_falt +
                   QStringLiteral(" i tabellen ") + in.vald_tabell)) {
    return;
  }
  Info(QStringLiteral("Raderar fält"));
  vy_.Knappen(Knapp::RaderaFalt)->setEnabled(false);
  motor_->RaderaFalt(S(in.vald_tabell), S(in.valt_falt), true);
  QString tabell = in.vald_tabell;
  listor_->Ladda(tabell);
}

void DesignKontroll::BytFaltnamn(const KnappIndata& in) {
  Info(QStringLiteral("Byter namn på fält"));
  motor_->EditeraFaltNamn(S(in.vald_tabell), S(in.valt_falt), S(in.faltnamn),
                          true);
  QString tabell = in.vald_tabell;
  listor_->Ladda(tabell);
}

void DesignKontroll::NyPost(const KnappIndata& in) {
  Info(QStringLiteral("Lägger till post"));
  motor_->NyPost(S(in.vald_tabell), S(in.valt_falt), S(in.varde));
  // The new record is the one the user wants to see.
  listor_->NastaFyllning(Foljning::NyPost);
  QString tabell = in.vald_tabell;
  listor_->Ladda(tabell);
}

void DesignKontroll::SparaVarde(const KnappIndata& in) {
  Info(QStringLiteral("Sparar värde"));
  // Through the grid's model: a refused value leaves the cell showing what
  // is stored.
  vy_.Tabelldata()->SattText(in.varde);
}

void DesignKontroll::RaderaPost(const KnappIndata& in) {
  const int r = in.grid_rad;
  if (!FrågaRadera(QStringLiteral("post ") + QString::number(r) +
                   QStringLiteral(" i tabellen ") + in.vald_tabell)) {
    return;
  }
  Info(QStringLiteral("Raderar post"));
  // The grid row is one higher than the engine's record index: grid row 3 deletes record 2.
  // Passing false for the last argument removes only that record, not all of them.
  motor_->RaderaPost(S(in.vald_tabell), r - 1, false);
  QString tabell = in.vald_tabell;
  listor_->Ladda(tabell);
}

}  // namespace pyssloarkiv::design
