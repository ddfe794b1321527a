#include "knapplagen.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

#include "frm_pysslo_design.h"
#include "grid.h"

namespace pyssloarkiv::design {

Knapplagen BeraknaKnapplagen(const KnappIndata& in) {
  Knapplagen ut;
  auto& cmd = ut.cmd;
  const QString r = QString::number(in.r);
  cmd[5] = {!in.N1.isEmpty() && in.N1 != in.T,
            "Lägg till en ny tabell med namnet '" + in.N1 + "'"};
  cmd[3] = {!in.N1.isEmpty() && in.N1 != in.T && in.har_tabeller,
            "Byt namn på tabellen, från '" + in.T + "' till '" + in.N1 + "'"};
  cmd[4] = {in.har_tabeller, "Radera tabellen '" + in.T + "'"};
  ut.txt2_aktiv = in.har_tabeller;
  const bool nytt_falt = !in.N2.isEmpty() && in.N2 != in.F && in.har_tabeller;
  cmd[6] = {nytt_falt, "Lägg till en nytt fält med namnet '" + in.N2 +
                           "' till tabellen '" + in.T + "'"};
  cmd[8] = {!in.F.isEmpty() && nytt_falt,
            "Byt namn på fätet, från '" + in.F + "' till '" + in.N2 + "'"};
  cmd[7] = {in.har_falt,
            "Radera fältet '" + in.F + "' från tabellen '" + in.T + "'"};
  QString post = "Lägg till en ny post till tabellen '" + in.T + "'";
  if (!in.V.isEmpty()) {
    post += " med värdet '" + in.V + "' till fältet '" + in.F + "'";
  }
  cmd[9] = {in.har_tabeller && in.har_falt, post};
  ut.txt3_aktiv = in.G;
  cmd[10] = {in.G && in.V != in.C, "Ändra värde i fätet '" + in.F + "' rad '" +
                                       r + "', från '" + in.C + "', till '" +
                                       in.V + "'"};
  cmd[11] = {in.G,
             "Radera post på rad '" + r + "' från tabellen '" + in.T + "'"};
  cmd[12] = {in.G, std::nullopt};
  cmd[2] = {!in.sparad || in.andrade_val, std::nullopt};
  return ut;
}

void FrmPyssloDesign::UppdateraKnappar() {
  auto vald = [](const QListWidget* lista) {
    const QListWidgetItem* i = lista->currentItem();
    return i ? i->text() : QString();
  };
  KnappIndata in;
  in.T = vald(lst_[0]);
  in.F = vald(lst_[1]);
  in.N1 = TxtText(1);
  in.N2 = TxtText(2);
  in.V = TxtText(3);
  in.C = grid_->Text();
  in.G = grid_->Synlig();
  in.r = grid_->Rad();
  in.har_tabeller = lst_[0]->count() > 0;
  in.har_falt = lst_[1]->count() > 0;
  in.sparad = !motor_ || motor_->Sparad();
  in.andrade_val = andrade_val_;
  const Knapplagen lage = BeraknaKnapplagen(in);
  for (int n = 2; n <= 12; ++n) {
    cmd_[n]->setEnabled(lage.cmd[n].aktiv);
    if (lage.cmd[n].tips) cmd_[n]->setToolTip(*lage.cmd[n].tips);
  }
  txt_[2]->setEnabled(lage.txt2_aktiv);
  txt3_->setEnabled(lage.txt3_aktiv);
}

}  // namespace pyssloarkiv::design
