// The window's events: text box changes, option boxes, Enter in the name
// and value boxes, F1, focus, and clicks on the two pictures.
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

#include "frm_pysslo_design.h"

namespace pyssloarkiv::design {

// n 4, 5 and 6 mark the options as changed, and 4 and 5 also enable cmd_[2]; every n refreshes
// Info().
void FrmPyssloDesign::TextAndrad(int n) {
  if (n == 6) andrade_val_ = true;
  if (n == 4 || n == 5) {
    andrade_val_ = true;
    cmd_[2]->setEnabled(true);
  }
  Info();
}

// n 1 shows or hides four widgets with chk_[1]. n 2 loads the table named by lst_[0]'s current
// item, an empty name when none. Every call makes lbl_[7], lbl_[8] and txt_[6] follow chk_[3] and
// clears lbl_[6].
void FrmPyssloDesign::AlternativKlick(int n) {
  if (n == 1) {
    const bool visa = chk_[1]->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(lbl_[3]), static_cast<QWidget*>(lbl_[5]),
          static_cast<QWidget*>(txt_[4]), static_cast<QWidget*>(txt_[5])}) {
      w->setHidden(!visa);
    }
    andrade_val_ = true;
  }
  if (n == 2) {
    QListWidgetItem* vald = lst_[0]->currentItem();
    QString tabell = vald ? vald->text() : QString();
    Ladda(tabell);
    Kommando(-1);
  }
  const bool kryptera = chk_[3]->isChecked();
  for (QWidget* w :
       {static_cast<QWidget*>(lbl_[7]), static_cast<QWidget*>(lbl_[8]),
        static_cast<QWidget*>(txt_[6])}) {
    w->setHidden(!kryptera);
  }
  if (n == 3) andrade_val_ = true;
  lbl_[6]->setText(QString());
  Info();
}

// Returns true when Enter was handled, which makes eventFilter consume the key. Boxes 1 and 2 are
// emptied and refocused after their command.
bool FrmPyssloDesign::EnterITextruta(int n) {
  switch (n) {
    case 1:
    case 2:
      Kommando(n == 1 ? 5 : 6);
      SattTxt(n, QString());
      Txt(n)->setFocus();
      return true;
    case 3:
      Kommando(10);
      txt3_->setFocus();
      return true;
    default:
      return false;
  }
}

bool FrmPyssloDesign::eventFilter(QObject* objekt, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(objekt);
  switch (event->type()) {
    case QEvent::KeyPress: {
      // Only keys for widgets in this window are handled; F1 opens help from any of them.
      if (!widget || widget->window() != this) break;
      const auto* tangent = static_cast<QKeyEvent*>(event);
      if (tangent->key() == Qt::Key_F1) {
        OppnaHjalp();
        return true;
      }
      if (tangent->key() == Qt::Key_Return || tangent->key() == Qt::Key_Enter) {
        for (int n : {1, 2, 3}) {
          if (objekt == Txt(n)) return EnterITextruta(n);
        }
      }
      break;
    }
    case QEvent::FocusIn:
      for (int n = 0; n < 7; ++n) {
        if (objekt != Txt(n)) continue;
        // Select the whole text once the focus change has settled.
        QTimer::singleShot(0, this, [this, n] {
          // Box 3 is txt3_ rather than txt_[3].
          if (n == 3) {
            txt3_->selectAll();
          } else {
            txt_[n]->selectAll();
          }
        });
      }
      break;
    case QEvent::MouseButtonRelease:
      // Releases on the pictures act only while an engine is set and the picture is enabled, and
      // they are consumed.
      if (objekt == img_[0] && motor_ && img_[0]->isEnabled()) {
        motor_->Om(kProgramTitel);
        return true;
      }
      if (objekt == img_[1] && motor_ && img_[1]->isEnabled()) {
        motor_->Support();
        return true;
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(objekt, event);
}

}  // namespace pyssloarkiv::design
