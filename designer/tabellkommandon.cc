// Commands 3 to 11: tables, fields and records, and the deletion question.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

#include "frm_pysslo_design.h"
#include "grid.h"

namespace pyssloarkiv::design {

namespace {

QString ValdText(const QListWidget* lista) {
  const QListWidgetItem* vald = lista->currentItem();
  return vald ? vald->text() : QString();
}

// Selects the last item of `lista` as a click on it would: the list's click
// runs also when that item was already the selected one.
template <typename Klick>
void ValjSista(QListWidget* lista, Klick klick) {
  const int sista = lista->count() - 1;
  if (lista->currentRow() == sista) {
    klick();
  } else {
    lista->setCurrentRow(sista);
  }
}

}  // namespace

bool FrmPyssloDesign::FrågaRadera(const QString& text) {
  if (!chk_[0]->isChecked()) return true;
  return Meddela(QStringLiteral("Är det OK att radera ") + text + "?",
                 MessageIcon::kCritical, MessageButtons::kYesNo,
                 1) == kAnswerYes;
}

void FrmPyssloDesign::TabellKommando(int nummer) {
  const std::string T = ValdText(lst_[0]).toStdString();
  const std::string F = ValdText(lst_[1]).toStdString();
  const QString N1 = TxtText(1);
  const QString N2 = TxtText(2);
  const QString V = TxtText(3);
  const int r = grid_->Rad();
  QString tabell = QString::fromStdString(T);
  switch (nummer) {
    case 3: {
      Info(QStringLiteral("Byter namn på tabell"));
      motor_->EditeraTabellNamn(T, N1.toStdString(), true);
      QString ny = N1;
      Ladda(ny);
      break;
    }
    case 4: {
      if (!FrågaRadera(QStringLiteral("tabellen ") + N1)) return;
      Info(QStringLiteral("Raderar tabell"));
      if (!motor_->RaderaTabell(N1.toStdString(), true)) return;
      QString forsta;
      Ladda(forsta);
      break;
    }
    case 5:
      Info(QStringLiteral("Lägger till tabell"));
      if (!motor_->NyTabell(N1.toStdString(), true)) return;
      Ladda(tabell);
      ValjSista(lst_[0], [this] { ListKlick(0); });
      break;
    case 6:
      if (!motor_->NyttFalt(T, N2.toStdString(), true)) return;
      Ladda(tabell);
      ValjSista(lst_[1], [this] { ListKlick(1); });
      break;
    case 7:
      if (!FrågaRadera(QStringLiteral("fätet ") + QString::fromStdString(F) +
                       QStringLiteral(" i tabellen ") + tabell)) {
        return;
      }
      Info(QStringLiteral("Raderar fält"));
      cmd_[7]->setEnabled(false);
      motor_->RaderaFalt(T, F, true);
      Ladda(tabell);
      break;
    case 8:
      Info(QStringLiteral("Byter namn på fält"));
      motor_->EditeraFaltNamn(T, F, N2.toStdString(), true);
      Ladda(tabell);
      break;
    case 9:
      Info(QStringLiteral("Lägger till post"));
      motor_->NyPost(T, F, V.toStdString());
      Ladda(tabell);
      break;
    case 10: {
      Info(QStringLiteral("Sparar värde"));
      grid_->SattText(V);
      const int rad = grid_->Rad();
      grid_->SattRad(0);
      const std::string falt = grid_->Text().toStdString();
      motor_->EditeraPost(T, falt, rad - 1, V.toStdString(), true);
      grid_->SattRad(rad);
      break;
    }
    case 11:
      if (!FrågaRadera(QStringLiteral("post ") + QString::number(r) +
                       QStringLiteral(" i tabellen ") + tabell)) {
        return;
      }
      Info(QStringLiteral("Raderar post"));
      motor_->RaderaPost(T, r - 1, false);
      Ladda(tabell);
      break;
    default:
      break;
  }
}

}  // namespace pyssloarkiv::design
